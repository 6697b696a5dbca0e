#include "common/db/Statement.h"

#include "common/db/DbInternal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <QDate>
#include <QDateTime>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTime>
#include <sqlite3.h>

namespace common::db {

namespace {

// The names are unique without regard to case. Callers nearly always spell a name as the
// SQL does, so the exact spelling is looked for first (a row of twenty binds would otherwise
// make some two hundred comparisons without regard to case).
int indexOfName(const QStringList& names, QStringView field) {
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i) == field)
            return i;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Binds a text in UTF-8, the files' own encoding: written once into a buffer the engine takes
// over, where a text bound in UTF-16 is copied and then converted by the engine. The buffer
// ends in a zero, given as the text's end unless the text holds a zero itself, so that the
// engine need not copy it to end it (as the tables' checks of empty texts would have it).
int bindText(sqlite3_stmt* stmt, int position, QStringView text) {
    if (text.size() > std::numeric_limits<int>::max() / 4)
        return SQLITE_TOOBIG;
    // At most three bytes for each UTF-16 unit (a pair of surrogates takes four for two).
    const auto room = static_cast<sqlite3_uint64>(text.size()) * 3 + 1;
    char* buffer = static_cast<char*>(sqlite3_malloc64(room));
    if (!buffer)
        return SQLITE_NOMEM;
    // Most texts are plain ASCII: copied unit by unit; the encoder takes the rest from the
    // first other character on.
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    qsizetype ascii = 0;
    while (ascii < size && units[ascii] < 0x80) {
        buffer[ascii] = static_cast<char>(units[ascii]);
        ++ascii;
    }
    char* end = buffer + ascii;
    if (ascii < size) {
        QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        end = utf8.appendToBuffer(end, text.sliced(ascii));
    }
    *end = '\0';
    const auto bytes = static_cast<size_t>(end - buffer);
    const bool holdsZero = std::memchr(buffer, 0, bytes) != nullptr;
    return sqlite3_bind_text(stmt, position, buffer, holdsZero ? static_cast<int>(bytes) : -1, sqlite3_free);
}

// Binds one value as Qt's SQLite driver binds it: Null (also a null text or byte array)
// as Null, whole numbers as integers, other numbers as doubles, byte arrays as blobs,
// anything else as text.
int bindValue(sqlite3_stmt* stmt, int position, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, position);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(stmt, position, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, position, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        if (bytes.isNull())
            return sqlite3_bind_null(stmt, position);
        return sqlite3_bind_blob64(stmt, position, bytes.constData(),
                                   static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QString: {
        const QString* text = static_cast<const QString*>(value.constData());
        if (text->isNull())
            return sqlite3_bind_null(stmt, position);
        return bindText(stmt, position, *text);
    }
    default:
        return bindText(stmt, position, value.toString());
    }
}

QString closedText(const detail::StatementCore& core) {
    return QStringLiteral("The database is closed: %1").arg(core.sql);
}

} // namespace

// ---------------------------------------------------------------- StatementCore

namespace detail {

StatementCore::~StatementCore() {
    finalize();
}

void StatementCore::finalize() {
    if (stmt)
        sqlite3_finalize(stmt);
    stmt = nullptr;
    executed = rowPending = onRow = false;
}

void StatementCore::readColumns() {
    columnNames.clear();
    yesNo.clear();
    columnMaps.clear();
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        columnNames << QString::fromUtf8(sqlite3_column_name(stmt, i));
        const char* decl = sqlite3_column_decltype(stmt, i);
        yesNo.push_back(decl && qstricmp(decl, "YESNO") == 0);
    }
}

} // namespace detail

// ---------------------------------------------------------------- Database::prepare

