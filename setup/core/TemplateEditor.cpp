/*
 * Turns an uncertainty template's stored rows into an editable grid and back, and runs the dialogs
 * around templates and their documents. The free functions hold the rules for reading,
 * completeness, merging and naming; they show no boxes, so TemplateEditor turns their results into
 * messages. Loading goes through storedRows and gridFromRows; saving reads the stored rows again,
 * merges the grid into them with rowsToSave and hands the result to the repository. Neither the
 * grid nor the rows are kept between calls, so the caller holds the grid. SaveData checks neither
 * completeness nor unread values; a caller that wants those rules calls templateComplete and
 * unreadTemplateValue first.
 */
#include "setup/core/TemplateEditor.h"

#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <QDir>
#include <QFileInfo>

namespace bramik {

using common::MsgAnswer;
using common::MsgButtons;
using common::MsgIcon;
using common::repositories::Text;
using common::repositories::UncertaintySource;

namespace {

// Separates lines in the message boxes and in the help text; limitValueHelp joins its lines with
// it.
const QChar kTemplateBreak = QLatin1Char('\r');
const QString kAddTitle = QStringLiteral("Create New Template");
const QString kProblemTitle = QStringLiteral("Uncertainty Template Problem");

// An empty box must become Null and not an empty text, because gridFromRows tells the two apart: a
// Null divisor shows as "-", an empty one as a code the list lacks.
Text nullWhenEmpty(const QString& text) {
    return text.isEmpty() ? Text{} : Text{text};
}

bool blankText(const QString& text) {
    return text.trimmed().isEmpty();
}

// Rows 5 to 19 write their four boxes; rows 1 to 4 only Ci.
void writeGridRow(UncertaintySource& row, int i, const TemplateGridRow& typed) {
    // A blank Ci comes back from storedCi as an empty text and so is stored as Null. A text that
    // storedCi refuses falls back to what was typed, so it is kept and not dropped.
    row.Ci = nullWhenEmpty(storedCi(typed.ci).value_or(typed.ci));
    if (i < kFixedTemplateRows)
        return;
    // The divisor goes in as its code. An unused row therefore stores "-", which is not empty,
    // while the empty divisor of an unlisted code becomes Null.
    row.Description = nullWhenEmpty(typed.source);
    row.Value = nullWhenEmpty(storedLimitValue(typed.limit).value_or(typed.limit));
    row.Divisor = nullWhenEmpty(typed.divisor);
}

common::text::NumberReading typedValue(const QString& typed, common::text::AfterNumber after,
                                       const QLocale& locale) {
    return common::text::ReadTypedNumber(typed, after, locale);
}

} // namespace

const QStringList& divisorCodes() {
    // The last two codes hold the letter U+00D6, not a radical sign. The stored rows are compared
    // with these exact texts, so a changed spelling would make gridFromRows treat existing
    // divisors as unknown.
    static const QStringList codes{kNoDivisor, QStringLiteral("1.0"), QStringLiteral("2.0"),
                                   QStringLiteral("\u00d62"), QStringLiteral("\u00d63")};
    return codes;
}

QString divisorShown(const QString& code) {
    // QString::replace works in place, so the code is copied first. "Ö2" comes out with U+221A
    // before the 2, and "2.0" or "-" comes out unchanged. The result is for display only and is
    // not one of divisorCodes().
    QString shown = code;
    return shown.replace(QChar(0x00d6), QChar(0x221a));
}

QString distributionCaption(const QString& code) {
    if (code == QLatin1String("1.0") || code == QLatin1String("2.0"))
        return QStringLiteral("Normal");
    if (code == QStringLiteral("\u00d62"))
        return QStringLiteral("U-Shaped");
    if (code == QStringLiteral("\u00d63"))
        return QStringLiteral("Rectangular");
    // "-", the empty divisor and any unlisted code have no distribution to name.
    return {};
}

QStringList templateNames(const QString& folder) {
    QStringList names;
    // QDir takes an empty path as the current directory, so without this test an unset folder
    // would list whatever templates lie there.
    if (folder.isEmpty())
        return names;
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The extension is cut by length, four characters, so its letter case does not matter:
    // "Mass.MDB" gives "Mass".
    for (const QString& file : files)
        names << (file.toLower().contains(QLatin1String(".mdb")) ? file.left(file.size() - 4) : file);
    return names;
}

std::optional<QString> storedLimitValue(const QString& typed, const QLocale& locale) {
    // Blank is a valid entry, so it returns an empty text and not nullopt, which is kept for
    // refusals.
    if (blankText(typed))
        return QString();
    const common::text::NumberReading read = typedValue(typed, common::text::AfterNumber::Unit, locale);
    return read.refused() ? std::nullopt : std::optional<QString>(read.stored());
}

std::optional<QString> storedCi(const QString& typed, const QLocale& locale) {
    if (blankText(typed))
        return QString();
    // Unlike a limit value, a Ci may have nothing after its number, so the reading must be whole
    // and only its number is returned. A command such as "EI23" is therefore refused here, though
    // storedLimitValue takes it.
    const common::text::NumberReading read = typedValue(typed, common::text::AfterNumber::Nothing, locale);
    return read.whole() ? std::optional<QString>(read.number) : std::nullopt;
}

QString limitValueProblem(const QString& typed, const QLocale& locale) {
    if (storedLimitValue(typed, locale))
        return {};
    // Reads the text a second time, with the same AfterNumber::Unit as storedLimitValue, so that
    // the reason given belongs to the refusal just found.
    return typedValue(typed, common::text::AfterNumber::Unit, locale).refusal() +
           QStringLiteral(" A limit value is a number, with its unit or a command after it, or a command "
                          "(Limit Value Command Reference).");
}

QString ciProblem(const QString& typed, const QLocale& locale) {
    if (storedCi(typed, locale))
        return {};
    return typedValue(typed, common::text::AfterNumber::Nothing, locale).refusal() +
           QStringLiteral(" Ci is a sensitivity coefficient: a number alone, or blank for 1.");
}

// Stops at the first problem, taking rows from the top and, within a row, Ci before the limit
// value. Limits of rows 1 to 4 are skipped because writeGridRow does not store them.
QString unreadTemplateValue(const TemplateGrid& grid, const QLocale& locale) {
    for (int i = 0; i < kTemplateRows; ++i) {
        const TemplateGridRow& row = grid[static_cast<size_t>(i)];
        QString problem = ciProblem(row.ci, locale);
        if (problem.isEmpty() && i >= kFixedTemplateRows)
            problem = limitValueProblem(row.limit, locale);
        // The message counts rows from 1: a problem at index 6 reads "Row 7: ".
        if (!problem.isEmpty())
            return QStringLiteral("Row %1: ").arg(i + 1) + problem;
    }
    return {};
}

TemplateGrid gridFromRows(const std::vector<UncertaintySource>& rows) {
    // Each row starts from the defaults of TemplateGridRow, empty texts and "-" as divisor, which
    // is what rows beyond the stored ones keep.
    TemplateGrid grid;
    const int stored = std::min(static_cast<int>(rows.size()), kTemplateRows);
    for (int i = 0; i < stored; ++i) {
        const UncertaintySource& row = rows[static_cast<size_t>(i)];
        TemplateGridRow& shown = grid[static_cast<size_t>(i)];
        if (i >= kFixedTemplateRows) {
            shown.source = row.Description.value_or(QString());
            shown.limit = common::text::ShownNumberText(row.Value.value_or(QString()));
            // Null shows as "-", a listed code as itself, and any other code as empty. Such a row
            // then counts as in use but incomplete, so the user has to choose a divisor again.
            shown.divisor = !row.Divisor                            ? kNoDivisor
                            : divisorCodes().contains(*row.Divisor) ? *row.Divisor
                                                                    : QString();
        }
        if (row.Ci)
            shown.ci = common::text::ShownNumberText(*row.Ci);
        else if (i < kFixedTemplateRows || row.Description)
            shown.ci = common::text::ShownNumberText(QStringLiteral("1.0"));
    }
    return grid;
}

std::array<bool, kTemplateRows> incompleteTemplateRows(const TemplateGrid& grid) {
    std::array<bool, kTemplateRows> incomplete{};
    for (int i = kFixedTemplateRows; i < kTemplateRows; ++i) {
        const TemplateGridRow& row = grid[static_cast<size_t>(i)];
        const bool divisorChosen = row.divisor != kNoDivisor && !row.divisor.isEmpty();
        // The empty divisor of an unlisted code counts as in use, since it differs from "-", but
        // not as chosen. Example: source "Drift", limit "0.1" and divisor "-" is in use and
        // incomplete; all boxes blank with "-" is neither. Ci plays no part.
        const bool inUse = !blankText(row.source) || !blankText(row.limit) || row.divisor != kNoDivisor;
        const bool complete = !blankText(row.source) && !blankText(row.limit) && divisorChosen;
        incomplete[static_cast<size_t>(i)] = inUse && !complete;
    }
    return incomplete;
}

bool templateComplete(const TemplateGrid& grid) {
    const auto incomplete = incompleteTemplateRows(grid);
    return std::none_of(incomplete.begin(), incomplete.end(), [](bool b) { return b; });
}

// Merges in two passes: rows that exist in the template are updated or dropped, then the remaining
// grid rows are appended, blank ones included. A dropped row closes the gap. With 12 stored rows
// and a blank source in row 7, 11 are kept and 7 appended, 18 in all, and the old row 8 becomes
// the seventh.
std::vector<UncertaintySource> rowsToSave(const std::vector<UncertaintySource>& stored,
                                          const TemplateGrid& grid) {
    std::vector<UncertaintySource> out;
    const int kept = std::min(static_cast<int>(stored.size()), kTemplateRows);
    for (int i = 0; i < kept; ++i) {
        const TemplateGridRow& typed = grid[static_cast<size_t>(i)];
        if (i >= kFixedTemplateRows && blankText(typed.source))
            continue;
        // Starts from a copy of the stored row so that fields the grid does not carry survive the
        // save; for rows 1 to 4 that is everything but Ci.
        UncertaintySource row = stored[static_cast<size_t>(i)];
        writeGridRow(row, i, typed);
        out.push_back(std::move(row));
    }
    // Starts at the count of stored rows handled, not at the size of out, so a row dropped above
    // is not appended again.
    for (int i = kept; i < kTemplateRows; ++i) {
        UncertaintySource row;
        writeGridRow(row, i, grid[static_cast<size_t>(i)]);
        out.push_back(std::move(row));
    }
    return out;
}

QString templateNameProblem(const QString& name) {
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    const QString intro = QStringLiteral("'") + name + QStringLiteral("' cannot be a template name: ");
    if (blankText(name))
        return QStringLiteral("A template name cannot be blank.");
    // Both texts are folder references in a path, and neither holds a refused character, so the
    // loop below would not name this reason.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return intro + QStringLiteral("it names a folder, not a file.");
    for (const QChar c : name)
        if (refused.contains(c) || c.unicode() < 0x20)
            return intro +
                   QStringLiteral("a template name cannot hold \\ / : * ? \" < > | or control characters.");
    // Windows drops blanks and dots at the end of a file name, so such a name could end up meaning
    // a different file. AddTemplate and ViewEvaluation trim the name before they ask, which leaves
    // the dot as the case they meet.
    if (name.endsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char('.')))
        return intro + QStringLiteral("a template name cannot end with a blank or a dot.");
    if (!common::files::usableAsFileName(name + QStringLiteral(".MDB")))
        return intro + QStringLiteral("it holds characters that cannot stand in a file name.");
    return {};
}

