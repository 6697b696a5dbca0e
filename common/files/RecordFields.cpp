/*
 * Edits a copy of one record: the constructor reads it, set() changes only the copy, and nothing
 * reaches the file until write() stores it.
 */
#include "common/files/RecordFields.h"

#include "common/files/RecordFile.h"

namespace common::files {

RecordFields::RecordFields(const RecordFile& file, int n) : record_(file.readBytes(n)) {}

QString RecordFields::text(int first, int width) const {
    return text::fieldText(record_, first - 1, width);
}

QByteArray RecordFields::bytes(int first, int width) const {
    return record_.mid(first - 1, width);
}

text::FieldBytes RecordFields::set(int first, int width, const QString& value) {
    text::FieldBytes field = text::fieldBytes(value, width);
    // A field past the end first grows the record with blanks: first 21 and width 10 need 30
    // bytes.
    if (record_.size() < first - 1 + width)
        record_ = record_.leftJustified(first - 1 + width, ' ');
    record_.replace(first - 1, width, field.bytes);
    return field;
}

bool RecordFields::write(RecordFile& file, int n, QString* error) const {
    return file.writeBytes(record_, n, error);
}

} // namespace common::files