Statement Database::prepare(const QString& sql) {
    if (!d)
        throw DbError(DbError::Kind::Sql, QStringLiteral("The database is closed."));
    d->ensureOpen();
    if (const auto it = d->statements.constFind(sql);
        it != d->statements.cend() && !(*it)->inUse && (*it)->stmt)
        return Statement(*it, d);

    auto core = std::make_shared<detail::StatementCore>();
    core->conn = d.get();
    core->sql = sql;
    const detail::ParsedSql parsed = detail::parsePlaceholders(sql);
    core->names = parsed.names;
    for (const QString& name : parsed.occurrences)
        core->occurrenceName.push_back(indexOfName(parsed.names, name));
    core->bound.resize(static_cast<size_t>(parsed.names.size()));
    const QByteArray text = parsed.positional.toUtf8();
    if (sqlite3_prepare_v3(d->handle, text.constData(), static_cast<int>(text.size()),
                           SQLITE_PREPARE_PERSISTENT, &core->stmt, nullptr) != SQLITE_OK) {
        core->stmt = nullptr;
        throw detail::lastError(*d, sql);
    }
    if (!core->stmt) // only blanks or a comment
        throw DbError(DbError::Kind::Sql, QStringLiteral("The statement is empty: %1").arg(sql));
    if (sqlite3_bind_parameter_count(core->stmt) != static_cast<int>(core->occurrenceName.size()))
        throw DbError(
            DbError::Kind::Unbound,
            QStringLiteral("The statement has parameters that cannot be bound by name: %1").arg(sql));
    core->readColumns();
    d->cores.push_back(core);
    if (!d->statements.contains(sql))
        d->statements.insert(sql, core);
    return Statement(core, d);
}

// ---------------------------------------------------------------- Statement

Statement::Statement(std::shared_ptr<detail::StatementCore> core,
                     std::shared_ptr<detail::Connection> connection)
    : d(std::move(core)), conn_(std::move(connection)) {
    d->inUse = true;
}
Statement::Statement(Statement&& other) noexcept = default;
Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        Statement gone(std::move(*this));
        d = std::move(other.d);
        conn_ = std::move(other.conn_);
    }
    return *this;
}

Statement::~Statement() {
    if (!d)
        return;
    if (d->stmt) {
        sqlite3_reset(d->stmt);
        sqlite3_clear_bindings(d->stmt);
    }
    for (auto& b : d->bound)
        b.reset();
    d->executed = d->rowPending = d->onRow = false;
    d->inUse = false;
}

const QString& Statement::sql() const {
    return d->sql;
}

Statement& Statement::bind(const QString& name, const QVariant& value) {
    const QStringView bare = name.startsWith(QLatin1Char(':')) ? QStringView(name).mid(1) : QStringView(name);
    const int i = indexOfName(d->names, bare);
    if (i < 0)
        throw DbError(DbError::Kind::Unbound,
                      QStringLiteral("The statement has no parameter :%1: %2").arg(bare.toString(), d->sql));
    d->bound[static_cast<size_t>(i)] = detail::storedForm(value);
    return *this;
}

int Statement::parameter(const QString& name) const {
    const QStringView bare = name.startsWith(QLatin1Char(':')) ? QStringView(name).mid(1) : QStringView(name);
    return indexOfName(d->names, bare);
}

Statement& Statement::bindAt(int place, const QVariant& value) {
    if (place < 0 || place >= d->names.size())
        throw DbError(DbError::Kind::Unbound,
                      QStringLiteral("The statement has no parameter at %1: %2").arg(place).arg(d->sql));
    d->bound[static_cast<size_t>(place)] = detail::storedForm(value);
    return *this;
}

