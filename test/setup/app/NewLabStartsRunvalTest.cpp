// A laboratory set up by Bramik in an empty programs folder, then opened by Stenrow (which makes
// the procedure registry), is one the run program starts on.
#include "NewLabFixture.h"

#include "RecordingProcessService.h"
#include "RecordingSoundService.h"
#include "SimStatusSink.h"
#include "StenrowDoubles.h"

#include "calibration-run/app/startup/MainWindowHost.h"
#include "calibration-run/app/startup/Startup.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "procedure-editor/app/StenrowProgram.h"
#include "setup/core/SetBas.h"

using common::MsgAnswer;
using namespace bramiktest;

namespace {

// The run program's main window as its start-up sees it.
class HandoverHost : public runval::MainWindowHost {
public:
    void load() override {}
    runval::StatusSink& statusSink() override { return sink; }
    QWidget* window() override { return nullptr; }
    void showWithCaption(const QString& caption) override { shown = caption; }
    void ShowStartScreen() override {}
    common::gui::LoginOutcome showLogin() override { return common::gui::LoginOutcome::NoUsers; }
    void ShowTraceabilityStatus() override {}

    testsupport::SimStatusSink sink;
    QString shown;
};

class NewLabHandover : public NewLabFixture {};

TEST_F(NewLabHandover, RunvalStartsOnALaboratoryMadeByBramik) {
    setUpNewLab();
    // The procedure registry is the procedure editor's to make: Stenrow's start-up asks for it.
    {
        stenrow::StenrowContext editor;
        prepareEditor(editor);
        stenrowtest::RecordingHooks hooks;
        stenrow::StenrowProgram stenrowProgram(editor, hooks);
        stenrowProgram.SetModalRunner([](QDialog&) {}); // the welcome screen of the first start
        dialogs.expectMessage(QStringLiteral("Procedure Registry Not Found"), MsgAnswer::Yes);
        ASSERT_TRUE(stenrowProgram.Main());
        dialogs.verify();
        EXPECT_TRUE(stenrowProgram.welcomeShownAtStart());
        EXPECT_EQ(editor.session.CurrentUserLevel, "ADMINISTRATOR");
    }
    ASSERT_TRUE(common::files::exists(procedures(), QStringLiteral("Qref.MDB")));

    runval::RunContext run;
    testsupport::RecordingProcessService processes;
    testsupport::RecordingSoundService sounds;
    runval::GpibLibrary gpib(QStringList{QStringLiteral("/nonexistent/libgpib.so.0")});
    runval::Ports ports(runval::QuestionsThrough(dialogs), clock, gpib);
    runval::DriverRegistry registry = runval::DriverRegistry::standard();
    runval::StandardDrivers drivers(
        registry, runval::DriverParts{ports, runval::QuestionsThrough(dialogs), clock, run.Roles});
    HandoverHost host;
    runval::Startup startup(run, runval::StartupServices{dialogs, clock, processes, sounds, ports}, host,
                            drivers, programs());
    ASSERT_EQ(startup.run(), runval::Startup::Result::Ready) << startup.progress().text().toStdString();
    EXPECT_EQ(startup.state().EndedAtStep, 0);
    EXPECT_EQ(run.Roles.CalibratorModel, "DEMO");
    EXPECT_EQ(run.Roles.MeterModel, "DEMO");
    EXPECT_EQ(run.Roles.OscCalModel, "DEMO");
    EXPECT_EQ(run.Roles.TesterModel, "None");
    EXPECT_EQ(run.Roles.Dpi515Model, "None");
}

} // namespace
