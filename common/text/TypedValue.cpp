#include "common/text/TypedValue.h"

#include "common/text/EngValue.h"

#include <QStringList>

namespace common::text {

namespace {
// Named apart: the folder is compiled as one unit, beside the numbers module's own helpers.
namespace grouping {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isPoint(QChar c) {
    return c == u'.' || c == u',';
}

bool isBlank(QChar c) {
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

bool isApostrophe(QChar c) {
    return c == u'\'' || c == QChar(0x2019);
}

// A sign that may stand between the digits of a number.
bool isInnerSign(QChar c) {
    return isPoint(c) || isBlank(c) || isApostrophe(c);
}

// The number at the start of a value text: its runs of digits and the signs between them.
struct Number {
    qsizetype start = 0; // its first character, after blanks and a sign
    qsizetype end = 0;   // one past its last digit, before an exponent
    qsizetype after = 0; // one past its exponent, where the rest of the text begins
    QStringList runs;    // the runs of digits; an empty first one before a leading decimal sign
    QString signs;       // signs[i] stands between runs[i] and runs[i + 1]
};

std::optional<Number> scan(QStringView t) {
    const qsizetype n = t.size();
    Number out;
    qsizetype i = 0;
    while (i < n && (t[i] == u' ' || t[i] == u'\t'))
        ++i;
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    out.start = i;
    out.runs << QString();
    if (i + 1 < n && isPoint(t[i]) && isDigit(t[i + 1])) {
        out.signs += t[i];
        out.runs << QString();
        ++i;
    } else if (i >= n || !isDigit(t[i])) {
        return std::nullopt;
    }
    for (;;) {
        while (i < n && isDigit(t[i]))
            out.runs.back() += t[i++];
        if (i + 1 < n && isInnerSign(t[i]) && isDigit(t[i + 1])) {
            out.signs += t[i++];
            out.runs << QString();
            continue;
        }
        break;
    }
    out.end = i;
    out.after = i;
    // An exponent (E or D, as the stored texts' reader takes it) belongs to the number.
    if (i < n && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
        qsizetype e = i + 1;
        if (e < n && (t[e] == u'+' || t[e] == u'-'))
            ++e;
        if (e < n && isDigit(t[e])) {
            while (e < n && isDigit(t[e]))
                ++e;
            out.after = e;
        }
    }
    return out;
}

// The digits of the number with the sign at `decimalAt` (an index into signs; -1 for none) as
// its decimal sign and every sign before it grouping; nullopt where the groups are not those of
// a grouped number or a sign follows the decimal sign.
std::optional<QString> plainDigits(const Number& number, qsizetype decimalAt) {
    const qsizetype groupSigns = decimalAt >= 0 ? decimalAt : number.signs.size();
    if (decimalAt >= 0 && decimalAt != number.signs.size() - 1)
        return std::nullopt;
    if (groupSigns > 0) {
        const QString& first = number.runs.front();
        if (first.isEmpty() || first.size() > 3 || first.front() == u'0')
            return std::nullopt;
        for (qsizetype g = 1; g <= groupSigns; ++g)
            if (number.runs[g].size() != 3)
                return std::nullopt;
    }
    QString out;
    for (qsizetype r = 0; r <= groupSigns; ++r)
        out += number.runs[r];
    if (decimalAt >= 0)
        out += QLatin1Char('.') + number.runs.back();
    return out;
}

QString rewritten(QStringView text, const Number& number, const QString& digits) {
    return text.left(number.start).toString() + digits + text.mid(number.end).toString();
}

// Whether `c` groups digits in a locale that groups with `group`: the apostrophe stands for
// U+2019 and the blank for the no-break spaces, as a person types them.
bool groupsLike(QChar c, QChar group) {
    if (isBlank(group))
        return isBlank(c);
    if (isApostrophe(group))
        return isApostrophe(c);
    return c == group;
}

} // namespace grouping
} // namespace

std::optional<QString> TypedValueText(const QString& typed, const QLocale& locale) {
    const std::optional<grouping::Number> number = grouping::scan(typed);
    if (!number)
        return typed;
    const QString& signs = number->signs;
    const qsizetype last = signs.size() - 1;
    if (signs.isEmpty())
        return typed;
    const QChar point = DecimalSign(locale);
    const QString groupText = locale.groupSeparator();
    const QChar group = groupText.size() == 1 ? groupText.front() : QChar();
    const auto groups = [&](QChar c) { return !group.isNull() && grouping::groupsLike(c, group); };
    std::optional<QString> digits;
    if (signs[last] == point && !groups(point)) {
        // The locale's decimal sign last; every sign before it must group.
        bool grouped = true;
        for (qsizetype k = 0; k < last; ++k)
            grouped = grouped && groups(signs[k]);
        if (grouped)
            digits = grouping::plainDigits(*number, last);
    } else {
        bool grouped = true;
        for (const QChar c : signs)
            grouped = grouped && groups(c);
        if (grouped)
            digits = grouping::plainDigits(*number, -1);
        // One "." or "," that cannot group here is the other decimal sign.
        if (!digits && signs.size() == 1 && grouping::isPoint(signs[0]))
            digits = grouping::plainDigits(*number, 0);
    }
    if (!digits)
        return std::nullopt;
    return grouping::rewritten(typed, *number, *digits);
}

std::optional<double> TypedNumberValue(const QString& typed, const QLocale& locale) {
    QString t = typed.trimmed();
    // A decimal sign that no digit follows ends the number ("5.").
    if (t.size() > 1 && grouping::isPoint(t.back()) && grouping::isDigit(t[t.size() - 2]))
        t.chop(1);
    const std::optional<grouping::Number> number = grouping::scan(t);
    if (!number || number->after != t.size())
        return std::nullopt;
    const std::optional<QString> stored = TypedValueText(t, locale);
    if (!stored)
        return std::nullopt;
    return ExactNumberValue(*stored);
}

std::optional<QString> UngroupedStoredText(const QString& stored) {
    const std::optional<grouping::Number> number = grouping::scan(stored);
    if (!number)
        return stored;
    const QString& signs = number->signs;
    if (signs.isEmpty() || (signs.size() == 1 && grouping::isPoint(signs[0])))
        return stored;
    const qsizetype last = signs.size() - 1;
    const QChar lastSign = signs[last];
    std::optional<QString> digits;
    if (grouping::isPoint(lastSign) && !QStringView(signs).left(last).contains(lastSign)) {
        digits = grouping::plainDigits(*number, last);
    } else {
        // Grouped by one kind of sign throughout, with no decimal sign.
        bool oneKind = true;
        for (const QChar c : signs)
            oneKind = oneKind && (c == signs[0] || (grouping::isBlank(c) && grouping::isBlank(signs[0])) ||
                                  (grouping::isApostrophe(c) && grouping::isApostrophe(signs[0])));
        if (oneKind)
            digits = grouping::plainDigits(*number, -1);
    }
    if (!digits)
        return std::nullopt;
    return grouping::rewritten(stored, *number, *digits);
}

} // namespace common::text
