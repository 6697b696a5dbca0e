#include "common/db/Database.h"

#include "common/db/DbInternal.h"
#include "common/files/SharedModes.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/CheckedNumbers.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <QUrl>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common::db {

namespace {

const QByteArray kSqliteHeader("SQLite format 3\0", 16);

QString nextConnectionName() {
    static std::atomic<quint64> counter{0};
    return QStringLiteral("common-db-%1").arg(++counter);
}

enum class HeaderCheck { Missing, NotAFile, Unreadable, Foreign, Sqlite };

struct Header {
    HeaderCheck check = HeaderCheck::Foreign;
    bool wal = false; // the file is in write-ahead-log mode (its read and write versions say 2)
};

// One open and read of the file's first bytes. When the file cannot be opened, the file
// system says why (absent, a folder, no right to read it). A FIFO is never waited on.
Header readHeader(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const QFileInfo info(path);
        if (!info.exists())
            return {HeaderCheck::Missing};
        if (!info.isFile())
            return {HeaderCheck::NotAFile};
        return {HeaderCheck::Unreadable};
    }
    Header header;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        header.check = HeaderCheck::NotAFile;
    } else {
        char head[20];
        const ssize_t read = ::pread(fd, head, sizeof head, 0);
        if (read >= 16 && std::memcmp(head, kSqliteHeader.constData(), 16) == 0) {
            header.check = HeaderCheck::Sqlite;
            header.wal = read == sizeof head && (head[18] == 2 || head[19] == 2);
        }
    }
    ::close(fd);
    return header;
}

// An SQLite URI that opens an existing file only: mode=rw and mode=ro never create one,
// so a file removed between our check and the open is not made anew.
QString uriFor(const QString& path, Database::Mode mode) {
    const QString abs = QFileInfo(path).absoluteFilePath();
    return QUrl::fromLocalFile(abs).toString(QUrl::FullyEncoded) +
           (mode == Database::Mode::ReadOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw"));
}

// A writer that crashed in a transaction leaves a hot journal, which SQLite rolls back on
// the next read but cannot roll back through a read-only connection. A short read-write
// open rolls it back; false when the file cannot be opened for writing.
bool rollBackHotJournal(const QString& path) {
    const QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(raw, kDefaultBusyTimeoutMs);
        rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    sqlite3_close(raw);
    return rc == SQLITE_OK;
}

sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

sqlite3_stmt* statementOf(const QSqlQuery& q) {
    const QSqlResult* r = q.result();
    if (!r)
        return nullptr;
    const QVariant v = r->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(v.constData());
}

} // namespace

// ---------------------------------------------------------------- DbError

DbError::DbError(Kind kind, QString message, QString field)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(std::move(message)),
      field_(std::move(field)) {}

// ---------------------------------------------------------------- Connection

namespace detail {

quint64 nextConnectionSerial() {
    static std::atomic<quint64> counter{0};
    return ++counter;
}

// Values as this layer stores them: Yes/No as -1 / 0, dates as ISO text to the second.
QVariant storedForm(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.isNull() ? QVariant() : QVariant(qint64(value.toBool() ? -1 : 0));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))) : QVariant();
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00"))
                           : QVariant();
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant();
    }
    default:
        return value;
    }
}

Connection::~Connection() {
    close();
}

void Connection::close() {
    for (const auto& weak : cores)
        if (const auto core = weak.lock())
            core->finalize();
    cores.clear();
    statements.clear();
    if (engineOnly) {
        if (handle)
            sqlite3_close_v2(handle);
        handle = nullptr;
        open = false;
        return;
    }
    if (name.isEmpty())
        return;
    handle = nullptr;
    open = false;
    if (db.isValid())
        db.close(); // finalizes the statements of queries still alive
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    name.clear();
}

void Connection::ensureOpen() const {
    if (!open || !handle)
        throw DbError(DbError::Kind::Sql, QStringLiteral("The database '%1' is closed.").arg(path));
}

