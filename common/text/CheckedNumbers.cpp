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

} // namespace common::text
