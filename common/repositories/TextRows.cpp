#include "common/repositories/TextRows.h"

namespace common::repositories {

QByteArrayView TextRows::bytes(size_t row, size_t field) const {
    const size_t k = row * fields + field;
    const qsizetype begin = k == 0 ? 0 : ends[k - 1];
    return QByteArrayView(utf8.constData() + begin, ends[k] - begin);
}

Text TextRows::text(size_t row, size_t field) const {
    if (isNull(row, field))
        return std::nullopt;
    const QByteArrayView value = bytes(row, field);
    // As Statement::text makes it from the file's bytes.
    return value.isEmpty() ? QStringLiteral("") : QString::fromUtf8(value);
}

void TextRows::reserveRows(size_t rows, qsizetype rowBytes) {
    ends.reserve(ends.size() + rows * fields);
    nulls.reserve(nulls.size() + rows);
    utf8.reserve(utf8.size() + static_cast<qsizetype>(rows) * rowBytes);
}

void TextRows::add(const Text& value) {
    if (value)
        utf8.append(value->toUtf8());
    endField(value.has_value());
}

} // namespace common::repositories
