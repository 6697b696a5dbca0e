/*
 * Checks how a reading turns into a verdict letter and how that verdict is written to a row of the
 * results table. The judging tests call JudgeReading with plain numbers: a positive uncertainty
 * selects bands around the limits, otherwise the per cent decides. The storing tests share a
 * fixture whose screen and test data are turned into a judged result, passed to the store with the
 * section and number patterns, and read back from row 1. A test changes the fixture's fields
 * before it calls the store, because the judged result and inputs are built at that call.
 */
#include "calibration-run/testing/screens/Judging.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using runval::ResultRow;
using runval::RunResultsTable;
using runval::StoreInputs;

struct Band {
    double reading;
    const char* letter;
};

// Nominal 10, tolerance 0.1, uncertainty 0.02: each band and each edge between two bands
// (the comparisons are strict, so an edge belongs to the band above it).
TEST(JudgeReading, PlacesReadingsInTheUncertaintyBands) {
    // The limits are 9.9 and 10.1, and the uncertainty widens each into a zone 0.02 either side.
    // So 9.89 lies outside the limit but within its zone (N), 9.91 inside the limit but still
    // within the zone (Y), and 9.87 is beyond 9.88 (F).
    const Band cases[] = {
        {9.87, "F"}, {9.89, "N"}, {9.91, "Y"}, {10.00, "P"}, {10.09, "Y"}, {10.11, "N"}, {10.13, "F"},
    };
    for (const auto& c : cases) {
        // The per cent stays 0, which would give P on the per-cent route, so F, N and Y here can
        // come only from the bands.
        EXPECT_EQ(runval::JudgeReading(c.reading, 10, 0.1, 0.02, 0, 80), QString::fromLatin1(c.letter))
            << "reading " << c.reading;
    }
    // Edges built from the same sums the judge forms, so that they sit exactly on them.
    EXPECT_EQ(runval::JudgeReading(10.0 - 0.1 - 0.02, 10, 0.1, 0.02, 0, 80), "N") << "lower outer edge";
    // The order of the additions matters: a literal 10.12 may differ from this sum in its last
    // bit, and at a strict comparison that bit chooses between N and F.
    EXPECT_EQ(runval::JudgeReading(10.0 + 0.1 + 0.02, 10, 0.1, 0.02, 0, 80), "F") << "upper outer edge";
    EXPECT_EQ(runval::JudgeReading(10.0 - 0.1, 10, 0.1, 0.02, 0, 80), "Y") << "lower limit";
    EXPECT_EQ(runval::JudgeReading(10.0 - 0.1 + 0.02, 10, 0.1, 0.02, 0, 80), "P") << "lower inner edge";
    EXPECT_EQ(runval::JudgeReading(10.0 + 0.1 - 0.02, 10, 0.1, 0.02, 0, 80), "Y") << "upper inner edge";
    EXPECT_EQ(runval::JudgeReading(10.0 + 0.1, 10, 0.1, 0.02, 0, 80), "N") << "upper limit";
}

TEST(JudgeReading, WithoutUncertaintyThePerCentDecides) {
    // With a marginal threshold of 80, P runs up to but not including 80, M from 80 up to but not
    // including 100, and F from 100. The sign is ignored, so -80 is M just as 80 is.
    const std::pair<double, const char*> cases[] = {
        {79.9, "P"}, {80, "M"}, {-80, "M"}, {99.99, "M"}, {100, "F"}, {-100, "F"}, {0, "P"}, {1e300, "F"},
    };
    for (const auto& [perSpec, letter] : cases) {
        // Reading and nominal are both 0, dead centre of the tolerance, so the letter can only
        // follow the per cent.
        EXPECT_EQ(runval::JudgeReading(0, 0, 1, 0, perSpec, 80), QString::fromLatin1(letter)) << perSpec;
        // A negative uncertainty takes the same route as zero instead of forming inverted bands.
        EXPECT_EQ(runval::JudgeReading(0, 0, 1, -1, perSpec, 80), QString::fromLatin1(letter)) << perSpec;
    }
    // NaN compares false with every number, so a chain of "at or above" tests alone would drop
    // through to P; the judge has to catch it separately.
    EXPECT_EQ(runval::JudgeReading(0, 0, 1, 0, std::nan(""), 80), "F")
        << "a per-cent that is no number fails";
}

