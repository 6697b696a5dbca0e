#include "calibration-run/testing/screens/ReadingText.h"

#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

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

// Whether a number text is negative: its sign is a minus ("-", U+2212 or the full-width one).
bool negative(const QString& text) {
    return !text.isEmpty() && (text[0] == u'-' || text[0] == QChar(0x2212) || text[0] == QChar(0xFF0D));
}

// The number of a reading text, one past any double the largest of its sign; 0 for a text that
// holds none or cannot be read whole.
double readingNumber(const QString& readingText) {
    return text::ReadStoredNumber(readingText).largestOrValue();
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
    // A number past the largest double (an exponent of 400, ten thousand digits) names a value
    // beyond any number too.
    const text::NumberReading read = text::ReadStoredNumber(readingText);
    if (read.why == text::NumberReading::Why::TooLarge)
        return negative(read.text) ? kNegativeOverload : kOverload;
    return readingText;
}

bool IsReading(const QString& readingText) {
    return text::ReadStoredNumber(readingText).whole();
}

std::optional<QString> TypedReadingText(const QString& typed, const QLocale& locale) {
    const text::NumberReading read =
        text::ReadTypedNumber(typed, text::AfterNumber::Unit, locale, text::LoneSign::Decimal);
    if (read.whole())
        return read.stored();
    if (read.kind == text::NumberReading::Kind::None) {
        // A meter's word for a value beyond any number.
        const QString overload = ReadingNumberText(read.text);
        if (overload != read.text)
            return overload;
    }
    return std::nullopt;
}

double ValueOfText(const QString& valueText) {
    return text::StoredValueOf(valueText);
}

double ReadingValueOfText(const QString& readingText) {
    // The value texts give 0 for a number above 1e38; its own number is the overload.
    const double number = readingNumber(readingText);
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
    const double value = readingNumber(numberText);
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
