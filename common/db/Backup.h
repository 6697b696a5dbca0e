#pragma once
// A consistent copy of a database file while other programs may be writing it: SQLite's
// online backup reads the file page by page under its own read locks and starts again when
// a writer changes it meanwhile, so the copy is one state of the database, never a mixture.

#include <QString>

namespace common::db {

// Copies the database `source` to `target`: written to a temporary file beside `target`
// and renamed over it when whole, so that a failed copy leaves nothing under that name.
// False with `error` saying why.
bool backupDatabase(const QString& source, const QString& target, QString* error = nullptr);

} // namespace common::db

namespace common::db {

// Writes a compacted copy of the database `source` to `target` (which must not exist yet):
// one consistent state of the source, read under its read lock while others may write it,
// with the free pages left out; synced to the disk before it returns, unless `sync` leaves
// that to a caller that changes the copy further and syncs it before the copy is put to use.
// False with `error` saying why; a failed copy leaves nothing at `target`.
enum class CopySync { Synced, LeftToCaller };
bool compactDatabase(const QString& source, const QString& target, QString* error = nullptr,
                     CopySync sync = CopySync::Synced);

} // namespace common::db
