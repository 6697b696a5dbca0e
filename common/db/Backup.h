#pragma once
// A consistent copy of a database file while other programs may be writing it: SQLite's
// online backup reads the file page by page under its own read locks and starts again when
// a writer changes it meanwhile, so the copy is one state of the database, never a mixture.

#include <functional>
#include <QString>

namespace common::db {

class Database;

// Copies the database `source` to `target`: written to a temporary file beside `target`
// and renamed over it when whole, so that a failed copy leaves nothing under that name.
// False with `error` saying why, and `diskFull` set when the disk holding `target` had no
// room for it (the engine's "full", or the system's ENOSPC or EDQUOT).
bool backupDatabase(const QString& source, const QString& target, QString* error = nullptr,
                    bool* diskFull = nullptr);

// The copy's own changes, made while it still has its temporary name; throws DbError to
// refuse the copy.
using CopyEdit = std::function<void(Database& copy)>;
// Who makes the copy's new name durable.
enum class NameSync {
    Synced,      // the folder is synced after the rename
    LeftToCaller // the caller's next durable write in the same folder syncs it: a commit to a
                 // rollback-journal database there, whose new journal the engine makes
                 // durable by syncing the folder before the database itself changes
};
// backupDatabase with `edit` run on the copy before it takes `target`'s name, so that a copy
// whose change fails never appears there. The temporary copy is written and changed without
// a journal (a copy cut short is thrown away whole, never rolled back) and synced once
// before the rename; then the folder is synced (or left to the caller, see NameSync): what
// the caller records of the copy next outlives neither the copy nor its name.
bool backupDatabaseEdited(const QString& source, const QString& target, const CopyEdit& edit,
                          QString* error = nullptr, NameSync nameSync = NameSync::Synced,
                          bool* diskFull = nullptr);

// Writes a compacted copy of the database `source` to `target` (which must not exist yet):
// one consistent state of the source, read under its read lock while others may write it,
// with the free pages left out; synced to the disk before it returns, unless `sync` leaves
// that to a caller that changes the copy further and syncs it before the copy is put to use.
// False with `error` saying why; a failed copy leaves nothing at `target`.
enum class CopySync { Synced, LeftToCaller };
bool compactDatabase(const QString& source, const QString& target, QString* error = nullptr,
                     CopySync sync = CopySync::Synced);

} // namespace common::db
