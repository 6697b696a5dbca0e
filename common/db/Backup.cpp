#include "common/db/Backup.h"

#include "common/db/Database.h"
#include "common/db/DbInternal.h"
#include "common/files/FileLayer.h"

#include <cerrno>
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <utility>

namespace common::db {

namespace {

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// Whether the engine's result `rc` on `db` says that the disk had no room: its own "full", or
// the system's ENOSPC or EDQUOT under another of its codes.
bool saysFull(sqlite3* db, int rc) {
    const int system = db ? sqlite3_system_errno(db) : 0;
    return (rc & 0xff) == SQLITE_FULL || system == ENOSPC || system == EDQUOT;
}

void noteFull(bool* diskFull, bool full) {
    if (diskFull && full)
        *diskFull = true;
}

struct Handle {
    sqlite3* db = nullptr;
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    void close() {
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    }
};

// How the temporary copy is written.
enum class CopyWrites {
    Journaled,  // as any database: journaled and synced at its commit
    Unjournaled // no journal, no sync: the caller syncs the whole file once
};

// The pages of `source` copied into `temporary` (made anew) through the connection `to`,
// which is left open on the copy for its caller. False with `error` saying why; a failed
// copy leaves no temporary file and `to` closed.
bool copyPagesInto(const QString& source, const QString& temporary, CopyWrites writes, Handle& to,
                   QString* error, bool* diskFull) {
    QFile::remove(temporary);
    to.close();
    Handle from;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from.db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        return fail(error, QStringLiteral("The database \"%1\" could not be opened: %2")
                               .arg(source, QString::fromUtf8(sqlite3_errmsg(from.db))));
    sqlite3_busy_timeout(from.db, 10000);
    // Made here, as every new file is (the engine would make it 0644 whatever the umask).
    QString why;
    if (!files::makeEmptyFile(temporary, &why)) {
        noteFull(diskFull, errno == ENOSPC || errno == EDQUOT);
        return fail(error, QStringLiteral("The copy \"%1\" could not be created: %2").arg(temporary, why));
    }
    if (sqlite3_open_v2(QFile::encodeName(temporary).constData(), &to.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail(error, QStringLiteral("The copy \"%1\" could not be created: %2")
                               .arg(temporary, QString::fromUtf8(sqlite3_errmsg(to.db))));
    // The unjournaled copy is the writer's alone until it is renamed: its lock is taken once
    // and kept until the connection closes, so that the edit after the copy neither locks
    // the file again nor looks for a journal at each statement.
    if (writes == CopyWrites::Unjournaled)
        sqlite3_exec(to.db,
                     "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE",
                     nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!backup) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(to.db));
        noteFull(diskFull, saysFull(to.db, sqlite3_extended_errcode(to.db)));
        to.close();
        QFile::remove(temporary);
        return fail(error, QStringLiteral("The database \"%1\" could not be copied: %2").arg(source, why));
    }
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        const QString why = QString::fromUtf8(sqlite3_errstr(rc));
        noteFull(diskFull, saysFull(to.db, rc));
        to.close();
        QFile::remove(temporary);
        return fail(error, QStringLiteral("The database \"%1\" could not be copied: %2").arg(source, why));
    }
    return true;
}

// rename() replaces an earlier copy of the same name in one step.
bool putInPlace(const QString& temporary, const QString& target, QString* error) {
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        return fail(error, QStringLiteral("The copy could not be put in place as \"%1\".").arg(target));
    }
    return true;
}

} // namespace

bool backupDatabase(const QString& source, const QString& target, QString* error, bool* diskFull) {
    if (!QFileInfo(source).isFile())
        return fail(error, QStringLiteral("The database \"%1\" does not exist.").arg(source));
    const QString temporary = target + QStringLiteral(".copying");
    Handle copy;
    if (!copyPagesInto(source, temporary, CopyWrites::Journaled, copy, error, diskFull))
        return false;
    copy.close();
    return putInPlace(temporary, target, error);
}

bool backupDatabaseEdited(const QString& source, const QString& target, const CopyEdit& edit, QString* error,
                          NameSync nameSync, bool* diskFull) {
    if (!QFileInfo(source).isFile())
        return fail(error, QStringLiteral("The database \"%1\" does not exist.").arg(source));
    const QString temporary = target + QStringLiteral(".copying");
    Handle written;
    if (!copyPagesInto(source, temporary, CopyWrites::Unjournaled, written, error, diskFull))
        return false;
    QString why;
    try {
        // The edit runs on the connection that wrote the copy, still without journal or sync,
        // its pages still in its cache.
        Database copy = adoptEngineConnection(std::exchange(written.db, nullptr), temporary);
        if (edit)
            edit(copy);
        copy.close();
    } catch (const DbError& e) {
        why = e.message();
        noteFull(diskFull, e.kind() == DbError::Kind::Full);
    }
    if (why.isEmpty() && !files::syncFile(temporary)) {
        why = QStringLiteral("the copy could not be written to the disk");
        noteFull(diskFull, errno == ENOSPC || errno == EDQUOT);
    }
    if (!why.isEmpty()) {
        QFile::remove(temporary);
        return fail(error, QStringLiteral("The database \"%1\" could not be copied: %2").arg(source, why));
    }
    if (!putInPlace(temporary, target, error))
        return false;
    if (nameSync == NameSync::Synced)
        files::syncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool compactDatabase(const QString& source, const QString& target, QString* error, CopySync sync) {
    if (!QFileInfo(source).isFile())
        return fail(error, QStringLiteral("The database \"%1\" does not exist.").arg(source));
    if (QFileInfo::exists(target))
        return fail(error, QStringLiteral("The file \"%1\" exists already.").arg(target));
    QString why;
    // Made here, as every new file is (the engine would make it 0644 whatever the umask); the
    // engine writes the copy into it while it is empty.
    if (!files::makeEmptyFile(target, &why))
        return fail(error, QStringLiteral("The database \"%1\" could not be compacted: %2").arg(source, why));
    {
        Handle from;
        if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from.db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            return fail(error, QStringLiteral("The database \"%1\" could not be opened: %2")
                                   .arg(source, QString::fromUtf8(sqlite3_errmsg(from.db))));
        // Opened for writing where the file allows it, so that a hot journal of a writer that
        // crashed is rolled back before the copy is read; a write-protected file opens for
        // reading only. The layer's collation rebuilds the indexes in the order its connections
        // read them.
        sqlite3_busy_timeout(from.db, 10000);
        detail::registerFunctions(from.db);
        // VACUUM INTO syncs the copy as the connection's synchronous setting says.
        sqlite3_exec(from.db,
                     sync == CopySync::Synced ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = OFF",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(from.db, "VACUUM INTO ?1", -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            const QByteArray name = QFile::encodeName(target);
            sqlite3_bind_text(statement, 1, name.constData(), static_cast<int>(name.size()),
                              SQLITE_TRANSIENT);
            rc = sqlite3_step(statement);
        }
        if (rc != SQLITE_DONE)
            why = QString::fromUtf8(sqlite3_errmsg(from.db));
        sqlite3_finalize(statement);
    }
    if (!why.isEmpty()) {
        QFile::remove(target);
        return fail(error, QStringLiteral("The database \"%1\" could not be compacted: %2").arg(source, why));
    }
    return true;
}

} // namespace common::db
