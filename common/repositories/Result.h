#pragma once
// The outcome of a repository call: a value, or a typed failure that the caller turns into
// the box its window shows. Repositories never show a box and never throw a DbError.
//
//   NotFound       the row asked for is not there, or the database file does not exist
//                  (dbKind Missing tells the two apart);
//   Refused        the engine refused a value or a write (a text too long for its field,
//                  a key already taken); `field` names the field when known;
//   DatabaseError  the file could not be opened or read (not a database, busy past the
//                  timeout, any other engine error).
// `message` is the text today's boxes show (the engine's or the layer's message, or the
// old engine's "No current record." for a missing row).

#include "common/db/Database.h"

#include <optional>
#include <QString>
#include <utility>
#include <variant>

namespace common::repositories {

enum class Failure { NotFound, Refused, DatabaseError };

struct Error {
    Failure kind = Failure::DatabaseError;
    QString message;
    db::DbError::Kind dbKind = db::DbError::Kind::Sql; // the layer's kind behind it
    QString field;                                     // Refused: the field concerned, when known
    QString missingTable; // DatabaseError: the table the file lacks, when that is the failure

    // The layer's error: Missing gives NotFound; TooLong and Constraint give Refused;
    // every other kind DatabaseError.
    static Error from(const db::DbError& e);
    // A row that is not there, with the old engine's text.
    static Error noCurrentRecord();
    // A write refused before anything was written; `field` names the field at fault (empty:
    // none).
    static Error refused(const QString& field, const QString& message);
    // The same failure as the layer's exception, for callers that still throw DbError.
    db::DbError toDbError() const { return db::DbError(dbKind, message, field); }
    bool fileMissing() const { return dbKind == db::DbError::Kind::Missing && kind == Failure::NotFound; }
};

template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}     // NOLINT: implicit, so that a function returns its value
    Result(Error error) : v_(std::move(error)) {} // NOLINT

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    bool notFound() const { return !ok() && error().kind == Failure::NotFound; }
    bool refused() const { return !ok() && error().kind == Failure::Refused; }
    bool databaseError() const { return !ok() && error().kind == Failure::DatabaseError; }

    // The value; only when ok().
    const T& value() const& { return std::get<0>(v_); }
    T& value() & { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const T* operator->() const { return &value(); }
    const T& operator*() const { return value(); }
    T value_or(T fallback) const { return ok() ? value() : std::move(fallback); }

    // The failure; only when !ok().
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

// The outcome of a call that returns nothing but may fail.
struct Done {};
using Status = Result<Done>;
inline Status done() {
    return Done{};
}

inline Error Error::from(const db::DbError& e) {
    Error out;
    out.message = e.message();
    out.dbKind = e.kind();
    out.field = e.field();
    switch (e.kind()) {
    case db::DbError::Kind::Missing:
        out.kind = Failure::NotFound;
        break;
    case db::DbError::Kind::TooLong:
    case db::DbError::Kind::Constraint:
        out.kind = Failure::Refused;
        break;
    default:
        out.kind = Failure::DatabaseError;
        break;
    }
    return out;
}

inline Error Error::noCurrentRecord() {
    Error out;
    out.kind = Failure::NotFound;
    out.message = QStringLiteral("No current record.");
    out.dbKind = db::DbError::Kind::Sql;
    return out;
}

inline Error Error::refused(const QString& field, const QString& message) {
    Error out;
    out.kind = Failure::Refused;
    out.field = field;
    out.message = message;
    return out;
}

namespace detail {
// Thrown inside a repository when the file lacks a table it reads.
struct MissingTable {
    QString table;
};
} // namespace detail

// Runs `body` (which returns a Result<T> or a T) and turns a DbError it throws into the
// typed failure: the one place where the repositories catch the layer's exceptions.
template <class T, class Body> Result<T> guarded(Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const db::DbError& e) {
        return Error::from(e);
    } catch (const detail::MissingTable& m) {
        Error out;
        out.kind = Failure::DatabaseError;
        out.missingTable = m.table;
        out.message =
            QStringLiteral("The database engine cannot find the input table or query '%1'.").arg(m.table);
        return out;
    }
}

} // namespace common::repositories
