#include "common/db/Database.h"
#include "common/db/DbInternal.h"
#include "common/db/Statement.h"

#include <cerrno>
#include <QFile>
#include <sqlite3.h>
#include <sys/stat.h>

namespace common::db {

Database adoptEngineConnection(sqlite3* handle, const QString& path) {
    if (!handle)
        throw DbError(DbError::Kind::Sql, QStringLiteral("The database '%1' is not open.").arg(path));
    Database db;
    detail::Connection& c = *db.d;
    c.path = path;
    c.mode = Database::Mode::ReadWrite;
    c.engineOnly = true;
    c.handle = handle;
    c.open = true;
    struct stat st {};
    c.identityKnown = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (c.identityKnown) {
        c.fileDevice = st.st_dev;
        c.fileInode = st.st_ino;
    }
    // The collation comes before any statement: an index in the layer's case-blind order
    // must never be written in the engine's own.
    sqlite3_extended_result_codes(handle, 1);
    detail::registerFunctions(handle);
    try {
        // The schema read tells a damaged file at once, as an open does.
        c.execUtf8("SELECT count(*) FROM sqlite_master; PRAGMA foreign_keys = ON");
    } catch (const DbError& e) {
        db.close();
        throw DbError(e.kind(),
                      QStringLiteral("The database '%1' cannot be opened: %2").arg(path, e.message()));
    }
    return db;
}

// How long a shared file's connection waits for another program's lock, as every
// connection of the layer does.
constexpr int kSharedFileBusyTimeoutMs = 5000;

Database openSharedOnEngine(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        if (errno == ENOENT)
            throw DbError(DbError::Kind::Missing,
                          QStringLiteral("The database file '%1' does not exist.").arg(path));
        throw DbError(DbError::Kind::Sql, QStringLiteral("The database file '%1' cannot be read.").arg(path));
    }
    if (!S_ISREG(st.st_mode))
        throw DbError(DbError::Kind::NotSqlite, QStringLiteral("'%1' is not a database file.").arg(path));
    // Without SQLITE_OPEN_CREATE: a file removed since the check is never made anew.
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(native.constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        throw DbError(DbError::Kind::Sql,
                      QStringLiteral("The database '%1' cannot be opened: %2").arg(path, text));
    }
    // The busy wait comes before the schema read, which may meet another program's lock.
    sqlite3_busy_timeout(handle, kSharedFileBusyTimeoutMs);
    Database db = adoptEngineConnection(handle, path);
    db.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    bool walFile = false;
    {
        Statement mode = db.prepare(QStringLiteral("PRAGMA journal_mode"));
        walFile = mode.next() && mode.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    }
    if (walFile)
        db.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    return db;
}

} // namespace common::db
