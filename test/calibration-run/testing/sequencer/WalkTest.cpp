// The walk through the sections: every record in order, format lines passed over,
// calibration tests and optional sections skipped, the end of each kind of run.

#include "SequencerFixture.h"

using namespace seqtest;
using runval::ResultRow;
using runval::RunMenuItem;
using Visits = std::vector<std::pair<int, int>>;

// Test numbers are the 1-based positions of the records, format lines included. Of the seven
// records here, 2, 4 and 7 are tests, and the lines at 1, 3, 5 and 6 must open no screen of their
// own.
TEST_F(SequencerTest, AsFoundWalkReachesEveryTestInOrderAndPassesOverFormatLines) {
    make({format("5", "Section A"), test("T1"), format("4", "Note"), test("T2"), format("6"), format("7"),
          test("T3")});
    runWalk(1);
    EXPECT_EQ(screens.tests(), (std::vector<int>{2, 4, 7}));
    EXPECT_EQ(screens.stored, (std::vector<int>{2, 4, 7})); // format lines are never stored
    ASSERT_EQ(screens.ends, std::vector<QString>{"review"});
    EXPECT_EQ(run.TestNumber, 7); // the review loads nothing
    // The format rows as prepared.
    EXPECT_EQ(run.RunResults.row(1)[ResultRow::Test_Title], "Section A");
    EXPECT_EQ(run.RunResults.row(3)[ResultRow::Test_Title], "Note");
    // Codes 5 and 4 take their title from the text of the line. Codes 6 and 7 were given no text,
    // so their rows are titled by what the code prints.
    EXPECT_EQ(run.RunResults.row(5)[ResultRow::Test_Title], "Blank Line");
    EXPECT_EQ(run.RunResults.row(6)[ResultRow::Test_Title], "Page Break");
    for (int r : {1, 3, 5, 6})
        EXPECT_EQ(run.RunResults.row(r)[ResultRow::Test_Status], "3");
}

// Three thousand format lines stand before the single test, record 3001. If passing over a line
// loaded the next one from inside the current load, the call depth would grow with the number of
// lines, and a run this long could exhaust the stack.
TEST_F(SequencerTest, ManyFormatLinesInARowDoNotNestTheLoads) {
    std::vector<ProcedureRecord> records(3000, format("6"));
    records.push_back(test("Last"));
    make(records);
    runWalk(1);
    EXPECT_EQ(screens.tests(), std::vector<int>{3001});
    EXPECT_EQ(screens.ends, std::vector<QString>{"review"});
}

// One row of the section table. A start of -1 means the procedure has no such section; otherwise
// it is the first test number of that section. The visits are (section, test) pairs in the order
// the screens open, and end is the single closing event expected after them.
struct SectionCase {
    int calSection;
    int adjustmentStart;
    int mainsStart;
    Visits visits;
    QString end;
};

// Names each case by its section, so that the test's name is the same in every run.
void PrintTo(const SectionCase& c, std::ostream* os) {
    *os << "section " << c.calSection;
}

class SectionWalk : public SequencerTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionWalk, FollowsTheSectionTable) {
    const SectionCase& c = GetParam();
    make({test("1"), test("2"), test("3"), test("4")});
    // The steps of runWalk are spelled out because the section limits have to be written between
    // preparation and start: set earlier, preparation would replace them.
    seq->PrepareProcedure();
    // Preparation finds no section starts; a procedure that marks them sets them so.
    run.AdjustmentStart = c.adjustmentStart;
    // A section that is present runs to the last record, so a start of 3 among the four tests
    // covers tests 3 and 4. Without the section both limits are -1.
    run.AdjustmentEnd = c.adjustmentStart == -1 ? -1 : run.TestCount;
    run.MainsStart = c.mainsStart;
    run.MainsEnd = c.mainsStart == -1 ? -1 : run.TestCount;
    setup.CalSection = c.calSection;
    start();
    EXPECT_EQ(screens.visits(), c.visits);
    EXPECT_EQ(screens.ends, std::vector<QString>{c.end});
}

// The selected code is not the section number recorded in the visits: code 2 walks section 3
// alone. Code 14 with both starts at 3 gives section 4 for tests 3 and 4, section 1 for 1 to 4,
// section 2 for 3 and 4, then section 3 for 1 to 4, twelve screens in all. Sections 2 and 4 begin
// at their own start, while 1 and 3 begin at test 1.
INSTANTIATE_TEST_SUITE_P(
    Sections, SectionWalk,
    ::testing::Values(
        SectionCase{1, -1, -1, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}, "review"},
        SectionCase{2, -1, -1, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}, "review"},
        SectionCase{3, 3, -1, {{2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}, "endrun"},
        SectionCase{4,
                    3,
                    -1,
                    {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}},
                    "endrun"},
        SectionCase{5, 3, -1, {{2, 3}, {2, 4}}, "endrun"},
        SectionCase{6, 3, -1, {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}}, "endrun"},
        SectionCase{10, -1, 2, {{4, 2}, {4, 3}, {4, 4}}, "endrun"},
        SectionCase{11, -1, 3, {{4, 3}, {4, 4}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}, "review"},
        SectionCase{12, -1, 3, {{4, 3}, {4, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}, "review"},
        SectionCase{
            14,
            3,
            3,
            {{4, 3}, {4, 4}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}},
            "endrun"}));

