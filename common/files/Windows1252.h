#pragma once
// Windows-1252 one byte a character: a record's bytes as the text RecordFile::read gives, and
// the bytes of a printer or an instrument that takes that code page only. A text the
// laboratory stores goes through common/text/StoredText.h, which keeps every character.

#include <QByteArray>
#include <QString>

namespace common::files {

// Windows-1252. The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the control characters of the same value, so every byte round-trips.
QString fromWindows1252(const QByteArray& bytes);
// A character the code page lacks becomes '?': a caller whose reader takes no other form asks
// text::fitsWindows1252 first and refuses such a text.
QByteArray toWindows1252(const QString& text);

} // namespace common::files
