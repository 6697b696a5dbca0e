/*
 * Works out where a procedure's folders and database sit in the procedures folder, takes the lock
 * that keeps a procedure to one holder at a time, and words the refusal when that lock is not to
 * be had. The lock lives in the ProcedureClaim that tryTake returns, so the caller must keep that
 * object while it works on the procedure. A refused tryTake gives back a LockRefusal instead,
 * which the caller passes on to claimRefusalText.
 */
#include "procedure-editor/library/core/ProcedureFiles.h"

#include "common/helpers/SharedHelpers.h"

namespace stenrow {

namespace files = common::files;

QString procedureFolderName(const QString& model, const QString& procName) {
    QString safeModel = model.trimmed();
    // SafeFileName changes its argument in place, hence the local copy. Only the model goes
    // through it; the procedure's name is used as given, trimmed and in capitals.
    common::helpers::SafeFileName(safeModel);
    return safeModel + QStringLiteral(" [") + procName.trimmed().toUpper() + QStringLiteral("]");
}

QString promptFolderFor(const QString& procPath, const QString& model, const QString& procName) {
    const QString own = files::resolveForWrite(procPath, procedureFolderName(model, procName));
    return files::resolveForWrite(own, QStringLiteral("Prompt Files"));
}

QString promptFolderFor(const files::FolderListing& procedures, const QString& model,
                        const QString& procName) {
    const QString name = procedureFolderName(model, procName);
    const files::Lookup own = procedures.find(name);
    if (own.presence == files::Presence::Found)
        return files::resolveForWrite(own.path, QStringLiteral("Prompt Files"));
    // Without a folder of its own there is nothing to look inside, so the path to create is joined
    // from the name as built.
    return files::join(files::join(procedures.folder(), name), QStringLiteral("Prompt Files"));
}

QString procedureFilePath(const QString& procPath, const QString& procName) {
    return files::resolveForWrite(procPath, procName.trimmed() + QStringLiteral(".MDB"));
}

files::Attempt<ProcedureClaim> ProcedureClaim::tryTake(const QString& procPath, const QString& procName) {
    // The lock is keyed on the file's name in lower case, so "PROC12.MDB" and "proc12.MDB"
    // share it with the allocation's claim.
    auto lock =
        files::FileLock::tryAcquire(files::join(procPath, procName.trimmed() + QStringLiteral(".MDB")));
    if (!lock)
        return lock.refusal();
    return ProcedureClaim(procName.trimmed(), std::move(*lock));
}

NotDone notDoneParts(const QString& notDone, const files::LockRefusal& refusal) {
    const QString why = files::cannotWriteText(refusal);
    return {notDone.isEmpty() ? why : notDone + QStringLiteral(": ") + why, files::cannotWriteCheck(refusal)};
}

QString notDoneText(const QString& notDone, const files::LockRefusal& refusal, const QString& lineBreak) {
    const NotDone parts = notDoneParts(notDone, refusal);
    // The full stop is added here, so neither `notDone` nor the reason should end with one.
    return parts.what + QLatin1Char('.') + lineBreak + parts.check;
}

QString claimRefusalText(const files::LockRefusal& refusal, const QString& heldText, const QString& notDone,
                         const QString& lineBreak) {
    // Only a lock that somebody holds gets `heldText`, since waiting for another window to close
    // does not help when the folder cannot be written.
    return refusal.heldElsewhere() ? heldText : notDoneText(notDone, refusal, lineBreak);
}

ProcedureClaim::ProcedureClaim(QString procName, common::files::FileLock lock)
    : procName_(std::move(procName)), lock_(std::move(lock)) {}

} // namespace stenrow
