#pragma once
// One record of a fixed-length record file, read as its bytes, whose fields are texts at fixed
// byte places. A field holds its text as common/text/StoredText.h stores it: Windows-1252
// where that code page holds every character (the bytes such a file always held), otherwise
// UTF-8 cut to whole characters; so that a name in any language keeps its characters and no
// field's bytes move, whatever another field holds.

#include "common/text/StoredText.h"

#include <QByteArray>
#include <QString>

namespace common::files {

class RecordFile;

class RecordFields {
public:
    // Record `n` of `file` (blanks where the file is missing or shorter).
    explicit RecordFields(const RecordFile& file, int n = 1);

    // The text of the field of `width` bytes starting at byte `first` (1-based), blanks and
    // NULs at its end cut off.
    QString text(int first, int width) const;
    // The field's bytes as stored.
    QByteArray bytes(int first, int width) const;
    // Puts `value` into the field, blank-padded; says how much of it the field holds.
    text::FieldBytes set(int first, int width, const QString& value);
    const QByteArray& record() const { return record_; }

    // Writes the record as record `n` of `file` (atomically, as RecordFile::write does).
    bool write(RecordFile& file, int n = 1, QString* error = nullptr) const;

private:
    QByteArray record_;
};

} // namespace common::files
