#pragma once
// Opening a report for the viewer: the report file read, its records read from the
// laboratory's results database with the caller's selection, and the pages laid out; or
// the numbered error the viewer shows. Also the folder of the certificate reports, its list,
// the selection of one certificate and the viewer's caption.

#include "common/reports/ReportLayout.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace common::reports {

// The numbers of the viewer's error box.
enum class ReportErrorNumber {
    Unreadable = 1,    // the report file cannot be read
    NotAReport = 2,    // the file is not a report of this format
    NoDatabase = 3,    // the results database cannot be opened
    RecordsFailed = 4, // the report's names or the selection do not fit the database
};

struct ReportLaunchError {
    ReportErrorNumber number = ReportErrorNumber::Unreadable;
    QString description;
};

struct OpenedReport {
    std::optional<LaidOutReport> laidOut;
    ReportLaunchError error; // when !laidOut
};

// Reads `reportFile` and lays out its records from ZynResDB.MDB in `resultsFolder`.
OpenedReport openReport(const QString& reportFile, const ReportSelection& selection,
                        const QString& resultsFolder);
// The same over the database file `databaseFile` (a procedure's database, for the procedure
// editor's reports), opened read-only.
OpenedReport openReportOn(const QString& reportFile, const ReportSelection& selection,
                          const QString& databaseFile);

// The viewer's box for a report that could not be opened.
QString reportLaunchErrorText(const QString& reportFile, const ReportLaunchError& error);
inline const QString kReportLaunchErrorTitle = QStringLiteral("Error Detected While Launching Report");
// The programs' box after a report they offered could not be opened, its parts two
// `lineBreak`s apart.
QString reportProblemText(const QString& reportName, int errorNumber, const QString& description,
                          const QString& lineBreak);
inline const QString kReportProblemTitle = QStringLiteral("Problem Detected While Launching Report");

// `program` + " : " + the report name without its last 4 characters (the extension) +
// " For Instrument " + the system ID.
QString reportCaption(const QString& program, const QString& reportName, const QString& instId);

// The certificate reports' folder: `resultsPath` cut just before its first "certificates"
// (letter case ignored) followed by Reports/Certificates/; without the word,
// Reports/Certificates/ under `currentFolder`. Ends with a separator.
QString certificateReportFolder(const QString& resultsPath, const QString& currentFolder);

// The names of the *.rpt files of `folder`, in the order the file system gives them; none
// when the folder cannot be read.
QStringList loadReports(const QString& folder);

// The records of one certificate: the unit's system ID and the certificate number, in
// Calibrations and in Results.
ReportSelection certificateSelection(const QString& instId, const QString& certNo);

} // namespace common::reports
