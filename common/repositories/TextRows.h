#pragma once
// Rows of a few texts each, kept as UTF-8 one after another in one buffer: a list of many
// rows read from a file makes a few buffers instead of a string per field, and each row's
// texts are made only when they are asked for.

#include "common/repositories/Records.h"

#include <algorithm>
#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace common::repositories {

struct TextRows {
    explicit TextRows(size_t fieldCount) : fields(fieldCount) {}
    size_t fields;
    QByteArray utf8;
    std::vector<qsizetype> ends; // where each field ends in utf8, `fields` per row
    std::vector<quint8> nulls;   // per row, one bit per Null field (at most 8 fields)

    size_t size() const { return nulls.size(); }
    bool isNull(size_t row, size_t field) const { return (nulls[row] >> field) & 1U; }
    QByteArrayView bytes(size_t row, size_t field) const;
    // The field as the file's reader gives it: nullopt for Null, "" (not null) for empty.
    Text text(size_t row, size_t field) const;
    // The next field of the row being added (its bytes appended to utf8 first, none for
    // Null); the last field ends the row.
    void endField(bool present) {
        if (!present)
            pending_ |= static_cast<quint8>(1U << field_);
        ends.push_back(utf8.size());
        if (++field_ == fields) {
            nulls.push_back(pending_);
            field_ = 0;
            pending_ = 0;
        }
    }
    void add(const Text& value);
    // Room for a row of about `rowBytes` bytes of text before its fields are appended: the
    // buffer at least doubles whenever it grows, where a QByteArray appended to piece by
    // piece grows in small steps and copies itself each time. Call it once per row.
    void makeRoom(qsizetype rowBytes) {
        if (utf8.capacity() - utf8.size() < rowBytes)
            utf8.reserve(std::max(utf8.capacity() * 2, utf8.size() + rowBytes));
    }
    // Room for `rows` more rows of about `rowBytes` bytes each, when their count is known
    // or can be estimated before they are read.
    void reserveRows(size_t rows, qsizetype rowBytes);

private:
    size_t field_ = 0;
    quint8 pending_ = 0;
};

} // namespace common::repositories
