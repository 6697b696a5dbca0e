#pragma once
// Terminator markers of instrument command texts.

#include <QByteArray>
#include <QString>

namespace runval {

// Replaces the first ">LF" by LF, then the first ">CR" by CR, then the first ">ETB" by
// the character 23; later occurrences stay as they are. Returns the expanded text.
QString expandMarkers(const QString& command);

// Command text as the bytes that go on the wire (one byte per character; characters
// beyond Latin-1 become '?'), and reply bytes as text (lossless).
QByteArray toWire(const QString& text);
QString fromWire(const QByteArray& bytes);

} // namespace runval
