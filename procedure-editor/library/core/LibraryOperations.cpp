#include "procedure-editor/library/core/LibraryOperations.h"

#include "common/db/Backup.h"
#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/repositories/Connections.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "procedure-editor/library/core/PendingFiles.h"
#include "procedure-editor/library/core/ProcedureFiles.h"
#include "procedure-editor/library/core/ProcedureSearch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>
#include <vector>

namespace stenrow {

namespace files = common::files;
namespace repos = common::repositories;
using common::MsgAnswer;
using common::MsgButtons;
using common::MsgIcon;

namespace {

bool faultAt(QStringView step) {
    return libraryStepFails(step);
}

constexpr int kFileNotFound = 53;
constexpr int kPermissionDenied = 70;
constexpr int kPathFileAccess = 75;

QString errorDescription(int number) {
    switch (number) {
    case kFileNotFound:
        return QStringLiteral("File not found");
    case files::kDiskFullError:
        return QStringLiteral("Disk full");
    case kPermissionDenied:
        return QStringLiteral("Permission denied");
    default:
        return QStringLiteral("Path/File access error");
    }
}

// A step that failed: its file-error number, what went wrong and, where the failure says
// what to check (a folder that cannot be written), that in place of the usual tip.
struct StepFailure {
    int number = kPathFileAccess;
    QString detail;
    QString check;
};

// A claim or lock refused: by another holder, or because its folder cannot be written or
// its lock file locked. The box says what was not done.
StepFailure claimFailure(const files::LockRefusal& refusal, const QString& heldText) {
    if (refusal.heldElsewhere())
        return {kPermissionDenied, heldText, {}};
    NotDone why = notDoneParts({}, refusal);
    return {kPathFileAccess, std::move(why.what), std::move(why.check)};
}

// A step of an operation in `folder` that failed: when the disk holding the folder is full
// (`full`: the engine or the system said so; otherwise judged by the room left after the
// failure), that is what went wrong, and the box says so and what to do instead of the
// system's words.
StepFailure failureIn(const QString& folder, StepFailure failure, bool full = false) {
    if (full || files::diskFull(folder))
        return {files::kDiskFullError, files::diskFullText(folder), files::diskFullCheck()};
    return failure;
}

// `name` in the procedures folder as the operation listed it (`listing`), or on the disk as
// written when it was made since; without a listing, looked up on the disk.
std::optional<QString> listedFile(const std::optional<files::FolderListing>& listing, const QString& procPath,
                                  const QString& name) {
    if (!listing)
        return files::resolve(procPath, name);
    const QString exact = files::join(listing->folder(), name);
    if (QFileInfo::exists(exact))
        return exact;
    const files::Lookup found = listing->find(name);
    if (found.presence == files::Presence::Found && QFileInfo::exists(found.path))
        return found.path;
    return std::nullopt;
}

// The copy's and the delete's error box; true for Retry.
bool askRetry(StenrowContext& ctx, const QString& doing, const QString& abortText, const QString& caption,
              const StepFailure& failure) {
    QString text = QStringLiteral("The following error occurred while %1 procedure '%2'\n\n")
                       .arg(doing, ctx.CurrentProc);
    text += QStringLiteral("Error = %1 : %2").arg(failure.number).arg(errorDescription(failure.number));
    if (!failure.detail.isEmpty())
        text += QStringLiteral(" (") + failure.detail + QLatin1Char(')');
    text += QStringLiteral("\n\n");
    if (!failure.check.isEmpty())
        text += failure.check + QStringLiteral("\n\n");
    else if (failure.number == 55 || failure.number == kPermissionDenied || failure.number == kPathFileAccess)
        text += QStringLiteral("TIP : This may be caused by another program using the procedure.\n\n");
    text += abortText;
    return ctx.dialogs->show(caption + ctx.CurrentProc, text, MsgIcon::Exclamation,
                             MsgButtons::RetryCancel) == MsgAnswer::Retry;
}

void showReferenceError(StenrowContext& ctx) {
    ctx.dialogs->show(QStringLiteral("Reference file error"),
                      QStringLiteral("ERROR - Cannot find reference file match"), MsgIcon::Exclamation);
}

QString procNameOf(int number) {
    return QStringLiteral("proc%1").arg(number);
}

// Copies the files of one folder into another (made when missing); errors pass: the prompt
// pictures are a convenience of the copy, the procedure is whole without them.
void copyPromptFiles(CreateView& view, const QString& from, const QString& to) {
    files::makeFolders(to);
    const QFileInfo source(from);
    if (!source.isDir())
        return;
    const QDir folder(from);
    for (const QFileInfo& file :
         folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        view.SetStatusText(QStringLiteral("Saving : ") + file.fileName());
        QFile::copy(file.filePath(), files::join(to, file.fileName()));
    }
}

} // namespace

QString copyDescription(const QString& description) {
    const QString copied = QStringLiteral("Copy of ") + description;
    if (copied.size() > 40)
        return copied.left(38) + QStringLiteral(" >");
    return copied;
}

OperationEnd CopyProcedure(StenrowContext& ctx, CreateView& view, const repos::RegistryRecord& row,
                           int* copiedTo) {
    const auto number = procedureNumber(row);
    if (!number) {
        ctx.dialogs->show(QStringLiteral("Reference file error"),
                          QStringLiteral("This line names no procedure number; it cannot be copied."),
                          MsgIcon::Exclamation);
        return OperationEnd::Skipped;
    }
    ctx.CurrentProc = procNameOf(*number);
    const QString abortText = QStringLiteral("Click Retry to try again or Cancel to abort copying.");
    const QString caption = QStringLiteral("Error Copying Procedure ");
    const auto retry = [&](const StepFailure& failure) {
        return askRetry(ctx, QStringLiteral("copying"), abortText, caption, failure);
    };

    // The number, the copy and its registry row in one step under the registry's lock: a
    // failed copy leaves neither a file nor a row. The copy waits under a hidden name until
    // its row is written, then takes its name, as an import's database does (PendingFiles.h):
    // a copy killed between the two is finished or undone by the next start, import, delete
    // or copy, never left as a file without its row. The mode word stays as it is: the
    // allocation is told it works for a copy.
    // The pass's listing of the folder is the one the copy uses, under the registry's lock too.
    std::optional<files::FolderListing> procedures = FinishPendingFiles(ctx.ProcPath()).procedures;
    view.SetStatusText(QStringLiteral("Searching for next available procedure number"));
    common::schema::RegistryEntry entry;
    entry.model = row.MODEL.value_or(QString());
    entry.manufacturer = row.MANUFACTURER.value_or(QString());
    entry.description = row.DESCRIPTION ? copyDescription(*row.DESCRIPTION) : QString();
    entry.version = row.VERSION.value_or(QString());
    entry.stockCode = row.Stock_Code;
    std::optional<StepFailure> copyFailure; // set by a failed copy step
    const auto makeCopy = [&](int number, const QString& target,
                              const files::FolderListing& procedures) -> common::schema::Outcome {
        view.SetStatusText(QStringLiteral("Copying  ") + ctx.CurrentProc + QStringLiteral("  to  ") +
                           procNameOf(number));
        common::schema::Outcome made;
        const files::Lookup source = procedures.find(ctx.CurrentProc + QStringLiteral(".MDB"));
        if (source.presence != files::Presence::Found) {
            copyFailure = StepFailure{
                kFileNotFound, QDir::toNativeSeparators(procedureFilePath(ctx.ProcPath(), ctx.CurrentProc))};
            return made;
        }
        if (faultAt(u"copy database")) {
            copyFailure = StepFailure{kPathFileAccess, QStringLiteral("the copy could not be written")};
            return made;
        }
        // The copy's own description is written while the copy has its temporary name: a copy
        // whose description fails never appears.
        const auto describeCopy = [](common::db::Database& copy) {
            if (faultAt(u"copy description"))
                throw common::db::DbError(common::db::DbError::Kind::Sql,
                                          QStringLiteral("the copy's description could not be written"));
            repos::ProcedureRepository::redescribeCopy(copy, copyDescription);
        };
        // The copy's hidden name becomes durable with the registry's commit that follows, in
        // the same folder, before its row can: no folder sync of its own.
        const QFileInfo named(target);
        made.path = files::join(named.absolutePath(), pendingName(named.fileName(), PendingKind::Placing));
        QString error;
        bool full = false;
        if (!common::db::backupDatabaseEdited(source.path, made.path, describeCopy, &error,
                                              common::db::NameSync::LeftToCaller, &full)) {
            copyFailure = failureIn(named.absolutePath(), StepFailure{kPathFileAccess, error}, full);
            return made;
        }
        // The registration comes next; a fault injected there gives the number up as a
        // failed registration does, the copy removed.
        if (faultAt(u"register copy")) {
            made.message = QStringLiteral("the registry could not be written");
            return made;
        }
        made.ok = true;
        return made;
    };
    // The row is written on the program's own registry connection, the one its registry
    // windows keep: its schema and statements stay prepared from one copy to the next.
    common::schema::KeptRegistry keptRegistry;
    if (ctx.Databases)
        keptRegistry = [&ctx](const QString& registryPath) -> common::db::Database& {
            common::db::Database& registry = ctx.Databases->open(
                ctx.ProcPath(), common::schema::kRegistryFile, common::db::Database::Mode::ReadWrite);
            return registry.path() == registryPath ? registry : ctx.Databases->openPath(registryPath);
        };
    int copyNumber = 0;
    bool named = true; // the copy's file has its name
    for (;;) {
        copyFailure.reset();
        common::schema::RegisteredProcedure copy = common::schema::AllocateAndRegisterProcedure(
            ctx.ProcPath(), modeWord(Mode::Load), entry, makeCopy, keptRegistry,
            procedures ? &*procedures : nullptr);
        if (copy.procedures)
            procedures = std::move(copy.procedures);
        if (copy.allocation.outcome.ok) {
            copyNumber = copy.allocation.number;
            // The row is written: the copy takes its name while its number's claim is still
            // held, so that no start meanwhile names it first. The new name needs no folder
            // sync of its own: a power cut that loses it leaves the hidden name beside the
            // row, which the next start or writer names (FinishPendingFiles).
            QString why;
            named = !faultAt(u"name copy") && files::renameReplacing(copy.made, copy.allocation.outcome.path,
                                                                     &why, files::FolderSync::LeftToCaller);
            if (!named) {
                ctx.dialogs->show(
                    caption + ctx.CurrentProc,
                    QStringLiteral("Procedure %1 was copied as procedure %2, but its file could "
                                   "not be given its name:\n%3\nStenrow gives it its name %4.")
                        .arg(ctx.CurrentProc.mid(4))
                        .arg(copyNumber)
                        .arg(why.isEmpty() ? QStringLiteral("the rename failed") : why, whenPendingFilesGo()),
                    MsgIcon::Exclamation);
            } else {
                procedures->noteRemoved(QFileInfo(copy.made).fileName());
                procedures->noteAdded(QFileInfo(copy.allocation.outcome.path).fileName());
            }
            break;
        }
        const common::schema::Outcome& failed = copy.allocation.outcome;
        const StepFailure shown =
            failed.unwritable
                ? claimFailure(*failed.unwritable, failed.message)
                : failureIn(procedures ? procedures->folder() : ctx.ProcPath(),
                            StepFailure{failed.missing ? kFileNotFound : kPathFileAccess, failed.message},
                            failed.diskFull);
        if (!retry(copyFailure.value_or(shown)))
            return OperationEnd::StopAll;
        // Tried again after the user's answer: the folder is listed anew.
        procedures.reset();
    }
    const QString copyName = procNameOf(copyNumber);
    const QString model = entry.model;

    // Both prompt folders from the listing the allocation made under the registry's lock.
    copyPromptFiles(view, promptFolderFor(*procedures, model, ctx.CurrentProc),
                    promptFolderFor(*procedures, model, copyName));
    // A copy still under its hidden name is not yet a file to work on.
    if (named)
        ctx.CurrentProc = copyName;
    if (copiedTo)
        *copiedTo = copyNumber;
    return OperationEnd::Done;
}

namespace {

// The files of a procedure being deleted, set aside under names of their own until its
// registry row has gone.
struct SetAside {
    QString original;
    QString aside;
};

bool putBack(const std::vector<SetAside>& moved) {
    bool all = true;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        all = QFile::rename(it->aside, it->original) && all;
    return all;
}

// Renames each existing file to a unique hidden name beside it; on a failure puts back what
// was moved and returns nullopt.
std::optional<std::vector<SetAside>> setAside(const QStringList& paths, QString* error) {
    std::vector<SetAside> moved;
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        const QFileInfo info(path);
        QString aside;
        bool renamed = false;
        for (int attempt = 0; attempt < 8 && !renamed; ++attempt) {
            aside = files::join(info.absolutePath(), pendingName(info.fileName(), PendingKind::Deleting));
            renamed = !faultAt(u"set aside") && QFile::rename(path, aside);
        }
        if (!renamed) {
            *error = QStringLiteral("%1 could not be set aside").arg(QDir::toNativeSeparators(path));
            putBack(moved);
            return std::nullopt;
        }
        moved.push_back({path, aside});
    }
    return moved;
}

} // namespace

