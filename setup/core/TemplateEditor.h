#pragma once
// The uncertainty templates as their editor works on them: the list of templates, a
// template's 19 budget rows as the grid shows them, the completeness rule, the rows a save
// writes, new templates with checked names, the procedure manual and the evaluation
// documents, and the help on limit value commands. Every box goes through the dialog
// service and every document opens through the process service; nothing here knows the
// window.

#include "common/repositories/Records.h"
#include "common/repositories/UncertaintyRepository.h"
#include "common/schema/Creators.h"
#include "setup/core/BramikContext.h"

#include <array>
#include <functional>
#include <optional>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

namespace bramik {

inline constexpr int kTemplateRows = 19;
inline constexpr int kFixedTemplateRows = 4; // imported, stability, resolution, noise: only Ci
inline const QString kNoDivisor = QStringLiteral("-");

// One row of the grid as typed. Rows 1 to 4 use only `ci`.
struct TemplateGridRow {
    QString source, limit;
    QString divisor = kNoDivisor; // "-", "1.0", "2.0", "Ö2", "Ö3"; empty: a stored code the list lacks
    QString ci;
    bool operator==(const TemplateGridRow&) const = default;
};
using TemplateGrid = std::array<TemplateGridRow, kTemplateRows>;

// The divisor codes of the list, in order, and how each is shown (the radical sign for Ö).
const QStringList& divisorCodes();
QString divisorShown(const QString& code);
// "Normal", "U-Shaped", "Rectangular" or "" for a divisor code.
QString distributionCaption(const QString& code);

// The names of the templates in `folder` (every "*.mdb" in any letter case, without its
// extension), sorted without regard to case.
QStringList templateNames(const QString& folder);

// A limit value typed in `locale` as the template stores it: blank, a command or a text that does
// not begin with a number as typed ("EI23-2"), a number read whole in its one form with what
// follows it ("0,1%*NOM" in German gives "0.1%*NOM"); nullopt when it begins with a number that
// cannot be read whole ("1,000.5" in German).
std::optional<QString> storedLimitValue(const QString& typed, const QLocale& locale = QLocale());
// A Ci typed in `locale` as the template stores it: blank (which means 1), or a number alone read
// whole, in its one form; nullopt for any other text.
std::optional<QString> storedCi(const QString& typed, const QLocale& locale = QLocale());
// Why a limit value or a Ci typed cannot be stored, naming the text; empty when it can.
QString limitValueProblem(const QString& typed, const QLocale& locale = QLocale());
QString ciProblem(const QString& typed, const QLocale& locale = QLocale());
// The word for the first limit value or Ci of `grid` that cannot be stored, its row named;
// empty when every one can.
QString unreadTemplateValue(const TemplateGrid& grid, const QLocale& locale = QLocale());

// The grid a template's stored rows fill, their limit values and Ci in the locale's decimal
// sign; rows after the last stored one are cleared.
TemplateGrid gridFromRows(const std::vector<common::repositories::UncertaintySource>& rows);

// Rows 5 to 19 that are in use but incomplete (index 0 = row 1). A row is in use when its
// source or limit holds more than blanks or a divisor is chosen; it is complete when its
// source and limit hold more than blanks and a divisor is chosen.
std::array<bool, kTemplateRows> incompleteTemplateRows(const TemplateGrid& grid);
bool templateComplete(const TemplateGrid& grid);

// The rows a save leaves in the template: stored rows 1 to 4 keep everything but take
// their Ci; stored rows 5 to 19 take the grid's row, or go when its source is blank; rows
// after 19 go; grid rows after the last stored row are appended up to row 19. Empty boxes
// are stored as Null; limit values and Ci in their stored form (storedLimitValue, storedCi).
std::vector<common::repositories::UncertaintySource>
rowsToSave(const std::vector<common::repositories::UncertaintySource>& stored, const TemplateGrid& grid);

// Why `name` cannot name a new template, or empty: a separator, a character no file name
// may hold, "." or "..", a name of blanks, or a name with blanks or a dot at its end.
QString templateNameProblem(const QString& name);

// The help on limit value commands.
QString limitValueHelp();

class TemplateEditor {
public:
    explicit TemplateEditor(BramikContext& context);

    // Reads the template into `grid`. A missing file gives "Cannot find file"; a file without
    // its table gets it. False (grid unchanged) on a failure, which is shown.
    bool DisplayData(const QString& name, TemplateGrid& grid);
    // Writes the grid into the template (one transaction). False on a failure, which is shown;
    // the file then holds what it held.
    bool SaveData(const QString& name, const TemplateGrid& grid);

    // The new template's name after the checks and the creation, or empty when nothing was
    // created (cancelled, refused, or failed: each shown). `listed`: the names in the list.
    // `status` and `progress` show the creation on the main window.
    QString AddTemplate(const std::optional<QString>& typed, const QStringList& listed,
                        const std::function<void(const QString&)>& status = {},
                        const common::schema::Progress& progress = {});

    void ViewProcedureManual();
    // Opens the evaluation document of the template, offering to create it (from
    // "Evaluation Template.doc", copied atomically) when it is missing.
    void ViewEvaluation(const QString& name);
    void Help();

    QString templatePath(const QString& name) const;

private:
    // The template's rows; a missing or unreadable file is shown (nullopt), a file without
    // its table gets it.
    std::optional<std::vector<common::repositories::UncertaintySource>> storedRows(const QString& name);
    // Runs `step` until it succeeds or the user cancels the Retry box; false on Cancel.
    bool retrying(const std::function<QString()>& step);

    BramikContext& ctx_;
    common::repositories::UncertaintyRepository repo_;
};

} // namespace bramik
