#pragma once
// The report list of the status screen (EndRun): the report files of the reports folder and
// of its first five sub-folders, and the report chosen from it run on the current job of the
// unit in the report viewer.

#include "calibration-run/context/RunEnding.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace common {
class DialogService;
} // namespace common

namespace runval {

// The entries of the report list for `reportsFolder`: its "*.rpt" files, then for each of its
// first five sub-folders (names in order, letter case ignored; "Certificates" counts among
// the five but is not listed) a separator "==" + folder name + 25 "=" and the folder's
// "*.rpt" files. File names sort by name, letter case ignored.
QStringList LoadAllReports(const QString& reportsFolder);

// Whether a separator entry; its folder name.
bool isReportSeparator(const QString& entry);
QString separatorFolder(const QString& entry);

// A report to show in the viewer: the file, and the unit and job whose records it shows
// (bound to Instruments.Inst_ID and Calibrations.Job_No).
struct ReportRun {
    QString file;
    QString reportName;
    QString instId;
    QString jobNo;
    bool operator==(const ReportRun&) const = default;
};

// The report run for the entry at `index`: nothing for an empty entry or a separator; nothing,
// with the box, when the run has no job number.
std::optional<ReportRun> chosenReport(const EndingRun& run, const QStringList& entries, int index,
                                      common::DialogService& dialogs);

// Whether the status screen offers reports: report output on, and a unit already in the
// results database (RunKind 1 or 2).
bool reportsOffered(const EndingRun& run);

// The warning after a report that could not be opened, its lines apart by line feeds.
QString reportProblemText(const QString& reportName, int errorNumber, const QString& description);

} // namespace runval
