/*
 * Carries a run's job between the database rows and the sheet's fields. activate finds the job
 * row, fixes the unit and Cal_Ref that save writes to, and fills the lines from the details row;
 * edits then work on the fields until save writes both rows. The mode guards this: while it is
 * CommentsOnly, save writes nothing and reports success. Changes from stock and cleared lines are
 * saved at once.
 */
#include "calibration-run/job/JobSheet.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "common/repositories/ResultsRepository.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"
#include "common/text/CheckedNumbers.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace runval {

using common::repositories::FieldTexts;
using common::repositories::FieldValues;
using common::repositories::ResultsRepository;
using common::repositories::StockType;

namespace {

const QChar kCR(u'\r');

} // namespace

// ---------------------------------------------------------------- JobSheet

JobSheet::JobSheet(EndingRun run, common::DialogService& dialogs, common::ProcessService* processes)
    : run_(run), dialogs_(dialogs), documents_(run.Program.Paths, dialogs, processes), lines_(dialogs) {}

// Looks only at whether a path is set, not at whether the database can be opened.
bool JobSheet::stockMode() const {
    return !run_.Program.Paths.StockDbPath.isEmpty();
}

// A missing parts list is tolerated and gives an empty one, but either missing comment list ends
// the load with a box and false.
bool JobSheet::load() {
    parts_ =
        readListFile(run_.Program.Paths.ResultsPath, QStringLiteral("Parts.txt")).value_or(QStringList());
    for (int k = 0; k < 2; ++k) {
        // Trimmed before the lists are read, so this line's text is tidied even when its list
        // fails to load.
        commentLines_[static_cast<size_t>(k)] = commentLines_[static_cast<size_t>(k)].trimmed();
        const auto items = readListFile(run_.Program.Paths.ResultsPath,
                                        QStringLiteral("Job Comment Line %1.txt").arg(k + 1));
        if (!items) {
            dialogs_.show(QStringLiteral("Error Loading Job Comment File"),
                          QStringLiteral("Job Comment file information could not be loaded."),
                          common::MsgIcon::Exclamation);
            return false;
        }
        jobCommentItems_[static_cast<size_t>(k)] = *items;
    }
    return true;
}

void showErrorDetected(common::DialogService& dialogs, const QString& text) {
    dialogs.show(QStringLiteral("Error Detected"),
                 QStringLiteral("The following error occurred :") + kCR + kCR + text,
                 common::MsgIcon::Exclamation);
}

void JobSheet::showError(const QString& text) {
    showErrorDetected(dialogs_, text);
}

// Starts from the state in which save does nothing, so every early return before the switch to Run
// leaves a sheet that cannot write to a job.
void JobSheet::activate() {
    mode_ = Mode::CommentsOnly;
    detailsRow_ = false;
    lines_.emptyLines();
    instId_ = run_.Setup.Unit.CurInstId;
    if (run_.Setup.RunKind != 1 && run_.Setup.RunKind != 2)
        return;
    // Run kind 1 takes the unit's last calibration; kind 2 looks up the current certificate
    // number, turned to upper case first.
    ResultsRepository results(*run_.Program.Databases, run_.Program.Paths.ResultsPath);
    auto row = run_.Setup.RunKind == 1 ? results.lastCalibration(instId_)
                                       : results.certificate(instId_, run_.Setup.Unit.CurCertNo.toUpper());
    if (!row) {
        // Finding no row is a normal case and stays silent; only a real database error shows a
        // box.
        if (!row.notFound())
            showError(row.error().message);
        return;
    }
    // A known unit whose last row is a certificate already: nothing to edit.
    if (run_.Setup.RunKind == 1 && !row->Cert_No.value_or(QString()).trimmed().isEmpty())
        return;
    // The job's rows are found by Cal_Ref: one that no whole number can hold leaves the sheet
    // with the comments only, writing nothing to another job's rows.
    const QString calRefText = row->Cal_Ref.value_or(QString()).trimmed();
    const auto calRef =
        common::text::checkedInteger<int>(common::text::ReadStoredNumber(calRefText).valueForCheck());
    if (!calRef) {
        showError(
            common::text::unusableNumberText(QStringLiteral("the calibration record of unit ") + instId_,
                                             QStringLiteral("Cal_Ref"), calRefText));
        return;
    }
    // Set only once Cal_Ref has been read as a whole number, because from here on save writes to
    // the rows that the unit and this number select.
    mode_ = Mode::Run;
    calRef_ = *calRef;
    jobNo_ = row->Job_no.value_or(QString());
    // Hands the job number to the run's ending data, so it is available outside the sheet.
    run_.Ending.JobNo = jobNo_;
    // The totals come from the job row as texts. Binding the lines below does not recompute them,
    // so they stay as stored until a line changes.
    lines_.setStoredTotals(row->Parts_Cost.value_or(QString()), row->Repair_cost.value_or(QString()),
                           row->Cal_Cost.value_or(QString()));
    repairTime = row->Repair_Time.value_or(QString());
    testTime = row->Test_Time.value_or(QString());
    engineer = row->Engineer.value_or(QString());
    jobComments = {row->Job_Comment_1.value_or(QString()), row->Job_Comment_2.value_or(QString())};
    // The details row of this very job (by its Cal_Ref), never another job's.
    auto details = results.jobDetails(instId_, calRef_);
    if (!details) {
        showError(details.error().message);
        return;
    }
    report.clear();
    // The read can succeed without finding a row: the lines then stay empty, and detailsRow_ stays
    // false until the first successful save.
    if (*details) {
        detailsRow_ = true;
        lines_.bind(**details);
        const auto memo = (*details)->find(QStringLiteral("JobMemo"));
        if (memo != (*details)->end())
            report = memo->second.value_or(QString());
    }
}

