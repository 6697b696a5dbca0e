// The end-of-run windows' panels on the demo lab: the review's uncertainty control panel in
// the write mode and the status screen's report list run in the report viewer.
#include "calibration-run/end-of-run/forms/MsgForm.h"
#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "calibration-run/end-of-run/save/SaveFixture.h"
#include "calibration-run/run-flow/phase/RunFlowFixture.h"
#include "calibration-run/testing/recovery/RecoveryFile.h"
#include "common/gui/CRForm.h"

#include "NumberLocales.h"
#include "RecordingSoundService.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>

namespace {

using namespace runflowtest;
using common::MsgAnswer;

// Runs the end-of-run windows over a demo run that SetUp has already finished, so each test starts
// with results in place. The helpers lay down what the windows look for on disk: a marker file,
// report files and rows in the results database. A changed marker or option is followed by opening
// the window again, and the window is then fetched anew from screens(). Message boxes are scripted
// in dialogs before the click or key that raises them, so their order in the script is part of
// what is tested.
class EndOfRunPanels : public RunFlowTest {
protected:
    EndOfRunPanels() : RunFlowTest(true) {}
    void SetUp() override {
        RunFlowTest::SetUp();
        savetest::finishDemoUnitRun(phases());
        // The trailing slash matters: addJobAndReport joins file and folder names straight onto
        // this path.
        run.Paths.ReportsFolder = QDir(lab.programs()).filePath(QStringLiteral("../Reports/"));
    }
    EndOfRunPhase& phase() { return *host->endOfRun(); }
    void writeModeOn() {
        // Nothing is written to the file; its presence is enough to bring up the panel at the next
        // ShowReview.
        QFile marker(QDir(lab.programs()).filePath(QStringLiteral("UncWriteMode.dat")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    common::repositories::ProcedureModel storedProcedure() {
        // A new repository loads the procedure on each call, so the checks look at what was stored
        // and not at a model the review holds. A failed load is reported with EXPECT because
        // ASSERT returns no value, which this function must do.
        common::repositories::ProcedureRepository procedures(*run.Databases, lab.procedures());
        auto model = procedures.load(QStringLiteral("PROC1"));
        EXPECT_TRUE(model);
        return model ? std::move(model).value() : common::repositories::ProcedureModel{};
    }
    // A job of the unit in the results database, and a report of jobs in the folder "Jobs".
    void addJobAndReport() {
        // Both calibrations belong to the same instrument and differ in job, so a join on Inst_ID
        // alone gives two rows. Only a selection by job can tell J-77 from J-78.
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        db.exec("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Job_No) VALUES ('P0000001', 1, 'C1', "
                "'J-77')");
        db.exec("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Job_No) VALUES ('P0000001', 2, 'C2', "
                "'J-78')");
        // mkpath also creates the reports folder itself, which Broken.rpt needs further down.
        const QString folder = run.Paths.ReportsFolder + QStringLiteral("Jobs");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile report(folder + QStringLiteral("/Job Sheet.rpt"));
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        // The definition names no job, so any narrowing to one job has to come from the program
        // that runs it.
        report.write("SUITE REPORT 1\n"
                     "title: Jobs of a unit\n"
                     "page: A4 portrait 12\n"
                     "font: Arial 9\n"
                     "from: Instruments\n"
                     "join: Calibrations on Calibrations.Inst_ID = Instruments.Inst_ID\n"
                     "column: Instruments.Inst_ID | System ID | 30\n"
                     "column: Calibrations.Job_No | Job | 30\n"
                     "column: Calibrations.Cert_No | Certificate | 30\n");
        QFile broken(run.Paths.ReportsFolder + QStringLiteral("Broken.rpt"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a report\n");
    }
    // Captions may be broken over two lines; turning the break into a space keeps the checks
    // independent of where it falls.
    static QString caption(const QPushButton* b) {
        return b->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
};

TEST_F(EndOfRunPanels, TheReviewsUncertaintyPanelShowsInWriteModeAndWritesTheProcedure) {
    phase().ShowReview();
    flush();
    // Without the marker the button is not merely hidden: it does not exist in the window.
    EXPECT_EQ(phase().screens().endForm()->findChild<QPushButton*>("WriteBut"), nullptr);
    // Integer division: 9400 / 15 is 626, against 732 for the wider window with the panel.
    EXPECT_EQ(phase().screens().endForm()->width(), 9400 / 15);

    writeModeOn();
    phase().ShowReview();
    flush();
    EndForm* review = phase().screens().endForm();
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->width(), 10980 / 15);
    auto* write = child<QPushButton>(review, "WriteBut");
    auto* load = child<QPushButton>(review, "LoadBut");
    auto* verify = child<QPushButton>(review, "VerifyBut");
    ASSERT_TRUE(write && load && verify);
    EXPECT_TRUE(child<QLabel>(review, "UncertLab")->isVisible());
    EXPECT_EQ(caption(write), "Export Uncertainties to PROC1");
    EXPECT_EQ(caption(load), "Import Uncertainties from PROC1");
    EXPECT_EQ(caption(verify), "Inital Verification PROC1");

    // Export: the As Found uncertainties of the tests; the format lines have none.
    dialogs.expectMessage("Export 'AS FOUND' Uncertainties To Procedure PROC1?", MsgAnswer::Yes)
        .expectMessage("Blank Uncertainties Detected", MsgAnswer::Yes)
        .expectMessage("'AS FOUND' Uncertainties Exported to Procedure PROC1 OK");
    write->click();
    flush();
    const auto exported = storedProcedure();
    // Result rows count from 1 and TEST_INFORMATION from 0, so row 1 is checked against element 0.
    // Rows that are not Done are passed over.
    for (int i = 1; i <= tests().TestCount; ++i) {
        if (tests().RunResults.row(i)[ResultRow::Test_Status] != TestStatus::Done)
            continue;
        EXPECT_EQ(
            common::repositories::text(exported.TEST_INFORMATION[static_cast<size_t>(i - 1)].UNCERTAINTIES),
            "0.002")
            << i;
    }

    dialogs.expectMessage("Confirm Procedure Verification", MsgAnswer::Yes)
        .expectMessage("Procedure marked as verified OK");
    verify->click();
    flush();
    // The same button is read again without reopening the review, so the caption has to change in
    // the open window.
    EXPECT_EQ(caption(verify), "Modify Verification [PROC1]");
    EXPECT_TRUE(common::repositories::text(storedProcedure().INSTRUMENT_INFORMATION->Notes)
                    .startsWith("Verified on "));
}

TEST_F(EndOfRunPanels, TheStatusScreenRunsAReportOnTheUnitsJob) {
    addJobAndReport();
    // The current job has to match one of the two rows added, or the report would have nothing to
    // show.
    setup().Unit.CurJobNo = QStringLiteral("J-77");
    run.Options.OptCrystalReports = 0;
    phase().screens().ShowStatus();
    flush();
    EXPECT_EQ(phase().screens().endRunForm()->findChild<QComboBox*>("ReportCombo"), nullptr);

    run.Options.OptCrystalReports = 1;
    phase().screens().ShowStatus();
    flush();
    EndRunForm* status = phase().screens().endRunForm();
    auto* reports = child<QComboBox>(status, "ReportCombo");
    ASSERT_NE(reports, nullptr);
    EXPECT_TRUE(reports->isVisible());
    EXPECT_TRUE(child<QLabel>(status, "RepLab")->isVisible());
    // findText gives -1 for a missing entry, hence the check before the index is used. Jobs holds
    // a single report, so its separator is the entry just above.
    const int jobSheet = reports->findText("Job Sheet.rpt");
    ASSERT_GE(jobSheet, 0);
    EXPECT_EQ(reports->itemText(jobSheet - 1), "==Jobs" + QString(25, '='));

    std::vector<QStringList> shown;
    // The runner gets the viewer in place of an operator and gathers the text of all pages. The
    // ASSERT inside leaves only the lambda; nothing is then added to shown, and the size check
    // after the click fails.
    phase().screens().setReportViewerRunner([&](common::gui::CRForm& viewer) {
        ASSERT_TRUE(viewer.report());
        QStringList rows;
        for (const auto& page : viewer.report()->pages)
            for (const auto& placed : page.texts)
                rows << placed.text;
        shown.push_back(rows);
    });
    reports->setCurrentIndex(jobSheet);
    click(status, "RunRepBut");
    ASSERT_EQ(shown.size(), 1u);
    // Only the unit's job J-77 is read.
    const QString text = shown[0].join('\n');
    EXPECT_TRUE(text.contains("J-77")) << text.toStdString();
    EXPECT_FALSE(text.contains("J-78")) << text.toStdString();

    // A separator runs nothing; a file that is not a report gives the launch warning.
    reports->setCurrentIndex(jobSheet - 1);
    click(status, "RunRepBut");
    // Still one entry: choosing the separator did not reach the runner.
    EXPECT_EQ(shown.size(), 1u);
    reports->setCurrentIndex(reports->findText("Broken.rpt"));
    dialogs.expectMessage("Problem Detected While Launching Report");
    click(status, "RunRepBut");
    EXPECT_TRUE(dialogs.last().text.startsWith(
        "The following problem was detected while launching report 'Broken.rpt' :\r\rError 2 : "))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(EndOfRunPanels, PreparingARunWithReportOutputLooksUpItsReportName) {
    // The spaces around the name are deliberate: the name looked up must come out trimmed.
    setup().ProcDb->INSTRUMENT_INFORMATION->ReportName = QStringLiteral(" Meter Report.rpt ");
    run.Options.OptShowWarnings = 0;
    run.Options.OptCrystalReports = 0;
    host->testing()->prepare();
    EXPECT_EQ(ending().CurReportName, "");
    run.Options.OptCrystalReports = 1;
    // The name is looked up while preparing, so the changed option takes effect only with a second
    // prepare().
    host->testing()->prepare();
    EXPECT_EQ(ending().CurReportName, "Meter Report.rpt");
}

TEST_F(EndOfRunPanels, TheReviewsHiddenKeyLoadsARecoveryFileIntoTheRun) {
    // A recovery file of the unit holding another reading of test 2.
    RunResultsTable saved = tests().RunResults;
    // The reading is changed in the table to be written, so finding 2.345 in the run at the end
    // shows that it came from the file.
    saved.row(2)[ResultRow::Result_Value_B] = QStringLiteral("2.345");
    // The result tests false when the file was written, so ASSERT_FALSE is the check for success.
    ASSERT_FALSE(WriteRecoveryFile(run.Paths.DataPath, QStringLiteral("P0000001"), saved, tests().TestCount));
    phase().ShowReview();
    flush();
    EndForm* review = phase().screens().endForm();
    ASSERT_NE(review, nullptr);
    auto* list = child<QListWidget>(review, "TestList");
    list->setFocus();
    // The first line of PROC1 is a title: no value to overwrite there, so no question.
    dialogs.expectInput("Load a Recovery File", QString("P0000001.prs"))
        .expectMessage(RecoverySuccessCaption());
    QTest::keyClicks(list, QStringLiteral("!"));
    flush();
    EXPECT_EQ(tests().RunResults.row(2)[ResultRow::Result_Value_B], "2.345");
    // The review opened again over the results read.
    ASSERT_NE(phase().screens().endForm(), nullptr);
    // The old pointer is only compared, not followed, as its window has been replaced. The list is
    // looked up again, where item 1 is row 2 because items count from 0.
    EXPECT_NE(phase().screens().endForm(), review);
    EXPECT_TRUE(child<QListWidget>(phase().screens().endForm(), "TestList")
                    ->item(1)
                    ->text()
                    .contains(testsupport::Shown("2.345")));
}

// Under a display: ENDRUN_SCREENSHOT_DIR=/tmp/shots saves the review in the write mode, the
// status screen with its report list and the pause window.
TEST_F(EndOfRunPanels, Screenshot) {
    const QString target = qEnvironmentVariable("ENDRUN_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "set ENDRUN_SCREENSHOT_DIR to save pictures";
    writeModeOn();
    addJobAndReport();
    run.Options.OptCrystalReports = 1;
    host->form()->showMaximized();
    const auto settle = [] {
        for (int i = 0; i < 10; ++i)
            flush();
    };
    // The whole screen is grabbed because an open combo list is a window of its own and would be
    // absent from a picture of w alone. The list is opened only after w has settled in front.
    // save() returns false if the target folder does not exist, which fails the test.
    const auto shoot = [&](QWidget* w, const char* name, QComboBox* popup = nullptr) {
        w->raise();
        w->activateWindow();
        settle();
        if (popup)
            popup->showPopup();
        settle();
        EXPECT_TRUE(host->form()->screen()->grabWindow(0).save(target + "/" + name));
        if (popup)
            popup->hidePopup();
    };
    phase().ShowReview();
    shoot(phase().screens().endForm(), "review-write-mode.png");
    phase().closeWindow(WindowKind::EndForm);
    phase().screens().ShowStatus();
    shoot(phase().screens().endRunForm(), "status-reports.png",
          child<QComboBox>(phase().screens().endRunForm(), "ReportCombo"));
    phase().closeWindow(WindowKind::EndRun);
    struct : PauseHooks {
    } hooks;
    common::VirtualClock pauseClock;
    testsupport::RecordingSoundService pauseSounds;
    // Declared after the clock, sounds and hooks it is given, so it is destroyed before them.
    MsgForm pause(phases().ending(), pauseClock, pauseSounds, hooks, nullptr, host->form());
    pause.show();
    // The virtual clock moves 32 seconds on without waiting, and tick() is called by hand so that
    // the window takes up the new time.
    pauseClock.advanceMs(32000);
    pause.tick();
    shoot(&pause, "pause.png");
}

} // namespace
