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

// What a step says when it fails: why, and whether the disk it wrote to had no room (the
// engine's or the system's word).
struct StepFailure {
    QString text;
    bool full = false;
};

// One archive's run: the report, the archive folders it made, and whether a full disk
// stopped it.
struct ArchiveRun {
    ArchiveView& view;
    ArchiveReport& report;
    QStringList made;   // archive folders made by this run, in order
    QString fullFolder; // the folder whose disk had no room: nothing more is tried

    bool stopped() const { return !fullFolder.isEmpty(); }

    // Runs `step`, which writes on the disk holding `folder`, until it succeeds or the view
    // says to skip it; a skipped step is added to the report under `what`. A step that failed
    // for want of room (said by the step, or too little left on the disk after it) is not
    // asked about: it stops the run. Nothing is run once the run has stopped.
    void guarded(const QString& what, const QString& folder, const std::function<StepFailure()>& step) {
        while (!stopped()) {
            const StepFailure failure = step();
            if (failure.text.isEmpty())
                return;
            if (failure.full || common::files::diskFull(folder))
                fullFolder = folder;
            else if (view.retry(failure.text))
                continue;
            report.skipped << what + QStringLiteral(" (") + failure.text + QLatin1Char(')');
            return;
        }
    }

    // The archive folder `path`, made by this run (and noted as made).
    void makeFolder(const QString& path) {
        guarded(QStringLiteral("the archive folder ") + path, QFileInfo(path).absolutePath(),
                [&]() -> StepFailure {
                    if (QFileInfo(path).isDir())
                        return {QStringLiteral("The folder \"%1\" exists already.").arg(path)};
                    if (common::files::makeFolder(path)) {
                        made << path;
                        return {};
                    }
                    const int code = errno;
                    return {QStringLiteral("The folder \"%1\" could not be created (%2).")
                                .arg(path, qt_error_string(code)),
                            code == ENOSPC || code == EDQUOT};
                });
    }

    // After a stop: the archive folders this run made and left empty go; the one text says
    // what is kept.
    void finishStopped() {
        QStringList kept;
        for (const QString& folder : std::as_const(made))
            if (!QDir(folder).isEmpty() || !QDir().rmdir(folder))
                kept << QDir::toNativeSeparators(folder);
        const QString archive = QStringLiteral("the archive \"%1\" ").arg(report.name);
        report.diskFull = common::files::diskFullMessage(
            fullFolder,
            (kept.isEmpty() ? archive + QStringLiteral("was not made")
                            : archive + QStringLiteral("was stopped part way (what it holds is in \"") +
                                  kept.join(QStringLiteral("\", \"")) + QStringLiteral("\")")) +
                QStringLiteral("; the system data was left unchanged"));
    }
};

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
StepFailure copyInto(const QString& file, const QString& folder, const QString& name) {
    const QString target = common::files::join(folder, name);
    QString error;
    if (isDatabase(file)) {
        bool full = false;
        if (!common::db::backupDatabase(file, target, &error, &full))
            return {error, full};
        return {};
    }
    const auto bytes = common::files::readAll(file);
    if (!bytes)
        return {QStringLiteral("The file \"%1\" could not be read.").arg(file)};
    if (!common::files::writeAtomically(target, *bytes, &error))
        return {error};
    return {};
}

// The base folder: the certificates folder's path before its "certificates".
QString baseFolder(const QString& resultsPath, const QString& setupFolder) {
    const qsizetype at = resultsPath.indexOf(QLatin1String("certificates"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return QFileInfo(setupFolder).path();
    return common::files::withoutTrailingSeparator(resultsPath.left(at));
}

void archiveFolder(ArchiveRun& run, const QString& caption, const QString& folder) {
    if (run.stopped())
        return;
    ArchiveReport& report = run.report;
    run.view.showStep(caption);
    run.view.showAction(QString());
    const QString target = common::files::join(folder, report.name);
    run.makeFolder(target);
    QStringList files;
    run.guarded(QStringLiteral("the list of ") + folder, folder, [&]() -> StepFailure {
        const QDir dir(folder);
        if (!dir.exists())
            return {QStringLiteral("The folder \"%1\" does not exist.").arg(folder)};
        files = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        return {};
    });
    if (run.stopped() || files.isEmpty() ||
        archiveFolderMissing(report, target,
                             files.size() == 1
                                 ? QStringLiteral("the file ") + common::files::join(folder, files[0])
                                 : QStringLiteral("the %1 files of %2").arg(files.size()).arg(folder)))
        return;
    for (const QString& name : files) {
        run.view.showAction(QStringLiteral("Archiving File : ") + name);
        run.guarded(common::files::join(folder, name), folder,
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
    ArchiveRun run{view, report, {}, {}};
    report.name = archiveName(now, folders.userName);
    view.showStep(QStringLiteral("Archiving...Traceable Instruments"));
    report.setupArchive = common::files::join(
        common::files::join(baseFolder(folders.resultsPath, folders.setupFolder), QStringLiteral("Programs")),
        report.name);
    run.makeFolder(report.setupArchive);
    // The shared setup database of a certificates folder on a server, when it is another file.
    const QString server =
        ServerLinkAvailable(folders.resultsPath) ? ServerSetupFolder(folders.resultsPath) : QString();
    const bool shared = !server.isEmpty() && QFileInfo(server).canonicalFilePath() !=
                                                 QFileInfo(folders.setupFolder).canonicalFilePath();
    if (!run.stopped() &&
        !archiveFolderMissing(report, report.setupArchive,
                              shared ? QStringLiteral("the setup database and the shared one")
                                     : QStringLiteral("the setup database"))) {
        const QString programs = QFileInfo(report.setupArchive).absolutePath();
        run.guarded(QStringLiteral("the setup database"), programs, [&]() -> StepFailure {
            const auto local = common::files::resolve(folders.setupFolder, QStringLiteral("ZynInit.MDB"));
            if (!local)
                return {
                    QStringLiteral("The setup database of \"%1\" was not found.").arg(folders.setupFolder)};
            return copyInto(*local, report.setupArchive, QStringLiteral("ZynInit [Local].mdb"));
        });
        if (shared)
            run.guarded(QStringLiteral("the shared setup database"), programs, [&]() -> StepFailure {
                const auto found = common::files::resolve(server, QStringLiteral("ZynInit.MDB"));
                if (!found)
                    return {QStringLiteral("The shared setup database of \"%1\" was not found.").arg(server)};
                return copyInto(*found, report.setupArchive, QStringLiteral("ZynInit [Server].mdb"));
            });
    }
    archiveFolder(run, QStringLiteral("Archiving...Uncertainty Files"), folders.uncertaintiesFolder);
    archiveFolder(run, QStringLiteral("Archiving...Uncertainty Templates"), folders.templatesFolder);
    archiveFolder(run, QStringLiteral("Archiving...Uncertainty Evaluations"), folders.evaluationsFolder);
    if (run.stopped())
        run.finishStopped();
    return report;
}

} // namespace bramik
