// The main window's commands during a run on the demo laboratory: finishing and aborting
// the tests, the non-printing mark, the connection-prompt marker, the calibration prompt
// files and the uncertainty template documents; and the rules behind them.
#include "DemoRunFixture.h"

#include "calibration-run/core/windows/PicForm.h"
#include "calibration-run/testing/phase/RunCommandRules.h"
#include "calibration-run/testing/screens/ScreenHooks.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <utility>
#include <vector>

using namespace runflowtest;

namespace runcommandstest {

using runval::ResultRow;

// Opening with WriteOnly empties a file that already exists, and the QFile closes as it leaves
// scope, so the bytes are on disk before the caller goes on. A failed open ends only this helper:
// the ASSERT does not stop the test that called it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

TEST(RunCommandRules, NonPrintingCaptionCarriesTheMarkOnce) {
    const QString plain = "Multimeter Calibration - As Found - Procedure 1";
    QString caption = runval::nonPrintingCaption(plain, true);
    EXPECT_EQ(caption, plain + " [Non-Printing]");
    // A caption that already carries the mark goes in and must come back unchanged, so setting the
    // mark twice is harmless.
    EXPECT_EQ(runval::nonPrintingCaption(caption, true), caption) << "marked once";
    caption = runval::nonPrintingCaption(caption, false);
    EXPECT_EQ(caption, plain);
    EXPECT_EQ(runval::nonPrintingCaption(plain, false), plain) << "an unmarked caption is not cut";
    EXPECT_EQ(
        runval::nonPrintingCaption(runval::nonPrintingCaption(caption, true), true).count("[Non-Printing]"),
        1);
}

TEST(RunCommandRules, PrintTypeRestoredFromTheProcedure) {
    const struct {
        const char* field;
        // Type 3 is what the non-printing mark stores, so a procedure that holds it goes back to
        // 1, as does a blank field. Spaces around the digit do not count: " 3 " gives 1 as "3"
        // does, while "2" is kept.
        const char* type;
    } cases[] = {{"", "1"}, {"3", "1"}, {" 3 ", "1"}, {"2", "2"}, {" 1", "1"}, {"   ", "1"}};
    for (const auto& c : cases)
        EXPECT_EQ(runval::printTypeRestored(c.field), c.type) << '"' << c.field << '"';
}

TEST(RunCommandRules, TemplateDocumentIsChosenOverTheTemplateDatabase) {
    QTemporaryDir dir;
    EXPECT_EQ(runval::findUncertaintyTemplate(dir.path(), "").problem, "Uncertainty Template '' not set.");
    EXPECT_EQ(runval::findUncertaintyTemplate(dir.path(), "DCV").problem,
              "Uncertainty Template 'DCV' not found.");
    // The database sorts first ("DCV.mdb" < "DCV.xls" and "dcv.MDB" < "DCV.pdf"): the document is taken.
    writeFile(dir.filePath("DCV.mdb"), "");
    EXPECT_EQ(runval::findUncertaintyTemplate(dir.path(), "DCV").problem,
              "Uncertainty Template 'DCV' not found.")
        << "the template's own database is never opened";
    writeFile(dir.filePath("DCV.xls"), "");
    // This name only begins with the template's name, so it must not be taken for DCV.
    writeFile(dir.filePath("DCVX.pdf"), "");
    // The name is asked for in lower case and still finds DCV.xls; the path returned has the
    // spelling used on disk.
    const runval::TemplateLookup found = runval::findUncertaintyTemplate(dir.path(), "dcv");
    EXPECT_TRUE(found.problem.isEmpty());
    EXPECT_EQ(found.path, dir.filePath("DCV.xls"));
    EXPECT_EQ(
        runval::templateProblemText("Uncertainty Template 'X' not set."),
        "The following problem occurred :\r\rUncertainty Template 'X' not set.\r\rClick OK to continue.");
}

// Takes the place of the phase after testing and only counts the calls, so a test can tell that a
// run reached its review without a review being shown.
class ReviewCounter : public runval::AfterTesting {
public:
    void ShowReview() override { ++reviews; }
    int reviews = 0;
};

class RunCommandsTest : public DemoRunFixture {
protected:
    // The multimeter's run started on its first test screen.
    void startMeterRun() {
        // The run is given a pointer to the counter, which is a fixture member so that it outlives
        // the test body. If no screen opens, the ASSERT returns from this helper alone and the
        // caller continues.
        startRun("P0000001", "1", &after);
        ASSERT_NE(screen(), nullptr);
    }
    runval::TestingPhase& phase() { return *host->testing(); }
    QAction* item(const char* name) { return host->form()->command(name); }

