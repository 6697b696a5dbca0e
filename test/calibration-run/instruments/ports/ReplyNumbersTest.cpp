// The number in an instrument's reply: C form, read up to the first character that cannot
// continue it, whatever the desktop's locale; the drivers' one reader of a protocol's number.
#include "calibration-run/instruments/ports/ReplyNumbers.h"

#include <gtest/gtest.h>
#include <limits>
#include <QString>

namespace {

TEST(ReplyNumbers, TheNumberAtTheStartOfAReply) {
    const struct {
        const char* reply;
        std::optional<double> number;
    } cases[] = {
        {"+1.00023E+00", 1.00023},
        {"  -2.5VDC", -2.5},      // its unit after it
        {"1.5,OK", 1.5},          // a separator after it
        {"+1.0E+0,+2.0E+0", 1.0}, // the first of two values
        {"1,5", 1.5},             // an instrument that answers with a decimal comma
        {"9.9E+37", 9.9e37},      // a meter's overload keeps its size
        {"1e400", std::numeric_limits<double>::max()},
        {"-1e400", -std::numeric_limits<double>::max()},
        {"1e-400", 0.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1E", 1.0},
        {"abc", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(runval::ReplyNumber(QString::fromLatin1(c.reply)), c.number);
        EXPECT_EQ(runval::ReplyValue(QString::fromLatin1(c.reply)), c.number.value_or(0));
    }
}

} // namespace