QString limitValueHelp() {
    const char* const lines[] = {
        "The following commands are available for use in the",
        "Limit value column to reference external or calculated figures :",
        "",
        "> xxxppm*NOM",
        "ppm of nominal (test) value, eg. 100ppm*NOM",
        "",
        "> xxx%*NOM",
        "% of nominal (test) value, eg. 0.1%*NOM",
        "",
        "> EIxx",
        "Use Imported uncertainty from a reference standard,",
        "(Statistically combines % Reading and Zero terms).",
        "eg. EI23 (Imported uncertainty for reference on line 23)",
        "",
        "Use -1, -2 etc. to indicate a specific uncertainty range line",
        "eg. EI23-2 (Imported uncertainty for reference on line 23, range line 2)",
        "",
        "> ESxx",
        "Use Stability values from a reference standard,",
        "(Sums % Reading and Zero terms).",
        "eg. ES23 (Stability values for reference on line 23)",
        "",
        "Use -1, -2 etc. to indicate a specific uncertainty range line",
        "",
        "Note : Nominal values are divided by Ci to calculate Limit Values.",
    };
    QStringList text;
    for (const char* line : lines)
        text << QString::fromLatin1(line);
    return text.join(kTemplateBreak);
}

// Keeps a reference to the context and dereferences its Databases, so the context must outlive the
// editor and Databases must be set before construction.
TemplateEditor::TemplateEditor(BramikContext& context)
    : ctx_(context), repo_(*context.Databases, context.UncertaintiesFolder,
                           context.UncertaintyTemplatesFolder, common::db::Database::Mode::ReadWrite) {}

