// The main window as the sequencer's RunWindow: a loaded test ticks and captions the real
// Control menu items and resets the help menu's procedure item.

#include "../sequencer/SequencerFixture.h"
#include "RecordingProcessService.h"
#include "TempDir.h"

#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/testing/forms/IdentFormRunWindow.h"

#include <QAction>
#include <QDir>

using namespace seqtest;

TEST_F(SequencerTest, MainWindowItemsFollowTheLoadedTest) {
    testsupport::TempDir temp;
    ASSERT_TRUE(QDir(temp.path()).mkpath("Programs"));
    program.Paths.DataPath = temp.file("Programs");
    runval::IdentFormContext c;
    c.run = &program;
    c.dialogs = &dialogs;
    c.clock = &clock;
    testsupport::RecordingProcessService processes;
    c.processes = &processes;
    c.programFolder = temp.path();
    runval::IdentForm form(c);
    runval::IdentFormRunWindow window(form);

    form.setChecked("POPFail", true);
    form.setChecked("RunCalMenu", true);
    screens.shown.clear();
    seq = std::make_unique<runval::TestSequencer>(
        run, runval::SequencerServices{&dialogs, &clock, &window, &screens});
    runval::ProcedureRecords records;
    records.append(
        test("a", {{F::ProceedOnPass, "Y"}, {F::PrintResults, "3"}, {F::PostCom, ">CALIBRATION"}}));
    records.append(test("b", {{F::ProceedOnPass, "20"}}));
    seq->setRecords(std::move(records));
    runWalk(1);

    EXPECT_EQ(screens.tests(), (std::vector<int>{1, 2})); // "Run Calibration Tests" is ticked
    EXPECT_EQ(form.command("POPMenu")->text(), "A &U T O S T E P [20]");
    EXPECT_TRUE(form.checked("POPMenu"));
    EXPECT_TRUE(form.command("POPMenu")->isVisible());
    EXPECT_TRUE(run.CurrentTest.IgnoreFail);
    EXPECT_FALSE(form.checked("NonPrintMenu")); // row 1 was non-printing, row 2 is not
    EXPECT_EQ(form.command("HelpViewFileMenu")->text(), "View &Uncertainty Template");
    EXPECT_FALSE(form.command("HelpViewFileMenu")->isEnabled());
    form.hide();
}
