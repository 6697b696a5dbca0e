#pragma once

#include <QString>

#include <optional>

#include "common/files/FileLayer.h"

namespace stenrow {

// The name of a procedure's own folder in the procedures folder: the model (trimmed and made
// safe for a file name) followed by " [" + the procedure's name in capitals + "]", as in
// "34401A [PROC12]".
QString procedureFolderName(const QString& model, const QString& procName);

// The procedure's prompt folder: "<procPath>/<model> [PROCn]/Prompt Files", each part found
// without regard to case when it exists; the path to create when it does not.
QString promptFolderFor(const QString& procPath, const QString& model, const QString& procName);
// As above, the procedure's own folder found in a listing of the procedures folder already
// made (for a caller that looks up several procedures' folders at once).
QString promptFolderFor(const common::files::FolderListing& procedures, const QString& model,
                        const QString& procName);

// The path of a procedure's database ("proc12" -> "<procPath>/proc12.MDB"), found without
// regard to case; the path to create when it does not exist.
QString procedureFilePath(const QString& procPath, const QString& procName);

// The claim on a procedure: the lock of its file's name, the same lock an allocation holds on
// a new number. Every window that changes a procedure takes it when it opens and holds it
// until it closes, so that a delete, compaction or second editor elsewhere refuses the
// procedure. The claim ends with the object, or with its process.
class ProcedureClaim {
public:
    // The claim when nobody else holds it now; otherwise the refusal: held elsewhere (another
    // program, or another window of this one, has the procedure open) or its lock file cannot
    // be made (the procedures folder cannot be written).
    static common::files::Attempt<ProcedureClaim> tryTake(const QString& procPath, const QString& procName);

    const QString& procName() const { return procName_; }

private:
    ProcedureClaim(QString procName, common::files::FileLock lock);
    QString procName_;
    common::files::FileLock lock_;
};

// What a writer says when a lock it needs (a procedure's claim, the registry's lock, a new
// number's claim) cannot be made or taken where nobody holds it, in two parts that its box
// joins: what was not done and why ("Procedure 3 has not been converted: the folder
// "/lab/Procedures" cannot be written (Permission denied)"; only why when `notDone` is empty,
// for a box that says what was not done elsewhere), and what to check.
struct NotDone {
    QString what;
    QString check;
};
NotDone notDoneParts(const QString& notDone, const common::files::LockRefusal& refusal);
// The two parts as one text: what was not done and why, a full stop, and after `lineBreak`
// what to check.
QString notDoneText(const QString& notDone, const common::files::LockRefusal& refusal,
                    const QString& lineBreak = QStringLiteral("\r"));

// What a writer's box says when it did not get a procedure's claim: `heldText` when another
// window or program has the procedure; otherwise notDoneText.
QString claimRefusalText(const common::files::LockRefusal& refusal, const QString& heldText,
                         const QString& notDone, const QString& lineBreak = QStringLiteral("\r"));

} // namespace stenrow
