#include "calibration-run/testing/screens/ReadingText.h"

#include "common/text/EngValue.h"

#include <cmath>
#include <limits>
#include <QRegularExpression>

namespace runval {

namespace text = common::text;

namespace {

const QString kOverload = QStringLiteral("1.0E20");
const QString kNegativeOverload = QStringLiteral("-1.0E20");

bool overloadSize(double value) {
    return !(std::fabs(value) < kOverloadReading);
}

// The scientific form of a general number in the system's decimal sign ("9.9E+37").
QString largeValueText(double value) {
    return text::FormatNumber(value, QStringLiteral("General Number"));
}

} // namespace

QString ReadingNumberText(const QString& readingText) {
    static const QRegularExpression word(
        QStringLiteral("^\\s*([+-]?)\\s*(?:inf(?:inity)?|nan|1\\.#(?:inf|ind|qnan|snan))(?![a-z])"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch named = word.match(readingText);
    if (named.hasMatch())
        return named.captured(1) == QLatin1String("-") ? kNegativeOverload : kOverload;
    // A number past the largest double (an exponent of 400, ten thousand digits) is read as
    // that largest double, a value nobody wrote: it names a value beyond any number too.
    const double number = text::ValComma(readingText);
    if (std::fabs(number) == std::numeric_limits<double>::max())
        return number < 0 ? kNegativeOverload : kOverload;
    return readingText;
}

QString TypedReadingText(const QString& typed, const QLocale& locale) {
    return ReadingNumberText(text::UngroupedNumberText(typed.trimmed(), locale));
}

bool ReadsWhole(const QString& readingText) {
    const QString& t = readingText;
    const qsizetype n = t.size();
    const auto digitAt = [&](qsizetype at) { return at < n && t[at] >= u'0' && t[at] <= u'9'; };
    const auto digits = [&](qsizetype& at) {
        while (digitAt(at))
            ++at;
    };
    qsizetype i = 0;
    while (i < n && t[i].isSpace())
        ++i;
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    digits(i);
    if (i < n && (t[i] == u'.' || t[i] == u',') && digitAt(i + 1)) {
        ++i;
        digits(i);
    }
    if (i < n && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
        qsizetype e = i + 1;
        if (e < n && (t[e] == u'+' || t[e] == u'-'))
            ++e;
        if (digitAt(e)) {
            i = e;
            digits(i);
        }
    }
    // What follows the number: a unit, or nothing. A sign (a decimal or group sign, an
    // apostrophe) or blanks before more digits would leave a part of the number unread.
    if (i < n && (t[i] == u'.' || t[i] == u',' || t[i] == u'\'' || t[i] == QChar(0x2019)))
        return !digitAt(i + 1);
    qsizetype after = i;
    while (after < n && t[after].isSpace())
        ++after;
    return after == i || !digitAt(after);
}

double ValueOfText(const QString& valueText) {
    return text::EngValueOf(valueText);
}

double ReadingValueOfText(const QString& readingText) {
    // The value texts give 0 for a number above 1e38; its own number is the overload.
    const double number = text::ValComma(readingText);
    if (std::fabs(number) > 1e38)
        return number;
    return ValueOfText(readingText);
}

QString PatternText(double value, const QString& pattern) {
    if (overloadSize(value))
        return largeValueText(value);
    QString t = QString::number(value, 'g', 15);
    return text::FormatLocal(t, pattern).trimmed();
}

QString PatternTextOf(const QString& numberText, const QString& pattern) {
    const double value = text::ValComma(numberText.trimmed());
    if (overloadSize(value))
        return largeValueText(value);
    return text::FormatLocal(numberText, pattern, QLocale()).trimmed();
}

QString WholePerCentText(double perCent) {
    if (!(std::fabs(perCent) < kLargestWholePerCent))
        return QStringLiteral(">999");
    return QString::number(static_cast<long long>(std::trunc(perCent)));
}

QString PerCentOfSpecText(double perSpec) {
    const double m = std::fabs(perSpec);
    if (!(m <= 999))
        return QStringLiteral(">999");
    return QString::number(static_cast<long long>(std::nearbyint(m)));
}

QString RefusedReadingTitle() {
    return QStringLiteral("Reading Not Accepted");
}

QString RefusedReadingText(const QString& entryText) {
    return QStringLiteral("\"") + entryText.trimmed() +
           QStringLiteral("\" is not a reading: enter the number displayed on the instrument.");
}

} // namespace runval
