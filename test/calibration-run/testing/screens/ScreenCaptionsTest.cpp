// The test and prompt screens' captions in the laboratory's language: the row of the screen's
// table for the language (the name bound, whatever it holds), English for every word the row
// does not give and for a language without a row or a database.
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "common/files/FileLayer.h"

#include "LabFixture.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using runval::ScreenCaptions;
namespace tables = runval::screen_tables;

// Each test points the run at a language and a database file, sets the test's section and flags,
// then builds a ScreenCaptions on that run and compares whole strings, so every blank and dash
// counts. The constructor writes the French and O'Brien words once per test. The run sees later
// changes to the setup and program it was built from, which is why the helpers can switch language
// between checks.
class ScreenCaptionsTest : public ::testing::Test {
protected:
    ScreenCaptionsTest() : lab(testsupport::LabFixture::Options{false, false}) {
        // Words are kept by screen table as well as by English text: "4-Wire Mode" stands twice
        // with different French, so a lookup in the wrong table shows as "Mode 4 fils" where "4
        // fils" is expected.
        const std::vector<testsupport::LabFixture::Caption> french{
            {tables::kGenForm, "Signal Source Calibration", "Etalonnage de source"},
            {tables::kGenForm, "As Found", "Tel que recu"},
            {tables::kGenForm, "After Adjustment", "Apres reglage"},
            {tables::kGenForm, "Procedure", "Procedure no"},
            {tables::kGenForm, "test", "Essai"},
            {tables::kGenForm, "4-Wire Mode", "Mode 4 fils"},
            {tables::kTextPrompt, "Test Number", "Essai numero"},
            {tables::kTextPrompt, "Nominal Value", "Valeur nominale"},
            {tables::kTextPrompt, "4-Wire Mode", "4 fils"},
            {tables::kTextPrompt, "turn coil in use", "spires"},
            {tables::kPicturePrompt, "Before Test Picture Screen", "Image avant l'essai"},
        };
        lab.makeLanguage("French", french);
        // A language whose name would break a query pasted together.
        lab.makeLanguage("O'Brien", {{tables::kGenForm, "test", "Test O'Brien"}});
        // The trailing blank is deliberate: the expected captions end in "PROC2" or go on with a
        // single blank before "[Non-Printing]", so the name has to be trimmed.
        setup.ProcName = "PROC2 ";
        run.TestNumber = 4;
        // The results are set up before any test runs because setNonPrinting writes to row 4, the
        // row of the TestNumber above.
        run.RunResults.reset(5);
        run.CurrentTest.Title = "Output";
        run.CurrentTest.NominalText = "10V";
    }
    // Language and file are given apart so that they can disagree: "Spanish" with French.mdb finds
    // a database without its row, and German.mdb is a file the constructor never makes.
    void setLanguage(const QString& name, const QString& file) {
        program.Paths.LanguageName = name;
        program.Paths.LanguageDatabasePath = common::files::join(lab.languages(), file);
    }
    // The mark follows the Prn_Type stored in the current test's result row: "3" brings
    // "[Non-Printing]", "1" leaves it out.
    void setNonPrinting(bool on) {
        run.RunResults.row(4)[runval::ResultRow::Prn_Type] = on ? QStringLiteral("3") : QStringLiteral("1");
    }

    testsupport::LabFixture lab;
    runval::RunContext program;
    runval::RunSetup setup;
    // Members are built in the order declared, so program and setup must stay above run, which is
    // made from them.
    runval::TestRun run{program, program.Roles, setup};
};

