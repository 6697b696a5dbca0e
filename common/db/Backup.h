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
