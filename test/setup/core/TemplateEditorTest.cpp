// The uncertainty templates without their window: the completeness rule, the rows a save
// writes, template names, new templates and the evaluation documents.
#include "setup/core/TemplateEditor.h"
#include "common/repositories/UncertaintyRepository.h"
#include "common/schema/Creators.h"

#include "NumberLocales.h"
#include "QStringPrinter.h"
#include "RecordingProcessService.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using bramik::TemplateGrid;
using bramik::TemplateGridRow;
using common::MsgAnswer;
using common::repositories::UncertaintySource;

namespace {

// The divisor code as it is stored: the character U+00D6 and then the digit 3, since the escape
// takes exactly four hex digits. divisorShown turns it into a root sign and 3 for display.
const QString kRoot3 = QStringLiteral("\u00d63");

// A grid whose row `row` (1-based, 5 to 19) holds the texts given.
TemplateGrid gridWithRow(int row, const TemplateGridRow& typed) {
    // Row 7 goes to index 6. A row of 0 would wrap round in the cast and index far outside the
    // grid, so callers must pass 1 or more. The other rows keep their default contents.
    TemplateGrid grid;
    grid[static_cast<size_t>(row - 1)] = typed;
    return grid;
}

TEST(TemplateRules, CompletenessOfARowAsATable) {
    struct Case {
        const char* what;
        TemplateGridRow row;
        bool incomplete;
    };
    // The results fit one rule: a row is in use once it has a source, a limit or a divisor other
    // than "-", and it then needs all three. Blanks count as empty, and a Ci alone does not put a
    // row in use. An empty divisor is not the same as "-": it marks a code that could not be
    // selected, so that row is incomplete.
    const Case cases[] = {
        {"all empty, divisor -", {"", "", "-", ""}, false},
        {"complete", {"Leads", "10ppm*NOM", kRoot3, ""}, false},
        {"only a divisor", {"", "", "2.0", ""}, true},
        {"source and limit, divisor -", {"Leads", "1mV", "-", ""}, true},
        {"limit and divisor, no source", {"", "1mV", "1.0", ""}, true},
        {"blank-only source is no source", {"   ", "1mV", "1.0", ""}, true},
        {"blank-only limit is no limit", {"Leads", "  ", "1.0", ""}, true},
        {"blanks only, divisor -: not in use", {"  ", " ", "-", ""}, false},
        {"a stored code the list lacks", {"Leads", "1mV", "", ""}, true},
        {"only a Ci", {"", "", "-", "2"}, false},
    };
    for (const Case& c : cases) {
        // Row 7 is index 6 of the result. The same grid then goes through templateComplete, which
        // must say the opposite, so the untouched rows must count as complete.
        const auto incomplete = bramik::incompleteTemplateRows(gridWithRow(7, c.row));
        EXPECT_EQ(incomplete[6], c.incomplete) << c.what;
        EXPECT_EQ(bramik::templateComplete(gridWithRow(7, c.row)), !c.incomplete) << c.what;
    }
    // Rows 1 to 4 hold only their Ci and are never incomplete.
    EXPECT_TRUE(bramik::templateComplete(gridWithRow(2, {"", "", "2.0", ""})));
}

// Builds a stored row. An argument left out becomes a Null field, which is not the same as an
// empty text, and several tests below depend on that difference.
UncertaintySource source(const char* description, const char* value = nullptr, const char* divisor = nullptr,
                         const char* ci = nullptr) {
    UncertaintySource row;
    // Tells a null pointer, which gives a Text without a value, from a string. The bytes are read
    // as UTF-8 because the divisor codes hold a character outside ASCII.
    const auto text = [](const char* s) {
        return s ? common::repositories::Text{QString::fromUtf8(s)} : common::repositories::Text{};
    };
    row.Description = text(description);
    row.Value = text(value);
    row.Divisor = text(divisor);
    row.Ci = text(ci);
    return row;
}

TEST(TemplateRules, SaveKeepsRowsWithASourceAndAppendsUpToNineteen) {
    // A new template: nothing stored, the save writes rows 1 to 19.
    TemplateGrid grid;
    // Only rows 1 and 5 are filled in. Row 2 shows what an empty Ci box becomes, and row 6 what a
    // blank source row becomes.
    grid[0].ci = "1.0";
    grid[4] = {"Leads", "10ppm*NOM", kRoot3, "1.0"};
    auto rows = bramik::rowsToSave({}, grid);
    // Has to stop the test on failure, since the lines below index into the rows.
    ASSERT_EQ(rows.size(), 19u);
    EXPECT_EQ(rows[0].Ci, "1.0");
    EXPECT_FALSE(rows[0].Description.has_value()); // rows 1 to 4: Ci only
    EXPECT_FALSE(rows[1].Ci.has_value());          // an empty box is Null
    EXPECT_EQ(rows[4].Description, "Leads");
    EXPECT_EQ(rows[4].Divisor, kRoot3);
    EXPECT_FALSE(rows[5].Description.has_value()); // blank rows are stored with divisor "-"
    EXPECT_EQ(rows[5].Divisor, "-");

    // Saved again: the blank rows go, the rest keep their other fields, and row 20 goes.
    std::vector<UncertaintySource> stored(4, source(nullptr, nullptr, nullptr, "1.0"));
    // The grid has no box for the symbol, so it can come through the save only if the stored row
    // is updated and not built anew from the grid.
    stored[0].Symbol = "Imported Uncertainty";
    stored.push_back(source("Leads", "10ppm*NOM", "\u00d63", "1.0"));
    // A blank row between two used ones, so that dropping it moves the row after it.
    stored.push_back(source(nullptr, nullptr, "-"));
    stored.push_back(source("Thermal", "2uV", "2.0"));
    // Fills up to 20 rows, one more than the grid can show.
    while (stored.size() < 20)
        stored.push_back(source(nullptr, nullptr, "-"));
    // Of the 20 stored rows, the four fixed ones stay, and so do rows 5 and 7, which have a
    // source. Row 6 and rows 8 to 20 go, which leaves six. Thermal is typed in row 7 and comes out
    // as the sixth row, at index 5.
    TemplateGrid typed;
    typed[0].ci = "0.5";
    typed[4] = {"Leads", "20ppm*NOM", kRoot3, ""};
    typed[6] = {"Thermal", "2uV", "2.0", "1.0"};
    rows = bramik::rowsToSave(stored, typed);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].Symbol, "Imported Uncertainty");
    EXPECT_EQ(rows[0].Ci, "0.5");
    EXPECT_EQ(rows[4].Value, "20ppm*NOM");
    // The box was empty, so the Ci is Null now, although "1.0" was stored. An emptied box does not
    // fall back to the old value.
    EXPECT_FALSE(rows[4].Ci.has_value());
    EXPECT_EQ(rows[5].Description, "Thermal");
}

