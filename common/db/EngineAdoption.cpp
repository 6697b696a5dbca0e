#include "common/db/Database.h"
#include "common/db/DbInternal.h"

#include <sqlite3.h>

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
    c.noteIdentity();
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

} // namespace common::db
