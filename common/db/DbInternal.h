#pragma once
// Internals of the database layer shared by its source files.

#include "common/db/Database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace common::db::detail {

// One Qt connection; shared by the Database and its queries and transactions, so that
// they can tell when the database was closed under them.
struct Connection {
    QString name; // the unique Qt connection name
    QString path;
    Database::Mode mode = Database::Mode::ReadWrite;
    QSqlDatabase db;
    sqlite3* handle = nullptr;
    bool open = false;
    int savepointCounter = 0;

    ~Connection();
    void close();
    // Throws DbError::Sql when the connection is closed.
    void ensureOpen() const;
    // Runs one or more parameterless statements; throws the mapped DbError.
    void execRaw(const QString& sql);
};

// The :name placeholders of a statement, found outside strings, quoted identifiers and comments.
struct ParsedSql {
    QString positional;      // the SQL with every :name replaced by ?
    QStringList occurrences; // the name of each ?, in order
    QStringList names;       // each name once, as first written
};
// Throws DbError::Unbound for parameter forms this layer does not bind (?, @name, $name).
ParsedSql parsePlaceholders(const QString& sql);

// Maps an engine error to a DbError with a clear message.
DbError makeError(Connection& conn, int extendedCode, const QString& engineText, const QString& sql);
// The error of the connection's last failed call.
DbError lastError(Connection& conn, const QString& sql);

QString quoteIdentifier(const QString& name);

// Registers Val() and REGEXP on the connection.
void registerFunctions(sqlite3* handle);

// Name of the CHECK constraint that holds a text field to its width.
QString widthConstraintName(const QString& table, const QString& field);
QString zeroLengthTriggerName(const QString& table, const QString& field, bool onUpdate);
QString yesNoTriggerName(const QString& table, const QString& field, bool onUpdate);

} // namespace common::db::detail
