#pragma once
// The logic of the job sheet JobForm: the commercial and workshop side of a job. It edits
// the job row of the unit under test (Calibrations) and that job's details row
// (Additional Data): fifteen priced lines (parts 1 to 10, calibration 11, repair 12,
// further services 13 to 15), the totals, times, engineer, report and two job comments,
// and the job's quote document. Without a job row to edit (a new unit, or a last row that
// already carries a certificate) it keeps only the two comment lines that the final save
// stores with the new certificate.

#include "common/repositories/ResultsRepository.h"
#include "common/repositories/StockRepository.h"
#include "common/settings/ListFiles.h"

#include <array>
#include <optional>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace common {
class DialogService;
class ProcessService;
} // namespace common

namespace runval {

struct RunContext;

inline constexpr int kJobLines = 15;      // lines 1..15
inline constexpr int kJobPartsLines = 10; // lines 1..10
inline constexpr int kJobCalibrationLine = 11;
inline constexpr int kJobRepairLine = 12;
inline constexpr int kJobDescriptionLength = 30;
inline constexpr int kJobPriceLength = 10;
inline constexpr int kJobTimeLength = 10;
inline constexpr int kJobCommentLength = 80;

// The six fields of a line in the details row: "PCount_3" for the quantity of parts line 3,
// "SCost_1" for the unit price of line 11. `kind`: Count, Desc, Cost, Code, Cat or Nom.
QString jobLineField(int line, const QString& kind);

// A total as stored: "####0.00", or ten "#" when that text is longer than ten characters.
QString formatJobTotal(double value);
// The number in a quantity or price box: empty text counts 0; nullopt when the text is not a
// number (the decimal sign "." or the locale's).
std::optional<double> jobNumber(const QString& text, const QLocale& locale = QLocale());
// The currency sign of the price labels: from the locale's currency text of 0, trimmed, its
// first character, or its last when the first is "0"; a blank for a locale without a symbol.
QChar currencySign(const QLocale& locale = QLocale());

using common::settings::readListFile;

// The quotes folder of a lab: the certificates folder + "/Quotes" when its path contains
// "quillane", else the reports folder + "Quotes" when it contains "runval" (any letter
// case); "" when neither.
QString quotesFolder(const QString& resultsPath, const QString& reportsFolder);
// "Quote " + the job number + ".doc", or without one "Quote " + unit ID + "-" + Cal_Ref +
// ".doc"; every character a file name cannot hold becomes "_".
QString quoteFileName(const QString& jobNo, const QString& instId, int calRef);

// The job sheet's box for an error it goes on after: "The following error occurred :",
// two line breaks and the text, titled "Error Detected".
void showErrorDetected(common::DialogService& dialogs, const QString& text);

struct JobLine {
    QString quantity, description, price;
    QString code, category, nominal; // set only from the stock catalogue; not shown
};

// Which price a stock item gives a line: the calibration line follows the picker's
// certificate type, every other line takes the accredited (selling) price.
enum class PriceBasis { None, Accredited, Standard };

class JobSheet {
public:
    enum class Mode { CommentsOnly, Run };

    // `processes` may be null where no document or list is opened (the pricing of a job).
    JobSheet(RunContext& run, common::DialogService& dialogs, common::ProcessService* processes);

    // Opening: the parts list ("Parts.txt") and the two job comment lists of the
    // certificates folder, each made when missing. False (with the box shown) when a job
    // comment list could not be read.
    bool load();
    const QStringList& partsList() const { return parts_; }
    const QStringList& jobCommentItems(int k) const { return jobCommentItems_[static_cast<size_t>(k)]; }
    // With a stock catalogue configured, descriptions and prices come only from it.
    bool stockMode() const;

    // Activation: binds the job row and its details row by the run's kind, or leaves the
    // sheet in comments-only mode. Sets the run's CurJobNo.
    void activate();
    Mode mode() const { return mode_; }
    int calRef() const { return calRef_; }
    bool hasDetailsRow() const { return detailsRow_; }

    const JobLine& line(int n) const { return lines_[static_cast<size_t>(n - 1)]; }
    // Line rules. A quantity or price that is not a number is refused with a box naming it;
    // the line and the totals stay as they were (false).
    bool setQuantity(int n, const QString& text);
    void setDescription(int n, const QString& text);
    bool setPrice(int n, const QString& text);

    // Recomputes Parts_Cost (lines 1..10), Repair_cost (line 12) and Cal_Cost (line 11).
    void CalcTotalCost();
    const QString& partsCost() const { return partsCost_; }
    const QString& repairCost() const { return repairCost_; }
    const QString& calCost() const { return calCost_; }

    // The job row's texts and the engineer's report.
    QString repairTime, testTime, engineer, report;
    std::array<QString, 2> jobComments;
    // Comments-only mode: the two lines for the new certificate (cut to 80 characters).
    void setCommentLine(int k, const QString& text);
    const std::array<QString, 2>& commentLines() const { return commentLines_; }

    // Stores the job row and the details row (made when missing). False with the box shown.
    bool save();

    // Fills line `n` from a picked stock item; false (box shown) when its code is empty.
    bool addFromStock(int n, const common::repositories::StockItem& item, PriceBasis basis);
    // Empties line `n` after asking; false when declined.
    bool clearLine(int n);
    // The type group the picker opens on for line `n`.
    static common::repositories::StockType stockTypeFor(int n);

    // The quote document of the job: copied from "Quote Template.doc" when missing and
    // opened with the desktop's program. False with the box shown.
    bool openQuote();
    // Opens list `name` + ".txt" of the certificates folder in the text editor (made empty
    // when missing). False with the box shown.
    bool openListFile(const QString& name);
    // Opens "Parts Code List.txt" of the programs folder in the text editor.
    bool openPartsCodeList();

private:
    void bindLines(const common::repositories::FieldTexts& details);
    void showError(const QString& text);
    bool editFile(const QString& folder, const QString& fileName, const QString& title, const QString& text);

    RunContext& run_;
    common::DialogService& dialogs_;
    common::ProcessService* processes_;
    Mode mode_ = Mode::CommentsOnly;
    QString instId_;
    int calRef_ = 0;
    QString jobNo_;
    bool detailsRow_ = false;
    std::array<JobLine, kJobLines> lines_{};
    QString partsCost_, repairCost_, calCost_;
    QStringList parts_;
    std::array<QStringList, 2> jobCommentItems_{};
    std::array<QString, 2> commentLines_{};
};

} // namespace runval
