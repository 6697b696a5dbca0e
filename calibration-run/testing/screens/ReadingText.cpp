#include "calibration-run/testing/screens/ReadingText.h"

#include "common/text/EngValue.h"

#include <cmath>
#include <QRegularExpression>

namespace runval {

namespace text = common::text;

namespace {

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
    if (!named.hasMatch())
        return readingText;
    return named.captured(1) == QLatin1String("-") ? QStringLiteral("-1.0E20") : QStringLiteral("1.0E20");
}

double ValueOfText(const QString& valueText) {
    return text::LeadingNumberValue(text::EngValueText(valueText));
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

QString WholePerCentText(double perCent, WholeRounding rounding) {
    if (!(std::fabs(perCent) < kLargestWholePerCent))
        return perCent < 0 ? QStringLiteral("<-999") : QStringLiteral(">999");
    const double whole = rounding == WholeRounding::Down ? std::floor(perCent) : std::trunc(perCent);
    return QString::number(static_cast<long long>(whole));
}

} // namespace runval
