#pragma once
// The database layer: every database of the suite is an SQLite file reached through
// this class, which gives the behaviour the programs rely on from the Access engine:
// table and field names in any case, text compared without regard to case (NOCASE
// columns), typed wildcard patterns, a Val() SQL function (a number its value, a text read as
// common::text::ReadStoredNumber reads a stored number, 0 for one that holds none or cannot
// be read whole, Null for Null), declared text widths enforced, Null stored for empty texts
// where a field allows no zero-length text, bound parameters checked, transactions.
//
// Errors are thrown as DbError; callers that show their own box catch it.

#include <memory>
#include <optional>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

class QSqlDatabase;
struct sqlite3;

namespace common::db {

// How long a statement waits for another program's lock before DbError::Busy.
inline constexpr int kDefaultBusyTimeoutMs = 5000;

class DbError : public std::runtime_error {
public:
    enum class Kind {
        Missing,   // the file does not exist
        NotSqlite, // the file exists but is no database of ours
        Busy,      // another program holds the file past the busy timeout
        TooLong,   // a text exceeds its field's declared width
        Unbound,   // a :name of the SQL has no value, or a value names no :name
        Constraint,
        Sql,  // any other engine error
        Full, // the disk holding the file has no room left for it
    };
    DbError(Kind kind, QString message, QString field = {});
    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }
    // The field concerned (TooLong, Constraint), when known.
    const QString& field() const { return field_; }

private:
    Kind kind_;
    QString message_;
    QString field_;
};

// ---- table definitions, used by the schema module to create every database ----

// The declared SQLite types (kept so that fields() reads them back): TEXT(n), LONGTEXT, BYTE,
// SHORT, LONG, INTEGER PRIMARY KEY AUTOINCREMENT, REAL, DOUBLE, CURRENCY, DATETIME, YESNO, BINARY.
enum class FieldType {
    Text,     // TEXT(width), NOCASE
    Memo,     // long text, NOCASE (LONGTEXT: a type with text affinity, so "1.50" stays a text)
    Byte,     // integer 0..255
    Integer,  // 16-bit
    Long,     // 32-bit
    Counter,  // auto-increment Long (at most one per table, the primary key)
    Single,   // single-precision number
    Double,   // double-precision number
    Currency, // money, stored as a double rounded to 4 decimals
    DateTime, // stored as ISO text "yyyy-MM-ddTHH:mm:ss" (bound QDateTime / QDate are written so)
    YesNo,    // stored as 0 / -1 (Access's True), never Null, read back as bool; a bound bool is
              // stored as -1 / 0, so compare with a bound bool or "<> 0", not with TRUE
    Binary,   // OLE object / blob
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 50;              // Text only: the declared width in characters
    bool required = false;       // NOT NULL
    bool allowZeroLength = true; // Text/Memo: false stores Null for ""
    QVariant defaultValue;       // none when invalid
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool unique = false;
    QStringList descending = {}; // those of `fields` kept from high to low
};

struct RelationDef {
    QString name;
    QStringList fields;      // in this table
    QString referencedTable; // the parent
    QStringList referencedFields;
    bool cascadeUpdate = false;
    bool cascadeDelete = false;
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;
    QStringList primaryKey; // empty: none. A unique index of `indexes` on exactly these fields
                            // is the key itself (one index per key, under the index's name).
    std::vector<IndexDef> indexes;
    std::vector<RelationDef> relations;
};

// What a table of an existing database declares (read back for checks and dumps).
struct FieldInfo {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0; // Text: declared width, else 0
    bool required = false;
    bool allowZeroLength = true;
};

class Query;
class ReadTransaction;
class Statement;
class Transaction;
namespace detail {
struct Connection;
}

class Database {
public:
    enum class Mode { ReadWrite, ReadOnly };

    // Opens an existing database. Throws DbError::Missing for a missing file and
    // DbError::NotSqlite for a file that is not an SQLite database; never creates one.
    // A read-only open that meets the hot journal of a writer that crashed rolls it back
    // through a short read-write open, then reads on.
    static Database open(const QString& path, Mode mode = Mode::ReadWrite);
    // Opens an existing database read-only to read a row or two and close it again, as a
    // search over many files does: the checks, errors and hot-journal rollback of a read-only
    // open(), on the engine's connection alone (none of Qt's). prepare() and the table
    // checks work; query(), scalar() and connection() do not.
    static Database openToRead(const QString& path);
    // Creates a new, empty database file. Throws when the file already exists.
    static Database create(const QString& path);
    // True when the file exists and starts with the SQLite header.
    static bool isDatabaseFile(const QString& path);

    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    QString path() const;
    bool isOpen() const;
    void close();

