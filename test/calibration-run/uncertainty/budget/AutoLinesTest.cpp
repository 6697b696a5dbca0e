// The automatic-line tables at their band edges.
#include "calibration-run/uncertainty/budget/AutoLines.h"

#include <gtest/gtest.h>

using namespace runval::uncertainty;

namespace {

struct LineCase {
    const char* model;
    const char* type;
    const char* function;
    float value;
    long frequency;
    int line;
    const char* testValue = "";
    const char* meterRange = "";
};

// GoogleTest prints a parameter through this operator when a case fails. It has to stay in the
// namespace of LineCase to be found; otherwise the message would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const LineCase& c) {
    return os << c.model << " type " << c.type << " fn " << c.function << " v " << c.value << " f "
              << c.frequency;
}

// Both lists of cases, the band edges and the unusable ranges, run through the one test body of
// this suite, so a new case needs only a row in a list.
class AutoLineTables : public ::testing::TestWithParam<LineCase> {};

// The lookup has two stages: the model word chooses a table, and the table turns the remaining
// inputs into a line. A model that has a table can still answer 0, as the 8450 does for type A.
TEST_P(AutoLineTables, GiveTheLineOfTheBand) {
    const LineCase& c = GetParam();
    const AutoLineTable table = autoLineTableFor(QString::fromLatin1(c.model));
    // This has to be an assertion that ends the test, since the next statement calls through the
    // pointer.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table(AutoLineInput{c.type, c.function, c.value, c.frequency, c.testValue, c.meterRange}),
              c.line);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryModel, AutoLineTables, ::testing::Values(
    // 8450: DC voltage at and past its limits, AC voltage at the frequency edges.
    LineCase{"8450", "2", "1", 10.0f, 0, 3}, LineCase{"8450", "2", "1", 0.202f, 0, 1},
    LineCase{"8450", "2", "1", 0.2025f, 0, 2}, LineCase{"8450", "2", "1", 1100.0f, 0, 0},
    LineCase{"8450", "2", "3", 1.0f, 999, 14}, LineCase{"8450", "2", "3", 1.0f, 1000, 15},
    LineCase{"8450", "2", "3", 1.0f, 10000, 15}, LineCase{"8450", "2", "3", 1.0f, 10001, 0},
    LineCase{"8450", "2", "3", 1000.0f, 1000, 20}, LineCase{"8450", "2", "3", 1000.0f, 1001, 0},
    LineCase{"8450", "2", "4", 1.0f, 500, 25}, LineCase{"8450", "2", "4", 1.0f, 1000, 0},
    LineCase{"8450", "2", "5", 15.0f, 0, 27}, LineCase{"8450", "2", "5", 5e7f, 0, 33}, LineCase{"8450", "2", "5", 6e7f, 0, 0},
    LineCase{"8450", "2", "13", 200.0f, 0, 48}, LineCase{"8450", "2", "13", 200.1f, 0, 49},
    LineCase{"8450", "2", "16", 100.0f, 0, 0}, LineCase{"8450", "2", "21", -1.0f, 0, 37},
    LineCase{"8450", "2", "21", 600.0f, 0, 44}, LineCase{"8450", "1", "4", 0, 0, 47}, LineCase{"8450", "3", "1", 1, 0, 63},
    LineCase{"8450", "A", "1", 1, 0, 0},
    // 8440 family: two- and four-wire resistance, upper bands, AC current bands.
    LineCase{"8441A", "2", "5", 100.0f, 0, 60, "100R4"}, LineCase{"8440", "2", "5", 100.0f, 0, 48, "100R"},
    LineCase{"8441", "2", "5", 1e6f, 0, 52, "1MR4"}, LineCase{"8440", "2", "5", 5e8f, 0, 55},
    LineCase{"8440", "2", "3", 0.1f, 40000, 15}, LineCase{"8440", "2", "3", 0.1f, 40001, 0},
    LineCase{"8440", "2", "4", 20.0f, 500, 43}, LineCase{"8440", "2", "4", 20.0f, 501, 0},
    LineCase{"8440", "2", "6", 5e-4f, 0, 70}, LineCase{"8440", "2", "7", 14.9f, 0, 78},
    LineCase{"8440", "2", "20", 10.0f, 0, 104}, LineCase{"8440", "3", "1", 1, 0, 106}, LineCase{"8440", "A", "1", 1, 0, 0},
    // 8405 and 9823.
    LineCase{"8406A", "2", "3", 0.1f, 60000, 15}, LineCase{"8405", "2", "4", 20.0f, 499, 45},
    LineCase{"8405", "2", "5", 4e8f, 0, 57}, LineCase{"8405", "1", "2", 0, 0, 92},
    LineCase{"9823", "2", "5", 4e7f, 0, 53}, LineCase{"9823", "2", "5", 5e7f, 0, 0},
    LineCase{"9823", "2", "9", 1000.0f, 0, 79}, LineCase{"9823", "2", "6", 1e-9f, 0, 0}, LineCase{"9823", "1", "1", 1, 0, 0},
    // 7400 family.
    LineCase{"7450", "2", "2", 20.2f, 0, 11}, LineCase{"7441", "2", "2", 30.0f, 0, 11},
    LineCase{"7410", "2", "2", 30.0f, 0, 12}, LineCase{"7450", "2", "2", 25.0f, 0, 0},
    LineCase{"7441", "2", "3", 0.1f, 500000, 16}, LineCase{"7410", "2", "3", 100.0f, 400000, 30},
    LineCase{"7410", "2", "4", 10.0f, 1000, 51}, LineCase{"7450", "2", "4", 10.0f, 1000, 49},
    LineCase{"7450", "2", "5", 400000.0f, 0, 69, "400kR4"}, LineCase{"7410", "2", "5", 6e8f, 0, 66},
    LineCase{"7450", "2", "16", 500.0f, 0, 106}, LineCase{"7441", "1", "1", 0, 0, 97},
    LineCase{"7441", "3", "1", 1, 0, 0}, LineCase{"7450", "3", "1", 1, 0, 106}, LineCase{"7410", "2", "23", 0, 0, 119},
    // Electrical test calibrators.
    LineCase{"8500", "8", "6", 1500.0f, 0, 29}, LineCase{"7500", "8", "6", 1000.0f, 0, 28},
    LineCase{"8500", "9", "1", 0.5f, 0, 16, "", "230"}, LineCase{"8500", "9", "1", 0.5f, 0, 14, "", "110"},
    LineCase{"8500", "7", "2", 1e10f, 0, 9}, LineCase{"8500", "7", "2", 2e10f, 0, 0},
    LineCase{"8500", "A", "1", 100.0f, 0, 19}, LineCase{"8500", "2", "1", 1, 0, 0},
    // Reference meters.
    LineCase{"3458A", "3", "3", 5.0f, 1500000, 43}, LineCase{"3458A", "3", "3", 500.0f, 1000000, 0},
    LineCase{"3458A", "3", "4", 1e-4f, 5000, 59}, LineCase{"3458A", "3", "4", 1e-4f, 5001, 0},
    LineCase{"3458A", "3", "5", 1e9f, 0, 104, "", "1GR4"}, LineCase{"3458A", "3", "9", 40.0f, 0, 105},
    LineCase{"5075", "3", "1", 10000.0f, 0, 14}, LineCase{"5075", "3", "1", 0.003f, 0, 1},
    LineCase{"5075", "3", "2", 30.0f, 0, 29}, LineCase{"5075", "3", "5", 10000.0f, 0, 54, "", "10kR4"},
    LineCase{"5075", "3", "5", 1e9f, 0, 64, "", "1GR"}, LineCase{"5075", "3", "6", 3e-4f, 0, 69},
    LineCase{"5075", "3", "9", 1e5f, 0, 71}, LineCase{"5075", "3", "9", 2e5f, 0, 0}));
