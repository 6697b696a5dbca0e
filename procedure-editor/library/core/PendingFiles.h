#pragma once
// Procedure files that an operation keeps under a name of its own until the registry row
// says what they are. A delete sets the procedure's database (with its journal and lock files)
// aside as ".procN.MDB.deleting-XXXXXXXX" until its registry row has gone, then removes them;
// an import, a copy or a new procedure built whole places the new procedure's database as
// ".procN.MDB.placing-XXXXXXXX" and gives it its name once its registry row is written. An
// operation killed between the two leaves such files: the registry row decides what they
// become, so that a row and its file are both there or both gone. Every writer of the library
// finishes what killed writers left before it starts (FinishPendingFiles), as the editor's
// start does.

#include "common/files/FileLayer.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace stenrow {

enum class PendingKind { Deleting, Placing };

// The name `fileName` ("proc12.MDB", "proc12.MDB-journal", "proc12.LDB") takes while it is
// set aside: hidden, beside the file, with the operation's kind and a random part.
QString pendingName(const QString& fileName, PendingKind kind);

// What FinishPendingFiles did.
struct PendingFinish {
    QStringList restored; // files that took their procedure's name (back)
    QStringList removed;  // files removed: their procedure has no row, or a file of its own
    QStringList left;     // files of a procedure another window or program is working on, or
                          // that could not be changed, with why
    // The procedures folder as the pass listed it, kept true to what the pass changed: the one
    // listing the writer that ran the pass makes of the folder (its look-ups there, its
    // allocation of a number). Empty when the folder could not be listed.
    std::optional<common::files::FolderListing> procedures;
};

// Finishes what killed deletes, imports, copies and builds left in the procedures folder
// `procPath`. For each procedure with set-aside files whose claim is free: when the registry
// holds its row, each file takes its name back where that name is free (a delete undone, an import finished);
// otherwise, or where a file of that name exists, the set-aside file goes (a delete finished,
// an import undone). A work copy of such a file (a name with more after the random part) always
// goes. A procedure whose claim is held (its operation still running) is left; so is every
// file when the registry cannot be read. The folder is synced after a change. The journals
// that killed writers left beside the registry and the procedures without changing them, and
// the super-journals of their commits that no journal names any more (common/db/StaleJournals.h),
// go too. Every writer runs it, so with nothing left it costs one listing of the folder's
// names (unsorted, without the files' details, passed over on their bytes, kept as bytes for
// the writer's own look-ups): it opens no database and reads no file.
PendingFinish FinishPendingFiles(const QString& procPath);

// When what an operation left under a hidden name is finished, for the boxes that say so:
// "the next time it starts, or before it next makes, changes, copies, exports or deletes a
// procedure".
QString whenPendingFilesGo();

} // namespace stenrow
