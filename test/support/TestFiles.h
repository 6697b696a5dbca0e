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
// Makes a file or folder immutable (`on`) or changeable again, as chattr +i does: nobody, the
// superuser included, may then change it or, for a folder, make or remove a file in it. False
// where the file system keeps no such mark (or this user may not set it).
bool setImmutable(const QString& path, bool on);

} // namespace testsupport
