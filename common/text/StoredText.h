#pragma once
// The bytes of the programs' text files and record fields.
//
// Files the programs wrote before they took every language, and files a user edits in a text
// editor, hold Windows-1252 or UTF-8. One reading serves them all: UTF-8 where the bytes are
// valid UTF-8, Windows-1252 otherwise. A text is written in Windows-1252 where that code page
// holds every character of it (so that a file of such texts stays byte for byte what it was),
// otherwise in UTF-8; either way the reading gives back the text, never a "?" in place of a
// character.

#include <optional>
#include <QByteArray>
#include <QString>

namespace common::text {

// Windows-1252. The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the control characters of the same value, so every byte round-trips.
QString fromWindows1252(const QByteArray& bytes);
// A character's byte in Windows-1252; nullopt for one the code page lacks.
std::optional<char> windows1252Byte(char16_t c);
// Whether every character of `text` has a byte in Windows-1252.
bool fitsWindows1252(const QString& text);
// The characters of `text` that Windows-1252 lacks, each once, in their order ("Łź" for
// "Łódź").
QString outsideWindows1252(const QString& text);

// The one reading of a stored or edited text: UTF-8 where the bytes are valid UTF-8 (a byte
// order mark at the start dropped), Windows-1252 otherwise.
QString readText(const QByteArray& bytes);
// The bytes a text is stored as: Windows-1252 where every character has a byte there and
// readText gives the text back from them, otherwise UTF-8. readText(storedBytes(t)) == t.
QByteArray storedBytes(const QString& text);
// The same for a file whose lines are each read by readText: Windows-1252 where every line
// reads back from it, otherwise UTF-8 throughout.
QByteArray storedLines(const QString& text);

// The longest start of `text` whose UTF-8 takes at most `bytes` bytes, in whole characters.
QString utf8Prefix(const QString& text, qsizetype bytes);

// A field of `width` bytes in a record (a text padded with blanks): the text stored as
// storedBytes stores it, cut to whole characters when it is longer than the field.
struct FieldBytes {
    QByteArray bytes; // exactly `width` bytes, blank-padded
    qsizetype kept;   // how many characters (UTF-16 units) of the text it holds
    bool whole(const QString& text) const { return kept == text.size(); }
};
FieldBytes fieldBytes(const QString& text, int width);
// Whether the field holds the text whole, and what a refusal of one it does not says:
// "\"Lodz Kalibracja!\" is longer than 15 characters.", or for a text stored in UTF-8
// "\"Română 東京\" is longer than its 15 places: for its characters outside Windows-1252
// (ă東京) it is stored in UTF-8, where it takes 17."
bool fitsField(const QString& text, int width);
QString tooLongForField(const QString& text, int width);
// Whether the field keeps fewer characters of `text` than a field of `width` Windows-1252
// characters would: the text is stored in UTF-8, where its characters outside that code page
// take more than one byte each.
bool shortenedByUtf8(const QString& text, int width);
// What such a field keeps, for a warning before it is stored: "\"東京計測株式会社\" takes 24
// bytes in UTF-8 (for 東京計測株式会社); its field of 20 bytes keeps its first 6 characters,
// \"東京計測株式\"."
QString keptInField(const QString& text, int width);
// The text of the field of `width` bytes at `at` (0-based) of `record`, read as readText
// reads, blanks and NULs at its end cut off.
QString fieldText(const QByteArray& record, int at, int width);

} // namespace common::text
