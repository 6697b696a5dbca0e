#include "common/text/CheckedNumbers.h"

namespace common::text {

QString unusableNumberText(const QString& record, const QString& field, const QString& text) {
    return QStringLiteral("The field %1 of %2 holds \"%3\", which is not a number that can be used here.")
        .arg(field, record, text);
}

} // namespace common::text