TEST(TemplateRules, GridShowsStoredRowsAndClearsTheRest) {
    // Seven rows are stored in all, so the eighth grid row has nothing behind it and must come out
    // as a default row.
    std::vector<UncertaintySource> stored{source(nullptr), source(nullptr, nullptr, nullptr, "2")};
    stored.push_back(source(nullptr));
    stored.push_back(source(nullptr));
    stored.push_back(source("Leads", "1mV", "\u00d62"));
    // Has a value but no description, which keeps it from getting the Ci of 1.0 that the row
    // before it gets.
    stored.push_back(source(nullptr, "5mV", nullptr));
    // A divisor outside the known codes. The grid shows it as no selection, and by the table above
    // such a row is incomplete until a divisor is chosen.
    stored.push_back(source("Odd", "1mV", "1.73"));
    const TemplateGrid grid = bramik::gridFromRows(stored);
    EXPECT_EQ(grid[0].ci, "1.0"); // Null Ci of a fixed row counts 1
    EXPECT_EQ(grid[1].ci, "2");
    EXPECT_EQ(grid[4].ci, "1.0");
    EXPECT_EQ(bramik::distributionCaption(grid[4].divisor), "U-Shaped");
    EXPECT_EQ(grid[5].ci, "");       // no description, no Ci
    EXPECT_EQ(grid[5].divisor, "-"); // Null divisor
    EXPECT_EQ(grid[6].divisor, "");  // a code the list lacks: no selection
    EXPECT_EQ(grid[7], TemplateGridRow{});

    // "1.0" and "2.0" share the caption Normal, so a caption cannot be turned back into its
    // divisor. The code is what has to be stored.
    const std::pair<QString, const char*> captions[] = {
        {"1.0", "Normal"}, {"2.0", "Normal"}, {"\u00d62", "U-Shaped"}, {kRoot3, "Rectangular"}, {"-", ""}};
    for (const auto& [code, caption] : captions)
        EXPECT_EQ(bramik::distributionCaption(code), QString::fromLatin1(caption)) << code.toStdString();
    EXPECT_EQ(bramik::divisorShown(kRoot3), QStringLiteral("\u221a3"));
}

