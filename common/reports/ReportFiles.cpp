/*
 * Turns a report file and a database into laid-out pages, or into an error number with a
 * description. Both public openers give one shared routine a callback that opens their database;
 * the routine parses the file, calls the callback, reads the records and lays them out, and an
 * error it handles ends the work at that stage. The other functions stand apart from this path and
 * keep no state: they build messages, captions, paths, file lists and selections from their
 * arguments.
 */
#include "common/reports/ReportFiles.h"

#include "common/db/Database.h"
#include "common/repositories/Connections.h"
#include "common/schema/Schema.h"

#include <functional>
#include <QDir>

namespace common::reports {

namespace {

// Lays out the report over the database that `open` gives.
OpenedReport
openReportWith(const QString& reportFile, const ReportSelection& selection,
               const std::function<common::db::Database&(common::repositories::Connections&)>& open) {
    const ReportReading reading = readReportFile(reportFile);
    // Unreadable is told from NotAReport by the start of the reader's message, so rewording it
    // there would change the number given here. The database is not opened until the file has
    // parsed.
    if (!reading.report)
        return {std::nullopt,
                {reading.error.line == 0 &&
                         reading.error.message.startsWith(QLatin1String("the file cannot be read"))
                     ? ReportErrorNumber::Unreadable
                     : ReportErrorNumber::NotAReport,
                 QStringLiteral("The file is not a report of this suite: %1").arg(reading.error.text())}};
    // Declared outside the try blocks because `db` points to a database opened through it, which
    // must last until the records are read.
    common::repositories::Connections connections;
    common::db::Database* db = nullptr;
    try {
        db = &open(connections);
    } catch (const common::db::DbError& e) {
        return {std::nullopt, {ReportErrorNumber::NoDatabase, e.message()}};
    }
    try {
        return {layoutReport(*reading.report, readReportData(*reading.report, selection, *db)), {}};
    } catch (const ReportDataError& e) {
        return {std::nullopt, {ReportErrorNumber::RecordsFailed, e.message}};
    }
}

} // namespace

OpenedReport openReport(const QString& reportFile, const ReportSelection& selection,
                        const QString& resultsFolder) {
    // The `auto&` return type matters: without it the lambda would deduce a Database by value
    // instead of passing the reference on.
    return openReportWith(
        reportFile, selection, [&](common::repositories::Connections & connections) -> auto& {
            return connections.open(resultsFolder, common::schema::kResultsDatabaseFile,
                                    common::db::Database::Mode::ReadOnly);
        });
}

OpenedReport openReportOn(const QString& reportFile, const ReportSelection& selection,
                          const QString& databaseFile) {
    return openReportWith(
        reportFile, selection, [&](common::repositories::Connections & connections) -> auto& {
            return connections.openPath(databaseFile, common::db::Database::Mode::ReadOnly);
        });
}

QString reportLaunchErrorText(const QString& reportFile, const ReportLaunchError& error) {
    // The cast prints the enum as its number: NoDatabase shows as "3 : " and the description.
    return QStringLiteral(
               "The following error occurred while launching report\r%1\r\r%2 : %3\r\rClick OK to continue")
        .arg(QDir::toNativeSeparators(reportFile))
        .arg(static_cast<int>(error.number))
        .arg(error.description);
}

QString reportProblemText(const QString& reportName, int errorNumber, const QString& description,
                          const QString& lineBreak) {
    const QString twoBreaks = lineBreak + lineBreak;
    return QStringLiteral("The following problem was detected while launching report '") + reportName +
           QStringLiteral("' :") + twoBreaks + QStringLiteral("Error ") + QString::number(errorNumber) +
           QStringLiteral(" : ") + description + twoBreaks + QStringLiteral("Click OK to Continue.");
}

QString reportCaption(const QString& program, const QString& reportName, const QString& instId) {
    // The min keeps chopped() within the name's length: "Loop.rpt" gives "Loop", and a name of
    // four characters or fewer gives an empty one.
    return program + QStringLiteral(" : ") + reportName.chopped(std::min<qsizetype>(4, reportName.size())) +
           QStringLiteral(" For Instrument ") + instId;
}

QString certificateReportFolder(const QString& resultsPath, const QString& currentFolder) {
    const qsizetype at = resultsPath.indexOf(QLatin1String("certificates"), 0, Qt::CaseInsensitive);
    // The cut path keeps its own separator, so only `currentFolder` needs one:
    // "D:/Lab/Certificates/2" is cut to "D:/Lab/". cleanPath() drops a trailing separator, hence
    // the one added after it.
    const QString base = at < 0 ? currentFolder + QLatin1Char('/') : resultsPath.left(at);
    return QDir::cleanPath(base + QStringLiteral("Reports/Certificates")) + QLatin1Char('/');
}

QStringList loadReports(const QString& folder) {
    // The suffix compared directly: a name pattern is compiled into an expression at every
    // listing, which costs more than listing the folder.
    QStringList reports = QDir(folder).entryList(QDir::Files, QDir::Unsorted);
    reports.removeIf(
        [](const QString& name) { return !name.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive); });
    return reports;
}

ReportSelection certificateSelection(const QString& instId, const QString& certNo) {
    return {{{QStringLiteral("Instruments"), QStringLiteral("Inst_ID")}, instId},
            {{QStringLiteral("Calibrations"), QStringLiteral("Cert_No")}, certNo},
            {{QStringLiteral("Results"), QStringLiteral("Cert_No")}, certNo}};
}

} // namespace common::reports
