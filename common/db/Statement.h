#pragma once
// A prepared statement of a connection, read by column position: the fast path of the
// database layer for readers that run the same statement many times (the repositories).
//
// It keeps every rule of Query (Database.h): named parameters only, checked both ways (a
// :name of the SQL left without a value, or a value for a name the SQL lacks, is an
// Unbound error); bound values in this layer's stored form (Yes/No as -1 / 0, dates as ISO
// text); Yes/No columns read back as bool; engine errors mapped to DbError (Busy, TooLong
// with the field, Constraint, NotSqlite, Sql). The Access-engine behaviours of the
// connection (NOCASE columns, Val(), REGEXP, width checks) are those of the file and the
// connection, so they hold here as for Query.
//
// What it does not do, and Query does: it caches no values and searches no names per
// field. A statement is prepared once per connection (Database::prepare() keeps it in the
// connection's cache under its SQL text); each Statement handle is one use of it. The
// handle resets the statement and clears its bindings when it goes, so that a reader that
// stops after its first row holds no read lock between statements.

#include "common/db/Database.h"

#include <memory>
#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <span>
#include <vector>

namespace common::db {

namespace detail {
struct StatementCore;
}

class Statement {
public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement(); // resets the statement and clears its bindings

    // Binds :name (with or without the colon). Throws Unbound when the SQL has no such name.
    Statement& bind(const QString& name, const QVariant& value);
    // The place of :name among the statement's parameters (any case; -1 when absent), for
    // bindAt(): a writer binding many rows finds its names once.
    int parameter(const QString& name) const;
    // Binds the parameter at `place` (as parameter() gave it). Throws Unbound when the
    // statement has no such place.
    Statement& bindAt(int place, const QVariant& value);
    // Runs the statement from its start with the values bound (a statement that returns
    // rows stops before its first row). Throws Unbound when a :name has no value, and the
    // mapped DbError when the engine refuses it.
    Statement& exec();
    // The next row; false past the last (the statement is then reset). Runs exec() first
    // when it has not run.
    bool next();
    // Ends the reading: the statement is reset (its bindings kept).
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // The position of a column found in any case; -1 when absent. The names are read once
    // per prepared statement.
    int column(const QString& name) const;
    // The positions of `names` (any case; -1 for an absent one), found once per prepared
    // statement and list: `names` must outlive the connection (a static list).
    const std::vector<int>& columns(std::span<const QLatin1String> names) const;

    // Values of the current row by position. An absent position reads as Null.
    bool isNull(int column) const;
    // Text of a value: Null gives a null QString; numbers as Query's QVariant::toString()
    // gives them; Yes/No as "true" / "false".
    QString text(int column) const;
    // nullopt for Null (or an absent position), else text(column).
    std::optional<QString> optionalText(int column) const;
    // optionalText(columns[k]) into *out[k] for every k (-1: an absent position), the texts of
    // the row made in one allocation that they share instead of one each: a reader of whole
    // records makes one block a row. Each is a QString of its own (one changed copies itself
    // first, as a shared QString does); the block goes with the last of them.
    void optionalTexts(std::span<const int> columns, std::span<std::optional<QString>* const> out) const;
    // Appends the UTF-8 of text(column) to `out` without making a QString (a text value's
    // bytes as the file holds them); false, with nothing appended, for Null or an absent
    // position.
    bool appendUtf8(int column, QByteArray& out) const;
    // The same for columns [first, first + count) one after another, `out` grown once for them
    // all: `lengths[k]` gets how many bytes column first + k added. Returns the columns that
    // added nothing for Null or an absent position, bit k for column first + k (count <= 8).
    quint32 appendUtf8Columns(int first, int count, QByteArray& out, qsizetype* lengths) const;
    qint64 integer(int column) const; // Null gives 0
    double real(int column) const;    // Null gives 0
    // As Query::value(): Null gives a null (valid) QVariant, Yes/No a bool.
    QVariant value(int column) const;
    // The whole current row, for readers that still take a Row.
    Row row() const;

    // Rows changed by the last exec() of a writing statement.
    int rowsAffected() const;
    qint64 lastInsertId() const;

    const QString& sql() const;

private:
    friend class Database;
    Statement(std::shared_ptr<detail::StatementCore> core, std::shared_ptr<detail::Connection> connection);
    std::shared_ptr<detail::StatementCore> d;
    std::shared_ptr<detail::Connection> conn_; // kept alive while the handle is
};

} // namespace common::db
