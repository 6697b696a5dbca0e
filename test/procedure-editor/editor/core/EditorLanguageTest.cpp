// The editor's names and captions in a second language, English where the language gives
// none; and the field rules that change stored values.
#include "procedure-editor/editor/core/EditorLanguage.h"
#include "procedure-editor/editor/core/FieldRules.h"

#include "LabFixture.h"

#include <gtest/gtest.h>

using namespace stenrow;

namespace {

// Checks the lookups that turn language rows into type names and captions, and the plain functions
// that rewrite stored field text. The first and third tests write rows for a language called
// Deutsch through LabFixture and read them back from the database file it makes. The other two
// need no files, since the caption keys and the field rules depend only on their arguments. Each
// test builds its own data, so they can run in any order.
TEST(TypeNamesTest, FromTheLanguageRowWithEnglishForTheRest) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
    lab.makeLanguage("Deutsch", {{"SR Types", "Meter", QString::fromUtf8("Messgerät")},
                                 {"SR Types", "Wave3", "Rechteck"},
                                 {"SR Types", "Only If Completed", "Wenn fertig"}});
    const QString db = lab.languages() + "/Deutsch.mdb";
    const TypeNames german = TypeNames::load(db, "Deutsch");
    EXPECT_TRUE(german.translated());
    EXPECT_EQ(german[2], QString::fromUtf8("Messgerät"));
    EXPECT_EQ(german[57], "Rechteck");
    EXPECT_EQ(german[54], "Wenn fertig");
    // The fallback works name by name: types 1 and 14 have no row, so they keep their English text
    // although the language as a whole counts as translated.
    EXPECT_EQ(german[1], "Oscilloscope");
    EXPECT_EQ(german[14], "Bandwidth (50kHz Ref.)");
    // Numbers 0 and 59 lie just outside the named types, 58 being the last with a name here. They
    // must give an empty string, not a failure.
    EXPECT_EQ(german[0], "");
    EXPECT_EQ(german[59], "");

    // English, a missing database and a language without a row: the English names.
    for (const auto& [path, language] : std::vector<std::pair<QString, QString>>{
             {db, "English"}, {lab.languages() + "/Missing.mdb", "Deutsch"}, {db, "Klingon"}}) {
        const TypeNames names = TypeNames::load(path, language);
        EXPECT_FALSE(names.translated()) << language.toStdString();
        EXPECT_EQ(names[2], "Meter");
        EXPECT_EQ(names[31], "Power (Watts)");
        EXPECT_EQ(names[58], "Trapezoidal");
    }
    // The key is what a language row is matched on and can differ from the English name: type 31
    // reads "Power (Watts)" but is looked up as "Power1".
    EXPECT_EQ(TypeNames::key(31), "Power1");
    EXPECT_EQ(TypeNames::key(48), "Mains V Measure");
}

TEST(EditorCaptions, KeysFeedEveryControlTheyName) {
    std::map<QString, QString> keyOf;
    for (const EditorCaptionKey& k : editorCaptionKeys()) {
        // Without this check a repeated control name would pass unnoticed, because the assignment
        // below would replace the first key. Several controls may share one key, as TOLLAB and
        // Label26 do.
        EXPECT_FALSE(keyOf.count(k.objectName)) << "twice: " << k.objectName;
        keyOf[k.objectName] = k.key;
    }
    EXPECT_EQ(keyOf["TOLLAB"], "Accuracy");
    EXPECT_EQ(keyOf["Label26"], "Accuracy");
    EXPECT_EQ(keyOf["Label27"], "Link To");
    EXPECT_EQ(keyOf["Label28"], "Link To");
    EXPECT_EQ(keyOf["CWinBut"], "HideCommandWin");
    EXPECT_EQ(keyOf["INSERTBUT"], "Insert");
    // count is used here because the map's index operator would add an empty entry for a missing
    // name.
    EXPECT_FALSE(keyOf.count("IEEEREADOPT"));
}

TEST(CommandBoxesTest, TheStateIsAFlagWhateverTheCaptionReads) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok());
    lab.makeLanguage("Deutsch", {{"SRScreen 4", "HideCommandWin", "Befehlsfenster ausblenden"}});
    const auto texts =
        common::lang::LanguageTable::load(lab.languages() + "/Deutsch.mdb", "Deutsch", kEditorCaptionTable);
    ASSERT_TRUE(texts.loaded());
    CommandBoxes boxes;
    EXPECT_TRUE(boxes.shown());
    EXPECT_EQ(boxes.caption(texts), "Befehlsfenster ausblenden");
    EXPECT_EQ(boxes.panelHeight(), 660);
    // The first click hides them, in every language.
    EXPECT_FALSE(boxes.toggle());
    // The language has a row for hiding only, so this caption falls back to English. Code that
    // worked out the state by comparing captions would go wrong on such a mix.
    EXPECT_EQ(boxes.caption(texts), "Show Command Windows");
    EXPECT_EQ(boxes.panelHeight(), 420);
    EXPECT_TRUE(boxes.toggle());
    EXPECT_EQ(boxes.caption({}), "Hide Command Windows");
}

TEST(FieldRulesTest, StoredValuesTheHandlersChange) {
    struct FourWire {
        const char* text;
        bool on;
        const char* expected;
    };
    for (const FourWire& c :
         {FourWire{"100R", true, "100R4"}, FourWire{"100R4", false, "100R"}, FourWire{"R", true, "R"},
          FourWire{"100R4", true, "100R4"}, FourWire{"10V", true, "10V"}, FourWire{"R4", false, "R"}})
        EXPECT_EQ(fourWireText(c.text, c.on), QString(c.expected)) << c.text << c.on;

    // The flag sets the second character and the first is kept, so "YN" switched on gives "YY". A
    // missing or one-character value counts as "N" in first place: "Y" switched off gives "NN".
    EXPECT_EQ(dualUnitsField(QString("YN"), true), "YY");
    EXPECT_EQ(dualUnitsField(std::nullopt, true), "NY");
    EXPECT_EQ(dualUnitsField(QString("Y"), false), "NN");
    EXPECT_EQ(dualUnitsField(QString("YY"), false), "YN");

    EXPECT_EQ(commentWithEditMarker("Check fuse", true), "Check fuse <Q>");
    EXPECT_EQ(commentWithEditMarker("Check fuse <Q>", true), "Check fuse <Q>");
    EXPECT_EQ(commentWithEditMarker("Check fuse <Q>", false), "Check fuse");
    EXPECT_EQ(commentWithEditMarker("Check fuse", false), "Check fuse");
    // The marker with its blank takes four characters. A full 80-character comment therefore loses
    // its last four, leaving 76 and the marker, so the result is still 80 long.
    const QString full(80, QLatin1Char('x'));
    const QString marked = commentWithEditMarker(full, true);
    EXPECT_EQ(marked.size(), 80);
    EXPECT_TRUE(marked.endsWith("x <Q>"));

    // The same "3" gets a percent sign with "1" as first argument and none with " 3 ". An empty
    // value stays empty, without a lone percent sign.
    EXPECT_EQ(oscilloscopeAccuracyCell("1", "3"), "3%");
    EXPECT_EQ(oscilloscopeAccuracyCell(" 3 ", "3"), "3");
    EXPECT_EQ(oscilloscopeAccuracyCell("1", ""), "");
    EXPECT_EQ(fieldHelpLine("PreComText"),
              "Enter the 'Pre-Test' commands here (double click to toggle large / small  window)");
    EXPECT_EQ(fieldHelpLine("NoSuchBox"), "");
}

} // namespace
