// A laboratory set up by Bramik in an empty programs folder is one the run program starts on
// at once, with no procedures yet, and one Stenrow opens without asking for a registry.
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
#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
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
    EXPECT_TRUE(startup.progress().text().contains(QStringLiteral("Procedures found O.K.")));
    EXPECT_EQ(run.Roles.CalibratorModel, "DEMO");
    EXPECT_EQ(run.Roles.MeterModel, "DEMO");
    EXPECT_EQ(run.Roles.OscCalModel, "DEMO");
    EXPECT_EQ(run.Roles.TesterModel, "None");
    EXPECT_EQ(run.Roles.Dpi515Model, "None");

    // No procedures yet: the list of all of them is empty, and no box says the registry is
    // missing.
    runval::RunSetup setup;
    const auto lines =
        runval::ProcedureSearch(runval::SetUpRun{run, setup}, dialogs).search(runval::ProcSearchAll, {});
    ASSERT_TRUE(lines.has_value());
    EXPECT_TRUE(lines->isEmpty());
    dialogs.verify();

    // Stenrow opens the laboratory with the registry Bramik made.
    stenrow::StenrowContext editor;
    prepareEditor(editor);
    stenrowtest::RecordingHooks hooks;
    stenrow::StenrowProgram stenrowProgram(editor, hooks);
    stenrowProgram.SetModalRunner([](QDialog&) {}); // the welcome screen of the first start
    ASSERT_TRUE(stenrowProgram.Main());
    dialogs.verify();
    EXPECT_TRUE(stenrowProgram.welcomeShownAtStart());
    EXPECT_EQ(editor.session.CurrentUserLevel, "ADMINISTRATOR");
}

} // namespace