// Limit values and Ci typed in the locale are kept in their one form: a number read whole with
// the unit or command after it, a command as typed; a number the locale cannot read whole is
// refused, naming it and its row, never kept to be read in part by the run.
TEST(TemplateRules, LimitValuesAndCiAreStoredInTheirOneForm) {
    // The locales are passed in here, so these checks do not depend on the one in force. In German
    // the comma is the decimal sign and the dot groups digits; in US English it is the other way
    // round.
    const QLocale de(QStringLiteral("de_DE"));
    const QLocale en(QStringLiteral("en_US"));
    // No value means refused, while an empty text is accepted and stays empty. "1,000.5mV" in
    // German has a dot after the decimal comma, so reading only its start would give 1; it is
    // refused instead. "1E400" is too large for a double. The full-width digit and the U+2212
    // minus sign become plain ASCII.
    const std::tuple<QString, QLocale, std::optional<QString>> limits[] = {
        {"0,1%*NOM", de, "0.1%*NOM"},
        {"1.000ppm*NOM", de, "1000ppm*NOM"},
        {"1,000ppm*NOM", en, "1000ppm*NOM"},
        {"EI23-2", de, "EI23-2"},
        {"\uFF15mV", en, "5mV"},
        {"\u22125mV", en, "-5mV"},
        {"1,000.5mV", de, std::nullopt},
        {"1E400", en, std::nullopt},
        {"", de, ""}};
    for (const auto& [typed, locale, stored] : limits)
        EXPECT_EQ(bramik::storedLimitValue(typed, locale), stored) << typed.toStdString();
    // A Ci is a bare number: "2x" is refused here, although a limit may carry a unit after its
    // number.
    const std::tuple<QString, QLocale, std::optional<QString>> cis[] = {{"0,5", de, "0.5"},
                                                                        {"\uFF12", en, "2"},
                                                                        {"", en, ""},
                                                                        {"2x", en, std::nullopt},
                                                                        {"abc", en, std::nullopt}};
    for (const auto& [typed, locale, stored] : cis)
        EXPECT_EQ(bramik::storedCi(typed, locale), stored) << typed.toStdString();

    TemplateGrid grid;
    grid[4] = {"Leads", "1,000.5mV", "2.0", "1"};
    // The seven characters are the whole prefix. Index 4 of the grid is reported as row 5, the
    // number the user sees.
    EXPECT_EQ(bramik::unreadTemplateValue(grid, de).left(7), "Row 5: ");
    EXPECT_TRUE(bramik::unreadTemplateValue(grid, de).contains("\"1,000.5mV\""));
    // The German way to write 1000.5, which clears row 5, so the next report can only come from
    // row 2.
    grid[4].limit = "1.000,5mV";
    // Row 2 is one of the fixed rows that hold only a Ci, and that Ci is read and checked too.
    grid[1].ci = "two";
    EXPECT_TRUE(bramik::unreadTemplateValue(grid, de).startsWith("Row 2: \"two\""));
    grid[1].ci = "2";
    EXPECT_EQ(bramik::unreadTemplateValue(grid, de), "");
    // Saved in its one form, and shown again in the locale's.
    testsupport::InLocale desktop(de);
    const auto rows = bramik::rowsToSave({}, grid);
    EXPECT_EQ(rows[4].Value, "1000.5mV");
    EXPECT_EQ(bramik::gridFromRows(rows)[4].limit, "1000,5mV");
}