void Connection::execRaw(const QString& sql) {
    ensureOpen();
    const ParsedSql parsed = parsePlaceholders(sql);
    if (!parsed.names.isEmpty())
        throw DbError(DbError::Kind::Unbound,
                      QStringLiteral("The statement has parameters (%1) but was run without values: %2")
                          .arg(parsed.names.join(QStringLiteral(", ")), sql));
    execUtf8(sql.toUtf8().constData());
}

void Connection::execUtf8(const char* sql) {
    ensureOpen();
    char* err = nullptr;
    const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString text = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_free(err);
        throw makeError(*this, sqlite3_extended_errcode(handle), text, QString::fromUtf8(sql));
    }
    sqlite3_free(err);
}

DbError lastError(Connection& conn, const QString& sql) {
    if (!conn.handle)
        return DbError(DbError::Kind::Sql, QStringLiteral("The database '%1' is closed.").arg(conn.path));
    return makeError(conn, sqlite3_extended_errcode(conn.handle),
                     QString::fromUtf8(sqlite3_errmsg(conn.handle)), sql);
}

QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace detail

// ---------------------------------------------------------------- Database

Database::Database() : d(std::make_shared<detail::Connection>()) {}
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        if (d)
            d->close();
        d = std::move(other.d);
    }
    return *this;
}
Database::~Database() {
    if (d)
        d->close();
}

bool Database::isDatabaseFile(const QString& path) {
    return readHeader(path).check == HeaderCheck::Sqlite;
}

// A connection whose first statements failed is closed; the error names the file (a foreign
// file and a lock held elsewhere keep their own words).
[[noreturn]] static void failOpening(detail::Connection& c, const DbError& e) {
    c.close();
    if (e.kind() == DbError::Kind::NotSqlite || e.kind() == DbError::Kind::Busy)
        throw e;
    throw DbError(e.kind(),
                  QStringLiteral("The database '%1' cannot be opened: %2").arg(c.path, e.message()));
}

// Reads the file's schema, as the first statement on a connection does: a damaged or foreign
// file, or one another program holds locked past the busy timeout, fails here. Only prepared,
// never run: running it would take and drop the file's shared lock once more for nothing.
static void readSchema(detail::Connection& c) {
    static const char* const kSchemaRead = "SELECT count(*) FROM sqlite_master";
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(c.handle, kSchemaRead, -1, &statement, nullptr);
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK)
        throw detail::lastError(c, QString::fromLatin1(kSchemaRead));
}

static void openConnection(detail::Connection& c, bool walFile = false) {
    c.name = nextConnectionName();
    c.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.name);
    c.db.setDatabaseName(uriFor(c.path, c.mode));
    QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kDefaultBusyTimeoutMs);
    if (c.mode == Database::Mode::ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    c.db.setConnectOptions(options);
    if (!c.db.open()) {
        const QString text = c.db.lastError().text();
        c.close();
        throw DbError(DbError::Kind::Sql,
                      QStringLiteral("The database '%1' cannot be opened: %2").arg(c.path, text));
    }
    c.handle = handleOf(c.db);
    if (!c.handle) {
        c.close();
        throw DbError(DbError::Kind::Sql,
                      QStringLiteral("The database '%1' cannot be opened: no SQLite handle.").arg(c.path));
    }
    c.open = true;
    c.noteIdentity();
    sqlite3_extended_result_codes(c.handle, 1);
    sqlite3_busy_timeout(c.handle, kDefaultBusyTimeoutMs);
    detail::registerFunctions(c.handle);
    try {
        // Reading the schema tells a damaged or foreign file at once; then the connection's
        // settings, which read nothing more. A file in write-ahead-log mode is put back to a
        // rollback journal, which every program of the suite uses (a new connection's mode is
        // DELETE). 16 MiB of page cache, taken only as pages are read: a search over the
        // results database's list indexes stays in memory instead of re-reading pages it just
        // dropped.
        readSchema(c);
        static const char* const kSettings = "PRAGMA synchronous = FULL;"
                                             "PRAGMA foreign_keys = ON;"
                                             "PRAGMA cache_size = -16384";
        c.execUtf8(kSettings);
        if (walFile && c.mode == Database::Mode::ReadWrite)
            c.execUtf8("PRAGMA journal_mode = DELETE");
    } catch (const DbError& e) {
        failOpening(c, e);
    }
}