    // The count is not reset between runs of one test, so compare it with a value taken
    // beforehand.
    ReviewCounter after;
};

TEST_F(RunCommandsTest, NonPrintingMarksTheTestAndItsCaptionOnce) {
    startMeterRun();
    // The number is also the index of the row in RunResults where the mark is stored.
    const int test = tests().TestNumber;
    const QString plain = screen()->windowTitle();
    item("NonPrintMenu")->setEnabled(true); // as the test screens offer it
    item("NonPrintMenu")->trigger();
    EXPECT_TRUE(host->form()->checked("NonPrintMenu"));
    EXPECT_EQ(tests().RunResults.row(test)[ResultRow::Prn_Type], "3");
    EXPECT_EQ(screen()->windowTitle(), plain + " [Non-Printing]");
    item("NonPrintMenu")->trigger();
    EXPECT_FALSE(host->form()->checked("NonPrintMenu"));
    EXPECT_EQ(tests().RunResults.row(test)[ResultRow::Prn_Type], "1");
    EXPECT_EQ(screen()->windowTitle(), plain);
    // The third trigger marks the test again after the mark was taken off; the caption must then
    // hold it exactly once.
    item("NonPrintMenu")->trigger();
    EXPECT_EQ(screen()->windowTitle().count("[Non-Printing]"), 1);
}

TEST_F(RunCommandsTest, FinishAndAbortStopTheReadingsCloseTheScreensAndGoToTheReview) {
    // Both commands must leave the same state, so one body checks them in turn, each on a run of
    // its own.
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort ? "abort current test" : "finish calibration");
        startMeterRun();
        tests().CurrentTest.TestKind = "Dorvanex";
        // Cleared first so that the check after the click can only pass if the command itself set
        // it.
        tests().StopReadings = false;
        tests().CurrentTest.CalibrationPicture = "steps.txt";
        ASSERT_TRUE(QDir().mkpath(QDir(lab.procedures()).filePath("../Help")));
        writeFile(QDir(lab.procedures()).filePath("../Help/steps.txt"), "a\n");
        // Opens the prompt window before the command, since its closing is one of the things
        // checked.
        phase().ViewHelpPic();
        ASSERT_NE(phase().sideWindows().picForm(), nullptr);
        const int reviews = after.reviews;
        // Button 9 aborts the current test and button 8 finishes the calibration.
        if (abort)
            host->form()->toolbarButton(9)->click();
        else
            host->form()->toolbarButton(8)->click();
        flush();
        EXPECT_TRUE(tests().StopReadings);
        EXPECT_TRUE(tests().StopRequest);
        EXPECT_EQ(screen(), nullptr) << "the test screen is closed";
        EXPECT_EQ(phase().sideWindows().picForm(), nullptr) << "the prompt window is closed";
        EXPECT_EQ(after.reviews, reviews + 1);
        // Ends this run before the loop starts the next one on the same host.
        host->testing()->abandon();
        flush();
    }
}