// A meter's overload (9.9E+37, the drivers' 1E+15 and 1.0E20) read no value: it fails even
// where the bands or the per-cent of a tolerance as large as itself would pass it.
TEST(JudgeReading, AnOverloadFailsWhateverItsTolerance) {
    // Readings equal their nominal and the per cent is 0, so without the overload rule all rows
    // would be P. Uncertainties of 0 and above cover both routes, and the last row, one below
    // 1E+15, shows that ordinary large readings still pass.
    const struct {
        double reading, nominal, tolerance, uncertainty, perSpec;
        const char* letter;
    } cases[] = {
        {9.9e37, 9.9e37, 1e38, 0, 0, "F"},   {9.9e37, 9.9e37, 1e38, 1, 0, "F"},
        {-9.9e37, -9.9e37, 1e38, 0, 0, "F"}, {1e15, 1e15, 1e16, 0, 0, "F"},
        {1e20, 1e20, 1e21, 1e19, 0, "F"},    {999999999999999.0, 999999999999999.0, 1, 0, 0, "P"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runval::JudgeReading(c.reading, c.nominal, c.tolerance, c.uncertainty, c.perSpec, 80),
                  QLatin1String(c.letter))
            << c.reading << " against " << c.nominal << " +/- " << c.tolerance;
}

// The letters are those JudgeReading returns. The probable verdicts N and Y have captions of their
// own, so they can be told from a plain F or P.
TEST(LookOfVerdict, ColoursCaptionsAndFlashing) {
    EXPECT_EQ(runval::LookOfVerdict("F").colour, 255);
    EXPECT_EQ(runval::LookOfVerdict("F").caption, "TEST FAILED");
    EXPECT_EQ(runval::LookOfVerdict("N").caption, "TEST FAILED (PROBABLE)");
    EXPECT_TRUE(runval::LookOfVerdict("N").flash);
    EXPECT_EQ(runval::LookOfVerdict("Y").caption, "TEST PASSED (PROBABLE)");
    EXPECT_EQ(runval::LookOfVerdict("Y").colour, 33023);
    EXPECT_EQ(runval::LookOfVerdict("M").caption, "TEST MARGINAL");
    EXPECT_FALSE(runval::LookOfVerdict("M").flash);
    EXPECT_EQ(runval::LookOfVerdict("P").colour, 49152);
    EXPECT_EQ(runval::LookOfVerdict("P").caption, "TEST PASSED");
}

// A results table of one row and the inputs of a 10 V meter test read as 10.05 V.
class StoreFixture : public ::testing::Test {
protected:
    // The figures agree with each other: 10.05 is 0.05 above nominal, half of the 0.1 tolerance,
    // hence 50 per cent and P. One test also calls this inside its loop to get a blank row again.
    void SetUp() override {
        results.reset(1);
        results.row(1)[ResultRow::APV_Swap] = "0";
        results.row(1)[ResultRow::Prn_Type] = "8";
        test.Title = "DC 10V";
        test.TestKind = "Dorvanex";
        test.PlusLimitText = "0.1V";
        test.Limits = runval::TestLimitsOf(test.PlusLimitText, test.MinusLimitText);
        test.MinusLimitText = "0.1V";
        test.Limits = runval::TestLimitsOf(test.PlusLimitText, test.MinusLimitText);
        test.UncertaintyText = "2mV";
        test.NominalUnit = "V";
        letter = "P";
        screen.ReadingValue = 10.05;
        screen.ReadingUnit = "V";
        screen.ScreenNominalValue = 10;
        screen.ScreenNominalUnit = "V";
        screen.PerSpec = 50;
    }
    // The value pattern has three decimals and the reading pattern four, so a stored text shows
    // which of them formatted it.
    StoreInputs inputs(int section = 1, int calSection = 0) {
        return StoreInputs{test, section, calSection, 80, "0.000", "0.0000"};
    }
    // The screen's judged result as it reaches the store.
    runval::JudgedResult judged() const {
        // The answer is not among the arguments of JudgedResultOf, so it has to be added
        // afterwards.
        runval::JudgedResult r = runval::JudgedResultOf(screen, test, letter);
        r.answer = answer;
        return r;
    }
    // Rows count from 1, as the row number given to the store does.
    const ResultRow& row() const { return results.row(1); }

    RunResultsTable results;
    // Set by hand, not judged from the screen values, so a test can pair any letter with any per
    // cent.
    QString letter;
    // Stays empty except in the yes/no test.
    QString answer;
    runval::CurrentTestData test;
    runval::ScreenValues screen;
};

TEST_F(StoreFixture, StoresTheAsFoundColumnsOfAMeterTest) {
    ASSERT_TRUE(runval::StoreTestResult(results, 1, judged(), inputs()));
    EXPECT_EQ(row()[ResultRow::Test_Title], "DC 10V");
    EXPECT_EQ(row()[ResultRow::HI_Lim], "0.1V");
    EXPECT_EQ(row()[ResultRow::Applied_Value_B], "10.000V");
    EXPECT_EQ(row()[ResultRow::Result_Value_B], "10.0500V");
    // The per cent is rounded to a whole number and has one blank in front.
    EXPECT_EQ(row()[ResultRow::Per_Spec_B], " 50");
    EXPECT_EQ(row()[ResultRow::Uncert_B], "2mV");
    EXPECT_EQ(row()[ResultRow::Result_B], "P");
    EXPECT_EQ(row()[ResultRow::Test_Status], "1");
    EXPECT_EQ(row()[ResultRow::Prn_Type], "1") << "a print-once row becomes an ordinary one";
    EXPECT_TRUE(row()[ResultRow::Result_Value_A].isEmpty()) << "the After Adjustment set is kept";
}

// An overload is stored as a number that reads and fits the reading's field (14 characters),
// never as its 38 digits cut to the field.
TEST_F(StoreFixture, AnOverloadIsStoredInScientificForm) {
    const struct {
        double reading, perSpec;
        const char* stored;
        const char* perCent;
    } cases[] = {
        {9.9e37, std::numeric_limits<double>::infinity(), "9.9E+37V", ">999"},
        {-9.9e37, -std::numeric_limits<double>::infinity(), "-9.9E+37V", ">999"},
        {1e20, 1e21, "1E+20V", ">999"},
    };
    // The same row is stored over each time without a reset, so every case must overwrite what the
    // one before left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        screen.ReadingValue = c.reading;
        screen.PerSpec = c.perSpec;
        // Uncertainty 0 sends this down the per-cent route, where the infinite per cents have to
        // be coped with as well.
        letter = runval::JudgeReading(c.reading, 10, 0.1, 0, c.perSpec, 80);
        ASSERT_TRUE(runval::StoreTestResult(results, 1, judged(), inputs()));
        EXPECT_EQ(row()[ResultRow::Result_Value_B], QLatin1String(c.stored));
        EXPECT_EQ(row()[ResultRow::Per_Spec_B], QLatin1String(c.perCent));
        EXPECT_EQ(row()[ResultRow::Result_B], "F");
        // The scientific form applies to the overloaded reading alone; the nominal keeps its
        // pattern.
        EXPECT_EQ(row()[ResultRow::Applied_Value_B], "10.000V");
    }
}

