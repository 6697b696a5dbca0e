/*
 * Turns command text with its terminator markers into bytes for the wire and reply bytes back into
 * text, keeping no state between calls.
 */
#include "calibration-run/instruments/ports/Markers.h"

namespace runval {

namespace {
void replaceFirst(QString& text, const QString& marker, QChar replacement) {
    const qsizetype at = text.indexOf(marker);
    if (at >= 0)
        text.replace(at, marker.size(), QString(replacement));
}
} // namespace

QString expandMarkers(const QString& command) {
    QString text = command;
    replaceFirst(text, QStringLiteral(">LF"), QChar(10));
    replaceFirst(text, QStringLiteral(">CR"), QChar(13));
    replaceFirst(text, QStringLiteral(">ETB"), QChar(23));
    return text;
}

QByteArray toWire(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text)
        bytes.append(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?');
    return bytes;
}

QString fromWire(const QByteArray& bytes) {
    // Latin-1 gives each byte 0 to 255 the character of the same number, so toWire() restores
    // exactly these bytes.
    return QString::fromLatin1(bytes);
}

} // namespace runval
