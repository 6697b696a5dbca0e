// Value texts of tests read as numbers and units, and display resolutions in base units.
#include "procedure-editor/library/core/ValueScanning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace valuescanningtest {

using stenrow::ScaledResolution;
using stenrow::SplitValueUnits;

void expectNear(double actual, double expected) {
    if (expected == 0 || !std::isfinite(expected))
        EXPECT_EQ(actual, expected);
    else
        EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-12);
}

TEST(SplitValueUnits, ReadsNumberAndUnitOfEveryKindOfValueText) {
    struct Case {
        const char* text;
        double number;
        const char* unit;
    };
    const Case cases[] = {
        {"10.5mV", 0.0105, "mV"},
        {"100kR", 100000, "kR"},
        {"47R4", 47, "R4"},
        {"10kR4", 10000, "kR4"},
        {"1,5V", 1.5, "V"},
        {"-10 mV", -0.01, "mV"},
        {"5%", 5, ""},
        {"YES", 0, "YES"},
        {"", 0, ""},
        {"R4", 0, "4"},
        {"5.V", 5, ".V"},    // a period before the unit goes into the unit
        {"1MR", 1e6, "MR"},  // prefixes as written: M is mega
        {"1mR", 1e-3, "mR"}, // and m milli
        {"2KV", 2, "KV"},    // K is no prefix here
        {"3PF", 3, "PF"},    // nor is P
        {"4fF", 4e-15, "fF"},
        {"2.2nF", 2.2e-9, "nF"},
        {"1.5 A", 1.5, "A"}, // the blank before the unit stops the scan
        {"12", 12, ""},
        {"1-2V", 1, "V"}, // a sign in the middle ends the number
        {"+3V", 3, "V"},
        {"1,2,3V", 0, "V"},        // no number read whole: none, never its first part
        {"1,000.5V", 1000.5, "V"}, // grouped as an older editor stored what was typed
        {"1.000,5V", 1000.5, "V"},
        {"1'000V", 1000, "V"},
        {"1,000V", 1, "V"}, // one comma is the decimal sign of an older procedure
        {"0.1'C", 0.1, "'C"},
        {"10\"", 10, "\""},
        {"3/s", 3, "/s"},                        // "/" belongs to the unit
        {"3.40282347E+39V", 3.40282347e39, "V"}, // beyond single precision: kept as a double
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto split = SplitValueUnits(QString::fromUtf8(c.text));
        expectNear(split.number, c.number);
        EXPECT_EQ(split.unit, QString::fromUtf8(c.unit));
    }
}

// A number past a double is no number (never the largest double): 0, its unit still split off.
TEST(SplitValueUnits, NumbersBeyondADoubleAreNoNumber) {
    const auto huge = SplitValueUnits(QStringLiteral("1E400V"));
    EXPECT_EQ(huge.unit, QStringLiteral("V"));
    EXPECT_EQ(huge.number, 0);
    const QString digits(400, QLatin1Char('9'));
    const auto long_ = SplitValueUnits(digits + QStringLiteral("mV"));
    EXPECT_EQ(long_.unit, QStringLiteral("mV"));
    EXPECT_EQ(long_.number, 0);
}

TEST(ScaledResolution, GivesCountsAtTheDecimalsInTheValuesPrefix) {
    struct Case {
        const char* text;
        int decimals;
        int counts;
        float result;
    };
    const Case cases[] = {
        {"10.000mV", 3, 1, 1e-6f}, {"-2V", 2, 5, -0.05f},    {"", 2, 3, 0.03f}, // no unit: factor 1
        {"100kR", 1, 1, 100.0f},   {"10kR4", 0, 2, 2000.0f}, // the four-wire "4" is not a digit of the number
        {"4fF", 0, 1, 1e-15f},     {"5.V", 1, 1, 0.1f},      // the unit strip stops at the period: no prefix
        {"1KV", 0, 1, 1.0f},                                 // K is no prefix
        {"1MR", 0, 1, 1e6f},       {" - 3mA", 1, 1, -1e-4f}, // the sign of the trimmed text counts
        {"YES", 1, 1, 0.1f},       {"1e40TV", -30, 1, 0.0f}, // beyond single precision: 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(ScaledResolution(QString::fromUtf8(c.text), c.decimals, c.counts), c.result);
    }
}

} // namespace valuescanningtest