TEST(TemplateRules, NamesThatCannotNameAFileAreRefused) {
    // Covers path separators, the drive colon, wildcards and the other characters Windows does not
    // allow in file names, a control character, names of only dots or blanks, and a dot or blank
    // at the end.
    const char* refused[] = {"../x", "a/b", "a\\b", "C:x", "what?", "a*", "\"q\"",    "<a>",
                             "a|b",  ".",   "..",   "   ", "x.",    "x ", "tab\there"};
    for (const char* name : refused)
        EXPECT_FALSE(bramik::templateNameProblem(QString::fromUtf8(name)).isEmpty()) << name;
    // U+202E makes the text after it display from right to left, so the name on screen would
    // differ from the name of the file.
    EXPECT_FALSE(bramik::templateNameProblem(QStringLiteral("a\u202eb")).isEmpty());
    // Blanks, dots and brackets are fine inside a name; above, a dot or blank is refused at the
    // end.
    for (const char* name : {"DCV Source", "OHMS4 Measure", "ACV 1.5kHz", "Temp (C)"})
        EXPECT_TRUE(bramik::templateNameProblem(QString::fromUtf8(name)).isEmpty()) << name;
}

class TemplateFolder : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {"Uncertainty Templates", "Uncertainty Evaluations", "Calibration Methods"})
            ASSERT_TRUE(QDir().mkpath(dir.file(f)));
        ctx.UncertaintyTemplatesFolder = dir.file("Uncertainty Templates");
        ctx.UncertaintyEvaluationsFolder = dir.file("Uncertainty Evaluations");
        ctx.CalibrationMethodsFolder = dir.file("Calibration Methods");
        // ctx holds plain pointers to members of this fixture. It is declared after them, so it is
        // destroyed first and does not outlive what it points to.
        ctx.dialogs = &dialogs;
        ctx.processes = &processes;
    }
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingProcessService processes;
    bramik::BramikContext ctx;
};

TEST_F(TemplateFolder, NewTemplatesAreCheckedAndFailuresReported) {
    bramik::TemplateEditor editor(ctx);
    // Only the second member is used, for the progress value; the text stays empty.
    std::vector<std::pair<QString, int>> steps;
    QStringList statuses;
    // Returns the name of the template made, or an empty text when none was made. The list is of
    // the names that already exist, and the two callbacks take the status text and the progress.
    EXPECT_EQ(editor.AddTemplate(
                  QStringLiteral("DCV Source"), {}, [&](const QString& s) { statuses << s; },
                  [&](int p) {
                      steps.push_back({{}, p});
                  }),
              "DCV Source");
    // The empty text at the end clears the status line, and the progress below likewise ends at 0,
    // so neither is left showing after the work.
    EXPECT_EQ(statuses, (QStringList{"Creating DCV Source Procedure ...", ""}));
    EXPECT_EQ(steps.back().second, 0);
    EXPECT_EQ(bramik::templateNames(ctx.UncertaintyTemplatesFolder), QStringList{"DCV Source"});

    // A case variant of a listed name collides.
    dialogs.expectMessage("Uncertainty template 'dcv SOURCE' already exists.");
    // The letter case is ignored, since both names would stand for the same file on a file system
    // that does not tell cases apart.
    EXPECT_EQ(editor.AddTemplate(QStringLiteral("dcv SOURCE"), {"DCV Source"}), "");
    // Names that would leave the folder or are no file names create nothing.
    for (const char* bad : {"../Escaped", "a/b", "..", "x:y"}) {
        dialogs.expectMessage("Create New Template");
        EXPECT_EQ(editor.AddTemplate(QString::fromLatin1(bad), {"DCV Source"}), "") << bad;
    }
    // "../Escaped" would have landed one level above the templates folder, which is where this
    // looks.
    EXPECT_FALSE(QFileInfo::exists(dir.file("Escaped.MDB")));
    // Cancel does nothing.
    EXPECT_EQ(editor.AddTemplate(std::nullopt, {}), "");
    // A folder that is gone is reported, not passed over.
    ASSERT_TRUE(QDir(ctx.UncertaintyTemplatesFolder).removeRecursively());
    dialogs.expectMessage("could not be created");
    // The name is good and the list is empty, so the call gets past the earlier checks and fails
    // only when it comes to making the file.
    EXPECT_EQ(editor.AddTemplate(QStringLiteral("ACV Source"), {}), "");
}

