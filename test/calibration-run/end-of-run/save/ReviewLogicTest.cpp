// The review of a finished section: its lines, views, counts, choices and the Next warning.
#include "calibration-run/end-of-run/save/ReviewLogic.h"
#include "calibration-run/context/RunContext.h"

#include "NumberLocales.h"
#include "RunPhases.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace runval;
using testsupport::ScriptedDialogs;

namespace {

// The defaults give the two sides different figures, 10 V for B and 20 V for A, so a line built
// from the wrong side can't match. The stray spaces in the Per_Spec and Uncert fields are
// deliberate: expected lines show them trimmed or realigned. `result` goes to both sides, and
// `prn` matters to these tests only when the status is "3", a line that isn't measured.
ResultRow reviewRow(const char* title, const char* status, const char* result = "Pass",
                    const char* prn = "1") {
    ResultRow r;
    r[ResultRow::Test_Title] = QString::fromLatin1(title);
    r[ResultRow::Test_Status] = QString::fromLatin1(status);
    r[ResultRow::Applied_Value_B] = QStringLiteral("10.000 V");
    r[ResultRow::Result_Value_B] = QStringLiteral("10.001 V");
    r[ResultRow::Applied_Value_A] = QStringLiteral("20.000 V");
    r[ResultRow::Result_Value_A] = QStringLiteral("20.002 V");
    r[ResultRow::Per_Spec_B] = QStringLiteral("  12");
    r[ResultRow::Per_Spec_A] = QStringLiteral(" 7");
    r[ResultRow::Uncert_B] = QStringLiteral(" 0.5");
    r[ResultRow::Uncert_A] = QStringLiteral("0.4");
    r[ResultRow::Result_B] = QString::fromLatin1(result);
    r[ResultRow::Result_A] = QString::fromLatin1(result);
    r[ResultRow::APV_Swap] = QStringLiteral("0");
    r[ResultRow::Prn_Type] = QString::fromLatin1(prn);
    return r;
}

ListSections sectionOf(int section, int calSection = 0) {
    // Row ranges of each section: as found ends at 6, the number of rows fillRun makes, adjustment
    // runs 21 to 26 and mains 30 to 32. The test numbers used with sections 2 and 4 lie inside
    // these ranges, so changing a bound here means changing the expectations too.
    ListSections s;
    s.testSection = section;
    s.calSection = calSection;
    s.asFoundEnd = 6;
    s.adjustmentStart = 21;
    s.adjustmentEnd = 26;
    s.mainsStart = 30;
    s.mainsEnd = 32;
    return s;
}

// Rows 1..6: title line, pass, fail "F", marginal, not run, fault.
void fillRun(testsupport::RunPhases& run) {
    // Rows are numbered from 1, so reset(6) gives rows 1 to 6. TestCount and AsFoundEnd below must
    // agree with that size.
    run.Tests.RunResults.reset(6);
    run.Tests.RunResults.row(1) = reviewRow("DC Volts", "3", "", "3");
    run.Tests.RunResults.row(2) = reviewRow("10V DC", "1", "Pass");
    // The short "F" counts as failed but not as a problem, which is what separates the Failed view
    // from the Problem view in ViewsPickTheirTests.
    run.Tests.RunResults.row(3) = reviewRow("1V DC", "1", "F");
    run.Tests.RunResults.row(4) = reviewRow("100V DC", "1", "Marginal");
    run.Tests.RunResults.row(5) = reviewRow("1000V DC", "0", "");
    run.Tests.RunResults.row(6) = reviewRow("AC Volts <Q>", "3", "", "2");
    run.Tests.TestCount = 6;
    run.Tests.AsFoundEnd = 6;
    run.Setup.ProcName = QStringLiteral("PROC7");
}

} // namespace

