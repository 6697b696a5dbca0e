// The mode words: one word per mode, read back to the same mode.
#include "procedure-editor/library/core/ModeWords.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>
#include <QSet>

using stenrow::Mode;

TEST(ModeWords, EachModeHasItsOwnWordAndReadsBack) {
    QSet<QString> words;
    // The cast needs the modes to be numbered from 0 without gaps up to kModeCount.
    for (int i = 0; i < stenrow::kModeCount; ++i) {
        const auto mode = static_cast<Mode>(i);
        const QString word = stenrow::modeWord(mode);
        // The word is looked up before it is inserted, so a word shared by two modes fails at the
        // second of them.
        EXPECT_FALSE(words.contains(word)) << word.toStdString();
        words.insert(word);
        EXPECT_EQ(stenrow::modeFromWord(word), mode) << word.toStdString();
        // Blanks around a word are ignored when it is read back.
        EXPECT_EQ(stenrow::modeFromWord(QStringLiteral(" ") + word + QStringLiteral(" ")), mode);
    }
    EXPECT_EQ(stenrow::modeWord(Mode::Create), "CREATE");
    EXPECT_EQ(stenrow::modeWord(Mode::WebLoad), "WEBLOAD");
    EXPECT_EQ(stenrow::modeWord(Mode::HarnConv), "HARNCONV");
    EXPECT_EQ(stenrow::modeWord(Mode::None), "");
    // Words are matched exactly.
    EXPECT_EQ(stenrow::modeFromWord("edit"), std::nullopt);
    // A longer word that merely begins with a mode's word is no match.
    EXPECT_EQ(stenrow::modeFromWord("EDITS"), std::nullopt);
}