// clang-format on

// A trip-current range no whole number can hold counts as 0 (the budget's box names it): the
// lower pair of lines, never a line chosen by an undefined conversion. No text reads as
// not-a-number.
// clang-format off
INSTANTIATE_TEST_SUITE_P(UnusableRanges, AutoLineTables, ::testing::Values(
    LineCase{"8500", "9", "1", 0.5f, 0, 14, "", "1e30"}, LineCase{"8500", "9", "1", 2.0f, 0, 15, "", "1e30"},
    LineCase{"8500", "9", "1", 0.5f, 0, 14, "", "-1e30"}, LineCase{"8500", "9", "1", 0.5f, 0, 14, "", "1e999"},
    LineCase{"8500", "9", "1", 0.5f, 0, 14, "", "99999999999999999999mA"},
    LineCase{"8500", "9", "1", 0.5f, 0, 16, "", "191"}, LineCase{"8500", "9", "1", 0.5f, 0, 14, "", "190.9"}));
// clang-format on

TEST(AutoLineTable, ModelsWithoutATableHaveNone) {
    // The absence of a table is a null pointer, which a caller must check before the call. 8441B
    // and 3458 come close to the known words 8441A and 3458A, so they show that a similar word or
    // a mere beginning of one does not match.
    for (const char* word : {"DEMO", "", "8441B", "3458"})
        EXPECT_EQ(autoLineTableFor(QString::fromLatin1(word)), nullptr) << word;
}

} // namespace
