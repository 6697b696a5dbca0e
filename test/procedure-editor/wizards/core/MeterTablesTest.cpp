/*
 * Checks the lookup and text functions for meter procedures against tables of literal inputs and
 * expected strings. The cases follow the way a value takes: the display counts give a range digit,
 * the digit shapes the lists of ranges, the actual test value is placed in a range and can be spun
 * up or down, and the finished value selects the workstation commands. No fixture or shared state
 * is involved, so the tests do not depend on their order.
 */
#include "procedure-editor/wizards/core/MeterTables.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

using namespace stenrow::wizards;

namespace {

TEST(MeterTables, CountsGiveTheirRangeDigit) {
    ASSERT_EQ(displayCounts().size(), 20);
    EXPECT_EQ(displayCounts().front(), "999");
    EXPECT_EQ(displayCounts().back(), "4999999");
    // In the cases with a digit, it is the first digit of the counts plus one: 999 + 1 = 1000
    // gives 1, 29999 + 1 = 30000 gives 3. It is not worked out for just any number, though: 1998
    // and 5999 have none, and the result is then nullopt rather than an empty text.
    const struct {
        const char* counts;
        std::optional<QString> digit;
    } cases[] = {{"999", "1"},           {"9999", "1"},      {"1999", "2"},
                 {"29999", "3"},         {"399999", "4"},    {"4999999", "5"},
                 {"5999", std::nullopt}, {"", std::nullopt}, {"1998", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(rangeDigitOf(c.counts), c.digit) << c.counts;
}

TEST(MeterTables, RangeAndLinearityListsFollowTheDigit) {
    // For voltage and current rows the digit is put in front of the zeros, so 5 makes 50mV, 500mV
    // and 5V, while end ranges such as 1000V, 750V and 10A stay fixed. The OHMS and FREQ cases
    // list decades of one although their digits are 2 and 3. Each list starts with a blank entry.
    // For DCVS the top range is 20V with digits 2 and 3 but 10V with digit 1.
    const struct {
        MeterRowId row;
        const char* digit;
        QStringList entries;
    } cases[] = {
        {MeterRowId::DCV, "5", {"", "50mV", "500mV", "5V", "50V", "500V", "1000V"}},
        {MeterRowId::ACV, "2", {"", "20mV", "200mV", "2V", "20V", "200V", "750V", "1000V"}},
        {MeterRowId::DCI, "4", {"", "400uA", "4mA", "40mA", "400mA", "4A", "10A"}},
        {MeterRowId::OHMS, "2", {"", "10R", "100R", "1kR", "10kR", "100kR", "1MR", "10MR", "100MR", "1GR"}},
        {MeterRowId::CAPS, "2", {"", "1nF", "10nF", "20nF", "100nF", "1uF", "10uF", "100uF"}},
        {MeterRowId::FREQ, "3", {"", "1Hz", "10Hz", "100Hz", "1000Hz", "10000Hz"}},
        {MeterRowId::DCVS, "3", {"", "30mV", "300mV", "3V", "20V"}},
        {MeterRowId::DCVS, "2", {"", "20mV", "200mV", "2V", "20V"}},
        {MeterRowId::DCVS, "1", {"", "10mV", "100mV", "1V", "10V"}},
        {MeterRowId::DCIS, "5", {"", "500uA", "5mA", "20mA"}},
        {MeterRowId::DCIS, "2", {"", "200uA", "2mA", "20mA"}},
        // Before any counts the digit is empty.
        {MeterRowId::DCV, "", {"", "0mV", "00mV", "V", "0V", "00V", "1000V"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rangeEntries(c.row, c.digit), c.entries) << meterRow(c.row).code << " " << c.digit;

    EXPECT_EQ(linearityRanges(MeterRowId::ACV, "4"), rangeEntries(MeterRowId::ACV, "4"));
    // A row without linearity ranges still gives the blank entry, not an empty list.
    EXPECT_EQ(linearityRanges(MeterRowId::CAPS, "4"), QStringList{""});
    // Steps take no digit: they are plain decades, whatever the counts are.
    EXPECT_EQ(linearitySteps(MeterRowId::ACV),
              (QStringList{"", "1mV", "10mV", "100mV", "1V", "10V", "100V"}));
    EXPECT_EQ(linearitySteps(MeterRowId::ACI),
              (QStringList{"", "10uA", "100uA", "1mA", "10mA", "100mA", "1A"}));
    EXPECT_EQ(linearitySteps(MeterRowId::OHMS).size(), 9);
    EXPECT_EQ(linearitySteps(MeterRowId::FREQ), rangeEntries(MeterRowId::FREQ, "1"));
}

// The Actual Test Value placed in each range, with its decimals.
TEST(MeterTables, TestValuesPlaceTheActualValueInEachRange) {
    const struct {
        // lead is the first digit of the counts when the display has a partial one, and tail is
        // the number of digits after it. Counts 19999 give "1" and 4, so 19900 has five digits: on
        // 2V one stands before the point and four after it, 1.9900; on 200mV three and two,
        // 199.00. Ranges that stay fixed, such as 1000V or 10A, show the range itself instead of
        // the actual value.
        const char *range, *section, *lead;
        int tail;
        const char* actual;
        // nullopt marks a range that is not known, such as 7V.
        std::optional<QString> value;
        int decimals;
    } cases[] = {
        // Counts 19999, Actual Test Value 19900.
        {"200mV", "DCV", "1", 4, "19900", "199.00", 2},
        {"2V", "DCV", "1", 4, "19900", "1.9900", 4},
        {"20V", "ACV", "1", 4, "19900", "19.900", 3},
        {"1000V", "DCV", "1", 4, "19900", "1000.0", 1},
        {"750V", "ACV", "1", 4, "19900", "750.0", 1},
        {"10R", "OHMS", "1", 4, "19900", "10.000", 3},
        {"1kR", "OHMS", "1", 4, "19900", "1.0000", 4},
        {"100nF", "CAPS", "1", 4, "19900", "100.00", 2},
        {"10A", "DCI", "1", 4, "19900", "10.000", 3},
        {"2A", "DCI", "1", 4, "19900", "1.9900", 4},
        // Counts 9999, Actual Test Value 9900: no lead digit.
        {"1V", "DCV", "", 4, "9900", "0.9900", 4},
        {"10V", "DCV", "", 4, "9900", "9.900", 3},
        {"100V", "DCV", "", 4, "9900", "99.00", 2},
        {"1kR", "OHMS", "", 4, "9900", "0.0000", 4},
        {"1kR", "OHMS", "", 6, "999900", "0.100000", 6},
        {"10000Hz", "FREQ", "", 4, "9900", "10000.", 0},
        {"10000Hz", "FREQ", "", 3, "900", "10000", 0},
        {"1000V", "DCV", "", 3, "900", "1000", 0},
        {"750V", "ACV", "1", 3, "1900", "750", 0},
        // A spun value keeps its zeros: counts 1999 with 0900.
        {"2V", "DCV", "0", 3, "0900", "0.900", 3},
        // Counts 3999 with 3900, the source's fixed 20V range.
        {"20V", "DCVS", "3", 3, "3900", "39.00", 2},
        {"7V", "DCV", "1", 3, "1900", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.range) + " " + c.section + " " + c.actual);
        const auto got = meterTestValue(splitRange(c.range), c.section, c.lead, c.tail, c.actual);
        // Presence is compared first, so that the expected value is read below only when there is
        // one. A mismatch ends the whole test, not just this case.
        ASSERT_EQ(got.has_value(), c.value.has_value());
        if (got) {
            EXPECT_EQ(got->value, *c.value);
            EXPECT_EQ(got->decimals, c.decimals);
        }
    }
    // The split falls between the leading digits and the rest; a text with only one of the two
    // leaves the other part empty.
    EXPECT_EQ(splitRange("200mV").number, "200");
    EXPECT_EQ(splitRange("200mV").unit, "mV");
    EXPECT_EQ(splitRange("mV").unit, "mV");
    EXPECT_EQ(splitRange("10").unit, "");
}

TEST(MeterTables, TheSpinStaysWithinTheCountsAndKeepsTheirWidth) {
    // A step that would pass the counts or reach zero is dropped, not cut to the limit: 49900 +
    // 1000 stays 49900 instead of becoming 49999, and 100 - 100 stays 100. The result is padded to
    // the width of the counts, so 1900 - 1000 gives 0900, and even an unchanged 1 comes back as
    // 001.
    const struct {
        const char *value, *counts, *multiplier;
        bool up;
        const char* expected;
    } cases[] = {
        {"900", "999", "x100", false, "800"},       {"100", "999", "x100", false, "100"},
        {"1900", "1999", "x1000", false, "0900"},   {"1900", "1999", "x1000", true, "1900"},
        {"1900", "1999", "x10", true, "1910"},      {"1", "999", "x1", false, "001"},
        {"0900", "1999", "x1", true, "0901"},       {"49900", "49999", "x10", true, "49910"},
        {"49900", "49999", "x1000", true, "49900"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spinTestValue(c.value, c.counts, spinStep(c.multiplier), c.up), c.expected)
            << c.value << " " << c.multiplier << (c.up ? " up" : " down");
    EXPECT_EQ(spinStep("x1000"), 1000);
    // The two fallbacks differ: an unknown multiplier given straight to spinStep moves by 1000,
    // but normalisedMultiplier turns it into x1, which moves by 1.
    EXPECT_EQ(spinStep("anything"), 1000);
    EXPECT_EQ(normalisedMultiplier("x5"), "x1");
    EXPECT_EQ(normalisedMultiplier("x100"), "x100");
}

TEST(MeterTables, WorkstationCommandsRouteEachSection) {
    const QString crlf = "\r\n";
    // The >CR is literal text within the command; the real line break is crlf, which stands
    // between commands and not after the last one.
    const QString release = "@01 p0>CR";
    // DCV, LIN and CAPS are routed by section alone, so a negative LIN value changes nothing. DCVS
    // also looks at the size of the value and takes the smallest range that holds it, with the
    // limit included: 200.0mV still uses the 200mV range. 39.00V is above the 20V range, so only
    // the release is sent.
    const struct {
        const char *section, *value;
        QString commands;
    } cases[] = {
        {"DCV", "1.9000V", "@01 p65536>CR" + crlf + release},
        {"LIN", "-9mA", "@01 p65536>CR" + crlf + release},
        {"CAPS", "10.00nF", "@01 p131072>CR" + crlf + release},
        {"DCVS", "19.0mV", "@01 #200mV Range>CR" + crlf + "@01 p548864>CR" + crlf + release},
        {"DCVS", "200.0mV", "@01 #200mV Range>CR" + crlf + "@01 p548864>CR" + crlf + release},
        {"DCVS", "1.9900V", "@01 #2V Range>CR" + crlf + "@01 p540672>CR" + crlf + release},
        {"DCVS", "19.00V", "@01 #20V Range>CR" + crlf + "@01 p532480>CR" + crlf + release},
        {"DCVS", "39.00V", release},
        {"DCIS", "19.00mA", "@01 #20mA Range>CR" + crlf + "@01 p1081344>CR" + crlf + release},
    };
    for (const auto& c : cases)
        EXPECT_EQ(workstationCommands(c.section, c.value), c.commands) << c.section << " " << c.value;
}

} // namespace