// Throws the error of a file that cannot be opened as a database.
static void checkHeader(const QString& path, const Header& header) {
    switch (header.check) {
    case HeaderCheck::Missing:
        throw DbError(DbError::Kind::Missing,
                      QStringLiteral("The database file '%1' does not exist.").arg(path));
    case HeaderCheck::NotAFile:
        throw DbError(DbError::Kind::NotSqlite,
                      QStringLiteral("'%1' is a folder, not a database file.").arg(path));
    case HeaderCheck::Unreadable:
        throw DbError(DbError::Kind::Sql, QStringLiteral("The database file '%1' cannot be read.").arg(path));
    case HeaderCheck::Foreign:
        throw DbError(DbError::Kind::NotSqlite, QStringLiteral("The file '%1' is not a database.").arg(path));
    case HeaderCheck::Sqlite:
        break;
    }
}

// The connection of openToRead and openSharedOnEngine, on the engine's own handle, with the
// functions and the schema check of openConnection. A read-only one leaves out the settings
// a writer needs; a read-write one gets them (a file in write-ahead-log mode put back to a
// rollback journal as openConnection does).
static void openEngineConnection(detail::Connection& c, bool walFile = false) {
    c.engineOnly = true;
    const bool readOnly = c.mode == Database::Mode::ReadOnly;
    const QByteArray uri = uriFor(c.path, c.mode).toUtf8();
    sqlite3* handle = nullptr;
    const int rc =
        sqlite3_open_v2(uri.constData(), &handle,
                        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        throw DbError(DbError::Kind::Sql,
                      QStringLiteral("The database '%1' cannot be opened: %2").arg(c.path, text));
    }
    c.handle = handle;
    c.open = true;
    sqlite3_extended_result_codes(c.handle, 1);
    sqlite3_busy_timeout(c.handle, kDefaultBusyTimeoutMs);
    detail::registerFunctions(c.handle);
    try {
        readSchema(c);
        if (!readOnly)
            c.execUtf8("PRAGMA synchronous = FULL;"
                       "PRAGMA foreign_keys = ON");
        if (walFile && !readOnly)
            c.execUtf8("PRAGMA journal_mode = DELETE");
    } catch (const DbError& e) {
        failOpening(c, e);
    }
}

Database Database::openToRead(const QString& path) {
    checkHeader(path, readHeader(path));
    Database db;
    db.d->path = path;
    db.d->mode = Mode::ReadOnly;
    try {
        openEngineConnection(*db.d);
    } catch (const DbError&) {
        if (!QFileInfo::exists(path + QStringLiteral("-journal")) || !rollBackHotJournal(path))
            throw;
        openEngineConnection(*db.d);
    }
    return db;
}

Database openSharedOnEngine(const QString& path) {
    const Header header = readHeader(path);
    checkHeader(path, header);
    Database db;
    db.d->path = path;
    db.d->mode = Database::Mode::ReadWrite;
    openEngineConnection(*db.d, header.wal);
    db.d->noteIdentity();
    return db;
}

Database Database::open(const QString& path, Mode mode) {
    const Header header = readHeader(path);
    checkHeader(path, header);
    Database db;
    db.d->path = path;
    db.d->mode = mode;
    try {
        openConnection(*db.d, header.wal);
    } catch (const DbError&) {
        if (mode != Mode::ReadOnly || !QFileInfo::exists(path + QStringLiteral("-journal")) ||
            !rollBackHotJournal(path))
            throw;
        // The journal is rolled back: the reader goes on.
        openConnection(*db.d, header.wal);
    }
    return db;
}

