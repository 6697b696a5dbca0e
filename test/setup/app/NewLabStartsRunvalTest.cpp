// A laboratory set up by Bramik in an empty programs folder is one the run program starts on
// at once, with no procedures yet, and one Stenrow opens without asking for a registry.
#include "NewLabFixture.h"

#include "RecordingProcessService.h"
#include "RecordingSoundService.h"
#include "SimStatusSink.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"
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
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/ValueFormLogic.h"
#include "calibration-run/testing/sequencer/TestSequencer.h"
#include "common/repositories/SetupRepository.h"
#include "common/schema/Schema.h"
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

// The verdicts of readings typed on the run's value screen (10 V, within 0.1 V) and stored in
// the run's results, with the limit the run reads from the laboratory's setup database.
QStringList storedVerdicts(const QString& programsFolder, const QStringList& readings,
                           testsupport::ScriptedDialogs& dialogs, common::Clock& clock) {
    runval::RunContext program;
    program.Paths.DataPath = programsFolder;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    runval::TestSequencer(run, {&dialogs, &clock}).PrepareProcedure();
    run.RunResults.reset(1);
    run.TestNumber = 1;
    run.ValuePattern = run.ReadingPattern = QStringLiteral("0.000");
    auto& test = run.CurrentTest;
    test.Title = QStringLiteral("Output");
    test.TestKind = QStringLiteral("Value");
    test.NominalText = QStringLiteral("10V");
    test.PlusLimitText = test.MinusLimitText = QStringLiteral("0.1V");
    test.Limits = runval::TestLimitsOf(test.PlusLimitText, test.MinusLimitText);
    runval::ScreenHooks hooks;
    runval::ValueFormLogic screen(run, dialogs, hooks);
    EXPECT_TRUE(screen.load());
    QStringList verdicts;
    for (const QString& reading : readings) {
        EXPECT_EQ(screen.processReading(testsupport::TypedIn(QLocale(), reading)),
                  runval::ValueFormLogic::Entry::Taken);
        runval::StoreTestResult(run.RunResults, 1, screen.result(),
                                {run.CurrentTest, 1, 0, run.MarginalPass, run.ValuePattern, run.ReadingPattern});
        verdicts << run.RunResults.row(1)[runval::ColumnSetFor(1, 0).result];
    }
    return verdicts;
}

// A laboratory made anew sets no marginal-pass limit: a reading anywhere within its
// specification is a pass, as far from the nominal as 79 % of it; one that set a limit keeps it.
TEST_F(NewLabHandover, ALaboratoryThatSetNoMarginalPassLimitPassesEveryReadingWithinSpecification) {
    setUpNewLab();
    common::repositories::Connections connections;
    const auto stored = common::repositories::SetupRepository(connections, programs()).initialize();
    ASSERT_TRUE(stored.ok());
    EXPECT_FALSE(stored->MARGINAL_PASS.has_value()) << "the field is left empty";

    const QStringList readings{"10", "10.079", "9.921", "10.1001"}; // 0 %, 79 %, -79 %, past the limit
    EXPECT_EQ(storedVerdicts(programs(), readings, dialogs, clock), (QStringList{"P", "P", "P", "F"}));

    connections.closeAll();
    {
        auto db = common::schema::openDatabase(programs(), common::schema::kSetupDatabaseFile);
        db.exec(QStringLiteral("UPDATE INITIALIZE SET MARGINAL_PASS = '80'"));
    }
    EXPECT_EQ(storedVerdicts(programs(), {"10", "10.079", "10.08", "10.1001"}, dialogs, clock),
              (QStringList{"P", "P", "M", "F"}));
    dialogs.verify();
}

} // namespace