QString TemplateEditor::templatePath(const QString& name) const {
    return common::files::resolveForWrite(ctx_.UncertaintyTemplatesFolder, name + QStringLiteral(".mdb"));
}

// Shared by loading and saving, so both report a missing or unreadable template in the same way.
// It shows its own box; callers just stop on nullopt.
std::optional<std::vector<UncertaintySource>> TemplateEditor::storedRows(const QString& name) {
    if (!repo_.hasTemplate(name)) {
        ctx_.dialogs->show(QStringLiteral("File Not Found"),
                           QStringLiteral("Cannot find file ") + templatePath(name), MsgIcon::Information);
        return std::nullopt;
    }
    auto rows = repo_.templateRows(name);
    // Only an error that names a missing table is repaired, and the rows are read once more if
    // that succeeds. If the repair fails, rows still holds the first error, and that is the one
    // shown below.
    if (!rows && !rows.error().missingTable.isEmpty() &&
        common::schema::CreateTemplateFile(ctx_.UncertaintyTemplatesFolder, name).ok)
        rows = repo_.templateRows(name); // the table is there now
    if (!rows) {
        ctx_.dialogs->show(kProblemTitle,
                           QStringLiteral("The template '") + name + QStringLiteral("' could not be read:") +
                               kTemplateBreak + kTemplateBreak + rows.error().message,
                           MsgIcon::Exclamation);
        return std::nullopt;
    }
    return std::move(rows).value();
}