TEST(ReviewLineTest, EachSectionLaysItsColumnsOut) {
    // A line starts with the test number in 4 characters and the title in 22, then two values of
    // 13 each. The first value therefore begins at position 26 and the columns after the values at
    // 52.
    const QString title22 = QStringLiteral("10V DC").leftJustified(22);
    const QString valuesB = QStringLiteral("10.000 V     10.001 V     ");
    const QString valuesA = QStringLiteral("20.000 V     20.002 V     ");
    const struct {
        // Section 3 takes the A values but prints the spec and uncertainty of both sides, while
        // section 2 prints only the A spec. Section 4 depends on calSection: 10 gives the B values
        // and spec, 0 gives the A side followed by the result.
        int section;
        int calSection;
        int test;
        QString line;
    } cases[] = {
        {1, 0, 2, "2   " + title22 + valuesB + " 12    0.5  "},
        {3, 0, 2, "2   " + title22 + valuesA + " 12    0.5      7     0.4  "},
        {2, 0, 25, "25  " + title22 + valuesA + "7     "},
        {4, 10, 30, "30  " + title22 + valuesB + "12   "},
        {4, 0, 30, "30  " + title22 + valuesA + "7    Pass"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // Values and uncertainties in the locale's decimal sign.
        EXPECT_EQ(ReviewLine(reviewRow("10V DC", "1"), c.test, sectionOf(c.section, c.calSection)),
                  testsupport::TypedIn(QLocale(), c.line));
    }
}

TEST(ReviewLineTest, SwappedValuesFormatLinesAndLongTitles) {
    ResultRow swapped = reviewRow("10V DC", "1");
    swapped[ResultRow::APV_Swap] = QStringLiteral("1");
    // Position 26, length 26, covers exactly the two value columns. With APV_Swap "1" the result
    // 10.001 V comes first and the applied 10.000 V second.
    EXPECT_EQ(ReviewLine(swapped, 2, sectionOf(1)).mid(26, 26),
              testsupport::TypedIn(QLocale(), "10.001 V     10.000 V     "));
    // For a status "3" row the print type decides the layout: "6" rules the line with dashes, "7"
    // with overline characters, and "2" prints the bare title. The ruled text is 27 + 7 + 37 = 71
    // characters after the number column.
    EXPECT_EQ(ReviewLine(reviewRow("Range", "3", "", "6"), 1, sectionOf(1)),
              "1   " + QString(27, '-') + " Range " + QString(37, '-'));
    EXPECT_EQ(ReviewLine(reviewRow("Range", "3", "", "7"), 1, sectionOf(1)),
              "1   " + QString(27, QChar(0xAF)) + " Range " + QString(37, QChar(0xAF)));
    EXPECT_EQ(ReviewLine(reviewRow("Range", "3", "", "2"), 1, sectionOf(1)), "1   Range");
    // Text too wide for its column is cut, not allowed to push later columns along: the title
    // stops after 22 characters and the 17-digit value after 13.
    ResultRow longTitle = reviewRow("A title much longer than the column", "1");
    longTitle[ResultRow::Applied_Value_B] = QStringLiteral("12345678901234567");
    const QString line = ReviewLine(longTitle, 2, sectionOf(1));
    EXPECT_EQ(line.mid(4, 22), QStringLiteral("A title much longer th"));
    EXPECT_EQ(line.mid(26, 13), QStringLiteral("1234567890123"));
}

TEST(ReviewViewTest, ViewsPickTheirTests) {
    testsupport::RunPhases run;
    fillRun(run);
    const struct {
        ReviewView view;
        QList<int> tests;
    } cases[] = {
        {ReviewView::All, {1, 2, 3, 4, 5, 6}},
        {ReviewView::Problem, {5}}, // "F" is not "Fail": only the
                                    // failed view counts it
        {ReviewView::Incomplete, {5}},
        {ReviewView::Failed, {3}},
        {ReviewView::Marginal, {4}},
    };
    // Test 3 is the current test in every case. Its expected selection is its place in the
    // filtered list: 2 under All, 0 under Failed, and -1 where the view leaves it out.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.view));
        const ReviewList list = DispEOTResults(run.Tests.RunResults, sectionOf(1), c.view, 3);
        QList<int> tests;
        for (const QString& line : list.lines)
            tests << reviewLineTest(line);
        EXPECT_EQ(tests, c.tests);
        EXPECT_EQ(list.selected, c.tests.indexOf(3));
    }
    // The full word "Fail" now makes row 3 a problem, and status "2" makes row 2 a fault although
    // its result still says "Pass". With row 5, not run, that gives three lines.
    run.Tests.RunResults.row(3)[ResultRow::Result_B] = QStringLiteral("Fail");
    run.Tests.RunResults.row(2)[ResultRow::Test_Status] = QStringLiteral("2");
    const ReviewList problems = DispEOTResults(run.Tests.RunResults, sectionOf(1), ReviewView::Problem, 0);
    EXPECT_EQ(problems.lines.size(), 3); // fault, "Fail" and not run
}

