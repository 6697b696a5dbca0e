#pragma once
// A compacted copy of a database file made and changed in memory, and written to its own
// file once, whole: what compactDatabase (Backup.h) and a change of the copy on disk give,
// without the copy's journal file, its locks or a second opening of the file.

#include "common/db/Database.h"

#include <optional>
#include <QString>
#include <QtGlobal>

struct sqlite3;

namespace common::db {

class CompactedCopy {
public:
    // VACUUM INTO of `source` into memory: one consistent state of the source, read under its
    // read lock while others may write it, with the free pages left out (a crashed writer's
    // journal rolled back first, where the file can be written). The source's indexes are
    // rebuilt in this layer's case-blind order. `target` names the copy in the texts of
    // errors and is where write() puts it. Throws DbError when the source cannot be
    // compacted.
    CompactedCopy(const QString& source, const QString& target);
    CompactedCopy(const CompactedCopy&) = delete;
    CompactedCopy& operator=(const CompactedCopy&) = delete;
    ~CompactedCopy();

    // The layer's connection on the copy (prepare(), exec(), transaction() and the table
    // reads and changes; no query()). Opened at the first call, its schema read then; throws
    // DbError when the copy cannot be read.
    Database& database();
    // The schema format number of the copy's header (offset 44).
    quint32 schemaFormat() const;
    // Writes the copy as it stands to `target`, a file that must not exist yet, and syncs
    // it to the disk. False with `error` saying why, and `diskFull` set when the disk had no
    // room for it (the system's ENOSPC or EDQUOT); a failed write leaves no file there.
    bool write(QString* error = nullptr, bool* diskFull = nullptr);

private:
    QString target_;
    sqlite3* handle_ = nullptr;        // the copy's connection, owned by database_ once it is made
    std::optional<Database> database_; // made at the first database()
};

} // namespace common::db
