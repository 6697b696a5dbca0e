#pragma once
// Rollback journals that a killed writer left without their being hot. A writer killed in a
// transaction before it synced its journal leaves a journal whose header is still blank: the
// database file was never touched, so the engine does not roll it back, and leaves the file
// beside the database until that database is next written.

#include <QString>

namespace common::db {

// Removes the journal beside the database `path` when no writer holds the database (the
// engine's write lock is free now; a hot journal is rolled back first, as any open does).
// True when no journal is left; false, leaving it, while a writer holds the database or the
// file cannot be opened for writing.
bool removeStaleJournal(const QString& path);

// A commit over several files (a procedure and the registry attached to its connection) keeps
// a super-journal beside the first file ("<file>-mjXXXXXXXXX") that names each file's journal
// until the commit is done; a writer killed before its journals named it leaves it behind,
// with nothing to remove it. Removes the super-journal `path` when none of the journals it
// names exists (a live commit's journals exist until the super-journal is gone). True when it
// is gone.
bool removeOrphanSuperJournal(const QString& path);

} // namespace common::db
