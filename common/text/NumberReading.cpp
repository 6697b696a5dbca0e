#include "common/text/NumberReading.h"

#include "common/text/EngValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <QVarLengthArray>
#include <system_error>

namespace common::text {

namespace {
// Named apart: the folder is compiled as one unit, beside the other readers' helpers.
namespace reading {

// A character of a number in its ASCII form: the full-width forms an input method types stand for
// the ASCII ones, U+2212 for "-"; 0 for any other character.
char16_t asciiOf(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u;
    if (u == 0x2212)
        return u'-';
    if (u >= 0xFF01 && u <= 0xFF5E) {
        const char16_t a = static_cast<char16_t>(u - 0xFEE0);
        if ((a >= u'0' && a <= u'9') || a == u'+' || a == u'-' || a == u'.' || a == u',' || a == u'E' ||
            a == u'e' || a == u'D' || a == u'd')
            return a;
    }
    return 0;
}

bool isDigit(QChar c) {
    const char16_t a = asciiOf(c);
    return a >= u'0' && a <= u'9';
}

// A decimal digit of another script: read nowhere, so it refuses the text.
bool isForeignDigit(QChar c) {
    return c.category() == QChar::Number_DecimalDigit && !isDigit(c);
}

// The signs that may stand between digits, each with those that stand for it.
enum class Sign { Point, Comma, Apostrophe, Blank, None };

Sign signOf(QChar c) {
    switch (c.unicode()) {
    case u'\'':
    case 0x2019:
        return Sign::Apostrophe;
    case u' ':
    case 0x00A0:
    case 0x202F:
        return Sign::Blank;
    default:
        break;
    }
    switch (asciiOf(c)) {
    case u'.':
        return Sign::Point;
    case u',':
        return Sign::Comma;
    default:
        return Sign::None;
    }
}

bool partsOrGroups(Sign s) {
    return s == Sign::Point || s == Sign::Comma;
}

struct Between {
    qsizetype digitsBefore; // how many digits stand before the sign
    Sign sign;
};

// The number at the start of a text, as its characters stand, before it is read.
struct Scan {
    QChar sign;                        // '-', '+' or none
    QString digits;                    // ASCII
    QVarLengthArray<Between, 8> signs; // between digits; a last "." or "," with no digit after
    QString exponent;                  // "E-3"; empty when none
    qsizetype end = 0;                 // where the rest begins
    bool foreign = false;              // a digit of another script in it or right after it
};

Scan scan(QStringView t) {
    Scan s;
    s.digits.reserve(t.size());
    const qsizetype n = t.size();
    qsizetype i = 0;
    if (i < n && (asciiOf(t[i]) == u'-' || asciiOf(t[i]) == u'+'))
        s.sign = QChar(asciiOf(t[i++]));
    // A sign counts when a digit follows it and one stands before it (a leading "." or "," is a
    // decimal sign: ".5").
    while (i < n) {
        const QChar c = t[i];
        if (isDigit(c)) {
            s.digits += QChar(asciiOf(c));
            ++i;
            continue;
        }
        const Sign sign = signOf(c);
        const bool digitAfter = i + 1 < n && isDigit(t[i + 1]);
        if (sign != Sign::None && digitAfter && (!s.digits.isEmpty() || partsOrGroups(sign))) {
            s.signs.push_back({s.digits.size(), sign});
            ++i;
            continue;
        }
        break;
    }
    s.foreign = i < n && isForeignDigit(t[i]);
    if (s.digits.isEmpty())
        return s;
    // A "." or "," after the last digit with none after it: a decimal sign with no decimals
    // ("5." and "5.V"), when it is the number's only sign ("1.234," is no number: a reply's
    // "1.234,OK" never 1234).
    if (i < n && s.signs.empty() && partsOrGroups(signOf(t[i]))) {
        s.signs.push_back({s.digits.size(), signOf(t[i])});
        ++i;
    }
    // The exponent: E or D, a sign, digits.
    if (i < n) {
        const char16_t e = asciiOf(t[i]);
        if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
            qsizetype j = i + 1;
            QString exponentSign;
            if (j < n && (asciiOf(t[j]) == u'+' || asciiOf(t[j]) == u'-'))
                exponentSign = QChar(asciiOf(t[j++]));
            if (j < n && isDigit(t[j])) {
                s.exponent = QStringLiteral("E") + exponentSign;
                while (j < n && isDigit(t[j]))
                    s.exponent += QChar(asciiOf(t[j++]));
                i = j;
            }
        }
    }
    s.end = i;
    s.foreign = s.foreign || (i < n && isForeignDigit(t[i]));
    return s;
}

// Whether the signs [0, count) group the whole digits (the first `wholeDigits`) in threes, the
// first group one to three digits not led by 0, all of them the sign `group`.
bool groupsInThrees(const Scan& s, qsizetype count, qsizetype wholeDigits, Sign group) {
    if (count == 0)
        return true;
    const qsizetype lead = s.signs.front().digitsBefore;
    if (group == Sign::None || lead < 1 || lead > 3 || s.digits[0] == u'0')
        return false;
    for (qsizetype k = 0; k < count; ++k) {
        const Between& b = s.signs[static_cast<size_t>(k)];
        const qsizetype next = k + 1 < count ? s.signs[static_cast<size_t>(k + 1)].digitsBefore : wholeDigits;
        if (b.sign != group || next - b.digitsBefore != 3)
            return false;
    }
    return true;
}

// Where the decimal sign stands among the signs: an index, -1 for none; nullopt when the signs
// are no number's.
using Layout = std::optional<qsizetype>;

// Reads the signs with `decimal` (an index, or -1) as the decimal sign and every sign before it
// grouping with `group`.
Layout laidOut(const Scan& s, qsizetype decimal, Sign group) {
    const qsizetype groups = decimal >= 0 ? decimal : static_cast<qsizetype>(s.signs.size());
    const qsizetype wholeDigits =
        decimal >= 0 ? s.signs[static_cast<size_t>(decimal)].digitsBefore : s.digits.size();
    if (!groupsInThrees(s, groups, wholeDigits, group))
        return std::nullopt;
    return decimal;
}

Layout typedLayout(const Scan& s, const QLocale& locale, LoneSign lone) {
    const qsizetype n = static_cast<qsizetype>(s.signs.size());
    if (n == 0)
        return -1;
    const QString groupText = locale.groupSeparator();
    const Sign group = groupText.size() == 1 ? signOf(groupText.front()) : Sign::None;
    const Sign last = s.signs.back().sign;
    if (n == 1 && partsOrGroups(last)) {
        if (lone == LoneSign::Groups && last == group)
            if (const Layout grouped = laidOut(s, -1, group))
                return grouped;
        return 0;
    }
    if (partsOrGroups(last) && last != group)
        return laidOut(s, n - 1, group);
    return laidOut(s, -1, group);
}

Layout storedLayout(const Scan& s) {
    const qsizetype n = static_cast<qsizetype>(s.signs.size());
    if (n == 0)
        return -1;
    const Sign last = s.signs.back().sign;
    if (n == 1 && partsOrGroups(last))
        return 0;
    const Sign first = s.signs.front().sign;
    if (partsOrGroups(last) && first != last)
        return laidOut(s, n - 1, first);
    return laidOut(s, -1, first);
}

// The forms of 1234.5 in the locale, for a refusal: "1234,5 or 1.234,5".
QString localeForms(const QLocale& locale) {
    const QString point = DecimalSign(locale);
    QString group = locale.groupSeparator();
    // The no-break spaces shown as the blank a person types for them.
    if (group.size() == 1 && signOf(group.front()) == Sign::Blank)
        group = QStringLiteral(" ");
    return QStringLiteral("1234") + point + QStringLiteral("5 or 1") + group + QStringLiteral("234") + point +
           QStringLiteral("5");
}

bool zero(const Scan& s) {
    return s.digits.count(u'0') == s.digits.size();
}

// The power of ten of a number's first digit that is not 0, plus one ("123" 3, "0.05" -1), its
// exponent added; for a number that is not zero.
long long magnitude(const Scan& s, qsizetype wholeDigits) {
    const qsizetype first =
        std::find_if(s.digits.begin(), s.digits.end(), [](QChar c) { return c != u'0'; }) - s.digits.begin();
    long long exponent = 0;
    for (const QChar c : QStringView(s.exponent).mid(1))
        if (c != u'+' && c != u'-')
            exponent = std::min<long long>(exponent * 10 + (c.unicode() - u'0'), 1000000);
    if (s.exponent.contains(u'-'))
        exponent = -exponent;
    return static_cast<long long>(wholeDigits - first) + exponent;
}

NumberReading refusedFor(NumberReading out, NumberReading::Why why) {
    out.kind = NumberReading::Kind::Refused;
    out.why = why;
    return out;
}

// Reads the scanned number with the decimal sign `layout` chose.
NumberReading finish(NumberReading out, QStringView t, const Scan& s, const Layout& layout,
                     AfterNumber after) {
    if (s.foreign)
        return refusedFor(out, NumberReading::Why::Digits);
    if (!layout)
        return refusedFor(out, NumberReading::Why::Form);
    const QStringView rest = t.mid(s.end);
    // More number after the number than could be read ("1E3.5", "1,,5").
    if (!rest.isEmpty() && (partsOrGroups(signOf(rest[0])) ||
                            (signOf(rest[0]) != Sign::None && rest.size() > 1 && isDigit(rest[1]))))
        return refusedFor(out, NumberReading::Why::Form);
    if (after == AfterNumber::Nothing && !rest.isEmpty())
        return refusedFor(out, NumberReading::Why::Follows);

    const qsizetype decimal = *layout;
    const qsizetype wholeDigits =
        decimal >= 0 ? s.signs[static_cast<size_t>(decimal)].digitsBefore : s.digits.size();
    QString number;
    number.reserve(s.digits.size() + s.exponent.size() + 2);
    if (!s.sign.isNull())
        number += s.sign;
    number += QStringView(s.digits).left(wholeDigits);
    if (wholeDigits < s.digits.size()) {
        number += QLatin1Char('.');
        number += QStringView(s.digits).mid(wholeDigits);
    }
    number += s.exponent;

    // The value: the number in C form, without a "+" (from_chars takes none).
    QVarLengthArray<char, 64> c;
    for (const QChar ch : QStringView(number).mid(s.sign == u'+' ? 1 : 0))
        c.append(static_cast<char>(ch.unicode()));
    double value = 0;
    const auto [end, error] = std::from_chars(c.data(), c.data() + c.size(), value);
    if (error == std::errc::result_out_of_range || (error == std::errc() && value == 0 && !zero(s)))
        return refusedFor(out, magnitude(s, wholeDigits) > 0 ? NumberReading::Why::TooLarge
                                                             : NumberReading::Why::TooSmall);
    if (error != std::errc() || end != c.data() + c.size())
        return refusedFor(out, NumberReading::Why::Form);
    out.kind = NumberReading::Kind::Whole;
    out.number = number;
    out.value = value;
    out.rest = rest.toString();
    return out;
}

// "&H300", "&O17": a whole number in hexadecimal or octal.
NumberReading baseNumber(NumberReading out, AfterNumber after) {
    const int base = out.text[1].toUpper() == u'H' ? 16 : 8;
    qsizetype i = 2;
    quint64 value = 0;
    bool tooLarge = false;
    for (; i < out.text.size(); ++i) {
        const char16_t c = asciiOf(out.text[i]);
        const int digit = c >= u'0' && c <= u'9'                 ? c - u'0'
                          : base == 16 && c >= u'A' && c <= u'F' ? c - u'A' + 10
                          : base == 16 && c >= u'a' && c <= u'f' ? c - u'a' + 10
                                                                 : -1;
        if (digit < 0 || digit >= base)
            break;
        tooLarge =
            tooLarge || value > (std::numeric_limits<quint64>::max() - static_cast<quint64>(digit)) / base;
        value = value * static_cast<quint64>(base) + static_cast<quint64>(digit);
    }
    if (i == 2)
        return out;
    if (tooLarge)
        return refusedFor(out, NumberReading::Why::TooLarge);
    const QString rest = out.text.mid(i);
    if (after == AfterNumber::Nothing && !rest.isEmpty())
        return refusedFor(out, NumberReading::Why::Follows);
    out.kind = NumberReading::Kind::Whole;
    out.number = QString::number(value);
    out.value = static_cast<double>(value);
    out.rest = rest;
    return out;
}

} // namespace reading
} // namespace