Statement& Statement::exec() {
    if (!d->stmt || !d->conn->open)
        throw DbError(DbError::Kind::Sql, closedText(*d));
    QStringList missing;
    for (size_t i = 0; i < d->bound.size(); ++i)
        if (!d->bound[i])
            missing << QLatin1Char(':') + d->names.at(static_cast<int>(i));
    if (!missing.isEmpty())
        throw DbError(DbError::Kind::Unbound, QStringLiteral("No value was given for %1 in: %2")
                                                  .arg(missing.join(QStringLiteral(", ")), d->sql));
    sqlite3_reset(d->stmt);
    d->executed = d->rowPending = d->onRow = false;
    for (size_t pos = 0; pos < d->occurrenceName.size(); ++pos) {
        const int rc = bindValue(d->stmt, static_cast<int>(pos + 1),
                                 *d->bound[static_cast<size_t>(d->occurrenceName[pos])]);
        if (rc != SQLITE_OK)
            throw detail::lastError(*d->conn, d->sql);
    }
    const int rc = sqlite3_step(d->stmt);
    if (rc == SQLITE_ROW) {
        // Another program may have changed the table's columns since the statement was
        // prepared (the engine prepares it again): read the names again.
        if (sqlite3_column_count(d->stmt) != d->columnNames.size())
            d->readColumns();
        d->rowPending = true;
    } else if (rc == SQLITE_DONE) {
        d->changes = sqlite3_changes(d->conn->handle);
        sqlite3_reset(d->stmt);
    } else {
        const DbError error = detail::lastError(*d->conn, d->sql);
        sqlite3_reset(d->stmt);
        throw error;
    }
    d->executed = true;
    return *this;
}

bool Statement::next() {
    if (!d->executed)
        exec();
    if (!d->stmt)
        throw DbError(DbError::Kind::Sql, closedText(*d));
    if (d->rowPending) {
        d->rowPending = false;
        d->onRow = true;
        return true;
    }
    if (!d->onRow)
        return false; // past the last row, or a statement without rows
    const int rc = sqlite3_step(d->stmt);
    if (rc == SQLITE_ROW)
        return true;
    d->onRow = false;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(d->stmt);
        return false;
    }
    const DbError error = detail::lastError(*d->conn, d->sql);
    sqlite3_reset(d->stmt);
    throw error;
}

void Statement::reset() {
    if (d->stmt)
        sqlite3_reset(d->stmt);
    d->executed = d->rowPending = d->onRow = false;
}

int Statement::columnCount() const {
    return static_cast<int>(d->columnNames.size());
}

QString Statement::columnName(int column) const {
    return d->columnNames.value(column);
}

int Statement::column(const QString& name) const {
    return indexOfName(d->columnNames, name);
}

const std::vector<int>& Statement::columns(std::span<const QLatin1String> names) const {
    const void* key = names.data();
    for (const auto& [k, map] : d->columnMaps)
        if (k == key && map.size() == names.size())
            return map;
    std::vector<int> map;
    map.reserve(names.size());
    for (const QLatin1String& name : names) {
        int found = -1;
        for (int i = 0; i < d->columnNames.size(); ++i)
            if (d->columnNames.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        map.push_back(found);
    }
    d->columnMaps.emplace_back(key, std::move(map));
    return d->columnMaps.back().second;
}

bool Statement::isNull(int column) const {
    if (!d->onRow || column < 0 || column >= d->columnNames.size())
        return true;
    return sqlite3_column_type(d->stmt, column) == SQLITE_NULL;
}

namespace {

// Texts of one ASCII character (the coded fields: "1", "Y", "A", ...) are shared, not
// allocated per value.
const QString& oneCharacterText(unsigned char c) {
    static const auto table = [] {
        std::array<QString, 128> t;
        for (int i = 0; i < 128; ++i)
            t[static_cast<size_t>(i)] = QString(QChar(static_cast<char16_t>(i)));
        return t;
    }();
    return table[c];
}

// The text of a column of the current row whose type is `type` (not Null).
QString textOf(sqlite3_stmt* s, int column, int type, bool yesNo) {
    switch (type) {
    case SQLITE_INTEGER:
        if (yesNo)
            return sqlite3_column_int64(s, column) != 0 ? QStringLiteral("true") : QStringLiteral("false");
        return QString::number(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, column)).toString();
    default: {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        const int size = sqlite3_column_bytes(s, column);
        if (size == 0)
            return QStringLiteral("");
        if (size == 1 && static_cast<unsigned char>(bytes[0]) < 128)
            return oneCharacterText(static_cast<unsigned char>(bytes[0]));
        return QString::fromUtf8(bytes, size);
    }
    }
}

} // namespace

