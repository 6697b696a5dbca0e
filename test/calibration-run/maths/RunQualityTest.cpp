/*
 * Checks how a table of test results is reduced to one quality code from 1 to 6, with counts of
 * fails, marginals and incomplete tests. Small tables are built from literal rows, graded up to a
 * given record and for a given section, and compared with the expected code and counts. The
 * wording of the codes is checked on its own at the end.
 */
#include "calibration-run/maths/RunQuality.h"
#include "MathsFakes.h"

#include <gtest/gtest.h>

using namespace runval;
using mathstest::FakeResults;

namespace {

// The texts go into the cells as they are. In these tables status "0" is an unfinished test and
// "2" a faulty unit, and rows with print type 3, 8 or 9 do not count.
struct Row {
    const char* status;
    const char* resultB;
    const char* resultA;
    const char* print;
};

// Rows count from 1, as FakeResults expects, so r starts there and not at 0. Columns that are not
// set stay empty.
FakeResults tableOf(std::initializer_list<Row> rows) {
    FakeResults t(static_cast<int>(rows.size()));
    int r = 1;
    for (const Row& row : rows) {
        t.set(r, ResultsCells::TestStatus, QString::fromUtf8(row.status));
        t.set(r, ResultsCells::ResultB, QString::fromUtf8(row.resultB));
        t.set(r, ResultsCells::ResultA, QString::fromUtf8(row.resultA));
        t.set(r, ResultsCells::PrnType, QString::fromUtf8(row.print));
        ++r;
    }
    return t;
}

struct QualityCase {
    const char* name;
    FakeResults table;
    // Chooses the result column: section 1 reads ResultB, while 2 and 3 read ResultA.
    int section;
    // The braces in the cases give code, fails, marginals and incomplete, in that order.
    QualityFactor expected;
};

TEST(RunQuality, CodesAndCounts) {
    // The worst finding sets the code: incomplete beats faulty, faulty beats fails, and fails beat
    // marginals. A faulty row is not also counted as a fail, so "2, Fail" beside "1, F" gives one
    // fail and code 5. Results match in exact letter case: "f" and "fail" are not counted, and
    // that table still grades as all passed.
    const QualityCase cases[] = {
        {"all passed",
         tableOf({{"1", "P", "", "1"}, {"1", "Y", "", "1"}, {"3", "", "", "4"}}),
         1,
         {1, 0, 0, 0}},
        {"marginal", tableOf({{"1", "P", "", "1"}, {"1", "M", "", "1"}}), 1, {2, 0, 1, 0}},
        {"one fail", tableOf({{"1", "F", "", "1"}, {"1", "Marginal", "", "1"}}), 1, {3, 1, 1, 0}},
        {"two fails one marginal",
         tableOf({{"1", "F", "", "1"}, {"1", "Fail", "", "1"}, {"1", "M", "", "1"}}),
         1,
         {4, 2, 1, 0}},
        {"fault beats fails", tableOf({{"2", "Fail", "", "1"}, {"1", "F", "", "1"}}), 1, {5, 1, 0, 0}},
        {"incomplete beats all",
         tableOf({{"2", "Fail", "", "1"}, {"1", "F", "", "1"}, {"0", "", "", "1"}}),
         1,
         {6, 1, 0, 1}},
        {"non-printing fail left out",
         tableOf({{"1", "F", "", "3"}, {"0", "", "", "8"}, {"2", "", "", "9"}}),
         1,
         {1, 0, 0, 0}},
        {"after adjustment reads Result_A",
         tableOf({{"1", "F", "P", "1"}, {"1", "P", "M", "1"}}),
         3,
         {2, 0, 1, 0}},
        {"other section numbers too", tableOf({{"1", "P", "F", "1"}}), 2, {3, 1, 0, 0}},
        {"letter case counts", tableOf({{"1", "f", "", "1"}, {"1", "fail", "", "1"}}), 1, {1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const QualityFactor q = ComputeQualityFactor(c.table, c.table.rowCount(), c.section);
        EXPECT_EQ(q.quality, c.expected.quality) << c.name;
        EXPECT_EQ(q.fails, c.expected.fails) << c.name;
        EXPECT_EQ(q.marginals, c.expected.marginals) << c.name;
        EXPECT_EQ(q.incomplete, c.expected.incomplete) << c.name;
    }
}

TEST(RunQuality, OnlyRecordsUpToTheEndOfTheAsFoundSectionCount) {
    const FakeResults t = tableOf({{"1", "P", "", "1"}, {"1", "F", "", "1"}, {"0", "", "", "1"}});
    // The limit is a number of records from the top. One record sees only the pass, two add the
    // fail, and three add the unfinished test, which then decides the code.
    EXPECT_EQ(ComputeQualityFactor(t, 1, 1).quality, QualityAllPassed);
    EXPECT_EQ(ComputeQualityFactor(t, 2, 1).quality, QualityOneFailed);
    EXPECT_EQ(ComputeQualityFactor(t, 3, 1).quality, QualityIncomplete);
    EXPECT_EQ(ComputeQualityFactor(t, 99, 1).quality, QualityIncomplete); // beyond the table: its end
    // With no records to look at, by limit or because the table is empty, the result is code 1 and
    // not incomplete.
    EXPECT_EQ(ComputeQualityFactor(t, 0, 1).quality, QualityAllPassed);
    EXPECT_EQ(ComputeQualityFactor(FakeResults(0), 10, 1).quality, QualityAllPassed);
}

TEST(RunQuality, ReviewWords) {
    EXPECT_EQ(QualityCodeText(1), QStringLiteral("All Tests Passed"));
    EXPECT_EQ(QualityCodeText(2), QStringLiteral("One or More Tests Marginal Pass"));
    EXPECT_EQ(QualityCodeText(3), QStringLiteral("One Test Failed"));
    EXPECT_EQ(QualityCodeText(4), QStringLiteral("More Than One Test Failed"));
    EXPECT_EQ(QualityCodeText(5), QStringLiteral("Unit Faulty"));
    EXPECT_EQ(QualityCodeText(6), QStringLiteral("Tests Incomplete"));
    // 0 is not a quality code and gives an empty text.
    EXPECT_EQ(QualityCodeText(0), QString());
}

} // namespace
