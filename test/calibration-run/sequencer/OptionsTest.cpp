// Calibration options: the section code, the screen's choices after preparation, Next for
// each kind of run, the existing-results screen, and the form's named controls.

#include "SequencerFixture.h"

#include "calibration-run/run-flow/options/CalOpt1.h"
#include "calibration-run/run-flow/options/CalOptions.h"
#include "calibration-run/run-flow/options/ReLoadForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace seqtest;
using runval::CalOptionInputs;
using runval::CalOptionsLogic;
using runval::RecallCounts;
using Outcome = runval::CalOptionsLogic::Outcome;

// The codes are not sums of flags: As Found is 1 and After Adjustment is 2, yet both together are
// 7, while 3 means adjustment with After Adjustment. The mains test adds 10 to any of them.
TEST(CalOptions, SectionCodeTable) {
    struct Case {
        bool asFound, adjustment, afterAdjustment;
        int code;
    };
    const Case cases[] = {{false, false, false, 0}, {true, false, false, 1}, {false, false, true, 2},
                          {false, true, true, 3},   {true, true, true, 4},   {false, true, false, 5},
                          {true, true, false, 6},   {true, false, true, 7}};
    for (const auto& c : cases)
        for (bool mains : {false, true}) {
            // CalOptionInputs takes After Adjustment before adjustment, the reverse of the table's
            // columns. All are bools, so a swap would compile and exchange codes 2 and 5.
            const int code =
                runval::CalSectionCode(CalOptionInputs{c.asFound, c.afterAdjustment, c.adjustment, mains});
            EXPECT_EQ(code, c.code + (mains ? 10 : 0));
            // As Found with After Adjustment but no adjustment is refused with or without mains,
            // as 7 and as 17. Mains alone is a valid choice, so 10 is accepted where 0 is not.
            EXPECT_EQ(runval::CalSectionAccepted(code), c.code != 7 && (mains || c.code != 0)) << code;
        }
}

namespace {

// The options screen's logic wired to a sequencer over records in memory, with the
// routines of other screens recorded.
class OptionsTest : public SequencerTest {
protected:
    // Preparing, positioning and loading are logged and passed on to the real sequencer, while
    // most other callbacks just leave their word in the log. The lambdas read memo and recall when
    // they are called, so a test can change both after construction.
    OptionsTest() {
        make({test("1"), test("2"), test("3")});
        calls.PrepareProcedure = [this] {
            log.push_back("prepare");
            seq->PrepareProcedure();
        };
        calls.PositionRunStart = [this] {
            log.push_back("position");
            seq->PositionRunStart();
        };
        calls.LoadCurrentTest = [this] {
            log.push_back("load");
            seq->LoadCurrentTest();
        };
        calls.LastCustMemo = [this] { return memo; };
        calls.RecallResults = [this] {
            log.push_back("recall");
            // Stands in for the stored readings being put back into the run, so that a later check
            // can tell whether the After Adjustment pass leaves them alone.
            if (recall.asFound > 0 && run.RunResults.hasRow(1)) // the As Found readings come back
                run.RunResults.row(1)[runval::ResultRow::Result_Value_B] = "1.00V";
            return recall;
        };
        calls.ShowReLoadForm = [this] { log.push_back("reload"); };
        calls.SetMenuState = [this](const QString& word) { log.push_back(word); };
        calls.LoadInstrumentDetails = [this] { log.push_back("details"); };
        calls.LoadRecoveryFile = [this](const QString& id) { log.push_back("recover " + id); };
        calls.Beep = [this] { log.push_back("beep"); };
        logic = std::make_unique<CalOptionsLogic>(run, dialogs, clock, calls);
    }

    runval::CalOptionsCalls calls;
    std::unique_ptr<CalOptionsLogic> logic;
    // Holds the callbacks in the order they ran. Tests clear it after Load(), whose own calls
    // would otherwise precede those of the step they check.
    std::vector<QString> log;
    QString memo;
    RecallCounts recall;
};

} // namespace

