#pragma once
// The floors' raw reads: a statement's rows stepped through with the sqlite3 C API, each
// text's bytes fetched, as a reader that makes nothing of them.

#include "common/db/Database.h"

#include <benchmark/benchmark.h>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace bench {

// The SQLite handle under an open database, for the raw floors and the fast fills.
inline sqlite3* rawHandle(common::db::Database& db) {
    return *static_cast<sqlite3* const*>(db.connection().driver()->handle().constData());
}

// Every row of `statement` (its first `columns` columns; all when -1), then the statement
// reset; the number of rows.
inline int stepRowsRaw(sqlite3_stmt* statement, int columns = -1) {
    if (columns < 0)
        columns = sqlite3_column_count(statement);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            if (sqlite3_column_type(statement, c) != SQLITE_NULL)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
        ++rows;
    }
    sqlite3_reset(statement);
    return rows;
}

// The rows of `sql` on `handle`, prepared anew as a reader would; -1 when it cannot be.
inline int readRowsRaw(sqlite3* handle, const char* sql, int columns = -1) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    const int rows = stepRowsRaw(statement, columns);
    sqlite3_finalize(statement);
    return rows;
}

} // namespace bench
