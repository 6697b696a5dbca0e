/*
 * Checks how RecallStoredResults lays stored result lines over a table that a run has already
 * prepared. Each test builds the records and the table, recalls, then reads the rows and the
 * returned counts. Stored line i, counted from 0, goes to table row i + 1. Null columns matter
 * throughout, because they decide whether the prepared content stays.
 */
#include "calibration-run/results/recall/RecallResults.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

using namespace runval;
using common::repositories::ResultRecord;
using C = ResultRow;

namespace {

// A stored line as the save writes it: a reading pair on each side, a state and a type.
ResultRecord storedLine(const char* readingB, const char* appliedB, const char* readingA = nullptr,
                        const char* appliedA = nullptr) {
    // A null pointer leaves the optional unset, which stands for Null in the database and is not
    // the same as an empty text. The three "1" values make an ordinary line that is counted; tests
    // change them for other kinds.
    ResultRecord r;
    r.Test_Title = QStringLiteral("Title");
    if (readingB)
        r.Result_Value_B = QString::fromLatin1(readingB);
    if (appliedB)
        r.Applied_Value_B = QString::fromLatin1(appliedB);
    if (readingA)
        r.Result_Value_A = QString::fromLatin1(readingA);
    if (appliedA)
        r.Applied_Value_A = QString::fromLatin1(appliedA);
    r.Test_Status = QStringLiteral("1");
    r.PRN_Type = QStringLiteral("1");
    r.Test_Type = QStringLiteral("1");
    return r;
}

// A table of `rows` rows as the preparation of a run leaves it.
RunResultsTable preparedTable(int rows) {
    // Rows count from 1. Result_Value_B is left empty while Applied_Value_B gets a recognisable
    // text, so a test can see whether a recall touched the row.
    RunResultsTable table;
    table.reset(rows);
    for (int i = 1; i <= rows; ++i) {
        table.row(i)[C::Test_Title] = QStringLiteral("Procedure line %1").arg(i);
        table.row(i)[C::Applied_Value_B] = QStringLiteral("prepared");
        table.row(i)[C::Test_Status] = TestStatus::NotRun;
    }
    return table;
}

} // namespace