Database Database::create(const QString& path) {
    {
        // NewOnly creates the file atomically and refuses one that exists.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(path))
                throw DbError(DbError::Kind::Sql,
                              QStringLiteral("The database file '%1' already exists.").arg(path));
            throw DbError(
                DbError::Kind::Sql,
                QStringLiteral("The database file '%1' cannot be created: %2").arg(path, file.errorString()));
        }
        // Its mode what the umask leaves of 0666, shared as its folder is.
        common::files::shareLikeFolder(file.handle(), QFileInfo(path).absolutePath());
    }
    Database db;
    db.d->path = path;
    db.d->mode = Mode::ReadWrite;
    try {
        openConnection(*db.d);
        // An empty file is not yet recognisable as a database: write its first page.
        db.d->execRaw(QStringLiteral("CREATE TABLE \"~init\"(x); DROP TABLE \"~init\";"));
    } catch (...) {
        db.d->close();
        QFile::remove(path);
        throw;
    }
    return db;
}

QString Database::path() const {
    return d ? d->path : QString();
}
bool Database::isOpen() const {
    return d && d->open;
}
void Database::close() {
    if (d)
        d->close();
}

void detail::Connection::noteIdentity() {
    struct stat st {};
    encodedPath = QFile::encodeName(path);
    identityKnown = ::stat(encodedPath.constData(), &st) == 0;
    if (identityKnown) {
        fileDevice = st.st_dev;
        fileInode = st.st_ino;
    }
}

bool Database::fileReplaced() const {
    if (!d || !d->open || !d->identityKnown)
        return true;
    struct stat st {};
    if (::stat(d->encodedPath.constData(), &st) != 0)
        return true;
    return st.st_dev != d->fileDevice || st.st_ino != d->fileInode;
}

bool Database::writeRefused() const {
    return d && d->writeRefused;
}

void Database::setBusyTimeout(int milliseconds) {
    d->ensureOpen();
    sqlite3_busy_timeout(d->handle, milliseconds < 0 ? 0 : milliseconds);
}

QSqlDatabase& Database::connection() {
    return d->db;
}

void Database::exec(const QString& sql) {
    if (!d)
        throw DbError(DbError::Kind::Sql, QStringLiteral("The database is closed."));
    d->execRaw(sql);
}

QVariant Database::scalar(const QString& sql) {
    Query q = query(sql);
    const std::optional<Row> r = q.first();
    return r ? r->value(0) : QVariant();
}

namespace {
// A value SQLite holds as a whole number: an integer, or a real without a fraction.
std::optional<qint64> wholeValue(const QVariant& v) {
    switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        return std::trunc(d) == d ? common::text::checkedInteger<qint64>(d) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}
} // namespace

qint64 Database::scalarInteger(const QString& sql) {
    Query q = query(sql);
    const std::optional<Row> r = q.first();
    return r ? wholeValue(r->value(0)).value_or(0) : 0;
}

Transaction Database::transaction() {
    if (!d)
        throw DbError(DbError::Kind::Sql, QStringLiteral("The database is closed."));
    return Transaction(d);
}

ReadTransaction Database::readTransaction() {
    if (!d)
        throw DbError(DbError::Kind::Sql, QStringLiteral("The database is closed."));
    return ReadTransaction(d);
}

Database::ChangeStamp Database::changeStamp() {
    d->ensureOpen();
    // A read makes the engine look at the file's change counter; its data version then counts
    // the commits of this connection and those of every other.
    d->execUtf8("PRAGMA data_version");
    unsigned version = 0;
    if (const int rc = sqlite3_file_control(d->handle, "main", SQLITE_FCNTL_DATA_VERSION, &version);
        rc != SQLITE_OK)
        throw detail::makeError(*d, rc, QString::fromUtf8(sqlite3_errstr(rc)),
                                QStringLiteral("SQLITE_FCNTL_DATA_VERSION"));
    return {d->serial, version};
}

bool Database::inTransaction() const {
    return d && d->open && d->handle && !sqlite3_get_autocommit(d->handle);
}

// ---------------------------------------------------------------- Row

Row::Row(QStringList names, QVariantList values) : names_(std::move(names)), values_(std::move(values)) {}

