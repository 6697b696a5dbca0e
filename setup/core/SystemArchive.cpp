#include "setup/core/SystemArchive.h"

#include "common/db/Backup.h"
#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "setup/core/TracRules.h"

#include <cerrno>
#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace bramik {

namespace {

// Runs `step` until it succeeds or the view says to skip it; a skipped step is added to the
// report under `what`.
void guarded(ArchiveView& view, ArchiveReport& report, const QString& what,
             const std::function<QString()>& step) {
    for (;;) {
        const QString error = step();
        if (error.isEmpty())
            return;
        if (!view.retry(error)) {
            report.skipped << what + QStringLiteral(" (") + error + QLatin1Char(')');
            return;
        }
    }
}

QString makeFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return QStringLiteral("The folder \"%1\" exists already.").arg(path);
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return {};
    return QStringLiteral("The folder \"%1\" could not be created (%2).").arg(path, qt_error_string(errno));
}

// What is not archived into an archive folder that was not made: its copies are not tried
// (each would fail, and ask again, for the one reason already given).
bool archiveFolderMissing(ArchiveReport& report, const QString& target, const QString& what) {
    if (QFileInfo(target).isDir())
        return false;
    report.skipped << what + QStringLiteral(" (the archive folder was not made)");
    return true;
}

bool isDatabase(const QString& name) {
    return name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive);
}

// One file into the archive folder: a database through the backup, any other file whole
// under a temporary name.
QString copyInto(const QString& file, const QString& folder, const QString& name) {
    const QString target = common::files::join(folder, name);
    QString error;
    if (isDatabase(file)) {
        if (!common::db::backupDatabase(file, target, &error))
            return error;
        return {};
    }
    const auto bytes = common::files::readAll(file);
    if (!bytes)
        return QStringLiteral("The file \"%1\" could not be read.").arg(file);
    if (!common::files::writeAtomically(target, *bytes, &error))
        return error;
    return {};
}

// The base folder: the certificates folder's path before its "certificates".
QString baseFolder(const QString& resultsPath, const QString& setupFolder) {
    const qsizetype at = resultsPath.indexOf(QLatin1String("certificates"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return QFileInfo(setupFolder).path();
    return common::files::withoutTrailingSeparator(resultsPath.left(at));
}

void archiveFolder(ArchiveView& view, ArchiveReport& report, const QString& caption, const QString& folder) {
    view.showStep(caption);
    view.showAction(QString());
    const QString target = common::files::join(folder, report.name);
    guarded(view, report, QStringLiteral("the archive folder ") + target, [&] { return makeFolder(target); });
    QStringList files;
    guarded(view, report, QStringLiteral("the list of ") + folder, [&]() -> QString {
        const QDir dir(folder);
        if (!dir.exists())
            return QStringLiteral("The folder \"%1\" does not exist.").arg(folder);
        files = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        return {};
    });
    if (files.isEmpty() ||
        archiveFolderMissing(report, target,
                             files.size() == 1
                                 ? QStringLiteral("the file ") + common::files::join(folder, files[0])
                                 : QStringLiteral("the %1 files of %2").arg(files.size()).arg(folder)))
        return;
    for (const QString& name : files) {
        view.showAction(QStringLiteral("Archiving File : ") + name);
        guarded(view, report, common::files::join(folder, name),
                [&] { return copyInto(common::files::join(folder, name), target, name); });
    }
}

} // namespace

QString archiveName(const QDateTime& now, const QString& userName) {
    QString name = QStringLiteral("Archive ") + now.toString(QStringLiteral("yyyy-MM-dd")) +
                   QStringLiteral(" - ") + now.toString(QStringLiteral("hh.mm.ss"));
    QString user = userName.trimmed();
    if (!user.isEmpty())
        name += QStringLiteral(" - ") + common::helpers::SafeFileName(user);
    return name;
}

ArchiveReport ArchiveSystemData(const ArchiveFolders& folders, const QDateTime& now, ArchiveView& view) {
    ArchiveReport report;
    report.name = archiveName(now, folders.userName);
    view.showStep(QStringLiteral("Archiving...Traceable Instruments"));
    report.setupArchive = common::files::join(
        common::files::join(baseFolder(folders.resultsPath, folders.setupFolder), QStringLiteral("Programs")),
        report.name);
    guarded(view, report, QStringLiteral("the archive folder ") + report.setupArchive,
            [&] { return makeFolder(report.setupArchive); });
    // The shared setup database of a certificates folder on a server, when it is another file.
    const QString server =
        ServerLinkAvailable(folders.resultsPath) ? ServerSetupFolder(folders.resultsPath) : QString();
    const bool shared = !server.isEmpty() && QFileInfo(server).canonicalFilePath() !=
                                                 QFileInfo(folders.setupFolder).canonicalFilePath();
    if (!archiveFolderMissing(report, report.setupArchive,
                              shared ? QStringLiteral("the setup database and the shared one")
                                     : QStringLiteral("the setup database"))) {
        guarded(view, report, QStringLiteral("the setup database"), [&]() -> QString {
            const auto local = common::files::resolve(folders.setupFolder, QStringLiteral("ZynInit.MDB"));
            if (!local)
                return QStringLiteral("The setup database of \"%1\" was not found.").arg(folders.setupFolder);
            return copyInto(*local, report.setupArchive, QStringLiteral("ZynInit [Local].mdb"));
        });
        if (shared)
            guarded(view, report, QStringLiteral("the shared setup database"), [&]() -> QString {
                const auto found = common::files::resolve(server, QStringLiteral("ZynInit.MDB"));
                if (!found)
                    return QStringLiteral("The shared setup database of \"%1\" was not found.").arg(server);
                return copyInto(*found, report.setupArchive, QStringLiteral("ZynInit [Server].mdb"));
            });
    }
    archiveFolder(view, report, QStringLiteral("Archiving...Uncertainty Files"), folders.uncertaintiesFolder);
    archiveFolder(view, report, QStringLiteral("Archiving...Uncertainty Templates"), folders.templatesFolder);
    archiveFolder(view, report, QStringLiteral("Archiving...Uncertainty Evaluations"),
                  folders.evaluationsFolder);
    return report;
}

} // namespace bramik
