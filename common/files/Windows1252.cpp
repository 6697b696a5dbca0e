/*
 * Converts between text and Windows-1252 bytes, leaving the code page itself to common/text.
 */
#include "common/files/Windows1252.h"

#include "common/text/StoredText.h"

namespace common::files {

QString fromWindows1252(const QByteArray& bytes) {
    return text::fromWindows1252(bytes);
}

QByteArray toWindows1252(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one '?' for the pair
        // For a pair, `c` is still the high half, so the skipped low half adds no second byte.
        bytes += text::windows1252Byte(c.unicode()).value_or('?');
    }
    return bytes;
}
} // namespace common::files