// The abort command stops the readings of a test that reads (its dialog then decides); a
// test that reads nothing is left as it is.
TEST_F(RunCommandsTest, TheAbortCommandStopsTheReadingsOfAReadingTest) {
    startMeterRun();
    const struct {
        const char* kind;
        bool stopped;
    } cases[] = {{"Dorvanex", true}, {"Value", true}, {"YesNo", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        tests().CurrentTest.TestKind = QString::fromLatin1(c.kind);
        // Reset for each case: otherwise the true left by "Value" would carry over and make
        // "YesNo" look stopped.
        tests().StopReadings = false;
        phase().ShowAbortDialog(); // the phase after testing goes on testing
        EXPECT_EQ(tests().StopReadings, c.stopped);
    }
    EXPECT_NE(screen(), nullptr);
}

// The end of the run's script (a tester's certificate number) runs with the stop held off;
// the run stays stopped after it.
TEST_F(RunCommandsTest, AScriptOfTheEndOfTheRunRunsWithTheStopHeldOff) {
    // Notes each script together with the stop flag as it stands during the call. The run is held
    // by reference, so the flag is read at that moment and not when the hooks are made.
    struct StopSeen : runval::ScreenHooks {
        explicit StopSeen(const runval::TestRun& run) : run(run) {}
        void RunCommandScript(const QString& script, const runval::ScreenValues&) override {
            seen.emplace_back(script, run.StopRequest);
        }
        const runval::TestRun& run;
        std::vector<std::pair<QString, bool>> seen;
    } hooks{tests()};
    phase().useScreenHooks(&hooks);
    // The run is already stopped. The hook must see the flag false, and it must be true again once
    // the call returns.
    tests().StopRequest = true;
    phase().RunCommandScript(QStringLiteral("UUT A01058PAT-1   >CR"));
    // The hooks are a local object, so the phase has to let go of them before the test ends.
    phase().useScreenHooks(nullptr);
    ASSERT_EQ(hooks.seen.size(), 1u);
    EXPECT_EQ(hooks.seen[0].first, "UUT A01058PAT-1   >CR");
    EXPECT_FALSE(hooks.seen[0].second);
    EXPECT_TRUE(tests().StopRequest);
}

TEST_F(RunCommandsTest, PromptFilesComeFromTheHelpFolderWhenTheProcedureHasNone) {
    startMeterRun();
    // The path is cleaned of its ".." because the messages and launch arguments below are compared
    // with it as text.
    const QString help = QDir::cleanPath(QDir(lab.procedures()).filePath("../Help"));
    ASSERT_TRUE(QDir().mkpath(help));
    // Gives three items: the first line without its outer spaces, the blank line as an empty item,
    // and "Switch on". The final line end adds no fourth.
    writeFile(help + "/steps.txt", "  Connect the leads  \n\nSwitch on\n");
    tests().CurrentTest.CalibrationPicture = "steps.txt";
    host->form()->toolbarButton(12)->click();
    runval::PicForm* pic = phase().sideWindows().picForm();
    ASSERT_NE(pic, nullptr);
    ASSERT_EQ(pic->helpList()->count(), 3);
    EXPECT_EQ(pic->helpList()->item(0)->text(), "Connect the leads");
    EXPECT_EQ(pic->helpList()->item(1)->text(), "");

    // The ending is recognised in capitals too: the missing file is reported as a text file.
    tests().CurrentTest.CalibrationPicture = "missing.TXT";
    dialogs.expectMessage("Runval could not open the text file '" + help + "/missing.TXT'.");
    phase().ViewHelpPic();

    // A video opens in the desktop's player; a name that leaves the folder is kept inside it.
    writeFile(help + "/clip.MPG", "x");
    tests().CurrentTest.CalibrationPicture = "clip.MPG";
    phase().ViewHelpPic();
    ASSERT_FALSE(processes.calls().empty());
    EXPECT_EQ(processes.last().arguments, QStringList{help + "/clip.MPG"});
    // The slash becomes an underscore, so "../clip.mpg" is looked for as ".._clip.mpg" inside the
    // help folder, where no such file exists, and the message names that path.
    tests().CurrentTest.CalibrationPicture = "../clip.mpg";
    dialogs.expectMessage("Runval could not open the video file '" + help + "/.._clip.mpg'.");
    phase().ViewHelpPic();
    // Earlier launches stay in the list, so the check is that the count does not grow.
    const size_t calls = processes.calls().size();
    tests().CurrentTest.CalibrationPicture = "front.gif";
    phase().ViewHelpPic();
    EXPECT_EQ(processes.calls().size(), calls) << "any other ending does nothing";
}

TEST_F(RunCommandsTest, UncertaintyTemplateOpensTheDocumentOrSaysWhy) {
    startMeterRun();
    QTemporaryDir templates;
    run.Paths.UncertaintyTemplatesFolder = templates.path();
    // The database shares the template's name, with its ending in capitals, and must be passed
    // over for the .odt document.
    writeFile(templates.filePath("DCV.MDB"), "");
    writeFile(templates.filePath("DCV.odt"), "");
    tests().TestTemplateName = "DCV";
    item("HelpViewFileMenu")->setEnabled(true); // as the uncertainty calculation offers it
    item("HelpViewFileMenu")->trigger();
    ASSERT_FALSE(processes.calls().empty());
    EXPECT_EQ(processes.last().program, templates.filePath("DCV.odt"));

    // From here on launches fail, so the same command has to report the document it could not
    // open.
    processes.setSucceeds(false);
    dialogs.expectMessage("Display Uncertainty Template");
    item("HelpViewFileMenu")->trigger();
    EXPECT_EQ(dialogs.last().text,
              "The following problem occurred :\r\r" +
                  common::launchFailureText(common::Launch::Document, templates.filePath("DCV.odt"),
                                            "Unable to display Uncertainty Template 'DCV'.") +
                  "\r\rClick OK to continue.");
    // Launches still fail here, yet the message expected is the one for a name not set: the empty
    // name is refused before a launch is tried.
    tests().TestTemplateName.clear();
    dialogs.expectMessage(
        "The following problem occurred :\r\rUncertainty Template '' not set.\r\rClick OK to continue.");
    item("HelpViewFileMenu")->trigger();
}

TEST_F(RunCommandsTest, ConnectionPromptsKeptByTheMarkerFile) {
    const QString marker = QDir(run.Paths.DataPath).filePath("NoConPrompt.dat");
    // Starts from no marker, which means prompts are on; the file's presence turns them off.
    QFile::remove(marker);
    ASSERT_TRUE(host->form()->checked("AutoConPromptMenu"));
    item("AutoConPromptMenu")->trigger();
    EXPECT_FALSE(host->form()->checked("AutoConPromptMenu"));
    ASSERT_TRUE(QFile::exists(marker));
    // The file is empty because its existence alone carries the setting.
    EXPECT_EQ(QFileInfo(marker).size(), 0);
    item("AutoConPromptMenu")->trigger();
    EXPECT_TRUE(host->form()->checked("AutoConPromptMenu"));
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(RunCommandsTest, EditJobAndInstrumentReopenTheirScreensDuringTheRun) {
    startMeterRun();
    int jobs = 0;
    int entries = 0;
    // The openers are replaced by counters, so the buttons open no real screens. They refer to
    // locals of this test and must not be called after it returns.
    phase().sideWindows().setJobSheetOpener([&] { ++jobs; });
    phase().sideWindows().setEntryScreenOpener([&] { ++entries; });
    host->form()->toolbarButton(6)->click();
    EXPECT_EQ(jobs, 1);
    host->form()->toolbarButton(7)->click();
    EXPECT_EQ(entries, 1); // the set-up's entry screen, in its pass 3 (ProcedureFlowTest)
    // Reopening either screen leaves the run in progress.
    EXPECT_FALSE(host->form()->idle());
}

} // namespace runcommandstest

namespace runcommandstest {

// Under a display: RUNVAL_PROMPT_SCREENSHOT=/tmp/prompt.png saves the main window during a
// run with a test's text prompt file shown and the test set to non-printing.
TEST_F(RunCommandsTest, Screenshot) {
    const QString target = qEnvironmentVariable("RUNVAL_PROMPT_SCREENSHOT");
    // Without the variable the test is skipped, so an ordinary run needs no display and writes no
    // picture.
    if (target.isEmpty())
        GTEST_SKIP() << "set RUNVAL_PROMPT_SCREENSHOT to save a picture";
    startMeterRun();
    const QString help = QDir::cleanPath(QDir(lab.procedures()).filePath("../Help"));
    ASSERT_TRUE(QDir().mkpath(help));
    writeFile(help + "/steps.txt", "Connect the calibrator's HI and LO to the meter's V and COM.\n\n"
                                   "Select the 2 V d.c. range.\nWait 30 s before reading.\n");
    tests().CurrentTest.CalibrationPicture = "steps.txt";
    item("NonPrintMenu")->setEnabled(true);
    item("NonPrintMenu")->trigger();
    host->form()->toolbarButton(12)->click();
    host->form()->showMaximized();
    // Several passes let the maximised window and the prompt finish laying out and painting before
    // the picture is taken.
    for (int i = 0; i < 5; ++i)
        flush();
    // Window 0 stands for the whole screen, so the prompt window is in the picture even if it is a
    // window of its own. A target that cannot be written makes save return false and fails the
    // test.
    EXPECT_TRUE(host->form()->screen()->grabWindow(0).save(target));
}

} // namespace runcommandstest