    // Prepares a statement. Named parameters are written :name.
    Query query(const QString& sql);
    // The statement of `sql`, prepared once per connection and kept until it closes
    // (Statement.h): read by position, no values cached. A statement still in use (a handle
    // alive) gives a second, uncached one.
    Statement prepare(const QString& sql);
    // Runs SQL without parameters (DDL and the like).
    void exec(const QString& sql);
    // Shorthand: runs a parameterless query and returns the first column of its first row.
    QVariant scalar(const QString& sql);
    // The same, for a query of one whole number (a COUNT): 0 when its first column holds none.
    qint64 scalarInteger(const QString& sql);

    void createTable(const TableDef& table);
    // Adds a declared index of `table` that the file lacks (an older file); one it has is left
    // as it is.
    void addIndex(const TableDef& table, const IndexDef& index);
    // Appends a field to an existing table (an older file that lacks it): the same column,
    // width check and triggers as createTable gives it; the rows that exist hold Null. A
    // required field or a counter cannot be added. Throws DbError (no such table, a field of
    // that name exists, the file read-only or locked).
    void addField(const QString& table, const FieldDef& field);
    bool hasTable(const QString& name) const; // any case
    QStringList tables() const;               // in creation order
    std::vector<FieldInfo> fields(const QString& table) const;
    std::vector<IndexDef> indexes(const QString& table) const;
    // The table's name as stored, found in any case; empty when absent.
    QString tableName(const QString& anyCase) const;

    // Begins a write transaction (BEGIN IMMEDIATE); inside another one, a savepoint.
    Transaction transaction();
    // Holds one shared lock over several reads (BEGIN DEFERRED): the statements of a reader
    // see one state of the file and the engine locks and checks it once, not per statement.
    // Inside another transaction it does nothing.
    ReadTransaction readTransaction();
    // True while a transaction is open on the connection (its statements then commit with it).
    bool inTransaction() const;

    // True when the file this connection opened is no longer at its path: deleted,
    // renamed, or replaced by another file (device and inode differ). A connection kept
    // open for a program's life checks this before use and reopens the file.
    bool fileReplaced() const;
    // True once a write on this connection was refused because the engine holds the file
    // read-only: a read-write open of a file this user could not then write is read-only for
    // the connection's life, so that a connection kept for a program's life is opened again
    // before the next write, which may then succeed.
    bool writeRefused() const;

    // What tells a reader kept between uses whether the file has changed: two stamps of the
    // connection are equal only when no change was committed in between, through it or any
    // other connection (another program's too). A connection opened again gives new stamps.
    // Takes the file's shared lock for a moment to look. Throws DbError.
    struct ChangeStamp {
        quint64 connection = 0;
        unsigned version = 0;
        bool operator==(const ChangeStamp&) const = default;
    };
    ChangeStamp changeStamp();

    // How long a statement waits for another program's lock before DbError::Busy
    // (kDefaultBusyTimeoutMs unless set).
    void setBusyTimeout(int milliseconds);

    QSqlDatabase& connection();

private:
    Database();
    std::shared_ptr<detail::Connection> d;
    friend class Query;
    friend class Transaction;
    friend Database adoptEngineConnection(sqlite3* handle, const QString& path);
    friend Database openSharedOnEngine(const QString& path);
};

// One row of a result, its fields found in any case.
class Row {
public:
    Row() = default;
    Row(QStringList names, QVariantList values);
    // A Null field gives a null QVariant (isNull(), still valid); an absent one an invalid QVariant.
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    QString text(const QString& field) const; // Null and absent give ""
    // A field SQLite holds as a whole number (an integer, or a real without a fraction); nullopt
    // for Null, an absent field and any other value, a text among them (read a stored text with
    // common::text::ReadStoredNumber).
    std::optional<qint64> integer(const QString& field) const;
    bool isNull(const QString& field) const;
    bool has(const QString& field) const;
    const QStringList& names() const { return names_; }
    const QVariantList& values() const { return values_; }
    int size() const { return static_cast<int>(values_.size()); }

private:
    QStringList names_;
    QVariantList values_;
};

class Query {
public:
    Query(Query&&) noexcept;
    Query& operator=(Query&&) noexcept;
    ~Query();

