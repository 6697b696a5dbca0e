#pragma once
// The uncertainty budget of a test: four fixed contributions (imported uncertainty and
// stability of the traceable standard, resolution of the unit, noise) and up to fifteen
// sources from an uncertainty template, combined as a root sum of squares and expanded with
// k = 2. The calculator reads the register of standards, the standard's uncertainty file
// and the template, keeping the files it has read for the run (clear() forgets them when a
// file may have changed). Every box goes through the dialog service; the window shows the
// Budget it returns.

#include "calibration-run/uncertainty/budget/Figures.h"
#include "common/repositories/Connections.h"
#include "common/repositories/Records.h"
#include "common/services/DialogService.h"
#include "common/text/CheckedNumbers.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace runval::uncertainty {

// Where the calculator finds its files.
struct BudgetFolders {
    QString dataPath;            // the programs folder: local setup database, AutoUnc.dat
    QString resultsPath;         // the certificates folder: finds the shared setup database
    QString uncertaintiesFolder; // standards' uncertainty files
    QString templatesFolder;     // uncertainty templates
};

// One row of the budget as the window shows it, with its standard uncertainty in base
// units for the breakdown.
struct BudgetRow {
    QString source;       // the template line's description (fixed rows: their name)
    QString limit;        // limit value as shown ("---" when none)
    QString divisor;      // "Ö3", "Ö2" or the divisor text
    QString distribution; // "Normal", "Rectangular", "U-Shaped"
    QString ci = QStringLiteral("1.0");
    QString ui;           // standard uncertainty as shown ("---" or "" when none)
    double u = 0;         // standard uncertainty in the test unit's base unit
    bool missing = false; // a file, template or reference it needs was not found: counts 0
};

struct Budget {
    bool hasResult = false;                // false: the calculation ended before a result text
    QString resultText;                    // FormatUncertainty of U, for the test screen's UncertBox
    double expanded = 0;                   // U in base units
    double combined = 0;                   // uc in base units
    QString unit;                          // the test unit
    QString caption;                       // the window caption
    QString standardDescription, lineText; // the standard and its line (UncertLineLab2)
    QString templateName;                  // TestTemplateName; LProcLab shows " " + it
    std::array<BudgetRow, 4> fixed;        // imported, stability, resolution, noise
    std::vector<BudgetRow> rows;           // template lines 1 to 15
    std::array<QString, 3> tips;           // tool tips of the calibration, stability and resolution icons
    QString combinedText, expandedText;
    QStringList noiseEntries; // the five multiples of the resolution
    QString errors;           // UncertaintyErrorList
};

// The text breakdown of a budget: each contribution with its square, summed in base units
// of the test unit, so that rows shown in different prefixes add up correctly. Rows that
// count 0 because something was missing are listed as such.
QString breakdownText(const Budget& budget);

class UncertaintyCalculator {
public:
    UncertaintyCalculator(common::repositories::Connections& databases, BudgetFolders folders,
                          common::DialogService& dialogs);

    // The model number of the unit under test (titles the missing-file box).
    void setUnitModel(const QString& model) { unitModel_ = model; }

    // The budget of `test` at `nominal` (ScreenValues.NominalValue, base units) with the
    // noise text of the screen's noise box.
    Budget CalcTestUncertainty(const common::repositories::TestInformation& test, double nominal,
                               const QString& noise);

    // The noise box of a test screen: "0.0" and the five multiples of the resolution, and
    // the text to select (AutoUnc.dat's multiple of the resolution; empty without the file).
    struct NoiseList {
        QStringList entries;
        QString selected;
    };
    NoiseList FillNoiseCombo(const common::repositories::TestInformation& test) const;

    // ---- the lookups the budget is built from ----
    struct Standard {
        QString description;                 // safe description: names the uncertainty file
        std::optional<QString> templateName; // LabProc, when not Null
        QString value;                       // VALUE
    };
    // The standard of a slot from the register (the shared copy for Location "S"); nullopt
    // when the local register has no such slot.
    std::optional<Standard> LookupTraceableInstrument(int slot);
    // The lines of a standard's file in INDEX order; the missing-file box and nullptr when
    // there is none.
    const std::vector<common::repositories::UncertaintyLine>*
    LoadStandardUncertainties(const QString& description);
    // The line number for the test, 0 (with its box and error entry) when none.
    int LocateUncertaintyLine(const common::repositories::TestInformation& test, float value, long frequency,
                              const QString& description, QString& errors);
    // The imported (mode 1) or stability (mode 2) uncertainty of a range line of another
    // standard at `nominal`, in base units; nullopt when the file or the line is missing
    // (box shown), 0 when the line holds no such terms.
    std::optional<double> StandardLineUncertainty(const QString& description, const QString& ci, int mode,
                                                  const QString& rangeLine, double nominal);

