/*
 * Turns text into stored bytes and back, for whole texts, lines of a file and fixed-width record
 * fields. Reading tries UTF-8 first and falls back to Windows-1252. Writing goes the other way: it
 * tries Windows-1252, checks those bytes against the reading rule, and uses UTF-8 if they would
 * come back as something else. The two sides depend on each other, so a change to the reading
 * order must be matched in the check the writers share. The field functions add cutting and
 * padding by bytes, and the messages are worked out from the same cut.
 */
#include "common/text/StoredText.h"

#include <algorithm>
#include <array>
#include <QStringDecoder>

namespace common::text {

namespace {

// The characters of the bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 bytes of `text`; nullopt when a character has none.
std::optional<QByteArray> windows1252Bytes(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    // Goes by UTF-16 unit; a surrogate half has no byte in the table, so a character outside the
    // BMP ends in nullopt.
    for (const QChar c : text) {
        const auto b = windows1252Byte(c.unicode());
        if (!b)
            return std::nullopt;
        bytes += *b;
    }
    return bytes;
}

std::optional<QString> validUtf8(const QByteArray& bytes) {
    // Stateless: a sequence cut short at the end is an error, not one waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isAscii(const QByteArray& bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Windows-1252 bytes that also make valid UTF-8 ("Ã©") would read back as other text.
bool readsBackAsWindows1252(const QByteArray& bytes) {
    // "é" alone is the byte E9, which is cut short as UTF-8, so it passes and keeps its single
    // byte.
    return isAscii(bytes) || !validUtf8(bytes);
}

// How many bytes of `utf8` make whole characters within `width`.
qsizetype wholeCharactersWithin(const QByteArray& utf8, qsizetype width) {
    if (utf8.size() <= width)
        return utf8.size();
    // utf8[end] is the first byte left out. For "aé" (61 C3 A9) and width 2 it is A9, so end steps
    // back to 1 and only "a" stays. The width must not be negative.
    qsizetype end = width;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end; // utf8[end] continues the character before it
    return end;
}

} // namespace

std::optional<char> windows1252Byte(char16_t c) {
    // U+0080 to U+009F go on to the table, where only the five unassigned values are found; U+0080
    // itself gets nullopt, since byte 0x80 is the euro sign.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighTable.size(); ++i)
        if (kHighTable[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

QString fromWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char ch : bytes) {
        // A plain char may be signed, so bytes from 0x80 up would compare as negative without
        // this.
        const auto b = static_cast<unsigned char>(ch);
        text += QChar(b >= 0x80 && b < 0xA0 ? kHighTable[b - 0x80] : static_cast<char16_t>(b));
    }
    return text;
}

bool fitsWindows1252(const QString& text) {
    for (const QChar c : text)
        if (!windows1252Byte(c.unicode()))
            return false;
    return true;
}

QString outsideWindows1252(const QString& text) {
    QString outside;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one character, so that the result never lists half of one.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        i += pair ? 1 : 0;
        if (!fitsWindows1252(character) && !outside.contains(character))
            outside += character;
    }
    return outside;
}

QString readText(const QByteArray& bytes) {
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    // UTF-8 has to be tried first: any bytes decode as Windows-1252, so the other order would
    // never get to it.
    if (auto text = validUtf8(bytes))
        return *std::move(text);
    return fromWindows1252(bytes);
}

QByteArray storedBytes(const QString& text) {
    if (auto bytes = windows1252Bytes(text); bytes && readsBackAsWindows1252(*bytes))
        return *bytes;
    return text.toUtf8();
}

QByteArray storedLines(const QString& text) {
    if (auto bytes = windows1252Bytes(text)) {
        // Each line is judged alone because it is read alone. "é" and "Ã©" on two lines are
        // invalid UTF-8 together, yet the second line by itself would read as "é", so the whole
        // text goes to UTF-8.
        const QList<QByteArray> lines = bytes->split('\n');
        if (std::all_of(lines.begin(), lines.end(), readsBackAsWindows1252))
            return *bytes;
    }
    return text.toUtf8();
}

QString utf8Prefix(const QString& text, qsizetype bytes) {
    const QByteArray utf8 = text.toUtf8();
    return QString::fromUtf8(utf8.left(wholeCharactersWithin(utf8, std::max<qsizetype>(bytes, 0))));
}

FieldBytes fieldBytes(const QString& text, int width) {
    width = std::max(width, 0);
    FieldBytes field;
    // One byte per character in Windows-1252, so the cut is by characters, and only the part that
    // fits decides the encoding.
    const QStringView cut = QStringView(text).left(width);
    if (auto bytes = windows1252Bytes(cut); bytes && readsBackAsWindows1252(*bytes)) {
        field.bytes = *bytes;
        field.kept = cut.size();
    } else {
        // Encodes the whole text, as the cut above may have split a surrogate pair. "日本語" in 7
        // bytes keeps 6 bytes, 2 characters and one blank.
        const QByteArray utf8 = text.toUtf8();
        field.bytes = utf8.left(wholeCharactersWithin(utf8, width));
        field.kept = QString::fromUtf8(field.bytes).size();
    }
    field.bytes = field.bytes.leftJustified(width, ' ');
    return field;
}

bool fitsField(const QString& text, int width) {
    return fieldBytes(text, width).whole(text);
}

QString tooLongForField(const QString& text, int width) {
    const QString outside = outsideWindows1252(text);
    if (outside.isEmpty())
        return QStringLiteral("\"%1\" is longer than %2 characters.").arg(text).arg(width);
    return QStringLiteral("\"%1\" is longer than its %2 places: for its characters outside "
                          "Windows-1252 (%3) it is stored in UTF-8, where it takes %4.")
        .arg(text)
        .arg(width)
        .arg(outside)
        .arg(text.toUtf8().size());
}

bool shortenedByUtf8(const QString& text, int width) {
    // A plain text of 30 characters in a field of 20 keeps 20 of 20 and gives false: being too
    // long is not enough.
    return fieldBytes(text, width).kept < std::min<qsizetype>(text.size(), std::max(width, 0));
}

QString keptInField(const QString& text, int width) {
    // kept counts UTF-16 units, as left() does; the message counts code points, so a surrogate
    // pair is one character there.
    const QString kept = text.left(fieldBytes(text, width).kept);
    // One pass over the pattern, so that a "%1" typed in the text stays as typed.
    return QStringLiteral("\"%1\" takes %2 bytes in UTF-8 (for %3); its field of %4 bytes keeps its first %5 "
                          "characters, \"%6\".")
        .arg(text, QString::number(text.toUtf8().size()), outsideWindows1252(text), QString::number(width),
             QString::number(kept.toUcs4().size()), kept);
}

QString fieldText(const QByteArray& record, int at, int width) {
    QByteArray bytes = record.mid(at, width);
    qsizetype n = bytes.size();
    // Blanks and NULs are never part of a longer UTF-8 sequence, so they can be cut before
    // decoding. Blanks that ended the original text are lost with the padding.
    while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0'))
        --n;
    bytes.truncate(n);
    return readText(bytes);
}

} // namespace common::text