bool TemplateEditor::DisplayData(const QString& name, TemplateGrid& grid) {
    const auto rows = storedRows(name);
    // The grid is assigned only after a successful read, so a failure leaves the caller's edits in
    // place.
    if (rows)
        grid = gridFromRows(*rows);
    return rows.has_value();
}

bool TemplateEditor::SaveData(const QString& name, const TemplateGrid& grid) {
    // Reads the rows afresh because rowsToSave needs the fields the grid does not hold. This read
    // can also create a missing table, before anything is saved.
    const auto stored = storedRows(name);
    if (!stored)
        return false;
    if (const auto saved = repo_.saveTemplate(name, rowsToSave(*stored, grid)); !saved) {
        ctx_.dialogs->show(kProblemTitle,
                           QStringLiteral("The template '") + name + QStringLiteral("' could not be saved:") +
                               kTemplateBreak + kTemplateBreak + saved.error().message + kTemplateBreak +
                               kTemplateBreak +
                               QStringLiteral("The template keeps what it held and the grid what you typed."),
                           MsgIcon::Exclamation);
        return false;
    }
    return true;
}

QString TemplateEditor::AddTemplate(const std::optional<QString>& typed, const QStringList& listed,
                                    const std::function<void(const QString&)>& status,
                                    const common::schema::Progress& progress) {
    const QString name = typed.value_or(QString()).trimmed();
    if (name.isEmpty())
        return {};
    // The list is compared without regard to case, as Windows does with file names: "mass" is
    // refused when "Mass" is listed.
    if (listed.contains(name, Qt::CaseInsensitive)) {
        ctx_.dialogs->show(
            kAddTitle, QStringLiteral("Uncertainty template '") + name + QStringLiteral("' already exists."),
            MsgIcon::Exclamation);
        return {};
    }
    if (const QString problem = templateNameProblem(name); !problem.isEmpty()) {
        ctx_.dialogs->show(kAddTitle, problem, MsgIcon::Exclamation);
        return {};
    }
    if (status)
        status(QStringLiteral("Creating ") + name + QStringLiteral(" Procedure ..."));
    const common::schema::Outcome made =
        common::schema::CreateTemplateFile(ctx_.UncertaintyTemplatesFolder, name, progress);
    // Clears the status text before the result is looked at, so it goes away on failure as well as
    // on success.
    if (status)
        status(QString());
    if (made.ok)
        return name;
    ctx_.dialogs->show(
        kAddTitle,
        made.alreadyExists
            ? QStringLiteral("Uncertainty template '") + name + QStringLiteral("' already exists.")
            : QStringLiteral("Uncertainty template '") + name + QStringLiteral("' could not be created:") +
                  kTemplateBreak + kTemplateBreak + made.message,
        MsgIcon::Exclamation);
    return {};
}

