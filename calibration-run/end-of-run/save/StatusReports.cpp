/*
 * Builds one flat list of report files and folder separators, and turns an index in that list back
 * into a report file with the unit and job to show. The list holds bare file names, so a file's
 * folder is known only from the separator above it. LoadAllReports therefore fixes an order that
 * chosenReport relies on, and the entries must reach chosenReport unsorted and unfiltered.
 */
#include "calibration-run/end-of-run/save/StatusReports.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "common/reports/ReportFiles.h"
#include "common/services/DialogService.h"
#include "common/text/ControlChars.h"

#include <QDir>

namespace runval {

namespace {

constexpr int kSubFoldersListed = 5;
// Both added and chopped through this one constant, so separatorFolder takes off exactly what
// LoadAllReports put on.
const QString kSeparatorTail(25, QLatin1Char('='));

QStringList reportFilesIn(const QDir& folder) {
    return folder.entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QStringList LoadAllReports(const QString& reportsFolder) {
    const QDir root(reportsFolder);
    // An empty path needs its own test, because QDir takes it as the current directory, which
    // exists.
    if (reportsFolder.isEmpty() || !root.exists())
        return {};
    QStringList entries = reportFilesIn(root);
    const QStringList folders =
        root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)
            .mid(0, kSubFoldersListed);
    for (const QString& folder : folders) {
        if (folder.compare(QLatin1String("Certificates"), Qt::CaseInsensitive) == 0)
            continue;
        entries << QStringLiteral("==") + folder + kSeparatorTail;
        entries << reportFilesIn(QDir(root.filePath(folder)));
    }
    return entries;
}

bool isReportSeparator(const QString& entry) {
    return entry.startsWith(QLatin1Char('='));
}

// Takes off at most two leading signs and one tail, so a folder named "A=" keeps its own sign.
QString separatorFolder(const QString& entry) {
    QString name = entry;
    if (name.startsWith(QLatin1String("==")))
        name = name.mid(2);
    if (name.endsWith(kSeparatorTail))
        name.chop(kSeparatorTail.size());
    return name;
}

std::optional<ReportRun> chosenReport(const EndingRun& run, const QStringList& entries, int index,
                                      common::DialogService& dialogs) {
    if (index < 0 || index >= entries.size())
        return std::nullopt;
    const QString& name = entries[index];
    if (name.isEmpty() || isReportSeparator(name))
        return std::nullopt;
    // Looked up only once the entry is known to be a file, so choosing a separator brings up no
    // box.
    const QString jobNo = run.Ending.jobNo(run.Setup);
    if (jobNo.trimmed().isEmpty()) {
        dialogs.show(
            QStringLiteral("Cannot Display Report"),
            QStringLiteral("Cannnot display report - no current job number found for this instrument"),
            common::MsgIcon::Information);
        return std::nullopt;
    }
    QString folder = run.Program.Paths.ReportsFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // The nearest separator above names the folder. With a.rpt, the separator of Daily and b.rpt,
    // index 2 gives Daily/b.rpt under the reports folder, while index 0 meets no separator and
    // stays in the reports folder itself.
    for (int i = index - 1; i >= 0; --i) {
        if (isReportSeparator(entries[i])) {
            folder += separatorFolder(entries[i]) + QLatin1Char('/');
            break;
        }
    }
    return ReportRun{folder + name, name, run.Setup.Unit.CurInstId, jobNo};
}

bool reportsOffered(const EndingRun& run) {
    return run.Program.Options.OptCrystalReports == 1 && (run.Setup.RunKind == 1 || run.Setup.RunKind == 2);
}

QString reportProblemText(const QString& reportName, int errorNumber, const QString& description) {
    return common::reports::reportProblemText(reportName, errorNumber, description, QString(common::CR));
}

} // namespace runval
