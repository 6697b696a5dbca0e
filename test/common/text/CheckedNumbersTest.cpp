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

TEST(CheckedNumbers, TheRefusalNamesTheRecordTheFieldAndWhatItHolds) {
    EXPECT_EQ(
        common::text::unusableNumberText(QStringLiteral("test 12"), QStringLiteral("FREQUENCY"),
                                         QStringLiteral("1e30")),
        QStringLiteral("The field FREQUENCY of test 12 holds \"1e30\", which is not a number that can be "
                       "used here."));
}

} // namespace
