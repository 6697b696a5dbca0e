#pragma once
// Windows-1252, the encoding of the lab's stored text files and fixed-length records.

#include <QByteArray>
#include <QString>

namespace common::files {

// Windows-1252. The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the control characters of the same value, so every byte round-trips.
QString fromWindows1252(const QByteArray& bytes);
QByteArray toWindows1252(const QString& text); // unmappable characters become '?'

} // namespace common::files