OperationEnd DeleteProcedure(StenrowContext& ctx, CreateView& view, const repos::RegistryRecord& row) {
    const auto number = procedureNumber(row);
    if (!number) {
        ctx.dialogs->show(QStringLiteral("Reference file error"),
                          QStringLiteral("This line names no procedure number; it cannot be deleted."),
                          MsgIcon::Exclamation);
        return OperationEnd::Skipped;
    }
    ctx.CurrentProc = procNameOf(*number);
    const QString abortText = QStringLiteral("Click Retry to try again or Cancel to abort delete.");
    const QString caption = QStringLiteral("Error Deleting Procedure ");
    const auto retry = [&](const StepFailure& failure) {
        return askRetry(ctx, QStringLiteral("deleting"), abortText, caption, failure);
    };

    // What an earlier delete or import that was killed left is finished first; the pass's
    // listing of the folder is the one the delete looks its files up in.
    std::optional<files::FolderListing> procedures = FinishPendingFiles(ctx.ProcPath()).procedures;

    // Nobody else may have the procedure open while it goes.
    std::optional<ProcedureClaim> claim;
    while (!claim) {
        auto taken = ProcedureClaim::tryTake(ctx.ProcPath(), ctx.CurrentProc);
        if (taken) {
            claim.emplace(std::move(*taken));
            break;
        }
        if (!retry(claimFailure(taken.refusal(),
                                QStringLiteral("the procedure is open in another window or program"))))
            return OperationEnd::Skipped;
    }

    const QString fileName = ctx.CurrentProc + QStringLiteral(".MDB");
    view.SetStatusText(QStringLiteral("Deleting : ") + fileName);
    const auto database = listedFile(procedures, ctx.ProcPath(), fileName);
    if (!database)
        ctx.dialogs->show(QStringLiteral("Error locating file"),
                          QStringLiteral("ERROR - Cannot find procedure database file:-\n") +
                              QString(17, QLatin1Char(' ')) + fileName,
                          MsgIcon::Exclamation);
    QStringList paths;
    if (database)
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            paths << *database + QLatin1String(suffix);
    if (const auto lockFile =
            listedFile(procedures, ctx.ProcPath(), ctx.CurrentProc + QStringLiteral(".LDB")))
        paths << *lockFile;

    for (;;) {
        QString error;
        const auto moved = setAside(paths, &error);
        if (!moved) {
            if (!retry({kPathFileAccess, error}))
                return OperationEnd::Skipped;
            continue;
        }
        common::schema::Unregistration gone;
        if (faultAt(u"unregister"))
            gone.outcome.message = QStringLiteral("the registry could not be written");
        else
            gone = common::schema::UnregisterProcedure(ctx.ProcPath(), QString::number(*number));
        if (!gone.outcome.ok) {
            putBack(*moved);
            if (gone.rowMissing) {
                showReferenceError(ctx);
                return OperationEnd::Skipped;
            }
            if (!retry(
                    failureIn(ctx.ProcPath(),
                              {gone.outcome.missing ? kFileNotFound : kPathFileAccess, gone.outcome.message},
                              gone.outcome.diskFull)))
                return OperationEnd::Skipped;
            continue;
        }
        // The set-aside names are the delete's own: each is removed as it is, without looking
        // for other spellings, and the folder synced once after them.
        QStringList left;
        for (const SetAside& file : *moved)
            if (faultAt(u"remove") ||
                (::unlink(QFile::encodeName(file.aside).constData()) != 0 && QFileInfo::exists(file.aside)))
                left << QDir::toNativeSeparators(file.aside);
        if (!moved->empty())
            files::syncFolder(QFileInfo(moved->front().aside).absolutePath());
        if (!left.isEmpty())
            ctx.dialogs->show(
                QStringLiteral("Error Deleting Procedure ") + ctx.CurrentProc,
                QStringLiteral("The procedure has been deleted, but these files of it could not be "
                               "removed:\n") +
                    left.join(QLatin1Char('\n')),
                MsgIcon::Exclamation);
        return OperationEnd::Done;
    }
}

} // namespace stenrow
