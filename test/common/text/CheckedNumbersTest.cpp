// Whole numbers from stored numbers: a value that no integer of the type can hold is refused,
// never cast.
#include "common/text/CheckedNumbers.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using common::text::checkedInteger;

namespace {

TEST(CheckedNumbers, AWholeNumberIsTakenAsACastWouldTakeItAndAnyOtherIsRefused) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        std::optional<int> asInt;
        std::optional<long> asLong;
        std::optional<std::uint8_t> asByte;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {12.9, 12, 12, 12},    // truncated toward zero, as a cast
        {-12.9, -12, -12, {}}, // negative: no byte
        {2147483647.0, 2147483647, 2147483647L, {}},
        {2147483647.9, 2147483647, 2147483647L, {}},
        {2147483648.0, {}, 2147483648L, {}},
        {-2147483648.0, std::numeric_limits<int>::min(), -2147483648L, {}},
        {-2147483649.0, {}, -2147483649L, {}},
        {255.5, 255, 255, 255},
        {256, 256, 256, {}},
        {-0.5, 0, 0, 0},
        {9.3e18, {}, {}, {}}, // past a long
        {1e30, {}, {}, {}},
        {-1e30, {}, {}, {}},
        {inf, {}, {}, {}},
        {-inf, {}, {}, {}},
        {nan, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(checkedInteger<int>(c.value), c.asInt);
        EXPECT_EQ(checkedInteger<long>(c.value), c.asLong);
        EXPECT_EQ(checkedInteger<std::uint8_t>(c.value), c.asByte);
    }
    // The bounds of a long: its lowest is a power of two; its highest is not a double.
    EXPECT_EQ(checkedInteger<long>(-9223372036854775808.0), std::numeric_limits<long>::min());
    EXPECT_EQ(checkedInteger<long>(9223372036854775808.0), std::nullopt);
    EXPECT_EQ(checkedInteger<long>(9223372036854774784.0), 9223372036854774784L);
}

// A field with a natural range: a number of the type but outside the field's sense is refused
// as one no integer holds (a NUMBER_OF_DECIMAL_PLACES of -2147483648, whose negation overflows).
TEST(CheckedNumbers, AFieldsRangeRefusesWholeNumbersOutsideIt) {
    constexpr common::text::WholeRange<int> places{0, 8};
    const std::pair<double, std::optional<int>> cases[] = {
        {0, 0},
        {8, 8},
        {8.9, 8},
        {-0.5, 0},
        {9, {}},
        {-1, {}},
        {-2147483648.0, {}},
        {2147483647.0, {}},
        {1e30, {}},
        {std::numeric_limits<double>::infinity(), {}},
        {std::nan(""), {}},
    };
    for (const auto& [value, whole] : cases)
        EXPECT_EQ(checkedInteger<int>(value, places), whole) << value;
    constexpr common::text::WholeRange<std::uint8_t> byte{0, 255};
    EXPECT_EQ(checkedInteger<std::uint8_t>(255, byte), 255);
    EXPECT_EQ(checkedInteger<std::uint8_t>(256, byte), std::nullopt);
}

TEST(CheckedNumbers, TheRefusalNamesTheRecordTheFieldAndWhatItHolds) {
    EXPECT_EQ(
        common::text::unusableNumberText(QStringLiteral("test 12"),
                                         QStringLiteral("NUMBER_OF_DECIMAL_PLACES"),
                                         QStringLiteral("-2147483648"), common::text::WholeRange<int>{0, 8}),
        QStringLiteral("The field NUMBER_OF_DECIMAL_PLACES of test 12 holds \"-2147483648\", which is not a "
                       "whole number from 0 to 8."));
    EXPECT_EQ(
        common::text::unusableNumberText(QStringLiteral("test 12"), QStringLiteral("FREQUENCY"),
                                         QStringLiteral("1e30")),
        QStringLiteral("The field FREQUENCY of test 12 holds \"1e30\", which is not a number that can be "
                       "used here."));
}

} // namespace