TEST_F(SequencerTest, RefusedSectionCodesLeaveTheRunWhereItIs) {
    make({test("1"), test("2")});
    seq->PrepareProcedure();
    for (int code : {0, 7, 8, 9}) {
        // Test 5 lies beyond the two records and section 2 was never entered, so these values can
        // only survive if positioning writes nothing. They are set again for each code so that one
        // code cannot hide the effect of another.
        run.TestNumber = 5;
        run.TestSection = 2;
        setup.CalSection = code;
        seq->PositionRunStart();
        EXPECT_EQ(run.TestNumber, 5) << code;
        EXPECT_EQ(run.TestSection, 2) << code;
        seq->AdvanceToNextTest(); // no row of the table: nothing happens
        EXPECT_TRUE(screens.shown.empty()) << code;
        EXPECT_TRUE(screens.ends.empty()) << code;
    }
}

TEST_F(SequencerTest, CalibrationTestsAreSkippedWithOnePauseUnlessTicked) {
    // The mark is a line of its own in the commands sent after the test, here the second line,
    // behind an ordinary command.
    auto cal = [](const QString& title) {
        return test(title, {{TestField::PostCom, "OUT 1\n>CALIBRATION"}});
    };
    // Records 2, 5 and 6 count as calibration tests through their commands, record 3 through its
    // external program, whose name has spaces around it. They form two groups, 2 to 3 and 5 to 6,
    // with the ordinary tests 1 and 4 before them.
    const std::vector<ProcedureRecord> records = {
        test("1"), cal("2"), test("3", {{TestField::ExtCalProg, " adjust.exe "}}),
        test("4"), cal("5"), cal("6")};

    make(records);
    runWalk(1);
    EXPECT_EQ(screens.tests(), (std::vector<int>{1, 4}));
    // Records 5 and 6 were the last: the review opens through the test list.
    EXPECT_EQ(screens.ends, std::vector<QString>{"testlist"});
    // One pause belongs to a group of skipped tests, not to a test: four records are skipped but
    // the clock pauses twice, for one second in total. The action text is set and then cleared
    // once for each group.
    EXPECT_EQ(clock.pauseCount(), 2);
    EXPECT_DOUBLE_EQ(clock.waitedSeconds(), 1.0);
    EXPECT_EQ(window.actionTexts,
              (std::vector<QString>{"Skipping Cal Tests...", "", "Skipping Cal Tests...", ""}));

    // make replaces the sequencer but not the doubles, which go on collecting. Without clearing,
    // the screens of the first walk would stand in front of those of the second.
    screens.shown.clear();
    screens.ends.clear();
    window.marks[RunMenuItem::RunCalibrationTests] = true;
    make(records);
    runWalk(1);
    EXPECT_EQ(screens.tests(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(SequencerTest, OptionalSectionAsksAndNoSkipsToTheBlankLine) {
    const std::vector<ProcedureRecord> records = {test("1"),
                                                  format("5", "Extra Tests"),
                                                  test("2", {{TestField::PrintResults, "9"}}),
                                                  test("3", {{TestField::PrintResults, "9"}}),
                                                  format("6"),
                                                  test("4")};
    // The question names the section by the text of the format line just before it, and its lines
    // are parted by carriage returns alone.
    const QString text =
        "The following test(s) are set to Print/Do Not Print If Completed :\r\rExtra Tests\r\r"
        "Do you want to run this section?\r\r"
        "Click YES to run this section or NO to skip this section.";

    make(records);
    // The answer must be queued before the walk, which asks while it runs. No passes over records
    // 3 and 4 up to the blank line at 5, and the walk goes on with test 6.
    dialogs.expectMessage("Proceed To Extra Tests", common::MsgAnswer::No);
    runWalk(1);
    EXPECT_EQ(dialogs.last().text, text);
    EXPECT_EQ(dialogs.last().buttons, common::MsgButtons::YesNo);
    EXPECT_EQ(screens.tests(), (std::vector<int>{1, 6}));
    dialogs.verify();

    screens.shown.clear();
    screens.ends.clear();
    make(records);
    // One answer is queued although two records carry the optional code: after Yes, record 4
    // belongs to the section already accepted and must not ask again.
    dialogs.expectMessage("Proceed To Extra Tests", common::MsgAnswer::Yes);
    runWalk(1);
    EXPECT_EQ(screens.tests(), (std::vector<int>{1, 3, 4, 6}));
}

// Here no blank line closes the section, so a No leaves no record to go on with. The walk must
// still finish, without opening a screen.
TEST_F(SequencerTest, NoOnASectionRunningToTheEndFinishesThroughTheTestList) {
    make({format("5", "Tail"), test("x", {{TestField::PrintResults, "8"}}),
          test("y", {{TestField::PrintResults, "8"}})});
    dialogs.expectMessage("Proceed To Tail", common::MsgAnswer::No);
    runWalk(1);
    EXPECT_TRUE(screens.shown.empty());
    EXPECT_EQ(screens.ends.front(), "testlist");
}

TEST_F(SequencerTest, OptionalCodeWithoutATitleBeforeItAsksNothing) {
    make({test("1"), test("2", {{TestField::PrintResults, "8"}}),
          test("3", {{TestField::PrintResults, "9"}})});
    runWalk(1); // ScriptedDialogs fails on any question
    EXPECT_EQ(screens.tests(), (std::vector<int>{1, 2, 3}));
}

TEST_F(SequencerTest, ActionLettersRestartReloadAndLeave) {
    // The third record is of type B with function 1, which loads as the kind PresSource; the
    // standards are checked on it further down.
    make({test("1"), test("2"), test("3", {{TestField::TestType, "B"}, {TestField::TestFunction, "1"}})});
    seq->PrepareProcedure();
    setup.CalSection = 1;
    seq->PositionRunStart();
    seq->LoadCurrentTest();
    seq->TestAction("P"); // on without storing
    EXPECT_TRUE(screens.stored.empty());
    EXPECT_EQ(run.TestNumber, 2);
    seq->TestAction("X"); // reload the same test
    EXPECT_EQ(screens.tests(), (std::vector<int>{1, 2, 2}));
    // Changing the number loads nothing: the current test is still record 2 until R reads record 1
    // again. That makes the fourth screen, after those for 1, 2 and 2.
    run.TestNumber = 1; // a pick from the list, then restart from the record
    seq->TestAction("R");
    EXPECT_EQ(run.PreviousTestNumber, 1);
    EXPECT_EQ(screens.shown.back().detail, "Value");
    EXPECT_EQ(run.CurrentTest.Title, "1");
    seq->TestAction("Q"); // unknown letter: only stops the readings
    EXPECT_TRUE(run.StopRequest);
    EXPECT_EQ(screens.shown.size(), 4u);
    // Pressure standards go safe only on the last record's E (and on L / A).
    run.TestNumber = 2;
    // R loads record 2 and E moves on to record 3, so the pressure test is reached by the ordinary
    // path.
    seq->TestAction("R");
    seq->TestAction("E");
    ASSERT_EQ(run.CurrentTest.TestKind, "PresSource");
    // The count is taken after arriving on the last record, so that calls made on the way do not
    // matter and the differences belong to X and E alone.
    const int before = screens.safeCalls;
    seq->TestAction("X");
    EXPECT_EQ(screens.safeCalls, before);
    seq->TestAction("E");
    EXPECT_EQ(screens.safeCalls, before + 1);
    seq->TestAction("A");
    EXPECT_EQ(screens.ends.back(), "closed");
}

// The sequencer decides and the phase stores: a letter's step names the row of the test it
// was given on and what is stored there, and the walk moves only when the step is finished.
TEST_F(SequencerTest, AnActionLetterNamesWhatThePhaseStoresBeforeTheWalkMoves) {
    make({test("1"), test("2"), test("3")});
    seq->PrepareProcedure();
    setup.CalSection = 1;
    seq->PositionRunStart();
    seq->LoadCurrentTest();
    // The cases run in sequence on one walk, each starting where the one before ended: 1 to 2, 2
    // to 3, then X stays on 3. The first letter is lower case with spaces around it and must act
    // as a plain E.
    const struct {
        const char* letter;
        runval::TestStep::Store store;
        int nextTest;
    } cases[] = {{" e ", runval::TestStep::Store::Result, 2},
                 {"F", runval::TestStep::Store::Fault, 3},
                 {"X", runval::TestStep::Store::Nothing, 3}};
    int test = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        const runval::TestStep step = seq->BeginAction(c.letter);
        EXPECT_EQ(step.store, c.store);
        EXPECT_EQ(step.row, test);
        EXPECT_EQ(run.TestNumber, test) << "nothing moves before the step is finished";
        EXPECT_EQ(run.PreviousTestNumber, test);
        EXPECT_TRUE(run.StopRequest);
        seq->FinishAction(step);
        EXPECT_EQ(run.TestNumber, c.nextTest);
        test = c.nextTest;
    }
    EXPECT_TRUE(screens.stored.empty()) << "the sequencer stores nothing itself";
}