TEST(ReviewViewTest, AdjustmentListsEveryLineAndSelectsByPosition) {
    testsupport::RunPhases run;
    run.Tests.RunResults.reset(26);
    for (int t = 1; t <= 26; ++t)
        run.Tests.RunResults.row(t) = reviewRow("Adj", "0", "");
    // Section 2 ignores the view: Failed is asked for and no row has failed, yet all six rows from
    // 21 to 26 are listed. Test 25 is selected at 25 - 21 = 4.
    const ReviewList list = DispEOTResults(run.Tests.RunResults, sectionOf(2), ReviewView::Failed, 25);
    ASSERT_EQ(list.lines.size(), 6);
    EXPECT_EQ(reviewLineTest(list.lines[0]), 21);
    EXPECT_EQ(list.selected, 4);
    EXPECT_EQ(reviewLineTest(list.lines[list.selected]), 25);
}

TEST(ReviewLogicTest, CaptionCountsAndTheNextQuestion) {
    testsupport::RunPhases run;
    fillRun(run);
    run.Setup.RunStartTime = 3600;
    ScriptedDialogs dialogs;
    ReviewLogic review(run, dialogs);
    // The elapsed time is the argument less RunStartTime, in seconds: 3723 = 3600 + 2 × 60 + 3,
    // shown as 01:02:03.
    review.open(3600 + 3723);
    EXPECT_EQ(run.Ending.RunTestTime, "01:02:03");
    // One test has failed as well, but the incomplete one decides the caption. The title rows 1
    // and 6 enter none of the three counts.
    EXPECT_EQ(review.caption(), "Review Calibration Results - Tests Incomplete - Procedure PROC7");
    EXPECT_EQ(review.failedText(), " Tests Failed : 1");
    EXPECT_EQ(review.marginalText(), " Tests Marginal Pass : 1");
    EXPECT_EQ(review.incompleteText(), " Tests Incomplete : 1");
    EXPECT_EQ(review.nextWarning(), "Warning : \r\r1 test(s) are marginal pass.\r1 test(s) have failed.\r"
                                    "1 test(s) have not been completed.\r\rDo you want to proceed?");
    // The answer is scripted before the call that asks for it. No keeps the review open and Yes
    // lets it go on, so next() asks again each time and doesn't remember the first answer.
    dialogs.expectMessage("Calibration Results", common::MsgAnswer::No);
    EXPECT_FALSE(review.next());
    dialogs.expectMessage("Calibration Results", common::MsgAnswer::Yes);
    EXPECT_TRUE(review.next());
}

