#pragma once
// A database of the suite as text, for tests and for people checking what a program wrote:
// each table with its fields (name, type, width, Null and zero-length rules), its indexes,
// then its rows.

#include "common/db/Database.h"

#include <QString>

namespace common::schema {

// The dump of an open database. Texts are shown in double quotes (a quote inside doubled),
// Null as Null, numbers as they are.
QString dumpDatabase(db::Database& db);
// Opens `path` read-only and dumps it; throws db::DbError when it cannot be opened.
QString dumpDatabaseFile(const QString& path);

} // namespace common::schema
