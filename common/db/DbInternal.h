#pragma once
// Internals of the database layer shared by its source files.

#include "common/db/Database.h"

#include <memory>
#include <optional>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <span>
#include <sys/types.h>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace common::db::detail {

struct StatementCore;

// A number no other connection of the program has had (Database::ChangeStamp).
quint64 nextConnectionSerial();

// One Qt connection; shared by the Database and its queries and transactions, so that
// they can tell when the database was closed under them.
struct Connection {
    QString name; // the unique Qt connection name
    quint64 serial = nextConnectionSerial();
    QString path;
    Database::Mode mode = Database::Mode::ReadWrite;
    QSqlDatabase db;
    sqlite3* handle = nullptr;
    bool open = false;
    // Opened on the engine alone (Database::openToRead): no Qt connection, the handle is ours
    // to close.
    bool engineOnly = false;
    int savepointCounter = 0;
    // The file opened (device and inode), to tell a file replaced or deleted since.
    bool identityKnown = false;
    QByteArray encodedPath; // `path` as the system's calls take it, made once
    dev_t fileDevice = 0;
    ino_t fileInode = 0;
    // A write was refused as one to a file the engine holds read-only (Database::writeRefused).
    bool writeRefused = false;
    // Notes the identity of the file at `path` as it stands now.
    void noteIdentity();
    // Statements prepared by Database::prepare(), by SQL text; every core made on this
    // connection, so that close() finalizes them before the handle goes.
    QHash<QString, std::shared_ptr<StatementCore>> statements;
    std::vector<std::weak_ptr<StatementCore>> cores;
    // Database::fields() of each table (by its name in lower case), as read at the schema
    // version noted: any change of the file's tables moves the version, and a file replaced
    // gets a connection of its own.
    struct DeclaredFields {
        qint64 schemaVersion = -1;
        std::vector<FieldInfo> fields;
    };
    QHash<QString, DeclaredFields> declaredFields;

    ~Connection();
    void close();
    // Throws DbError::Sql when the connection is closed.
    void ensureOpen() const;
    // Runs one or more parameterless statements; throws the mapped DbError.
    void execRaw(const QString& sql);
    // The same for UTF-8 text already checked (no parameters).
    void execUtf8(const char* sql);
};

// Values as this layer stores and binds them: Yes/No as -1 / 0, dates as ISO text to the
// second.
QVariant storedForm(const QVariant& value);

// The :name placeholders of a statement, found outside strings, quoted identifiers and comments.
struct ParsedSql {
    QString positional;      // the SQL with every :name replaced by ?
    QStringList occurrences; // the name of each ?, in order
    QStringList names;       // each name once, as first written
};
// Throws DbError::Unbound for parameter forms this layer does not bind (?, @name, $name).
ParsedSql parsePlaceholders(const QString& sql);

// One prepared statement on the connection's handle (Statement.h).
struct StatementCore {
    Connection* conn = nullptr; // valid while stmt is set: the connection finalizes it first
    QString sql;
    sqlite3_stmt* stmt = nullptr;
    QStringList names;               // each :name once
    std::vector<int> occurrenceName; // per ? of the statement: its index in names
    std::vector<std::optional<QVariant>> bound;
    QStringList columnNames;
    std::vector<bool> yesNo;
    std::vector<std::pair<const void*, std::vector<int>>> columnMaps; // per static name list
    bool inUse = false;
    bool executed = false;
    bool rowPending = false; // exec() stepped onto a row that next() has not returned yet
    bool onRow = false;
    int changes = 0;

    ~StatementCore();
    void finalize();
    void readColumns();
};

// Maps an engine error to a DbError with a clear message.
// The start of the text the REGEXP function fails with for a pattern it cannot read; the
// rest says why in the user's words.
inline const QString kPatternRefused = QStringLiteral("The pattern is not valid: ");

// The error of a failed statement as the user reads it: what happened to which file and what
// to do (a full disk, a damaged file, a refused pattern); the statement itself is logged only.
DbError makeError(Connection& conn, int extendedCode, const QString& engineText, const QString& sql);
// The error of the connection's last failed call.
DbError lastError(Connection& conn, const QString& sql);

QString quoteIdentifier(const QString& name);

// Registers Val(), REGEXP, StoredDateOf() and WrittenDateOf() on the connection.
void registerFunctions(sqlite3* handle);

// Name of the CHECK constraint that holds a text field to its width.
QString widthConstraintName(const QString& table, const QString& field);
QString zeroLengthTriggerName(const QString& table, const QString& field, bool onUpdate);
QString yesNoTriggerName(const QString& table, const QString& field, bool onUpdate);

} // namespace common::db::detail