QString Statement::text(int column) const {
    if (!d->onRow || column < 0 || column >= d->columnNames.size())
        return {};
    sqlite3_stmt* s = d->stmt;
    const int type = sqlite3_column_type(s, column);
    if (type == SQLITE_NULL)
        return {};
    return textOf(s, column, type, d->yesNo[static_cast<size_t>(column)]);
}

std::optional<QString> Statement::optionalText(int column) const {
    if (!d->onRow || column < 0 || column >= d->columnNames.size())
        return std::nullopt;
    sqlite3_stmt* s = d->stmt;
    const int type = sqlite3_column_type(s, column);
    if (type == SQLITE_NULL)
        return std::nullopt;
    return textOf(s, column, type, d->yesNo[static_cast<size_t>(column)]);
}

void Statement::optionalTexts(std::span<const int> columns,
                              std::span<std::optional<QString>* const> out) const {
    Q_ASSERT(columns.size() == out.size());
    const size_t count = std::min(columns.size(), out.size());
    // First each column's value (taken once: each sqlite3_column_* call looks the column up
    // again), and the room of the block: a text of n UTF-8 bytes is at most n UTF-16 units, and
    // each gets a terminating zero, as every QString's data has. A text of two bytes or more
    // goes into the block; other values, and texts of one ASCII character or none, are made as
    // optionalText() makes them. The values are read on this thread only, before the statement
    // steps on.
    constexpr size_t kOnStack = 160; // more fields than any record has
    std::array<sqlite3_value*, kOnStack> onStack{};
    std::vector<sqlite3_value*> onHeap;
    sqlite3_value** inBlock = onStack.data();
    if (count > kOnStack) {
        onHeap.assign(count, nullptr);
        inBlock = onHeap.data();
    }
    qsizetype room = 0;
    for (size_t k = 0; k < count; ++k) {
        const int c = columns[k];
        if (!d->onRow || c < 0 || c >= d->columnNames.size()) {
            *out[k] = std::nullopt;
            continue;
        }
        sqlite3_value* value = sqlite3_column_value(d->stmt, c);
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_NULL) {
            *out[k] = std::nullopt;
        } else if (type == SQLITE_TEXT && sqlite3_value_bytes(value) > 1) {
            room += sqlite3_value_bytes(value) + 1;
            inBlock[k] = value;
        } else {
            *out[k] = textOf(d->stmt, c, type, d->yesNo[static_cast<size_t>(c)]);
        }
    }
    if (room == 0)
        return;
    auto [header, block] = QTypedArrayData<char16_t>::allocate(room);
    if (!header)
        qBadAlloc();
    // As QString::fromUtf8 reads UTF-8: a leading byte-order mark left out, a bad sequence U+FFFD.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    char16_t* at = block;
    bool first = true;
    for (size_t k = 0; k < count; ++k) {
        sqlite3_value* value = inBlock[k];
        if (!value)
            continue;
        const QByteArrayView bytes(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                   sqlite3_value_bytes(value));
        char16_t* end = reinterpret_cast<char16_t*>(utf8.appendToBuffer(reinterpret_cast<QChar*>(at), bytes));
        *end = u'\0';
        if (!first)
            header->ref(); // one reference per text: the block goes with the last of them
        first = false;
        out[k]->emplace(QString::DataPointer(header, at, end - at));
        at = end + 1;
    }
}

