/*
 * Holds the less frequent work of TextRows: finding long lengths, making strings, and growing or
 * emptying the buffers. The inline methods of the header call in here when a length does not fit
 * its two-byte mark or the text needs more room.
 */
#include "common/repositories/TextRows.h"

#include <cstring>

namespace common::repositories {

// The binary search works because fields are only ever appended, which keeps the places ascending.
// `k` must be marked kLongField, since only such fields have an entry.
qsizetype TextRows::longFieldLength(size_t k) const {
    const auto found =
        std::lower_bound(longLengths_.begin(), longLengths_.end(), k,
                         [](const std::pair<size_t, qsizetype>& a, size_t b) { return a.first < b; });
    return found->second;
}

Text TextRows::text(size_t row, size_t field) const {
    if (isNull(row, field))
        return std::nullopt;
    const QByteArrayView value = bytes(row, field);
    // As Statement::text makes it from the file's bytes.
    return value.isEmpty() ? QStringLiteral("") : QString::fromUtf8(value);
}

void TextRows::reserveRows(size_t rows, qsizetype rowBytes) {
    starts_.reserve(starts_.size() + rows);
    lengths_.reserve(lengths_.size() + rows * fields);
    const qsizetype bytes = utf8.size() + static_cast<qsizetype>(rows) * rowBytes;
    // reserveRows never shrinks the text buffer.
    if (bytes > utf8.capacity())
        growText(bytes);
}

void TextRows::growText(qsizetype capacity) {
    if (static_cast<size_t>(capacity) < kLargeBuffer) {
        utf8.reserve(capacity);
        return;
    }
    // Growing in place would copy the text into ordinary pages before any advice.
    QByteArray grown;
    // The order matters: room first, then the advice, and the copy last.
    grown.reserve(capacity);
    adviseLargePages(grown.constData(), static_cast<size_t>(grown.capacity()));
    grown.resize(utf8.size());
    if (!utf8.isEmpty())
        std::memcpy(grown.data(), utf8.constData(), static_cast<size_t>(utf8.size()));
    utf8 = std::move(grown);
}

void TextRows::clear() {
    utf8.resize(0); // keeps its room, where QByteArray::clear frees it
    starts_.clear();
    lengths_.clear();
    longLengths_.clear();
    rows_ = 0;
    end_ = 0;
    // Also drops a row whose fields were only partly added.
    field_ = 0;
}

// A Null appends no bytes but still ends its field, so the row keeps its count of fields.
void TextRows::add(const Text& value) {
    if (value)
        utf8.append(value->toUtf8());
    endField(value.has_value());
}

} // namespace common::repositories