    // Forgets the files read so far.
    void clear();

private:
    const std::vector<common::repositories::UncertaintySource>* templateRows(const QString& name);
    void warn(const QString& title, const QString& text, common::MsgIcon icon = common::MsgIcon::Exclamation);
    // The calculation-error box for a figure that cannot enter the budget (`description`
    // names where it comes from), and its line in the error list; the figure counts as 0.
    void refuse(Budget& b, int errorNumber, const QString& description);
    void refuse(QString& errors, int errorNumber, const QString& description);
    // refuse() for a number of a stored field that no whole number can hold, or (with `range`)
    // one outside the field's range; it counts as 0.
    void refuseWhole(QString& errors, const QString& where, const QString& text,
                     std::optional<common::text::WholeRange<int>> range = std::nullopt);

    // ---- the steps of a budget, in the order CalcTestUncertainty takes them ----
    // The standard's line a budget is built on.
    struct StandardLine {
        common::repositories::UncertaintyLine fields;
        QString name;                        // "<standard> : Line <index> [<description>]"
        QString unit;                        // the standard's unit
        std::optional<QString> templateName; // the standard's own template, when not Null
    };
    // The sensitivities of the four fixed rows from the template's first four lines; a row
    // whose sensitivity cannot be used is refused and left out of the budget.
    struct FixedSensitivities {
        std::array<double, 4> ci{1, 1, 1, 1};
        std::array<bool, 4> refused{false, false, false, false};
    };
    // The standard, its line for the test and the line's text; nullopt (box shown) when there
    // is none or the line's index does not match its place.
    std::optional<StandardLine> standardLineFor(const common::repositories::TestInformation& test,
                                                float reading, Budget& b);
    // The template's name and rows (nullptr when none or missing) and the window caption.
    const std::vector<common::repositories::UncertaintySource>*
    chooseTemplate(const common::repositories::TestInformation& test,
                   const std::optional<QString>& standardTemplate, Budget& b);
    FixedSensitivities fixedSensitivities(const std::vector<common::repositories::UncertaintySource>* templ,
                                          Budget& b);
    void addImported(Budget& b, const StandardLine& line, float reading, const FixedSensitivities& s,
                     PrefixRule& rule);
    void addStability(Budget& b, const StandardLine& line, float reading, const FixedSensitivities& s,
                      PrefixRule& rule);
    // Returns the resolution times its sensitivity (0 when not finite), the step of the noise.
    double addResolution(Budget& b, const common::repositories::TestInformation& test,
                         const FixedSensitivities& s, PrefixRule& rule);
    // Adds up to fifteen template lines; returns the sum of their squares.
    double addTemplateLines(Budget& b, const std::vector<common::repositories::UncertaintySource>& templ,
                            double nominal, PrefixRule& rule);
    BudgetRow templateLine(Budget& b, const common::repositories::UncertaintySource& src, int rowNumber,
                           double nominal, PrefixRule& rule);
    // A template line's limit in base units, and its shown form in row.limit: a part of the
    // nominal ("*NOM"), another standard's uncertainty ("EI"/"ES") or a figure.
    double templateLineLimit(Budget& b, BudgetRow& row, const QString& value, double nominal,
                             PrefixRule& rule);
    double referenceLimit(Budget& b, BudgetRow& row, const QString& value, double nominal, PrefixRule& rule);
    void addNoise(Budget& b, const QString& noise, double resolution, const FixedSensitivities& s,
                  PrefixRule& rule);
    // The root sum of squares, its expansion and the result texts.
    void combine(Budget& b, double templateSum, PrefixRule& rule);
    // A fixed row whose figures came out infinite or not a number: its box, naming the first
    // of `fields` (of the standard's line) that does not fit, and the row left out.
    void dropUnfitFixedRow(Budget& b, int i, const QString& lineName,
                           std::initializer_list<std::pair<const char*, QString>> fields);

    common::repositories::Connections& databases_;
    BudgetFolders folders_;
    common::DialogService& dialogs_;
    QString unitModel_;
    QHash<int, std::optional<Standard>> standards_;
    QHash<QString, std::optional<std::vector<common::repositories::UncertaintyLine>>> files_;
    QHash<QString, std::optional<std::vector<common::repositories::UncertaintySource>>> templates_;
};

} // namespace runval::uncertainty