bool Statement::appendUtf8(int column, QByteArray& out) const {
    if (!d->onRow || column < 0 || column >= d->columnNames.size())
        return false;
    sqlite3_stmt* s = d->stmt;
    // The column's value is taken once and its type, text and length read from it: each
    // sqlite3_column_* call looks the column up again. The value is read on this thread only,
    // before the statement steps on.
    sqlite3_value* value = sqlite3_column_value(s, column);
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return false;
    if (type == SQLITE_TEXT) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int size = sqlite3_value_bytes(value);
        // Written in place: QByteArray::append goes the general way of insert.
        const qsizetype at = out.size();
        out.resize(at + size);
        if (size > 0)
            std::memcpy(out.data() + at, bytes, static_cast<size_t>(size));
    } else {
        out.append(textOf(s, column, type, d->yesNo[static_cast<size_t>(column)]).toUtf8());
    }
    return true;
}

quint32 Statement::appendUtf8Columns(int first, int count, QByteArray& out, qsizetype* lengths) const {
    constexpr int kMost = 8;
    Q_ASSERT(count >= 0 && count <= kMost);
    count = std::clamp(count, 0, kMost);
    quint32 nulls = 0;
    const auto oneByOne = [&] {
        for (int k = 0; k < count; ++k) {
            const qsizetype before = out.size();
            if (!appendUtf8(first + k, out))
                nulls |= 1U << k;
            lengths[k] = out.size() - before;
        }
        return nulls;
    };
    if (!d->onRow || first < 0 || first + count > d->columnNames.size())
        return oneByOne();
    // Each text's bytes found first (they stay where the statement keeps them until it steps
    // on), then copied after one resize of `out`; a value that is not text is made text as
    // appendUtf8 makes it.
    std::array<const char*, kMost> bytes{};
    qsizetype total = 0;
    sqlite3_stmt* s = d->stmt;
    for (int k = 0; k < count; ++k) {
        sqlite3_value* value = sqlite3_column_value(s, first + k);
        const int type = sqlite3_value_type(value);
        if (type == SQLITE_NULL) {
            nulls |= 1U << k;
            lengths[k] = 0;
        } else if (type == SQLITE_TEXT) {
            bytes[static_cast<size_t>(k)] = reinterpret_cast<const char*>(sqlite3_value_text(value));
            lengths[k] = sqlite3_value_bytes(value);
            total += lengths[k];
        } else {
            nulls = 0;
            return oneByOne();
        }
    }
    qsizetype at = out.size();
    out.resize(at + total);
    for (int k = 0; k < count; ++k) {
        if (lengths[k] > 0)
            std::memcpy(out.data() + at, bytes[static_cast<size_t>(k)], static_cast<size_t>(lengths[k]));
        at += lengths[k];
    }
    return nulls;
}

qint64 Statement::integer(int column) const {
    return isNull(column) ? 0 : sqlite3_column_int64(d->stmt, column);
}

double Statement::real(int column) const {
    return isNull(column) ? 0.0 : sqlite3_column_double(d->stmt, column);
}

QVariant Statement::value(int column) const {
    if (!d->onRow || column < 0 || column >= d->columnNames.size())
        return {};
    sqlite3_stmt* s = d->stmt;
    const bool yesNo = d->yesNo[static_cast<size_t>(column)];
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_NULL:
        return yesNo ? QVariant(QMetaType::fromType<bool>()) : QVariant(QMetaType::fromType<QString>());
    case SQLITE_INTEGER:
        if (yesNo)
            return QVariant(sqlite3_column_int64(s, column) != 0);
        return QVariant(qlonglong(sqlite3_column_int64(s, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, column));
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(s, column)));
    }
    default:
        return QVariant(text(column));
    }
}

Row Statement::row() const {
    QVariantList values;
    values.reserve(d->columnNames.size());
    for (int i = 0; i < d->columnNames.size(); ++i)
        values << value(i);
    return Row(d->columnNames, values);
}

int Statement::rowsAffected() const {
    return d->changes;
}

qint64 Statement::lastInsertId() const {
    return d->conn && d->conn->handle ? sqlite3_last_insert_rowid(d->conn->handle) : 0;
}

} // namespace common::db