TEST_F(TemplateFolder, AFileWithoutItsTableGetsItOnItsNextUse) {
    // A database that holds another table only (no template table).
    {
        // The inner block closes this connection before the editor opens the file.
        auto db = common::db::Database::create(dir.file("Uncertainty Templates/Bare.mdb"));
        db.exec("CREATE TABLE Other (x TEXT)");
    }
    bramik::TemplateEditor editor(ctx);
    TemplateGrid grid;
    // Left in the grid to show that displaying an empty template clears the row instead of keeping
    // old text.
    grid[4].source = "kept?";
    ASSERT_TRUE(editor.DisplayData("Bare", grid));
    EXPECT_EQ(grid[4], TemplateGridRow{});
    grid[4] = {"Leads", "1mV", "1.0", ""};
    // Saving works although the file came without the template table, and the display after it
    // reads the row back.
    ASSERT_TRUE(editor.SaveData("Bare", grid));
    ASSERT_TRUE(editor.DisplayData("Bare", grid));
    EXPECT_EQ(grid[4].source, "Leads");

    // A file that is not a database is reported and left alone.
    QFile junk(dir.file("Uncertainty Templates/Junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all, just text");
    junk.close();
    dialogs.expectMessage("Uncertainty Template Problem");
    // Compared after the failed display: a file that cannot be read must not clear or half fill
    // the grid on screen.
    TemplateGrid before = grid;
    EXPECT_FALSE(editor.DisplayData("Junk", grid));
    EXPECT_EQ(grid, before);
    dialogs.expectMessage("Cannot find file");
    // Saving needs a template file that is already there. For a name without one it reports the
    // missing file and returns false.
    EXPECT_FALSE(editor.SaveData("Gone", grid));
}

TEST_F(TemplateFolder, ALockedTemplateIsReportedAndKeepsWhatItHeld) {
    ASSERT_TRUE(common::schema::CreateTemplateFile(ctx.UncertaintyTemplatesFolder, "DCV Source").ok);
    bramik::TemplateEditor editor(ctx);
    TemplateGrid grid;
    grid[4] = {"Leads", "1mV", "1.0", ""};
    // Puts 1mV into the file first, so there is a known value that the refused save could damage.
    ASSERT_TRUE(editor.SaveData("DCV Source", grid));
    // The program waits briefly for another program's lock here.
    ctx.Databases->open(ctx.UncertaintyTemplatesFolder, "DCV Source.MDB").setBusyTimeout(50);
    TemplateGrid typed = grid;
    typed[4].limit = "2mV";
    {
        // Another program is writing the file: it may be read, not written.
        auto other = common::db::Database::open(dir.file("Uncertainty Templates/DCV Source.MDB"));
        // Takes SQLite's write lock at once, without waiting for a first write. A plain BEGIN
        // would lock nothing yet, and the save below would go through.
        other.exec("BEGIN IMMEDIATE");
        dialogs.expectMessage("The template 'DCV Source' could not be saved");
        EXPECT_FALSE(editor.SaveData("DCV Source", typed));
        // Releases the lock. This connection wrote nothing, so the limit read next comes from the
        // editor's own saves.
        other.exec("ROLLBACK");
    }
    TemplateGrid stored;
    ASSERT_TRUE(editor.DisplayData("DCV Source", stored));
    EXPECT_EQ(stored[4].limit, "1mV");
    // The same editor and the same values, now without the lock: the refused save must have left
    // nothing open that blocks a later one.
    ASSERT_TRUE(editor.SaveData("DCV Source", typed));
}

TEST_F(TemplateFolder, EvaluationDocumentIsCopiedFromItsTemplateAndOpened) {
    bramik::TemplateEditor editor(ctx);
    // The file that new evaluation documents are copied from. Its text is checked again in the
    // copy.
    QFile model(dir.file("Uncertainty Evaluations/Evaluation Template.doc"));
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    model.write("evaluation model");
    model.close();

    // Answering No must neither make the document nor start a program. The same question coming
    // again below confirms that no document was left.
    dialogs.expectMessage("Create New Document", MsgAnswer::No);
    editor.ViewEvaluation("DCV Source");
    EXPECT_TRUE(processes.calls().empty());

    dialogs.expectMessage("Does not exist - do you want to create a new file?", MsgAnswer::Yes);
    editor.ViewEvaluation("DCV Source");
    const QString doc = dir.file("Uncertainty Evaluations/DCV Source.doc");
    QFile made(doc);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), "evaluation model");
    // One launch in all: the one after Yes. The refused question has added none.
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.last().kind, testsupport::ProcessCall::Kind::OpenDocument);
    EXPECT_EQ(processes.last().program, doc);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.file("Uncertainty Evaluations")).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // A document the desktop cannot open: Retry tries again, Cancel stops.
    processes.setSucceeds(false);
    // The document exists by now, so no question about making it comes first. The first failure is
    // answered with Retry and the second with Cancel: with the earlier launch, that makes three
    // calls.
    dialogs.expectMessage("Error During File Launch/Creation", MsgAnswer::Retry);
    dialogs.expectMessage("Error During File Launch/Creation", MsgAnswer::Cancel);
    editor.ViewEvaluation("DCV Source");
    EXPECT_EQ(processes.calls().size(), 3u);
    // The box names the document and what to do.
    EXPECT_TRUE(dialogs.last().text.contains(
        common::launchFailureText(common::Launch::Document, doc, "Unable to display 'DCV Source.doc'.")))
        << dialogs.last().text.toStdString();

    // The procedure manual that nothing opens: the same.
    QFile manual(dir.file("Calibration Methods/Procedure Manual.pdf"));
    // An empty file is enough, because the launch is still set to fail and the contents are not
    // looked at.
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    dialogs.expectMessage("Display Procedure Manual");
    // Only one box is expected here: a manual that fails to open offers OK and no retry, which is
    // why its text has a closing line of its own.
    editor.ViewProcedureManual();
    EXPECT_EQ(dialogs.last().text, common::launchFailureText(common::Launch::Document, manual.fileName(),
                                                             "Unable to display 'Procedure Manual.pdf'.") +
                                       "\r\rClick OK to continue.");
}

TEST_F(TemplateFolder, ProcedureManualAndHelp) {
    bramik::TemplateEditor editor(ctx);
    dialogs.expectMessage("Procedure Manual.pdf not found.");
    editor.ViewProcedureManual();
    // Differs in letter case from the name the editor asks for. It must be found all the same, and
    // opened under the name it has on disk.
    QFile manual(dir.file("Calibration Methods/procedure manual.PDF"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    editor.ViewProcedureManual();
    // One call, from the second attempt. The missing manual was only reported and launched
    // nothing.
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_TRUE(processes.last().program.endsWith("procedure manual.PDF"));

    dialogs.expectMessage("Limit Value Command Reference");
    editor.Help();
    const QString help = dialogs.last().text;
    // Lines are parted by carriage returns, so 24 of them make a text of 25 lines.
    EXPECT_EQ(help.count('\r'), 24);
    EXPECT_TRUE(help.contains("eg. EI23-2 (Imported uncertainty for reference on line 23, range line 2)"));
}

} // namespace