TEST(ReviewLogicTest, AllPassedGoesOnWithoutAQuestion) {
    testsupport::RunPhases run;
    fillRun(run);
    // Only the marginal, failed and unrun rows are replaced. Rows 1 and 6 keep status "3", which
    // shows that title lines don't stop a run from counting as all passed.
    for (int t : {3, 4, 5})
        run.Tests.RunResults.row(t) = reviewRow("ok", "1", "Pass");
    ScriptedDialogs dialogs;
    ReviewLogic review(run, dialogs);
    review.open(0);
    EXPECT_EQ(review.caption(), "Review Calibration Results - All Tests Passed - Procedure PROC7");
    EXPECT_TRUE(review.next());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(ReviewLogicTest, ChosenLinesAreRefusedEditedOrRepeated) {
    testsupport::RunPhases run;
    fillRun(run);
    // The current test sets the selection when the review opens: test 5 is at index 4, because
    // choose() and `selected` count lines from 0 while tests count from 1.
    run.Tests.TestNumber = 5;
    ScriptedDialogs dialogs;
    ReviewLogic review(run, dialogs);
    review.open(0);
    ASSERT_EQ(review.list().lines.size(), 6);
    EXPECT_EQ(review.list().selected, 4);

    dialogs.expectMessage("Unable to repeat a title or print format test.");
    EXPECT_EQ(review.choose(0).kind, ReviewChoice::Refused);
    EXPECT_EQ(run.Tests.TestNumber, 5);
    const ReviewChoice comment = review.choose(5);
    EXPECT_EQ(comment.kind, ReviewChoice::EditComment);
    EXPECT_EQ(comment.test, 6);
    const ReviewChoice repeat = review.choose(2);
    EXPECT_EQ(repeat.kind, ReviewChoice::Repeat);
    EXPECT_EQ(repeat.test, 3);
    EXPECT_EQ(run.Tests.TestNumber, 5) << "the testing phase takes the walk to it";

    // Row 2 is a measured, passed test, so here the title alone causes the refusal. The row is
    // changed after open(), and choose() goes by its present content.
    run.Tests.RunResults.row(2)[ResultRow::Test_Title] = QStringLiteral("Adjustment Tests");
    dialogs.expectMessage("Unable to repeat a title or print format test.");
    EXPECT_EQ(review.choose(1).kind, ReviewChoice::Refused);
    EXPECT_EQ(review.choose(99).kind, ReviewChoice::Refused); // no such line: nothing shown
}

TEST(ReviewLogicTest, TheHiddenKeyAsksForARecoveryFileAndGuardsTheRunsResults) {
    // `overwrite` counts only where `existing` is true, since otherwise the question isn't asked.
    // An empty `loaded` means that no file is to be loaded.
    const struct {
        std::optional<QString> typed;
        bool existing;
        common::MsgAnswer overwrite;
        std::optional<QString> loaded;
    } cases[] = {
        {std::nullopt, false, common::MsgAnswer::Yes, std::nullopt}, // Cancel
        {QString(".prs"), false, common::MsgAnswer::Yes, std::nullopt},
        {QString("P0000001.prs.old"), false, common::MsgAnswer::Yes, QString("P0000001")},
        {QString("P0000001"), true, common::MsgAnswer::No, std::nullopt},
        {QString("P0000001"), true, common::MsgAnswer::Yes, QString("P0000001")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.value_or("<cancel>").toStdString());
        testsupport::RunPhases run;
        fillRun(run);
        // Emptying the applied value of row 1 is enough for the run to count as having no data,
        // even though the later rows still hold values.
        if (!c.existing)
            run.Tests.RunResults.row(1)[ResultRow::Applied_Value_B].clear();
        ScriptedDialogs dialogs;
        dialogs.expectInput("Load a Recovery File", c.typed);
        // The name is what stands before the first dot, so "P0000001.prs.old" becomes "P0000001"
        // and ".prs" becomes nothing. An empty name is treated like Cancel, and both show the
        // cancelled message.
        if (c.typed.value_or(QString()).section('.', 0, 0).isEmpty())
            dialogs.expectMessage("Recovery file loading cancelled.");
        else if (c.existing)
            dialogs.expectMessage("Exisiting data already exists - do you want to overwrite this data?",
                                  c.overwrite);
        ReviewLogic review(run, dialogs);
        EXPECT_EQ(review.askRecoveryFile(), c.loaded);
        EXPECT_EQ(dialogs.shown()[0].text, "Please enter a filename\r(without extension) :");
    }
}
