/*
 * Finds a record by its byte position in the whole file. Each read or write loads the file afresh,
 * and a write puts its record into the loaded bytes and replaces the file with the result. The
 * text versions only convert around the byte versions.
 */
#include "common/files/RecordFile.h"

#include "common/files/AtomicWrites.h"
#include "common/files/FileLayerInternals.h"
#include "common/files/FileNames.h"
#include "common/files/WholeFiles.h"
#include "common/files/Windows1252.h"

#include <QFileInfo>

namespace common::files {

namespace {

using detail::entryExists;
using detail::setError;

} // namespace

RecordFile::RecordFile(QString path, int recordLength)
    : path_(std::move(path)), length_(recordLength < 1 ? 1 : recordLength) {}

QString RecordFile::read(int n) const {
    return fromWindows1252(readBytes(n));
}

QByteArray RecordFile::readBytes(int n) const {
    QByteArray blanks(length_, ' ');
    if (n < 1)
        return blanks;
    const auto data = readAll(path_);
    // Widened before multiplying, so a large n cannot overflow int; with length 128, record 3
    // starts at byte 256.
    const qint64 offset = static_cast<qint64>(n - 1) * length_;
    if (!data || offset >= data->size())
        return blanks;
    QByteArray record = data->mid(offset, length_);
    if (record.size() < length_)
        record.append(length_ - record.size(), ' ');
    return record;
}

bool RecordFile::write(const QString& text, int n, QString* error) {
    return writeBytes(toWindows1252(text), n, error);
}

bool RecordFile::writeBytes(const QByteArray& bytes, int n, QString* error) {
    // Checked before the file is touched, so a mistaken n cannot make the padding below grow the
    // data past this size.
    constexpr qint64 kMaxSize = qint64(1) << 30;
    if (n < 1 || static_cast<qint64>(n) * length_ > kMaxSize) {
        setError(error, QStringLiteral("Record %1 is out of range for \"%2\"").arg(n).arg(path_));
        return false;
    }
    const QString target = resolvePathForWrite(path_);
    QByteArray data;
    if (entryExists(target)) {
        const auto existing = readAll(target);
        if (!existing) {
            // Never replace a file that could not be read: its other records would be lost.
            setError(error, QStringLiteral("Could not read \"%1\"").arg(target));
            return false;
        }
        data = *existing;
    }
    const qint64 offset = static_cast<qint64>(n - 1) * length_;
    // Fills the gap up to the end of record n: with length 10 and 5 bytes on disk, writing record
    // 3 grows the data to 30 bytes.
    if (data.size() < offset + length_)
        data.append(offset + length_ - data.size(), ' ');
    // Exactly length_ bytes go in, so the replacement shifts no later record.
    QByteArray record = bytes.left(length_);
    if (record.size() < length_)
        record.append(length_ - record.size(), ' ');
    data.replace(offset, length_, record);
    return writeAtomically(target, data, error);
}

int RecordFile::recordCount() const {
    const auto found = resolvePath(path_);
    if (!found)
        return 0;
    const qint64 size = QFileInfo(*found).size();
    // Rounds up: 25 bytes at length 10 give 34 / 10 = 3 records.
    return static_cast<int>((size + length_ - 1) / length_);
}
} // namespace common::files
