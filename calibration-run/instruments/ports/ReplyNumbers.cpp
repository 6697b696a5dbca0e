/*
 * Reads the number at the head of a reply by copying its characters into a C-form string for
 * std::from_chars, which ignores the locale. Digits are counted on the way, so that a number
 * outside a double's range can still be told as too large or too small.
 */
#include "calibration-run/instruments/ports/ReplyNumbers.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace runval {

std::optional<double> ReplyNumber(QStringView reply) {
    const qsizetype n = reply.size();
    qsizetype i = 0;
    while (i < n && (reply[i] == u' ' || reply[i] == u'\t'))
        ++i;
    // The number in C form, for from_chars, and its size: the significant digits before the
    // decimal sign, or the zeros after it before the first significant one, and the exponent.
    std::string c;
    bool negative = false;
    // The sign is kept apart, since from_chars refuses a leading "+", and is put back on the
    // result.
    if (i < n && (reply[i] == u'-' || reply[i] == u'+'))
        negative = reply[i++] == u'-';
    // Only the reply's first comma can be a decimal sign, and only before any point: "1,5" gives
    // 1.5, while "1.5,2.5" stops at the comma.
    const qsizetype comma = reply.indexOf(u',');
    bool point = false;
    bool digits = false;
    bool significant = false;
    long long wholeDigits = 0;
    long long leadingZeros = 0;
    for (; i < n; ++i) {
        const char16_t ch = reply[i].unicode();
        if (ch >= u'0' && ch <= u'9') {
            c += static_cast<char>(ch);
            digits = true;
            significant = significant || ch != u'0';
            if (!point && significant)
                ++wholeDigits;
            if (point && !significant)
                ++leadingZeros;
        } else if (!point && (ch == u'.' || i == comma)) {
            c += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    long long exponent = 0;
    // An exponent counts only with a digit after it, so "12E" stays 12.
    if (i + 1 < n && (reply[i] == u'E' || reply[i] == u'e' || reply[i] == u'D' || reply[i] == u'd')) {
        qsizetype j = i + 1;
        const bool minus = j < n && reply[j] == u'-';
        if (j < n && (reply[j] == u'+' || reply[j] == u'-'))
            ++j;
        if (j < n && reply[j] >= u'0' && reply[j] <= u'9') {
            // The cap keeps a long run of digits from overflowing the integer.
            for (; j < n && reply[j] >= u'0' && reply[j] <= u'9'; ++j)
                exponent = std::min<long long>(exponent * 10 + (reply[j].unicode() - u'0'), 1000000);
            exponent = minus ? -exponent : exponent;
            c += 'e' + std::to_string(exponent);
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(c.data(), c.data() + c.size(), value);
    if (error == std::errc::result_out_of_range) {
        // from_chars does not say which end of the range was passed. "1E400" gives 1 + 400 = 401,
        // hence the largest double; "0.001E-400" gives -2 - 400 = -402, hence 0.
        const long long magnitude = (wholeDigits > 0 ? wholeDigits : -leadingZeros) + exponent;
        value = magnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

double ReplyValue(QStringView reply) {
    return ReplyNumber(reply).value_or(0);
}

} // namespace runval