TEST_F(StoreFixture, TheSectionPicksTheColumnSet) {
    struct Case {
        int section, calSection;
        bool asFound;
    };
    // The section alone does not settle the set: section 3 stores as-found with calSection 10 but
    // not with 0, and section 4 goes either way, with 11 and 16 as-found and 12 not.
    const Case cases[] = {{1, 0, true},  {2, 0, false},  {3, 0, false}, {4, 11, true},
                          {4, 16, true}, {4, 12, false}, {3, 10, true}};
    for (const auto& c : cases) {
        // Blanks the row; otherwise the reading stored by the previous case would still fill the
        // column that must be empty.
        SetUp();
        runval::StoreTestResult(results, 1, judged(), inputs(c.section, c.calSection));
        const int reading = c.asFound ? ResultRow::Result_Value_B : ResultRow::Result_Value_A;
        const int other = c.asFound ? ResultRow::Result_Value_A : ResultRow::Result_Value_B;
        EXPECT_EQ(row()[reading], "10.0500V") << c.section << "/" << c.calSection;
        EXPECT_TRUE(row()[other].isEmpty()) << c.section << "/" << c.calSection;
    }
}

TEST_F(StoreFixture, SwappedColumnsTradeTheirPatterns) {
    // The values stay in their own columns and only the patterns change places: 10.05 gets three
    // decimals and the nominal 10 gets four.
    results.row(1)[ResultRow::APV_Swap] = "1";
    runval::StoreTestResult(results, 1, judged(), inputs());
    EXPECT_EQ(row()[ResultRow::Result_Value_B], "10.050V") << "the reading takes the value pattern";
    EXPECT_EQ(row()[ResultRow::Applied_Value_B], "10.0000V") << "the nominal takes the reading pattern";
}

