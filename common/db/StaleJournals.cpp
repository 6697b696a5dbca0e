#include "common/db/StaleJournals.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <unistd.h>

namespace common::db {

bool removeStaleJournal(const QString& path) {
    const QString journal = path + QStringLiteral("-journal");
    if (!QFileInfo::exists(journal))
        return true;
    sqlite3* raw = nullptr;
    bool removed = false;
    if (sqlite3_open_v2(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), &raw,
                        SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        // The write lock, not waited for: a writer that holds it owns the journal. Taking it
        // reads the file first, which rolls a hot journal back.
        sqlite3_exec(raw, "BEGIN IMMEDIATE; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
            SQLITE_OK) {
        // No writer can begin while the lock is held, and the journal was not hot: it is the
        // leftover of one that was killed.
        removed = ::unlink(QFile::encodeName(journal).constData()) == 0 || !QFileInfo::exists(journal);
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(raw);
    return removed;
}

bool removeOrphanSuperJournal(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The journals' names, each ended by a NUL byte.
    const QList<QByteArray> names = file.readAll().split('\0');
    file.close();
    for (const QByteArray& name : names)
        if (!name.isEmpty() && QFileInfo::exists(QFile::decodeName(name)))
            return false;
    return ::unlink(QFile::encodeName(path).constData()) == 0 || !QFileInfo::exists(path);
}

} // namespace common::db
