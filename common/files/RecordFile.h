#pragma once
// Fixed-length record files: blank padded, each write atomic; a record read and written as text
// one byte a character (Windows-1252), or as bytes whose fields RecordFields reads.

#include <QByteArray>
#include <QString>

namespace common::files {

class RecordFile {
public:
    // A record length below 1 is taken as 1.
    RecordFile(QString path, int recordLength);
    const QString& path() const { return path_; }
    int recordLength() const { return length_; }

    // Record n (1-based) as text, exactly recordLength characters; a record past the end,
    // or a missing file, reads as blanks; a record cut short by the end of the file keeps
    // its bytes and is padded with blanks. NUL bytes are kept. The file is found without
    // regard to case and never created.
    QString read(int n = 1) const;
    // Writes record n (n >= 1): the text cut or blank-padded to the record length; records
    // before it that do not exist yet are written as blanks. Atomic.
    bool write(const QString& text, int n = 1, QString* error = nullptr);
    // The same with the record's bytes, for a record whose fields are texts of their own
    // (RecordFields.h: a field may hold UTF-8).
    QByteArray readBytes(int n = 1) const;
    bool writeBytes(const QByteArray& record, int n = 1, QString* error = nullptr);
    // Number of records, a final short record counted; 0 for a missing file.
    int recordCount() const;

private:
    QString path_;
    int length_;
};

} // namespace common::files