// `k` is 0 or 1. The run's ending data gets the same cut text, so the two copies agree. The mode
// is not asked, so this works without a job row too.
void JobSheet::setCommentLine(int k, const QString& text) {
    commentLines_[static_cast<size_t>(k)] = text.left(kJobCommentLength);
    run_.Ending.JobComments[static_cast<size_t>(k)] = commentLines_[static_cast<size_t>(k)];
}

// The job row goes first; when it cannot be written, the details row is not tried and the result
// is false.
bool JobSheet::save() {
    if (mode_ != Mode::Run)
        return true;
    ResultsRepository results(*run_.Program.Databases, run_.Program.Paths.ResultsPath);
    // The texts are cut to their field lengths only on the way out; the sheet's own members keep
    // what was typed. An empty text is stored as null.
    const FieldValues jobRow{
        {QStringLiteral("Parts_Cost"), jobFieldValue(lines_.partsCost())},
        {QStringLiteral("Repair_cost"), jobFieldValue(lines_.repairCost())},
        {QStringLiteral("Cal_Cost"), jobFieldValue(lines_.calCost())},
        {QStringLiteral("Repair_Time"), jobFieldValue(repairTime.left(kJobTimeLength))},
        {QStringLiteral("Test_Time"), jobFieldValue(testTime.left(kJobTimeLength))},
        {QStringLiteral("Engineer"), jobFieldValue(engineer.left(20))},
        {QStringLiteral("Job_Comment_1"), jobFieldValue(jobComments[0].left(kJobCommentLength))},
        {QStringLiteral("Job_Comment_2"), jobFieldValue(jobComments[1].left(kJobCommentLength))},
    };
    if (const auto saved = results.saveJobRow(instId_, calRef_, jobRow); !saved) {
        showError(saved.error().message);
        return false;
    }
    // The memo and the lines share one row, so they are gathered into one list: 1 memo plus 90
    // line fields.
    FieldValues details{{QStringLiteral("JobMemo"), jobFieldValue(report)}};
    lines_.addFields(details);
    if (const auto saved = results.saveJobDetails(instId_, calRef_, details); !saved) {
        showError(saved.error().message);
        return false;
    }
    // Only now is the details row known to exist, also for a job that had none when the sheet was
    // activated.
    detailsRow_ = true;
    return true;
}

// Saves only when the line was filled. False can mean a refused item or a failed save, and each
// has shown its own box by then.
bool JobSheet::addFromStock(int n, const common::repositories::StockItem& item, PriceBasis basis) {
    return lines_.fillFromStock(n, item, basis) && save();
}

// Answering No returns false before anything changes. After Yes the totals are recomputed by the
// clearing, so the save stores them along with the emptied line.
bool JobSheet::clearLine(int n) {
    if (!dialogs_.askYesNo(QStringLiteral("Clear Line"), QStringLiteral("Clear this line - Are you sure?")))
        return false;
    lines_.clear(n);
    return save();
}

// Uses the job number and Cal_Ref that activate read; with a blank job number the file is named by
// unit and Cal_Ref.
bool JobSheet::openQuote() {
    return documents_.openQuote(jobNo_, instId_, calRef_);
}

} // namespace runval
