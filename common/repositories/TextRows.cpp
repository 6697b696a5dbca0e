#include "common/repositories/TextRows.h"

#include <cstdint>
#include <sys/mman.h>

namespace common::repositories {

qsizetype TextRows::fieldLength(size_t k) const {
    if (lengths_[k] != kLongField)
        return lengths_[k];
    const auto found =
        std::lower_bound(longLengths_.begin(), longLengths_.end(), k,
                         [](const std::pair<size_t, qsizetype>& a, size_t b) { return a.first < b; });
    return found->second;
}

QByteArrayView TextRows::bytes(size_t row, size_t field) const {
    const size_t first = row * fields;
    qsizetype begin = starts_[row];
    for (size_t k = first; k < first + field; ++k)
        begin += fieldLength(k);
    return QByteArrayView(utf8.constData() + begin, fieldLength(first + field));
}

Text TextRows::text(size_t row, size_t field) const {
    if (isNull(row, field))
        return std::nullopt;
    const QByteArrayView value = bytes(row, field);
    // As Statement::text makes it from the file's bytes.
    return value.isEmpty() ? QStringLiteral("") : QString::fromUtf8(value);
}

void adviseHugePages(const void* data, size_t bytes) {
    constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    const auto from = reinterpret_cast<uintptr_t>(data);
    const uintptr_t begin = (from + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (from + bytes) & ~(kHugePage - 1);
    if (begin < end)
        static_cast<void>(madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE));
}

void TextRows::reserveText(qsizetype bytes) {
    if (utf8.capacity() >= bytes)
        return;
    utf8.reserve(bytes);
    adviseHugePages(utf8.constData(), static_cast<size_t>(utf8.capacity()));
}

void TextRows::reserveRows(size_t rows, qsizetype rowBytes) {
    reserveLarge(starts_, starts_.size() + rows);
    reserveLarge(lengths_, lengths_.size() + rows * fields);
    reserveLarge(nulls_, nulls_.size() + rows);
    reserveText(utf8.size() + static_cast<qsizetype>(rows) * rowBytes);
}

void TextRows::clear() {
    utf8.resize(0); // keeps its room, where QByteArray::clear frees it
    starts_.clear();
    lengths_.clear();
    longLengths_.clear();
    nulls_.clear();
    end_ = 0;
    field_ = 0;
    pending_ = 0;
}

void TextRows::add(const Text& value) {
    if (value)
        utf8.append(value->toUtf8());
    endField(value.has_value());
}

} // namespace common::repositories