static int indexOfName(const QStringList& names, const QString& field) {
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Row::value(const QString& field) const {
    const int i = indexOfName(names_, field);
    return i < 0 ? QVariant() : values_.value(i);
}
QVariant Row::value(int index) const {
    return index >= 0 && index < values_.size() ? values_.at(index) : QVariant();
}
QString Row::text(const QString& field) const {
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

std::optional<qint64> Row::integer(const QString& field) const {
    return wholeValue(value(field));
}
bool Row::isNull(const QString& field) const {
    return value(field).isNull();
}
bool Row::has(const QString& field) const {
    return indexOfName(names_, field) >= 0;
}

// ---------------------------------------------------------------- Query

struct Query::Impl {
    std::shared_ptr<detail::Connection> conn;
    QString sql;
    detail::ParsedSql parsed;
    std::optional<QSqlQuery> q;
    std::vector<std::optional<QVariant>> bound; // per name of parsed.names
    bool executed = false;
    QStringList columns;
    std::vector<bool> yesNo; // per column: a Yes/No field, read back as bool

    void check() const {
        conn->ensureOpen();
        if (!q)
            throw DbError(DbError::Kind::Sql, QStringLiteral("The query is not prepared."));
    }
    DbError error() const { return detail::lastError(*conn, sql); }
};

Query::Query() : d(std::make_unique<Impl>()) {}
Query::Query(Query&&) noexcept = default;
Query& Query::operator=(Query&&) noexcept = default;
Query::~Query() = default;

Query Database::query(const QString& sql) {
    if (!d)
        throw DbError(DbError::Kind::Sql, QStringLiteral("The database is closed."));
    d->ensureOpen();
    Query query;
    Query::Impl& qi = *query.d;
    qi.conn = d;
    qi.sql = sql;
    qi.parsed = detail::parsePlaceholders(sql);
    qi.bound.resize(qi.parsed.names.size());
    qi.q.emplace(d->db);
    qi.q->setForwardOnly(true);
    if (!qi.q->prepare(qi.parsed.positional))
        throw qi.error();
    // Every parameter the engine sees must be one that this query binds.
    if (sqlite3_stmt* stmt = statementOf(*qi.q)) {
        const int count = sqlite3_bind_parameter_count(stmt);
        if (count != qi.parsed.occurrences.size())
            throw DbError(
                DbError::Kind::Unbound,
                QStringLiteral("The statement has parameters that cannot be bound by name: %1").arg(sql));
    }
    return query;
}

static int nameIndex(const QStringList& names, const QString& name) {
    return indexOfName(names, name);
}

Query& Query::bind(const QString& name, const QVariant& value) {
    const QString bare = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    const int i = nameIndex(d->parsed.names, bare);
    if (i < 0)
        throw DbError(DbError::Kind::Unbound,
                      QStringLiteral("The statement has no parameter :%1: %2").arg(bare, d->sql));
    d->bound[i] = detail::storedForm(value);
    return *this;
}

Query& Query::exec() {
    d->check();
    QStringList missing;
    for (int i = 0; i < d->parsed.names.size(); ++i)
        if (!d->bound[i])
            missing << QLatin1Char(':') + d->parsed.names.at(i);
    if (!missing.isEmpty())
        throw DbError(DbError::Kind::Unbound, QStringLiteral("No value was given for %1 in: %2")
                                                  .arg(missing.join(QStringLiteral(", ")), d->sql));
    for (int pos = 0; pos < d->parsed.occurrences.size(); ++pos) {
        const int i = nameIndex(d->parsed.names, d->parsed.occurrences.at(pos));
        d->q->bindValue(pos, *d->bound[i]);
    }
    d->executed = false;
    d->columns.clear();
    d->yesNo.clear();
    if (!d->q->exec())
        throw d->error();
    d->executed = true;
    const QSqlRecord rec = d->q->record();
    sqlite3_stmt* stmt = statementOf(*d->q);
    for (int i = 0; i < rec.count(); ++i) {
        d->columns << rec.fieldName(i);
        const char* decl = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
        d->yesNo.push_back(decl && qstricmp(decl, "YESNO") == 0);
    }
    return *this;
}

bool Query::next() {
    d->check();
    if (!d->executed)
        exec();
    if (d->q->next())
        return true;
    if (d->q->lastError().isValid())
        throw d->error();
    return false;
}

QVariant Query::value(int index) const {
    if (!d->q || index < 0 || index >= static_cast<int>(d->columns.size()))
        return {};
    QVariant v = d->q->value(index);
    if (d->yesNo[index])
        return v.isNull() ? QVariant(QMetaType::fromType<bool>()) : QVariant(v.toLongLong() != 0);
    return v;
}

QVariant Query::value(const QString& field) const {
    const int i = indexOfName(d->columns, field);
    return i < 0 ? QVariant() : value(i);
}

Row Query::row() const {
    QVariantList values;
    values.reserve(d->columns.size());
    for (int i = 0; i < d->columns.size(); ++i)
        values << value(i);
    return Row(d->columns, values);
}

std::vector<Row> Query::all() {
    if (!d->executed)
        exec();
    std::vector<Row> rows;
    while (next())
        rows.push_back(row());
    return rows;
}

std::optional<Row> Query::first() {
    if (!d->executed)
        exec();
    if (next())
        return row();
    return std::nullopt;
}

int Query::rowsAffected() const {
    return d->q ? d->q->numRowsAffected() : -1;
}
QVariant Query::lastInsertId() const {
    return d->q ? d->q->lastInsertId() : QVariant();
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(std::shared_ptr<detail::Connection> connection) : conn_(std::move(connection)) {
    conn_->ensureOpen();
    if (sqlite3_get_autocommit(conn_->handle)) {
        // IMMEDIATE takes the write lock now (waiting the busy timeout), so that the
        // transaction never fails half-way for want of it.
        conn_->execRaw(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        savepoint_ = QStringLiteral("sp%1").arg(++conn_->savepointCounter);
        conn_->execRaw(QStringLiteral("SAVEPOINT ") + savepoint_);
    }
}

Transaction::Transaction(Transaction&& other) noexcept
    : conn_(std::move(other.conn_)), savepoint_(std::move(other.savepoint_)), done_(other.done_) {
    other.done_ = true;
}

Transaction::~Transaction() {
    try {
        rollback();
    } catch (...) {
        // A failed rollback leaves the engine to roll back when the connection closes.
        common::reportCurrentError(u"Transaction rollback");
    }
}

void Transaction::commit() {
    if (done_ || !conn_)
        return;
    conn_->execRaw(savepoint_.isEmpty() ? QStringLiteral("COMMIT")
                                        : QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    done_ = true;
}

void Transaction::rollback() {
    if (done_ || !conn_)
        return;
    done_ = true;
    if (!conn_->open)
        return;
    if (savepoint_.isEmpty()) {
        if (!sqlite3_get_autocommit(conn_->handle))
            conn_->execRaw(QStringLiteral("ROLLBACK"));
    } else {
        conn_->execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1").arg(savepoint_));
    }
}

// ---------------------------------------------------------------- ReadTransaction

ReadTransaction::ReadTransaction(std::shared_ptr<detail::Connection> connection) {
    connection->ensureOpen();
    if (!sqlite3_get_autocommit(connection->handle))
        return; // the transaction open already holds the lock; its owner ends it
    // Deferred: the shared lock is taken by the first read and kept until the end.
    connection->execUtf8("BEGIN DEFERRED");
    conn_ = std::move(connection);
}

ReadTransaction::ReadTransaction(ReadTransaction&& other) noexcept : conn_(std::move(other.conn_)) {}

ReadTransaction::~ReadTransaction() {
    end();
}

void ReadTransaction::end() {
    const std::shared_ptr<detail::Connection> conn = std::move(conn_);
    conn_.reset();
    if (!conn || !conn->open || !conn->handle || sqlite3_get_autocommit(conn->handle))
        return;
    if (sqlite3_exec(conn->handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return;
    // The lock must not outlive the reads: what cannot be committed is rolled back.
    common::reportError(u"ReadTransaction", QString::fromUtf8(sqlite3_errmsg(conn->handle)));
    sqlite3_exec(conn->handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace common::db