TEST_F(StoreFixture, PerCentTextsRoundHalvesToEven) {
    // 2.5 is the telling case, since rounding halves upward would give 3. The sign is dropped, and
    // the cap begins at 999 itself, not above it.
    const std::pair<double, const char*> cases[] = {{1.5, " 2"},    {2.5, " 2"},     {3.5, " 4"},
                                                    {-12.6, " 13"}, {998.4, " 998"}, {999, ">999"},
                                                    {-1500, ">999"}};
    for (const auto& [perSpec, text] : cases) {
        screen.PerSpec = perSpec;
        runval::StoreTestResult(results, 1, judged(), inputs());
        EXPECT_EQ(row()[ResultRow::Per_Spec_B], QString::fromLatin1(text)) << perSpec;
    }
}

TEST_F(StoreFixture, LevelledSweepTakesItsLetterFromThePerCent) {
    test.TestKind = "Harnlode";
    test.Function = "4";
    letter = "F"; // as the screen showed it at exactly 100 %
    // JudgeReading calls exactly 100 a failure, but for this kind and function the store works out
    // the letter again and fails only above 100, so the F handed in becomes M.
    screen.PerSpec = 100;
    runval::StoreTestResult(results, 1, judged(), inputs());
    EXPECT_EQ(row()[ResultRow::Result_B], "M");
    screen.PerSpec = 100.1;
    runval::StoreTestResult(results, 1, judged(), inputs());
    EXPECT_EQ(row()[ResultRow::Result_B], "F");
}

TEST_F(StoreFixture, YesNoTestsStoreTheirAnswer) {
    test.TestKind = "YesNo";
    // The answer fills both the reading and the result column, in place of the fixture's 10.05 and
    // P. Columns that need a number get dashes, with a leading blank except in the per cent.
    answer = "Pass";
    runval::StoreTestResult(results, 1, judged(), inputs());
    EXPECT_EQ(row()[ResultRow::Result_Value_B], "Pass");
    EXPECT_EQ(row()[ResultRow::Result_B], "Pass");
    EXPECT_EQ(row()[ResultRow::Per_Spec_B], "---");
    EXPECT_EQ(row()[ResultRow::Applied_Value_B], " ---");
    EXPECT_EQ(row()[ResultRow::HI_Lim], " ---");
}

TEST_F(StoreFixture, FaultsKeepLimitsExceptOnYesNoTests) {
    test.TestKind = "PATLoad";
    // A fault has no judged result, so the store takes only the inputs and writes fixed texts,
    // with status 2 where a finished test has 1.
    ASSERT_TRUE(runval::StoreFaultResult(results, 1, inputs()));
    EXPECT_EQ(row()[ResultRow::HI_Lim], "0.1V");
    EXPECT_EQ(row()[ResultRow::Result_Value_B], "FAULT");
    EXPECT_EQ(row()[ResultRow::Result_B], "Fail");
    EXPECT_EQ(row()[ResultRow::Per_Spec_B], "---");
    EXPECT_EQ(row()[ResultRow::Test_Status], "2");
    // The row still holds the limits from the first store, so the dashes show that they are
    // overwritten and not merely left unset.
    test.TestKind = "YesNo";
    runval::StoreFaultResult(results, 1, inputs());
    EXPECT_EQ(row()[ResultRow::HI_Lim], " ---");
    EXPECT_EQ(row()[ResultRow::LO_Lim], " ---");
}

TEST_F(StoreFixture, RowsOutsideTheTableAreLeftAlone) {
    // The table has one row, so 0 and 2 are the nearest numbers outside it on either side; the
    // store reports them by returning false.
    EXPECT_FALSE(runval::StoreTestResult(results, 0, judged(), inputs()));
    EXPECT_FALSE(runval::StoreFaultResult(results, 2, inputs()));
}

} // namespace