TEST_F(ScreenCaptionsTest, TestScreenCaptionAndTitleInEachLanguage) {
    struct Case {
        const char* language;
        const char* file;
        int section;
        bool nonPrinting;
        bool fourWire;
        const char* caption;
        const char* title;
    };
    // Section 1 reads "As Found" and section 3 "After Adjustment"; section 2 has no word, yet both
    // separators stay, leaving two blanks between the dashes. The French row gives no word for the
    // mark, so it stays English.
    const Case cases[] = {
        {"English", "French.mdb", 1, false, false, "Signal Source Calibration - As Found - Procedure PROC2",
         "Test 4 : Output"},
        {"English", "French.mdb", 3, true, true,
         "Signal Source Calibration - After Adjustment - Procedure PROC2 [Non-Printing]",
         "Test 4 : Output : 4-Wire Mode"},
        {"English", "French.mdb", 2, false, false, "Signal Source Calibration -  - Procedure PROC2",
         "Test 4 : Output"},
        {"French", "French.mdb", 1, false, false, "Etalonnage de source - Tel que recu - Procedure no PROC2",
         "Essai 4 : Output"},
        {"French", "French.mdb", 3, true, true,
         "Etalonnage de source - Apres reglage - Procedure no PROC2 [Non-Printing]",
         "Essai 4 : Output : Mode 4 fils"},
        // No row for the language, or no database: the English words.
        {"Spanish", "French.mdb", 1, false, false, "Signal Source Calibration - As Found - Procedure PROC2",
         "Test 4 : Output"},
        {"German", "German.mdb", 1, false, false, "Signal Source Calibration - As Found - Procedure PROC2",
         "Test 4 : Output"},
        // The row's own words and the English ones it leaves out.
        {"O'Brien", "O'Brien.mdb", 1, false, false, "Signal Source Calibration - As Found - Procedure PROC2",
         "Test O'Brien 4 : Output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " section " + std::to_string(c.section));
        setLanguage(c.language, c.file);
        run.TestSection = c.section;
        setNonPrinting(c.nonPrinting);
        run.CurrentTest.FourWire = c.fourWire;
        // Built anew after the case's language, section and flags are set, so the result does not
        // hang on when the words are read.
        const ScreenCaptions words(run, tables::kGenForm);
        EXPECT_EQ(words.caption("Signal Source Calibration", "Signal Source Calibration"), c.caption);
        EXPECT_EQ(words.title(), c.title);
    }
}

TEST_F(ScreenCaptionsTest, PromptScreenCaptionsInEachLanguage) {
    run.CurrentTest.FourWire = true;
    run.CurrentTest.CoilTurns = 3;
    setNonPrinting(true);
    setLanguage("English", "French.mdb");
    EXPECT_EQ(ScreenCaptions(run, tables::kTextPrompt).textPromptCaption(),
              "Test Number 4 : Output [Nominal Value 10V] 4-Wire Mode : 3 turn coil in use [Non-Printing]");
    // The English caption says "Prompt" although the French word is stored under "Before Test
    // Picture Screen": the stored name and the English default differ here, so neither can stand
    // in for the other.
    EXPECT_EQ(ScreenCaptions(run, tables::kPicturePrompt).picturePromptCaption(),
              "Before Test Prompt Screen [Non-Printing]");
    // In another language the text prompt's row has its own layout and no non-printing mark;
    // the picture prompt keeps the mark.
    setLanguage("French", "French.mdb");
    EXPECT_EQ(ScreenCaptions(run, tables::kTextPrompt).textPromptCaption(),
              "Essai numero 4 : Output [Valeur nominale 10V] 4 fils : 3 spires");
    EXPECT_EQ(ScreenCaptions(run, tables::kPicturePrompt).picturePromptCaption(),
              "Image avant l'essai [Non-Printing]");
    run.CurrentTest.FourWire = false;
    // One turn counts as no coil: the "3 spires" part goes, and with 4-wire off the caption ends
    // in the blank after the nominal's bracket.
    run.CurrentTest.CoilTurns = 1;
    EXPECT_EQ(ScreenCaptions(run, tables::kTextPrompt).textPromptCaption(),
              "Essai numero 4 : Output [Valeur nominale 10V] ");
}

} // namespace