void TemplateEditor::ViewProcedureManual() {
    const QString problem =
        common::helpers::OpenProcedureManual(*ctx_.processes, ctx_.CalibrationMethodsFolder);
    if (!problem.isEmpty())
        ctx_.dialogs->show(QStringLiteral("Display Procedure Manual"),
                           problem + kTemplateBreak + kTemplateBreak +
                               QStringLiteral("Click OK to continue."),
                           MsgIcon::Information);
}

// An empty text from the step means success; any other text is the error to show. The step runs
// again from its start on each Retry, so it must bear being repeated.
bool TemplateEditor::retrying(const std::function<QString()>& step) {
    for (;;) {
        const QString error = step();
        if (error.isEmpty())
            return true;
        const MsgAnswer answer = ctx_.dialogs->show(
            QStringLiteral("Error During File Launch/Creation"),
            QStringLiteral("The following problem was encountered :") + kTemplateBreak + kTemplateBreak +
                error + kTemplateBreak + kTemplateBreak +
                QStringLiteral("Click RETRY to try creating/opening file again or Cancel to skip."),
            MsgIcon::Exclamation, MsgButtons::RetryCancel);
        if (answer != MsgAnswer::Retry)
            return false;
    }
}

void TemplateEditor::ViewEvaluation(const QString& name) {
    const QString folder = ctx_.UncertaintyEvaluationsFolder;
    const QString file = name.trimmed() + QStringLiteral(".doc");
    if (name.trimmed().isEmpty() || !templateNameProblem(name.trimmed()).isEmpty() || folder.isEmpty())
        return; // no template chosen, or a name no document can carry
    const QString path = common::files::resolveForWrite(folder, file);
    const auto open = [&]() -> QString {
        // The result follows the ShellExecute convention, where values up to 32 are errors.
        if (common::helpers::ShellOpenFile(*ctx_.processes, path) > 32)
            return {};
        return common::launchFailureText(common::Launch::Document, path,
                                         QStringLiteral("Unable to display '") + file + QStringLiteral("'."));
    };
    if (QFileInfo::exists(path)) {
        retrying(open);
        return;
    }
    if (!ctx_.dialogs->askYesNo(QStringLiteral("Create New Document"),
                                QStringLiteral("File :") + kTemplateBreak + kTemplateBreak + path +
                                    kTemplateBreak + kTemplateBreak +
                                    QStringLiteral("Does not exist - do you want to create a new file?")))
        return;
    // Reads the model document inside the step, so Retry picks up a model that has become readable
    // meanwhile. When no model is found, content stays empty and an empty document is written.
    const bool made = retrying([&]() -> QString {
        QByteArray content;
        if (const auto model = common::files::resolve(folder, QStringLiteral("Evaluation Template.doc"))) {
            const auto read = common::files::readAll(*model);
            if (!read)
                return QStringLiteral("Cannot read ") + *model;
            content = *read;
        }
        QString error;
        if (!common::files::writeAtomically(path, content, &error))
            return error.isEmpty() ? QStringLiteral("Cannot write ") + path : error;
        return {};
    });
    // Opening has its own retry loop, so a failed launch is tried again without writing the new
    // document a second time.
    if (made)
        retrying(open);
}

void TemplateEditor::Help() {
    ctx_.dialogs->show(QStringLiteral("Limit Value Command Reference"), limitValueHelp(),
                       MsgIcon::Information);
}

} // namespace bramik
