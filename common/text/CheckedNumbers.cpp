/*
 * Words the messages and numbered errors for stored numbers that cannot be used; wholeNumberError
 * builds on nonFiniteError and takes its place text from fieldPlace.
 */
#include "common/text/CheckedNumbers.h"

namespace common::text {

QString unusableNumberText(const QString& record, const QString& field, const QString& text) {
    return QStringLiteral("The field %1 of %2 holds \"%3\", which is not a number that can be used here.")
        .arg(field, record, text);
}

QString unusableNumberText(const QString& record, const QString& field, const QString& text,
                           WholeRange<long long> range) {
    return QStringLiteral("The field %1 of %2 holds \"%3\", which is not a whole number from %4 to %5.")
        .arg(field, record, text)
        .arg(range.lowest)
        .arg(range.highest);
}

NumberError nonFiniteError(double value) {
    return std::isnan(value) ? NumberError{13, QStringLiteral("Type mismatch")}
                             : NumberError{6, QStringLiteral("Overflow")};
}

QString fieldPlace(const QString& record, const QString& field, const QString& text) {
    return QStringLiteral("%1, field %2 = \"%3\"").arg(record, field, text);
}

// Call it only after the value has been refused, as it does not test the range itself. With range
// 0 to 8, -2 fits an int and gives "Out of range"; 1e30 fits none and gives "Overflow"; NaN gives
// "Type mismatch". Without a range, the last two are the only outcomes.
NumberError wholeNumberError(double value, const QString& place, std::optional<WholeRange<int>> range) {
    if (range && checkedInteger<int>(value))
        return {6,
                QStringLiteral("Out of range %1 to %2 in ").arg(range->lowest).arg(range->highest) + place};
    NumberError e = nonFiniteError(value);
    e.description += QStringLiteral(" in ") + place;
    return e;
}

} // namespace common::text
