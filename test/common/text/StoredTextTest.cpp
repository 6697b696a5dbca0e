#include "common/text/StoredText.h"

#include <gtest/gtest.h>

namespace {

using common::text::fieldBytes;
using common::text::fieldText;
using common::text::keptInField;
using common::text::readText;
using common::text::shortenedByUtf8;
using common::text::storedBytes;
using common::text::storedLines;

// Names as laboratories in several countries type them.
const QStringList kNames = {
    QStringLiteral("Société Générale Łódź"),
    QStringLiteral("Ștefan cel Mare 3, Iași"),
    QStringLiteral("東京計測"),
    QStringLiteral("Ω µ °C €"),
    QStringLiteral("Łukasz Müller 𝔐"), // a character beyond the first plane
    QStringLiteral("Ã© is not é"),     // Windows-1252 whose bytes would make valid UTF-8
    QStringLiteral("Prüflabor – “Süd”"),
    QStringLiteral("plain ASCII"),
    QString(),
};

TEST(StoredTextTest, EveryTextReadsBackAsItWasStored) {
    for (const QString& name : kNames) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(readText(storedBytes(name)), name);
        EXPECT_EQ(readText(storedLines(name + QStringLiteral("\r\n") + name)),
                  name + QStringLiteral("\r\n") + name);
        const auto field = fieldBytes(name, 80);
        ASSERT_EQ(field.bytes.size(), 80);
        EXPECT_TRUE(field.whole(name));
        EXPECT_EQ(fieldText(QByteArray(5, ' ') + field.bytes + "xyz", 5, 80), name);
        EXPECT_FALSE(storedBytes(name).contains('?'));
    }
}

TEST(StoredTextTest, TextsOfTheCodePageKeepTheirBytesOthersAreUtf8) {
    EXPECT_EQ(storedBytes(QStringLiteral("Müller €")), QByteArray("M\xFCller \x80"));
    EXPECT_EQ(storedBytes(QStringLiteral("Łódź")), QStringLiteral("Łódź").toUtf8());
    EXPECT_EQ(storedBytes(QStringLiteral("Ã©")), QStringLiteral("Ã©").toUtf8());
    // A file read line by line: one line whose code-page bytes are valid UTF-8 makes it all UTF-8.
    EXPECT_EQ(storedLines(QStringLiteral("é\nÃ©")), QStringLiteral("é\nÃ©").toUtf8());
    EXPECT_EQ(storedLines(QStringLiteral("é\nü")), QByteArray("\xE9\n\xFC"));
}

TEST(StoredTextTest, ReadsUtf8WhereValidElseWindows1252) {
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"Gepr\xC3\xBC"
         "ft bei 23 \xC2\xB0"
         "C",
         QStringLiteral("Geprüft bei 23 °C")},
        {"\xEF\xBB\xBF"
         "Pr\xC3\xBC"
         "flabor",
         QStringLiteral("Prüflabor")}, // a byte order mark
        {"Gepr\xFC"
         "ft bei 23 \xB0"
         "C \x80",
         QStringLiteral("Geprüft bei 23 °C €")},
        {"\xC3\xBC and \xFC", QStringLiteral("Ã¼ and ü")}, // not UTF-8 as a whole
        {"\xC0\xAF", QStringLiteral("À¯")},                // an overlong form is no UTF-8
        {"\xED\xA0\x80", QStringLiteral("í\u00A0€")},      // nor a surrogate's
        {"\x81\x8D", QString(QChar(0x81)) + QChar(0x8D)},  // unassigned bytes kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(readText(c.bytes), c.text);
    }
}

TEST(StoredTextTest, AFieldTooShortKeepsWholeCharacters) {
    // Windows-1252: the Part's cut, one byte a character.
    auto field = fieldBytes(QStringLiteral("Société Générale"), 7);
    EXPECT_EQ(field.bytes, QByteArray("Soci\xE9t\xE9"));
    EXPECT_EQ(field.kept, 7);
    // UTF-8: never half a character, never a "?".
    field = fieldBytes(QStringLiteral("東京計測"), 8);
    EXPECT_EQ(field.bytes, QStringLiteral("東京").toUtf8() + "  ");
    EXPECT_EQ(field.kept, 2);
    EXPECT_FALSE(field.whole(QStringLiteral("東京計測")));
    EXPECT_EQ(fieldText(field.bytes, 0, 8), QStringLiteral("東京"));
    field = fieldBytes(QStringLiteral("a𝔐"), 4);
    EXPECT_EQ(field.bytes, QByteArray("a   "));
    EXPECT_EQ(field.kept, 1);
}

} // namespace

// A field shortened by its UTF-8 is told; one cut where Windows-1252 would cut it too is not.
TEST(StoredTextTest, AFieldShortenedByItsUtf8IsToldWhatItKeeps) {
    const struct {
        QString text;
        int width;
        bool shortened;
    } cases[] = {
        {QStringLiteral("Société Générale Łódź"), 40, false}, // 24 bytes: whole
        {QString(50, QLatin1Char('x')), 40, false},           // longer than the field in any form
        {QStringLiteral("東京計測"), 12, false},              // exactly its 12 bytes
        {QStringLiteral("東京計測"), 11, true},
        {QStringLiteral("Łódź") + QString(37, QLatin1Char('x')), 40, true}, // 41 characters, 44 bytes
        {QStringLiteral("a𝔐"), 4, true},
        {QString(), 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(shortenedByUtf8(c.text, c.width), c.shortened);
    }
    EXPECT_EQ(
        keptInField(QStringLiteral("東京計測試験0001"), 20),
        QStringLiteral("\"東京計測試験0001\" takes 22 bytes in UTF-8 (for 東京計測試験); its field of 20 "
                       "bytes keeps its first 8 characters, \"東京計測試験00\"."));
    // A typed "%1" stays as typed; a character beyond 16 bits counts once.
    EXPECT_EQ(
        keptInField(QStringLiteral("%1 𝔐𝔐"), 6),
        QStringLiteral("\"%1 𝔐𝔐\" takes 11 bytes in UTF-8 (for 𝔐); its field of 6 bytes keeps its first 3 "
                       "characters, \"%1 \"."));
    // Characters beyond 16 bits kept: each counts once, not as its two UTF-16 halves.
    EXPECT_EQ(keptInField(QStringLiteral("𝔐𝔐a𝔐"), 9),
              QStringLiteral("\"𝔐𝔐a𝔐\" takes 13 bytes in UTF-8 (for 𝔐); its field of 9 bytes keeps its first 3 "
                             "characters, \"𝔐𝔐a\"."));
}
