#pragma once
// Internals of the repositories: reading statement rows into records.

#include "common/db/Statement.h"
#include "common/repositories/Records.h"
#include "common/repositories/Result.h"

#include <optional>
#include <vector>

namespace common::repositories::detail {

// A procedure's file name (ProcName + ".mdb", trimmed); nullopt for a name that is empty or
// holds a path ("/", "\\", "..").
std::optional<QString> procedureFileName(const QString& procName);
// NotFound: the procedure has no file.
Error procedureFileMissing(const QString& procName);

// The statement of `sql` on `db`; a file that lacks `table` raises MissingTable (checked only
// when the statement cannot be prepared, so the lookups pay nothing for it).
inline db::Statement prepareOn(db::Database& db, const QString& table, const QString& sql) {
    try {
        return db.prepare(sql);
    } catch (const db::DbError&) {
        if (!db.hasTable(table))
            throw MissingTable{table};
        throw;
    }
}

// Room in `out` for as many more rows as `count` gives (a statement whose first column is the
// number of rows the reading will return), so that a long list's records are made in place
// once instead of being moved at every growth. A hint only: a row added between the two
// statements is still read.
template <class R> void reserveFromCount(db::Statement& count, std::vector<R>& out) {
    if (count.next() && count.integer(0) > 0)
        out.reserve(out.size() + static_cast<size_t>(count.integer(0)));
    count.reset();
}

// Every row of the statement (run when not yet run), appended to `out` in place.
template <class R> void readAll(db::Statement& statement, std::vector<R>& out) {
    while (statement.next())
        RecordLayout<R>::read(statement, out.emplace_back());
}

// Every row of the statement (run when not yet run).
template <class R> std::vector<R> readAll(db::Statement& statement) {
    std::vector<R> out;
    readAll(statement, out);
    return out;
}

// The first row, if any; the statement is reset after it.
template <class R> std::optional<R> readFirst(db::Statement& statement) {
    if (!statement.next())
        return std::nullopt;
    R record;
    RecordLayout<R>::read(statement, record);
    statement.reset();
    return record;
}

} // namespace common::repositories::detail
