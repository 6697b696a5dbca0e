#pragma once
// Rows of a few texts each, kept as UTF-8 one after another in one buffer: a list of many
// rows read from a file makes a few buffers instead of a string per field, and each row's
// texts are made only when they are asked for.

#include "common/repositories/LargePages.h"
#include "common/repositories/Records.h"

#include <algorithm>
#include <QByteArray>
#include <QByteArrayView>
#include <utility>
#include <vector>

namespace common::repositories {

// Where each row of a buffer starts, in four bytes a row: the low `LowBits` bits of each start,
// and the rows from which the bits above them grow, none in a buffer under 4 GiB. (`LowBits` is
// smaller only where a test takes a buffer past a span.)
template <unsigned LowBits = 32> class RowStarts {
    static_assert(LowBits > 0 && LowBits <= 32);

public:
    void push(qsizetype at) {
        const quint64 high = static_cast<quint64>(at) >> LowBits;
        while (raised_.size() < high)
            raised_.push_back(low_.size());
        low_.push_back(static_cast<quint32>(static_cast<quint64>(at) & kLowMask));
    }
    qsizetype operator[](size_t row) const {
        quint64 high = 0;
        if (!raised_.empty()) {
            const auto past = std::upper_bound(raised_.begin(), raised_.end(), row);
            high = static_cast<quint64>(past - raised_.begin());
        }
        return static_cast<qsizetype>((high << LowBits) | low_[row]);
    }
    size_t size() const { return low_.size(); }
    void reserve(size_t rows) { low_.reserve(rows); }
    void clear() {
        low_.clear();
        raised_.clear();
    }
    // For fetching ahead: where row `row`'s start is kept.
    const quint32* place(size_t row) const { return low_.data() + row; }

private:
    static constexpr quint64 kLowMask = (quint64(1) << LowBits) - 1;
    std::vector<quint32, LargePageAllocator<quint32>> low_;
    std::vector<size_t> raised_; // [k]: the first row starting at (k + 1) << LowBits or beyond
};

struct TextRows {
    explicit TextRows(size_t fieldCount) : fields(fieldCount) {}
    size_t fields;
    QByteArray utf8;

    size_t size() const { return rows_; }
    bool isNull(size_t row, size_t field) const { return lengths_[row * fields + field] == kNullField; }
    QByteArrayView bytes(size_t row, size_t field) const {
        const size_t first = row * fields;
        qsizetype begin = starts_[row];
        for (size_t k = first; k < first + field; ++k)
            begin += fieldLength(k);
        return QByteArrayView(utf8.constData() + begin, fieldLength(first + field));
    }
    // bytes(row, 0), for readers that look rows up by their first field.
    QByteArrayView firstBytes(size_t row) const {
        return QByteArrayView(utf8.constData() + starts_[row], fieldLength(row * fields));
    }
    // The field as the file's reader gives it: nullopt for Null, "" (not null) for empty.
    Text text(size_t row, size_t field) const;
    // The next field of the row being added (its bytes appended to utf8 first, none for
    // Null); the last field ends the row.
    void endField(bool present) {
        if (field_ == 0)
            starts_.push(end_);
        lengths_.push_back(lengthMark(present ? utf8.size() - end_ : kNull, lengths_.size()));
        end_ = utf8.size();
        if (++field_ == fields) {
            ++rows_;
            field_ = 0;
        }
    }
    // A whole row at once, its fields' bytes appended to utf8 already: `lengths[k]` of field
    // k, and bit k of `nulls` for a Null field k. Between rows only (no field of a row added
    // one by one before it).
    void endRow(const qsizetype* lengths, quint32 nulls) {
        starts_.push(end_);
        // The row's lengths written in place, the vector grown once for all of them.
        const size_t at = lengths_.size();
        lengths_.resize(at + fields);
        for (size_t k = 0; k < fields; ++k)
            lengths_[at + k] = lengthMark(((nulls >> k) & 1U) ? kNull : lengths[k], at + k);
        end_ = utf8.size();
        ++rows_;
    }
    void add(const Text& value);
    // Room for a row of about `rowBytes` bytes of text before its fields are appended: the
    // buffer at least doubles whenever it grows, where a QByteArray appended to piece by
    // piece grows in small steps and copies itself each time. Call it once per row.
    void makeRoom(qsizetype rowBytes) {
        if (utf8.capacity() - utf8.size() < rowBytes)
            growText(std::max(utf8.capacity() * 2, utf8.size() + rowBytes));
    }
    // Room for `rows` more rows of about `rowBytes` bytes each, when their count is known
    // or can be estimated before they are read.
    void reserveRows(size_t rows, qsizetype rowBytes);
    // No rows, the buffers kept for the rows read next.
    void clear();

    // Fetching ahead, for a reader that visits rows out of order: first where the row is kept,
    // then (once that has arrived) the bytes of one of its fields.
    void prefetchRow(size_t row) const {
        __builtin_prefetch(starts_.place(row));
        __builtin_prefetch(lengths_.data() + row * fields);
    }
    void prefetchField(size_t row, size_t field) const {
        __builtin_prefetch((field == 0 ? firstBytes(row) : bytes(row, field)).data());
    }

private:
    // A row is found by where it starts in utf8 (four bytes) and its fields by their lengths,
    // two bytes each: a list of a million rows keeps a few bytes a row beside its texts. A Null field
    // is marked kNullField (no bytes); a field of kNullField bytes or more is marked
    // kLongField and its length kept apart.
    static constexpr quint16 kLongField = 0xFFFF;
    static constexpr quint16 kNullField = 0xFFFE;
    static constexpr qsizetype kNull = -1; // lengthMark's length of a Null field
    qsizetype fieldLength(size_t k) const {
        const quint16 length = lengths_[k];
        if (length < kNullField)
            return length;
        return length == kNullField ? 0 : longFieldLength(k);
    }
    // What lengths_ keeps at `place` for a field of `length` bytes (kNull: a Null field); a
    // long length is kept apart.
    quint16 lengthMark(qsizetype length, size_t place) {
        if (length >= 0 && length < kNullField)
            return static_cast<quint16>(length);
        if (length < 0)
            return kNullField;
        longLengths_.push_back({place, length});
        return kLongField;
    }
    qsizetype longFieldLength(size_t k) const;
    // utf8 moved to a buffer of `capacity` bytes; a large one is put on large pages before
    // the text is copied into it.
    void growText(qsizetype capacity);

    template <class T> using Rows = std::vector<T, LargePageAllocator<T>>;
    RowStarts<> starts_;                                    // per row
    Rows<quint16> lengths_;                                 // `fields` per row
    std::vector<std::pair<size_t, qsizetype>> longLengths_; // by their place in lengths_
    size_t rows_ = 0;                                       // rows ended
    qsizetype end_ = 0;                                     // where the last field ended
    size_t field_ = 0;
};

} // namespace common::repositories