// Too many stored lines fill the three rows and the fourth is dropped; too few load what there is.
// Both are a mismatch, but with too few the counts stay 0 even though readings were loaded.
TEST(RecallResults, StoredLineCountDecidesMismatchAndWhichRowsAreLoaded) {
    const struct Case {
        int stored;
        bool mismatch;
        int rowsLoaded;
    } cases[] = {{3, false, 3}, {4, true, 3}, {2, true, 2}, {0, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::vector<ResultRecord> stored;
        for (int i = 0; i < c.stored; ++i)
            stored.push_back(storedLine("1.0001", "1"));
        RunResultsTable table = preparedTable(3);
        const RecallOutcome outcome = RecallStoredResults(stored, table, 3, 3);
        EXPECT_EQ(outcome.mismatch, c.mismatch);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(table.row(i)[C::Result_Value_B], i <= c.rowsLoaded ? "1.0001" : "") << i;
        if (c.stored < 3) // the counts are not computed
            EXPECT_EQ(outcome.asFound, 0);
        else
            EXPECT_EQ(outcome.asFound, 3);
    }
}

TEST(RecallResults, ExchangedValuesGoBackAndNullReadingsKeepThePreparation) {
    std::vector<ResultRecord> stored{storedLine("10.002", "10"), storedLine("10", "10.003", "9.99", "10"),
                                     storedLine(nullptr, nullptr, "5.1", nullptr)};
    // Index 1 is table row 2, whose pairs were stored the wrong way round: reading 10 and applied
    // 10.003 come back as reading 10.003 and applied 10. The other side is turned in the same way.
    stored[1].APV_Swap = QStringLiteral("1");
    RunResultsTable table = preparedTable(3);
    RecallStoredResults(stored, table, 3, 3);

    EXPECT_EQ(table.row(1)[C::Result_Value_B], "10.002");
    EXPECT_EQ(table.row(1)[C::Applied_Value_B], "10");
    // The flag was never stored for this line, and Null reads as "0".
    EXPECT_EQ(table.row(1)[C::APV_Swap], "0");
    // The save stored the exchanged line's reading as its applied value.
    EXPECT_EQ(table.row(2)[C::Result_Value_B], "10.003");
    EXPECT_EQ(table.row(2)[C::Applied_Value_B], "10");
    EXPECT_EQ(table.row(2)[C::Result_Value_A], "10");
    EXPECT_EQ(table.row(2)[C::Applied_Value_A], "9.99");
    EXPECT_EQ(table.row(2)[C::APV_Swap], "1");
    // No As Found reading stored: the prepared applied value stays; a Null applied value
    // beside a reading becomes empty.
    EXPECT_EQ(table.row(3)[C::Applied_Value_B], "prepared");
    EXPECT_EQ(table.row(3)[C::Result_Value_A], "5.1");
    EXPECT_EQ(table.row(3)[C::Applied_Value_A], "");
}

// Print type 3 together with test type 6 hides the original print type, and the title tells which
// it was: "Blank Line" gives 6, "Page Break" 7 and other titles 5. If either number differs, the
// stored type is kept, and Null becomes "*".
TEST(RecallResults, SuppressedFormatLinesGetTheirPrintTypeBack) {
    const struct Case {
        const char* prnType;
        const char* testType;
        const char* title;
        QString printType;
    } cases[] = {{"3", "6", "Blank Line", "6"},  {"3", "6", "Page Break", "7"}, {"3", "6", "Title", "5"},
                 {"3", "1", "Blank Line", "3"},  {"2", "6", "Blank Line", "2"}, {nullptr, "1", "x", "*"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ResultRecord line = storedLine(nullptr, nullptr);
        line.PRN_Type = c.prnType ? std::optional(QString::fromLatin1(c.prnType)) : std::nullopt;
        line.Test_Type = QString::fromLatin1(c.testType);
        line.Test_Title = QString::fromLatin1(c.title);
        RunResultsTable table = preparedTable(1);
        RecallStoredResults({line}, table, 1, 1);
        EXPECT_EQ(table.row(1)[C::Prn_Type], c.printType);
    }
}

// The comment is spread over title, applied value and reading. "Visual check ", "passed, " and "no
// damage" are joined in that order without added blanks, then " <Q>" is appended, so the recalled
// row still carries the question mark-up.
TEST(RecallResults, RunTimeCommentOnAQuestionLineIsJoinedAgain) {
    const struct Case {
        const char* title;
        const char* applied;
        const char* reading;
        QString expected;
    } cases[] = {{"Visual check ", "passed, ", "no damage", "Visual check passed, no damage <Q>"},
                 {"", "  ", nullptr, "Enter a comment <q>"}, // all blank: the procedure's text stays
                 {nullptr, nullptr, nullptr, "Enter a comment <q>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        ResultRecord line;
        line.Test_Status = QStringLiteral("3");
        line.Test_Title = c.title ? std::optional(QString::fromLatin1(c.title)) : std::nullopt;
        line.Applied_Value_B = c.applied ? std::optional(QString::fromLatin1(c.applied)) : std::nullopt;
        line.Result_Value_B = c.reading ? std::optional(QString::fromLatin1(c.reading)) : std::nullopt;
        RunResultsTable table = preparedTable(1);
        // The row must hold the procedure's question text before the recall, since that text is
        // what remains when the stored parts are blank or Null.
        table.row(1)[C::Test_Title] = QStringLiteral("Enter a comment <q>");
        RecallStoredResults({line}, table, 1, 1);
        EXPECT_EQ(table.row(1)[C::Test_Title], c.expected);
    }
}

// The last two arguments are the total number of rows and the last row of the calibration part.
// Rows 1 and 2 have an As Found reading, which gives 2, and row 1 alone has one after adjustment.
// Row 5 also holds a reading on the A side, but it counts for the adjustment section instead.
TEST(RecallResults, CountsLeaveOutFormatLinesAndCountTheAdjustmentSection) {
    // Rows 1-3 the calibration part, row 4 the gap, rows 5-6 the adjustment section.
    std::vector<ResultRecord> stored{storedLine("1", "1", "1", "1"), storedLine("2", "2"),
                                     storedLine("x", "x", "x", "x"),  storedLine(nullptr, nullptr),
                                     storedLine(nullptr, nullptr, "5", "5"), storedLine(nullptr, nullptr)};
    // Status 3 makes row 3 a format line, so its "x" readings are left out of both calibration
    // counts.
    stored[2].Test_Status = QStringLiteral("3");
    RunResultsTable table = preparedTable(6);
    const RecallOutcome withSection = RecallStoredResults(stored, table, 6, 3);
    EXPECT_FALSE(withSection.mismatch);
    EXPECT_EQ(withSection.asFound, 2);
    EXPECT_EQ(withSection.afterAdjustment, 1);
    EXPECT_EQ(withSection.adjustment, 1);

    // The first recall wrote into the table, so the second starts from a fresh one. With the
    // calibration part reaching the last row there is no section, and -1 tells that apart from a
    // section with 0 readings.
    table = preparedTable(6);
    EXPECT_EQ(RecallStoredResults(stored, table, 6, 6).adjustment, -1);
}