double NumberReading::scaled(CapitalK k) const {
    if (!whole())
        return 0;
    const QString u = unit();
    const double factor = k == CapitalK::Kilo ? PrefixFactor(u) : PrefixScale(u);
    return factor == 1 ? value : Significant15(value * factor);
}

double NumberReading::valueForCheck() const {
    if (kind != Kind::Refused)
        return value;
    if (why == Why::TooLarge) {
        const bool negative = !text.isEmpty() && reading::asciiOf(text[0]) == u'-';
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return std::numeric_limits<double>::quiet_NaN();
}

double NumberReading::largestOrValue() const {
    const double size = valueForCheck();
    if (std::isinf(size))
        return std::copysign(std::numeric_limits<double>::max(), size);
    return whole() ? value : 0;
}

QString NumberReading::refusal() const {
    const QString quoted = QLatin1Char('"') + text + QLatin1Char('"');
    if (kind == Kind::None)
        return quoted + QStringLiteral(" is not a number.");
    if (kind == Kind::Whole)
        return QString();
    switch (why) {
    case Why::Digits:
        return quoted + QStringLiteral(" holds digits other than 0 to 9.");
    case Why::TooLarge:
        return quoted + QStringLiteral(" is too large a number.");
    case Why::TooSmall:
        return quoted + QStringLiteral(" is too small a number.");
    case Why::Follows: {
        const reading::Scan s = reading::scan(text);
        return quoted + QStringLiteral(" is not a number alone: \"") + text.mid(s.end).trimmed() +
               QStringLiteral("\" follows it.");
    }
    case Why::Form:
    case Why::Read:
        break;
    }
    if (!forms.isEmpty())
        return quoted + QStringLiteral(" is not a number as this desktop writes one: type it as ") + forms +
               QLatin1Char('.');
    return quoted + QStringLiteral(" is not one number.");
}

NumberReading ReadTypedNumber(const QString& typed, AfterNumber after, const QLocale& locale, LoneSign lone) {
    NumberReading out;
    out.text = typed.trimmed();
    const reading::Scan s = reading::scan(out.text);
    if (s.digits.isEmpty())
        return s.foreign ? reading::refusedFor(out, NumberReading::Why::Digits) : out;
    NumberReading read = reading::finish(out, out.text, s, reading::typedLayout(s, locale, lone), after);
    if (read.refused() && read.why == NumberReading::Why::Form)
        read.forms = reading::localeForms(locale);
    return read;
}

NumberReading ReadStoredNumber(QStringView stored, AfterNumber after) {
    NumberReading out;
    out.text = stored.trimmed().toString();
    if (out.text.size() > 1 && out.text[0] == u'&' &&
        (out.text[1].toUpper() == u'H' || out.text[1].toUpper() == u'O'))
        return reading::baseNumber(out, after);
    const reading::Scan s = reading::scan(out.text);
    if (s.digits.isEmpty())
        return s.foreign ? reading::refusedFor(out, NumberReading::Why::Digits) : out;
    return reading::finish(out, out.text, s, reading::storedLayout(s), after);
}

double StoredValueOf(QStringView valueText) {
    const NumberReading read = ReadStoredNumber(valueText);
    return std::fabs(read.value) > 1e38 ? 0 : read.scaled(CapitalK::Kilo);
}

std::optional<qint64> StoredDigits(QByteArrayView utf8) {
    if (utf8.isEmpty() || utf8.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : utf8) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace common::text
