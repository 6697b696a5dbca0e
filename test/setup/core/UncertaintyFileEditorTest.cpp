// A standard's uncertainty lines without their window: the exit check, typed values, gapless
// numbering, a file without its table and a file another program holds locked.
#include "setup/core/UncertaintyFileEditor.h"
#include "common/schema/Creators.h"

#include "NumberLocales.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TypedNumberForms.h"

#include <gtest/gtest.h>
#include <QDir>

using bramik::UncertaintyColumn;
using bramik::UncertaintyFileEditor;
using common::MsgAnswer;
using common::repositories::UncertaintyLine;

namespace {

// Makes a line from plain texts. A null pointer leaves the field without a value, while "" gives
// it an empty text, so a test can tell a field never filled from one that was blanked.
UncertaintyLine lineOf(const char* index, const char* description, const char* labPct = nullptr,
                       const char* labZero = nullptr, const char* refPct = nullptr,
                       const char* refZero = nullptr) {
    const auto text = [](const char* s) {
        return s ? common::repositories::Text{QString::fromLatin1(s)} : common::repositories::Text{};
    };
    UncertaintyLine line;
    line.INDEX = text(index);
    line.DESCRIPTION = text(description);
    line.LAB_PCT = text(labPct);
    line.LAB_ZERO = text(labZero);
    line.REF_PCT = text(refPct);
    line.REF_ZERO = text(refZero);
    return line;
}

TEST(UncertaintyLineRules, ExitCheckListsIncompleteLines) {
    struct Case {
        const char* what;
        UncertaintyLine line;
        const char* problem;
    };
    const Case cases[] = {
        {"complete", lineOf("1", "DCV 2V", "0.001"), ""},
        {"only REF_ZERO", lineOf("2", "DCV 20V", nullptr, nullptr, nullptr, "2uV"), ""},
        {"no description", lineOf("3", "", "0.001"), "Line 3 : Incomplete Description\r"},
        {"blank description", lineOf("4", "   ", "0.001"), "Line 4 : Incomplete Description\r"},
        {"no values", lineOf("5", "ACV"), "Line 5 : Incomplete uncertainties\r"},
        {"blank values", lineOf("6", "ACV", " ", "", "  "), "Line 6 : Incomplete uncertainties\r"},
        {"neither", lineOf(" 7", nullptr), "Line 7 : Incomplete Description : Incomplete uncertainties\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bramik::incompleteUncertaintyLines({c.line}), QString::fromLatin1(c.problem)) << c.what;
    QStringList visited;
    bramik::incompleteUncertaintyLines({cases[0].line, cases[3].line},
                                       [&](const QString& d) { visited << d; });
    EXPECT_EQ(visited, (QStringList{"DCV 2V", ""}));
}

TEST(UncertaintyLineRules, TypedValuesAsATable) {
    struct Case {
        UncertaintyColumn column;
        const char* text;
        bool accepted;
    };
    // A percent column takes a bare number or a blank, so "0.1%" is refused. A zero column also
    // takes a unit after the number: "5uV" and "0" pass, "mV" has no number and "1mV2" goes on
    // after its unit. A description may be any text.
    const Case cases[] = {
        {UncertaintyColumn::LabPercent, "0.001", true},     {UncertaintyColumn::LabPercent, " 1e-3 ", true},
        {UncertaintyColumn::LabPercent, "", true},          {UncertaintyColumn::LabPercent, "abc", false},
        {UncertaintyColumn::RefPercent, "0.1%", false},     {UncertaintyColumn::RefPercent, "1,5", true},
        {UncertaintyColumn::LabZero, "5uV", true},          {UncertaintyColumn::LabZero, "0.2R", true},
        {UncertaintyColumn::LabZero, "100 mV", true},       {UncertaintyColumn::RefZero, "0", true},
        {UncertaintyColumn::RefZero, "mV", false},          {UncertaintyColumn::RefZero, "1mV2", false},
        {UncertaintyColumn::Description, "anything", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bramik::uncertaintyValueProblem(c.column, QString::fromLatin1(c.text)).isEmpty(),
                  c.accepted)
            << c.text;
}

class UncertaintyFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder must exist before a test creates a file in it. A fatal failure here keeps the
        // test body from running.
        ASSERT_TRUE(QDir().mkpath(dir.file("Uncertainties")));
        ctx.UncertaintiesFolder = dir.file("Uncertainties");
        ctx.dialogs = &dialogs;
    }
    // A new file "Cal" with its first line added.
    void startOneLine(UncertaintyFileEditor& editor) {
        // The file is created after the editor was constructed, so the editor must not need it
        // before DisplayUncerts(). An ASSERT leaves only this helper, which is why callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(common::schema::CreateUncertaintyFile(ctx.UncertaintiesFolder, "Cal").ok);
        ASSERT_TRUE(editor.DisplayUncerts());
        ASSERT_EQ(editor.AddRange(), 1);
    }
    // Members are destroyed in reverse order, so ctx goes first, while the folder and the dialogs
    // it points to still exist. Keep ctx last.
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
    bramik::BramikContext ctx;
};

TEST_F(UncertaintyFolder, LinesStayNumberedWithoutGaps) {
    ASSERT_TRUE(common::schema::CreateUncertaintyFile(ctx.UncertaintiesFolder, "Std_Ref").ok);
    // The last argument is the name the file was created under; the one before it has a slash,
    // which a file name cannot hold.
    UncertaintyFileEditor editor(ctx, "Std/Ref", "Std_Ref");
    ASSERT_TRUE(editor.DisplayUncerts());
    EXPECT_TRUE(editor.lines().empty());
    // An expected message is queued before the call that raises it. Row -1 stands for no
    // selection, and there is no line to delete anyway.
    dialogs.expectMessage("No uncertainty line available");
    EXPECT_FALSE(editor.DeleteRange(-1));
    EXPECT_TRUE(editor.ExitAllowed()); // an empty file may be left

    EXPECT_EQ(editor.AddRange(), 1);
    dialogs.expectMessage("Range Not Set");
    EXPECT_EQ(editor.AddRange(), std::nullopt);
    ASSERT_TRUE(editor.SetCell(0, UncertaintyColumn::Description, "DCV 10V"));
    for (int n = 2; n <= 10; ++n) {
        ASSERT_EQ(editor.AddRange(), n);
        ASSERT_TRUE(editor.SetCell(n - 1, UncertaintyColumn::Description, QString("Line %1").arg(n)));
        ASSERT_TRUE(editor.SetCell(n - 1, UncertaintyColumn::RefZero, "1uV"));
    }
    // Line 10 follows line 9.
    ASSERT_TRUE(editor.DisplayUncerts());
    // INDEX is a text, and sorted as text "10" would come straight after "1". Ten lines are the
    // fewest that show the order goes by number.
    EXPECT_EQ(editor.lines()[9].INDEX, "10");
    // The last line's description decides, whichever line is selected.
    ASSERT_TRUE(editor.SetCell(9, UncertaintyColumn::Description, ""));
    dialogs.expectMessage("Range Not Set");
    EXPECT_EQ(editor.AddRange(), std::nullopt);

    dialogs.expectMessage("Only the LAST uncertainty line can be deleted");
    EXPECT_FALSE(editor.DeleteRange(4));
    dialogs.expectMessage("Delete uncertainty line 10 ''\r\rAre you sure?", MsgAnswer::No);
    EXPECT_FALSE(editor.DeleteRange(9));
    dialogs.expectMessage("Delete Uncertainty Line", MsgAnswer::Yes);
    EXPECT_TRUE(editor.DeleteRange(9));
    EXPECT_EQ(editor.AddRange(), 10);

    // Line 1 has no values, line 10 neither description nor values.
    dialogs.expectMessage("Line 1 : Incomplete uncertainties\rLine 10 : Incomplete Description : Incomplete "
                          "uncertainties\r\rPlease complete");
    EXPECT_FALSE(editor.ExitAllowed());
}

TEST_F(UncertaintyFolder, BadValuesAreRefusedAndTheLineKeepsItsValue) {
    UncertaintyFileEditor editor(ctx, "Cal", "Cal");
    ASSERT_NO_FATAL_FAILURE(startOneLine(editor));
    // A good value is stored first, so that the refusal of "ten" has something to preserve.
    ASSERT_TRUE(editor.SetCell(0, UncertaintyColumn::LabPercent, "0.01"));
    dialogs.expectMessage("'ten' is not a number");
    EXPECT_FALSE(editor.SetCell(0, UncertaintyColumn::LabPercent, "ten"));
    dialogs.expectMessage("Invalid Uncertainty Value");
    EXPECT_FALSE(editor.SetCell(0, UncertaintyColumn::LabZero, "uV5"));
    // A text longer than its field is refused by the file.
    dialogs.expectMessage("Uncertainty File Problem");
    EXPECT_FALSE(editor.SetCell(0, UncertaintyColumn::Description, QString(81, 'x')));
    // Reads the lines from the file again, so the checks below are on what was stored and not on
    // what the editor held. The refused fields still have no value at all, rather than an empty
    // text.
    ASSERT_TRUE(editor.DisplayUncerts());
    EXPECT_EQ(editor.lines()[0].LAB_PCT, "0.01");
    EXPECT_FALSE(editor.lines()[0].LAB_ZERO.has_value());
    EXPECT_FALSE(editor.lines()[0].DESCRIPTION.has_value());
}

// The values of an uncertainty line are typed as numbers are in the locale: each form of 1000.5
// the locale writes is stored in the one form the run reads ("1000.5", "1000.5mV"), re-read from
// the file, and shown back in the locale's form; any other is refused naming the text, and the
// line keeps its stored value.
TEST_F(UncertaintyFolder, EachTypedFormIsStoredWholeOrRefusedInEveryLocale) {
    UncertaintyFileEditor editor(ctx, "Cal", "Cal");
    ASSERT_NO_FATAL_FAILURE(startOneLine(editor));
    for (const QString& name : testsupport::TypingLocaleNames()) {
        const QLocale locale = testsupport::TypingLocale(name);
        for (const testsupport::TypedForm& form : testsupport::EveryTypedForm()) {
            SCOPED_TRACE(name.toStdString() + ", " + form.form + ": " + form.text.toStdString());
            const bool read = form.readIn.contains(name);
            // The same line serves all rounds, so both cells are reset first. Otherwise a value
            // left by the previous form could pass for this one, and a refusal could not be seen
            // to keep "0.5" and "2uV".
            ASSERT_TRUE(editor.SetCell(0, UncertaintyColumn::LabPercent, "0.5"));
            ASSERT_TRUE(editor.SetCell(0, UncertaintyColumn::RefZero, "2uV"));
            const QString zero = form.text + QStringLiteral("mV");
            if (!read) {
                // The word names the text: a number the locale does not write so, one too large,
                // or a text that is no number.
                dialogs.expectMessage(form.text);
                // Two messages are expected, in the order of the two SetCell() calls below: the
                // bare text for the percent column, then the same text with its unit for the zero
                // column.
                dialogs.expectMessage(zero);
            }
            EXPECT_EQ(editor.SetCell(0, UncertaintyColumn::LabPercent, form.text, locale), read);
            EXPECT_EQ(editor.SetCell(0, UncertaintyColumn::RefZero, zero, locale), read);
            // Checked in every round, so that a message that never came is reported with the
            // locale and form of the trace above.
            dialogs.verify();
            ASSERT_TRUE(editor.DisplayUncerts());
            const UncertaintyLine& line = editor.lines()[0];
            EXPECT_EQ(line.LAB_PCT, read ? form.number : QStringLiteral("0.5"));
            EXPECT_EQ(line.REF_ZERO, read ? form.number + QStringLiteral("mV") : QStringLiteral("2uV"));
            if (read) {
                EXPECT_EQ(bramik::shownUncertaintyValue(UncertaintyColumn::RefZero, *line.REF_ZERO, locale),
                          testsupport::TypedIn(locale, form.number) + QStringLiteral("mV"));
            }
        }
    }
}

// "1,000" typed in English (and "1.000" in German or Brazilian Portuguese) is a thousand here
// as in every box where a person types a number of their own; where the sign is the locale's
// decimal sign it is one.
TEST_F(UncertaintyFolder, ACommaOrPointThatGroupsInTheLocaleGroupsHere) {
    UncertaintyFileEditor editor(ctx, "Cal", "Cal");
    ASSERT_NO_FATAL_FAILURE(startOneLine(editor));
    for (const testsupport::LoneSignForm& form : testsupport::LoneSignForms()) {
        for (const QString& name : testsupport::TypingLocaleNames()) {
            SCOPED_TRACE(name.toStdString() + ": " + form.text.toStdString());
            const QLocale locale = testsupport::TypingLocale(name);
            // No message is expected: each form is accepted in every locale, and only its meaning
            // differs.
            ASSERT_TRUE(editor.SetCell(0, UncertaintyColumn::RefPercent, form.text, locale));
            ASSERT_TRUE(
                editor.SetCell(0, UncertaintyColumn::LabZero, form.text + QStringLiteral("uV"), locale));
            ASSERT_TRUE(editor.DisplayUncerts());
            // For "1,000", a locale that groups with the comma stores "1000"; one that uses it as
            // the decimal sign stores "1.000". The zeros stay as typed and only the sign becomes a
            // point.
            const QString number =
                form.groupsIn.contains(name) ? QStringLiteral("1000") : QStringLiteral("1.000");
            EXPECT_EQ(editor.lines()[0].REF_PCT, number);
            EXPECT_EQ(editor.lines()[0].LAB_ZERO, number + QStringLiteral("uV"));
        }
    }
}

TEST_F(UncertaintyFolder, AFileWithoutItsTableGetsIt) {
    {
        // The block closes this connection before the editor opens the file. The unrelated table
        // makes it a real database that lacks only the table for uncertainty lines.
        auto db = common::db::Database::create(dir.file("Uncertainties/Bare.MDB"));
        db.exec("CREATE TABLE Other (x TEXT)");
    }
    UncertaintyFileEditor editor(ctx, "Bare", "Bare");
    ASSERT_TRUE(editor.DisplayUncerts());
    EXPECT_EQ(editor.AddRange(), 1);
}

TEST_F(UncertaintyFolder, ALockedFileIsReportedAndNothingIsLost) {
    UncertaintyFileEditor editor(ctx, "Cal", "Cal");
    ASSERT_NO_FATAL_FAILURE(startOneLine(editor));
    // Stored before the lock is taken, so that finding "DCV" at the end shows the failed save did
    // not harm earlier data.
    ASSERT_TRUE(editor.SetCell(0, UncertaintyColumn::Description, "DCV"));
    // The program waits briefly for another program's lock here.
    ctx.Databases->open(ctx.UncertaintiesFolder, "Cal.MDB", common::db::Database::Mode::ReadWrite)
        .setBusyTimeout(50);
    {
        // Another program holds the file for writing.
        auto other = common::db::Database::open(dir.file("Uncertainties/Cal.MDB"));
        // The lock shuts out other connections only, so it is taken on a connection opened
        // directly and not through ctx.Databases.
        other.exec("BEGIN EXCLUSIVE");
        dialogs.expectMessage("could not be saved");
        EXPECT_FALSE(editor.SetCell(0, UncertaintyColumn::LabPercent, "0.01"));
        other.exec("ROLLBACK");
    }
    // Once the lock is released the same editor can save again without being reopened. The value
    // differs from the refused "0.01", so the final check cannot be met by a late write of that
    // one.
    ASSERT_TRUE(editor.SetCell(0, UncertaintyColumn::LabPercent, "0.02"));
    ASSERT_TRUE(editor.DisplayUncerts());
    EXPECT_EQ(editor.lines()[0].DESCRIPTION, "DCV");
    EXPECT_EQ(editor.lines()[0].LAB_PCT, "0.02");
}

} // namespace
