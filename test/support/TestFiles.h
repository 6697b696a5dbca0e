#pragma once
// Raw file access for tests: writing fixtures byte for byte and reading back what the
// code under test wrote, without going through the file layer being tested.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// Writes the bytes, making missing parent folders; a failure fails the current test.
bool writeBytes(const QString& path, const QByteArray& bytes);
// The file's bytes, or `whenMissing` when it cannot be read.
QByteArray readBytes(const QString& path, const QByteArray& whenMissing = {});
// Every entry of a folder (hidden ones included), sorted by name.
QStringList entriesOf(const QString& folder);
// The text of a PDF as pdftotext lays it out; a failure fails the current test.
QString pdfText(const QString& file);
// Takes every byte left on the disk holding `folder` with one file "filler" made there; a file
// that cannot be made fails the current test.
void fillDisk(const QString& folder, qint64 left = 0);

} // namespace testsupport
