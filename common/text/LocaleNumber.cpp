#include "common/text/LocaleNumber.h"

#include "common/text/EngValue.h"

#include <vector>

namespace common::text {

namespace {

// The signs that may stand between the digits of a typed number, each with those that stand
// for it.
enum class Sign { Point, Comma, Apostrophe, Blank, None };

Sign signOf(QChar c) {
    switch (c.unicode()) {
    case u'.':
        return Sign::Point;
    case u',':
        return Sign::Comma;
    case u'\'':
    case 0x2019:
        return Sign::Apostrophe;
    case u' ':
    case 0x00A0:
    case 0x202F:
        return Sign::Blank;
    default:
        return Sign::None;
    }
}

bool digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

struct Between {
    qsizetype digitsBefore; // how many digits stand before the sign
    Sign sign;
    QChar typed;
};

} // namespace

LocaleNumber ReadLocaleNumber(const QString& typed, const QLocale& locale) {
    LocaleNumber out;
    const QString t = typed.trimmed();
    out.rest = t;
    const qsizetype n = t.size();
    qsizetype i = 0;
    QString sign;
    if (i < n && (t[i] == u'+' || t[i] == u'-' || t[i] == QChar(0x2212))) {
        sign = t[i] == u'+' ? QStringLiteral("+") : QStringLiteral("-");
        ++i;
    }
    // The digits and the signs between them: a sign counts when a digit follows it and one
    // stands before it (a leading "." or "," is a decimal sign: ".5").
    QString digits;
    std::vector<Between> signs;
    while (i < n) {
        const QChar c = t[i];
        if (digit(c)) {
            digits += c;
            ++i;
            continue;
        }
        const Sign s = signOf(c);
        const bool digitAfter = i + 1 < n && digit(t[i + 1]);
        if (s != Sign::None && digitAfter && (!digits.isEmpty() || s == Sign::Point || s == Sign::Comma)) {
            signs.push_back({digits.size(), s, c});
            ++i;
            continue;
        }
        break;
    }
    if (digits.isEmpty())
        return out;
    // The exponent: E or D, a sign, digits.
    QString exponent;
    QString typedExponent;
    if (i < n && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
        qsizetype j = i + 1;
        QString signText;
        if (j < n && (t[j] == u'+' || t[j] == u'-'))
            signText = t[j++];
        if (j < n && digit(t[j])) {
            const qsizetype from = j;
            while (j < n && digit(t[j]))
                ++j;
            exponent = QLatin1Char('E') + signText + t.mid(from, j - from);
            typedExponent = t.mid(i, j - i);
            i = j;
        }
    }
    const QString rest = t.mid(i);
    // A sign and a digit after the exponent: more number than was read.
    if (rest.size() >= 2 && signOf(rest[0]) != Sign::None && digit(rest[1])) {
        out.kind = LocaleNumber::Kind::Refused;
        return out;
    }

    // Which sign is the decimal sign: a "." or "," alone, or a last "." or "," that is not the
    // locale's group sign; every other sign groups.
    const QString groupText = locale.groupSeparator();
    const Sign group = groupText.size() == 1 ? signOf(groupText.front()) : Sign::None;
    qsizetype decimal = -1;
    if (!signs.empty()) {
        const Sign last = signs.back().sign;
        const bool pointOrComma = last == Sign::Point || last == Sign::Comma;
        if (pointOrComma && (signs.size() == 1 || last != group))
            decimal = static_cast<qsizetype>(signs.size()) - 1;
    }
    const qsizetype groups = decimal >= 0 ? decimal : static_cast<qsizetype>(signs.size());
    const qsizetype wholeDigits =
        decimal >= 0 ? signs[static_cast<size_t>(decimal)].digitsBefore : digits.size();
    bool grouped = true;
    if (groups > 0) {
        const qsizetype lead = signs.front().digitsBefore;
        grouped = group != Sign::None && lead >= 1 && lead <= 3 && digits[0] != u'0';
        for (qsizetype k = 0; grouped && k < groups; ++k) {
            const Between& b = signs[static_cast<size_t>(k)];
            const qsizetype next =
                k + 1 < groups ? signs[static_cast<size_t>(k + 1)].digitsBefore : wholeDigits;
            grouped = b.sign == group && next - b.digitsBefore == 3;
        }
    }
    if (!grouped) {
        out.kind = LocaleNumber::Kind::Refused;
        return out;
    }

    QString number = sign;
    QString ungrouped = sign;
    for (qsizetype d = 0; d <= digits.size(); ++d) {
        if (decimal >= 0 && d == wholeDigits) {
            number += QLatin1Char('.');
            ungrouped += signs[static_cast<size_t>(decimal)].typed;
        }
        if (d < digits.size()) {
            number += digits[d];
            ungrouped += digits[d];
        }
    }
    out.kind = LocaleNumber::Kind::Whole;
    out.number = number + exponent;
    out.ungrouped = ungrouped + typedExponent;
    out.value = ExactNumberValue(out.number).value_or(0.0);
    out.rest = rest;
    return out;
}

QString StoredFormOfTyped(const QString& typed, const QLocale& locale) {
    const LocaleNumber read = ReadLocaleNumber(typed, locale);
    return read.whole() ? read.number + read.rest : read.rest;
}

} // namespace common::text