TEST_F(OptionsTest, LoadPreparesAndPreselects) {
    struct Case {
        QString status;
        int autoOption;
        bool asFoundSelected, afterSelected, asFoundEnabled;
        QString caption;
    };
    const Case cases[] = {
        {"A", 2, false, true, true, "As &Found Readings"},
        {"A", 1, true, false, true, "As &Found Readings"},
        {"*", 0, false, false, true, "As &Found Readings"},
        {"I", 1, false, true, false, "As Found [Already Completed : Status = I]"},
    };
    for (const auto& c : cases) {
        run.Unit.InstStatusCode = c.status;
        run.Options.OptAutoCalOption = c.autoOption;
        const auto view = logic->Load();
        EXPECT_EQ(view.asFoundSelected, c.asFoundSelected) << c.status.toStdString() << c.autoOption;
        EXPECT_EQ(view.afterAdjustmentSelected, c.afterSelected);
        EXPECT_EQ(view.asFoundEnabled, c.asFoundEnabled);
        EXPECT_EQ(view.asFoundCaption, c.caption);
        EXPECT_FALSE(view.adjustmentEnabled); // preparation finds no section starts
        EXPECT_FALSE(view.mainsEnabled);
    }
    // Load() has run four times by now on the same run, and the count is still the three tests,
    // not twelve.
    EXPECT_EQ(run.TestCount, 3);

    memo = "Calibrate at 23C";
    run.Unit.RecoverInstId = "B0000001";
    const auto view = logic->Load();
    EXPECT_TRUE(view.customerCommentsShown);
    EXPECT_EQ(view.customerComments, "Calibrate at 23C");
    EXPECT_EQ(log.back(), "recover B0000001");
    // The id is handed to the recovery callback and then emptied, so it is not left behind for the
    // next Load().
    EXPECT_TRUE(run.Unit.RecoverInstId.isEmpty());
}

TEST_F(OptionsTest, NextWithoutAnOptionBeepsAndStays) {
    logic->Load();
    log.clear();
    // These inputs give section codes 0, 7 and 17, the ones CalSectionAccepted() refuses.
    for (const CalOptionInputs& in : {CalOptionInputs{}, CalOptionInputs{true, true, false, false},
                                      CalOptionInputs{true, true, false, true}}) {
        dialogs.expectMessage("Please select a calibration option before proceeding.");
        EXPECT_EQ(logic->Next(in), Outcome::Stays);
        EXPECT_EQ(dialogs.last().title, "Calibration Options");
    }
    EXPECT_EQ(log, (std::vector<QString>{"beep", "beep", "beep"})); // no menu state, no test
}

TEST_F(OptionsTest, AsFoundStartsAtTheFirstTest) {
    run.RunKind = 1;
    logic->Load();
    log.clear();
    EXPECT_EQ(logic->Next(CalOptionInputs{true, false, false, false}), Outcome::Closed);
    // There is no recall in the log although RunKind is 1: stored results are looked up for After
    // Adjustment, not for a run that begins with As Found.
    EXPECT_EQ(log, (std::vector<QString>{"position", "load", "ENTERCAL"}));
    EXPECT_EQ(run.CalSection, 1);
    EXPECT_EQ(screens.visits(), (std::vector<std::pair<int, int>>{{1, 1}}));
    // The start time is held as seconds since midnight, so 09:00 is 32400.
    EXPECT_DOUBLE_EQ(run.RunStartTime, 9 * 3600); // the virtual clock starts at 09:00
}