    // Binds :name (given with or without the colon). Throws Unbound when the SQL has no such name.
    Query& bind(const QString& name, const QVariant& value);
    // Runs the statement; throws Unbound when a :name of the SQL is left without a value,
    // TooLong when a text exceeds its field's width, Busy, Constraint or Sql otherwise.
    Query& exec();
    bool next();
    Row row() const;
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    // Runs (when not yet run) and returns every row.
    std::vector<Row> all();
    // Runs (when not yet run) and returns the first row, if any.
    std::optional<Row> first();
    int rowsAffected() const;
    QVariant lastInsertId() const;

private:
    friend class Database;
    Query();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Rolls back unless committed.
class Transaction {
public:
    Transaction(Transaction&&) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();
    // Throws (Busy, Sql) when the commit fails; the transaction then stays open and is rolled back
    // by the destructor.
    void commit();
    void rollback();

private:
    friend class Database;
    explicit Transaction(std::shared_ptr<detail::Connection> connection);
    std::shared_ptr<detail::Connection> conn_;
    QString savepoint_; // empty: the outermost transaction
    bool done_ = false;
};

// Ends the read transaction it began when it goes (or at end()): the lock is given back at
// once, so that a connection kept for the program's life never blocks a writer between
// reads. Meant for reads only; a write made inside is committed with it.
class ReadTransaction {
public:
    ReadTransaction(ReadTransaction&& other) noexcept;
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    ReadTransaction& operator=(ReadTransaction&&) = delete;
    ~ReadTransaction();
    // Ends it now; idempotent.
    void end();
    // False when it found a transaction open already and left it to its owner.
    bool began() const { return conn_ != nullptr; }

private:
    friend class Database;
    explicit ReadTransaction(std::shared_ptr<detail::Connection> connection);
    std::shared_ptr<detail::Connection> conn_;
};

// A typed search pattern of the Access engine (*, ?, #, [a-z], [!a-z]) as an SQL condition
// on a field: e.g. condition = "MODEL LIKE :p ESCAPE '\\'" with value "DMM\\_%". Patterns with
// # or a character list become "MODEL REGEXP :p" with an anchored expression (the REGEXP
// function of this layer matches whole texts, without regard to case).
// `field` is used as given when it is a plain or qualified name or already quoted; a name with
// other characters (blanks, backslashes) is quoted. `parameter` may be given with or without ":".
struct PatternCondition {
    QString sql;   // the condition, with the given parameter name
    QString value; // the value to bind to that parameter
};
PatternCondition likeCondition(const QString& field, const QString& parameter, const QString& typedPattern);

// The SQL functions StoredDateOf(x) and WrittenDateOf(x) of every connection give a date field's
// text in the stored form of dates ("dd/MM/yyyy"), read day first as stored (ReadStoredDate) or in
// any form a program wrote it (ReadWrittenDate); a text that is no date as it is, Null as Null. A
// search by a date pattern matches them, whoever wrote the dates.

// Retired: a text's leading number, read up to the first character that cannot continue it. Its
// last callers (in the programs whose numbers move to common::text's two readers on their own
// branch) go with that move; scripts/check-number-readers.py refuses any new one.
double val(QStringView text);

QString toString(FieldType type);

// Appends to `out` the key of UTF-8 `text` under the NOCASE collation of every connection:
// two texts have the same key exactly when NOCASE finds them equal (letters folded alike),
// so that rows of two statements can be matched in a hash table as "a = b" would match them.
void appendNocaseKey(QByteArrayView text, QByteArray& out);

} // namespace common::db

namespace common::db {

// ---- a database on an engine connection its caller opened ----
// The layer's Database over an SQLite connection the caller already has open on `path` (a
// copy just written through it), so that the file is not opened a second time. The
// connection gets what every connection of this layer has (the case-blind collation, Val(),
// REGEXP, extended error codes, foreign keys) and keeps its own journal, sync and busy
// settings. The Database takes the handle over and closes it when it closes, also when
// this throws. prepare(), exec() and the table checks work; query(), scalar() and
// connection() do not (no Qt connection).
Database adoptEngineConnection(sqlite3* handle, const QString& path);

} // namespace common::db

namespace common::db {

// ---- a shared database written on the engine's connection alone ----
// Opens, read-write, an existing database that other programs read and write at the same
// time, for a short write such as one registry row: the file checks and errors, the
// locking, busy wait (5 s), rollback journal, full syncs and foreign keys of open(), and
// the layer's case-blind collation, Val() and REGEXP, on the engine's connection alone
// (none of Qt's, whose open costs more than the write). A file in write-ahead-log mode is
// put back to a rollback journal as open() does. prepare(), exec(), transaction() and the
// table reads work; query(), scalar() and connection() do not.
Database openSharedOnEngine(const QString& path);

} // namespace common::db
