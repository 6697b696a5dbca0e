#pragma once
// The logic of the job sheet JobForm: the commercial and workshop side of a job. It edits
// the job row of the unit under test (Calibrations) and that job's details row
// (Additional Data): fifteen priced lines (parts 1 to 10, calibration 11, repair 12,
// further services 13 to 15), the totals, times, engineer, report and two job comments,
// and the job's quote document. Without a job row to edit (a new unit, or a last row that
// already carries a certificate) it keeps only the two comment lines that the final save
// stores with the new certificate.

#include "calibration-run/context/RunEnding.h"
#include "calibration-run/job/JobDocuments.h"
#include "calibration-run/job/JobLines.h"
#include "common/settings/ListFiles.h"

#include <array>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace common {
class DialogService;
class ProcessService;
} // namespace common

namespace runval {

using common::settings::readListFile;

// The job sheet's box for an error it goes on after: "The following error occurred :",
// two line breaks and the text, titled "Error Detected".
void showErrorDetected(common::DialogService& dialogs, const QString& text);

class JobSheet {
public:
    enum class Mode { CommentsOnly, Run };

    // `processes` may be null where no document or list is opened (the pricing of a job).
    JobSheet(EndingRun run, common::DialogService& dialogs, common::ProcessService* processes);

    // Opening: the parts list ("Parts.txt") and the two job comment lists of the
    // certificates folder, each made when missing. False (with the box shown) when a job
    // comment list could not be read.
    bool load();
    const QStringList& partsList() const { return parts_; }
    const QStringList& jobCommentItems(int k) const { return jobCommentItems_[static_cast<size_t>(k)]; }
    // With a stock catalogue configured, descriptions and prices come only from it.
    bool stockMode() const;

    // Activation: binds the job row and its details row by the run's kind, or leaves the
    // sheet in comments-only mode. Sets the job number the end of the run takes.
    void activate();
    Mode mode() const { return mode_; }
    int calRef() const { return calRef_; }
    bool hasDetailsRow() const { return detailsRow_; }

    // The priced lines and their totals.
    JobLines& lines() { return lines_; }
    const JobLines& lines() const { return lines_; }

    // The job row's texts and the engineer's report.
    QString repairTime, testTime, engineer, report;
    std::array<QString, 2> jobComments;
    // Comments-only mode: the two lines for the new certificate (cut to 80 characters).
    void setCommentLine(int k, const QString& text);
    const std::array<QString, 2>& commentLines() const { return commentLines_; }

    // Stores the job row and the details row (made when missing). False with the box shown.
    bool save();

    // Fills line `n` from a picked stock item and stores the sheet; false (box shown) when
    // its code is empty or the store failed.
    bool addFromStock(int n, const common::repositories::StockItem& item, PriceBasis basis);
    // Empties line `n` after asking and stores the sheet; false when declined.
    bool clearLine(int n);

    // The quote document of this job (see JobDocuments::openQuote), and the lists it opens.
    bool openQuote();
    JobDocuments& documents() { return documents_; }

private:
    void showError(const QString& text);

    EndingRun run_;
    common::DialogService& dialogs_;
    JobDocuments documents_;
    Mode mode_ = Mode::CommentsOnly;
    QString instId_;
    int calRef_ = 0;
    QString jobNo_;
    bool detailsRow_ = false;
    JobLines lines_;
    QStringList parts_;
    std::array<QStringList, 2> jobCommentItems_{};
    std::array<QString, 2> commentLines_{};
};

} // namespace runval