TEST_F(OptionsTest, NewUnitAfterAdjustmentStartsAtOnce) {
    // RunKind 0 is what keeps the recall out of the log. The next test makes the same choice with
    // RunKind 1 and sees one straight after positioning.
    run.RunKind = 0;
    logic->Load();
    log.clear();
    EXPECT_EQ(logic->Next(CalOptionInputs{false, true, false, false}), Outcome::Closed);
    EXPECT_EQ(log, (std::vector<QString>{"position", "load", "ENTERCAL"}));
    answerAll();
    // The first number of a visit is not the section code, which is 2 for this choice; After
    // Adjustment screens show as 3 and As Found as 1. The second is the test, and answerAll() is
    // needed to get beyond the first.
    EXPECT_EQ(screens.visits(), (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
}

TEST_F(OptionsTest, KnownUnitWithOnlyAfterAdjustmentResultsStartsANewCertificate) {
    run.RunKind = 1;
    recall.afterAdjustment = 3;
    logic->Load();
    log.clear();
    EXPECT_EQ(logic->Next(CalOptionInputs{false, true, false, false}), Outcome::Closed);
    // Positioning appears twice: once before the recall, and again after the second preparation,
    // because preparing starts the run over and its starting place has to be found anew.
    EXPECT_EQ(log, (std::vector<QString>{"position", "recall", "prepare", "position", "load", "ENTERCAL"}));
    EXPECT_EQ(run.RunKind, 1);
}

TEST_F(OptionsTest, KnownUnitWithAsFoundResultsAppendsThemAsRunKindTwo) {
    run.RunKind = 1;
    recall.asFound = 3;
    logic->Load();
    log.clear();
    EXPECT_EQ(logic->Next(CalOptionInputs{false, true, false, false}), Outcome::ReLoadOpened);
    // With As Found results the run waits for the operator's choice on the other screen, so
    // nothing is loaded and no test is shown, yet the menu state already changes.
    EXPECT_EQ(log, (std::vector<QString>{"position", "recall", "reload", "ENTERCAL"}));
    EXPECT_TRUE(screens.shown.empty());

    // ReLoadForm: append, with no After Adjustment readings stored.
    log.clear();
    // A manufacturer of * would be refused, as the refusals test shows, so appending needs a real
    // entry here.
    run.Unit.CurManufacturer = "Maker";
    // ReloadNext() reads these as the state of the two options and also writes to them, which is
    // how a refusal moves the choice to a new certificate. They must be variables, and each
    // attempt needs fresh ones.
    bool newCert = false, append = true, appendEnabled = true;
    EXPECT_EQ(logic->ReloadNext(newCert, append, appendEnabled), Outcome::Closed);
    EXPECT_EQ(log, (std::vector<QString>{"details", "recall", "load"}));
    EXPECT_EQ(run.RunKind, 2);
    answerAll();
    // The After Adjustment pass over every record, the As Found reading kept.
    EXPECT_EQ(screens.visits(), (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));
    EXPECT_EQ(run.RunResults.row(1)[runval::ResultRow::Result_Value_B], "1.00V");
}

TEST_F(OptionsTest, ReloadRefusalsSteerToANewCertificate) {
    run.Unit.CurCertNo = "C123";
    struct Case {
        QString manufacturer;
        RecallCounts counts;
        QString title;
        bool disablesAppend;
    };
    // The counts are As Found, After Adjustment and a mismatch flag. A manufacturer of * refuses
    // but leaves append on offer; one stored After Adjustment result, or the flag, withdraws it
    // and selects the new certificate.
    const Case cases[] = {
        {"*", {}, "Load Existing Calibration Results", false},
        {"Maker", {2, 1, false}, "Existing 'After Adjustment' Results Already Exist", true},
        {"Maker", {2, 0, true}, "Load Existing Calibration Results", true},
    };
    for (const auto& c : cases) {
        run.Unit.CurManufacturer = c.manufacturer;
        recall = c.counts;
        bool newCert = false, append = true, appendEnabled = true;
        dialogs.expectMessage(c.title);
        EXPECT_EQ(logic->ReloadNext(newCert, append, appendEnabled), Outcome::Stays);
        EXPECT_EQ(!appendEnabled, c.disablesAppend);
        EXPECT_EQ(newCert, c.disablesAppend);
    }
    // Messages count from 0, so this is the second row's text and the next check reads the
    // third's.
    EXPECT_TRUE(dialogs.shown()[1].text.contains("(last certificate number is C123)."));
    EXPECT_TRUE(
        dialogs.shown()[2].text.startsWith("Unable To Start Calibration Run\r=========================\r\r"));

    // New certificate: asked while append is still offered; No leaves the screen.
    bool newCert = true, append = false, appendEnabled = true;
    // The question depends on appendEnabled, not on append: it is asked because appending would
    // still be possible. After No the same variables serve for the second try.
    dialogs.expectMessage("Start A New Certificate", common::MsgAnswer::No);
    EXPECT_EQ(logic->ReloadNext(newCert, append, appendEnabled), Outcome::Stays);
    dialogs.expectMessage("Start A New Certificate", common::MsgAnswer::Yes);
    log.clear();
    EXPECT_EQ(logic->ReloadNext(newCert, append, appendEnabled), Outcome::Closed);
    EXPECT_EQ(log, (std::vector<QString>{"prepare", "position", "load"}));
    // Neither option: nothing happens.
    newCert = false;
    EXPECT_EQ(logic->ReloadNext(newCert, append, appendEnabled), Outcome::Stays);
}

TEST_F(OptionsTest, FormCarriesTheNamedControlsAndStartsTheRun) {
    run.Options.OptAutoCalOption = 1;
    memo = "Handle with care";
    runval::CalOpt1 form(*logic);
    form.start();
    auto* asFound = form.findChild<QRadioButton*>("CalOption_0");
    auto* after = form.findChild<QRadioButton*>("CalOption_1");
    ASSERT_TRUE(asFound && after);
    for (const char* name : {"AdjChkOpt", "MainsChkOpt", "BefChkOpt", "AftChkOpt"}) {
        auto* box = form.findChild<QCheckBox*>(name);
        ASSERT_TRUE(box) << name;
        // isHidden() tells whether the control itself was hidden, whereas isVisible() would also
        // be false when just its window is not on screen.
        EXPECT_TRUE(box->isHidden()) << name;
    }
    EXPECT_TRUE(asFound->isChecked());
    EXPECT_EQ(form.findChild<QLabel*>("CustComLab")->text(), "Handle with care");
    EXPECT_FALSE(form.findChild<QGroupBox*>("CustComFrame")->isHidden());
    EXPECT_EQ(form.findChild<QPushButton*>("EntBut")->text(), "&Next >>");
    ASSERT_TRUE(form.findChild<QLabel*>("InstructLab"));
    // click() runs the connected handlers before it returns, so the closed form and the first test
    // can be checked at once.
    form.findChild<QPushButton*>("EntBut")->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(screens.visits(), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(log.back(), "ENTERCAL");
}

TEST_F(OptionsTest, ReloadFormOffersOnlyANewCertificateAfterAMismatch) {
    logic->Load();
    run.Unit.CurManufacturer = "Maker";
    // Two As Found results with the mismatch flag set make the first click fail. The form must
    // then carry the changed flags over to its buttons, since the second click reads its choice
    // from them.
    recall = RecallCounts{2, 0, true};
    runval::ReLoadForm form(*logic, "B0000001");
    auto* append = form.findChild<QRadioButton*>("RecAsFoundOpt");
    auto* fresh = form.findChild<QRadioButton*>("StartNewCertOpt");
    ASSERT_TRUE(append && fresh);
    EXPECT_TRUE(append->isChecked());
    dialogs.expectMessage("Load Existing Calibration Results");
    form.findChild<QPushButton*>("NextBut")->click();
    EXPECT_FALSE(append->isEnabled());
    EXPECT_TRUE(fresh->isChecked());
    // Append is no longer offered: the new certificate starts without a question.
    log.clear();
    form.findChild<QPushButton*>("NextBut")->click();
    EXPECT_EQ(log, (std::vector<QString>{"prepare", "position", "load"}));
    EXPECT_EQ(run.RunKind, 0);
}
