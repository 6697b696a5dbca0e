#include "common/users/UserDatabase.h"

#include "common/db/Statement.h"
#include "common/files/FileLayer.h"
#include "common/schema/Creators.h"
#include "common/users/PasswordHash.h"

#include <algorithm>

namespace common::users {

namespace {

const QString kUserTable = QStringLiteral("User");
// The fields of `User` that the login reads.
const QStringList kLoginFields = {QStringLiteral("ID"), QStringLiteral("UserName"),
                                  QStringLiteral("UserLevel"), QStringLiteral("Password")};

QString quoted(const QString& identifier) {
    QString inner = identifier;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

UserRecord toRecord(const db::Row& row) {
    UserRecord r;
    r.ID = static_cast<int>(row.integer(QStringLiteral("ID")).value_or(0));
    r.UserName = row.text(QStringLiteral("UserName"));
    r.UserLevel = row.text(QStringLiteral("UserLevel"));
    if (row.has(QStringLiteral("Password")) && !row.isNull(QStringLiteral("Password")))
        r.Password = row.text(QStringLiteral("Password"));
    return r;
}

// The user list in `ID` order, naming every field the login reads: a table that lacks one
// cannot prepare it.
QString listQuery(const QString& table) {
    return QStringLiteral("SELECT UserName, ID, UserLevel, Password FROM %1 ORDER BY ID ASC")
        .arg(quoted(table));
}

// True when the list's statement prepares (it is then kept for the list); false when the table
// lacks a field, or the file cannot be read, which the caller finds out again.
bool listPrepares(db::Database& db, const QString& table) {
    try {
        db.prepare(listQuery(table));
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

// The `User` table as stored, checked to hold every field the login reads. Throws
// db::DbError (Sql) when the table or a field is missing.
QString loginTable(db::Database& db) {
    const QString table = db.tableName(kUserTable);
    if (table.isEmpty())
        throw db::DbError(db::DbError::Kind::Sql, QStringLiteral("The user database has no table User."));
    // The list's own statement checks every field at once; only a table that cannot prepare
    // it is read field by field, to name the field it lacks.
    if (listPrepares(db, table))
        return table;
    // A table without a field the login reads grants nothing: a missing Password would
    // otherwise read as "no password".
    QStringList fields;
    auto names = db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(:table)"));
    names.bind(QStringLiteral("table"), table);
    while (names.next())
        fields << names.text(0);
    for (const QString& needed : kLoginFields) {
        const bool present = fields.contains(needed, Qt::CaseInsensitive);
        if (!present)
            throw db::DbError(db::DbError::Kind::Sql,
                              QStringLiteral("The user database's table User has no field %1.").arg(needed));
    }
    // Every field is there: what kept the list from preparing (a lock, a damaged file) is
    // thrown now.
    db.prepare(listQuery(table));
    return table;
}

// The trimmed names of the user list in `ID` order, Null names skipped; `rows` (when given)
// counts every row read, Null names too.
QStringList namesIn(db::Database& db, const QString& table, qlonglong* rows = nullptr) {
    QStringList names;
    auto q = db.prepare(listQuery(table));
    qlonglong count = 0;
    while (q.next()) {
        ++count;
        if (!q.isNull(0))
            names << q.text(0).trimmed();
    }
    if (rows)
        *rows = count;
    return names;
}

qlonglong rowsIn(db::Database& db, const QString& table) {
    return db.scalarInteger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted(table)));
}

QString describe(const db::DbError& e) {
    return e.message().isEmpty() ? QString::fromUtf8(e.what()) : e.message();
}

} // namespace

UserDatabase::UserDatabase(db::Database db, QString table) : db_(std::move(db)), table_(std::move(table)) {}

std::optional<QString> UserDatabase::locate(const QString& resultsPath) {
    if (resultsPath.isEmpty())
        return std::nullopt;
    return files::resolve(files::fromStoredPath(resultsPath), kUserDatabaseName);
}

UserDatabase UserDatabase::open(const QString& path) {
    db::Database db = db::Database::open(path, db::Database::Mode::ReadOnly);
    const QString table = loginTable(db);
    return UserDatabase(std::move(db), table);
}

std::vector<UserRecord> UserDatabase::users() {
    std::vector<UserRecord> out;
    for (const db::Row& row :
         db_.query(QStringLiteral("SELECT * FROM %1 ORDER BY ID ASC").arg(quoted(table_))).all())
        out.push_back(toRecord(row));
    return out;
}

QStringList UserDatabase::userNames() {
    return namesIn(db_, table_);
}

qlonglong UserDatabase::rowCount() {
    return rowsIn(db_, table_);
}

std::optional<UserRecord> UserDatabase::find(const QString& name) {
    auto q = db_.query(
        QStringLiteral("SELECT * FROM %1 WHERE UserName = :name ORDER BY ID ASC").arg(quoted(table_)));
    q.bind(QStringLiteral("name"), name);
    if (auto row = q.first())
        return toRecord(*row);
    return std::nullopt;
}

files::Lookup UserDatabase::lookUp(const QString& resultsPath) {
    if (resultsPath.isEmpty())
        return {};
    // Looked for first in the spelling the suite makes it in, which one look finds; any
    // other spelling of the name through the folder's listing.
    return files::lookup(files::fromStoredPath(resultsPath), QString(schema::kUserDatabaseFile));
}

UserList readUserList(const QString& resultsPath, const UserDatabaseSource& source) {
    UserList list;
    const files::Lookup found = UserDatabase::lookUp(resultsPath);
    if (found.presence == files::Presence::Missing) {
        list.state = UserList::State::Missing;
        return list;
    }
    if (found.presence == files::Presence::Unknown) {
        // A folder that cannot be listed may well hold the file: no rights, never "no users".
        list.state = UserList::State::Unreadable;
        list.path = files::join(files::fromStoredPath(resultsPath), kUserDatabaseName);
        list.error = found.error;
        return list;
    }
    list.path = found.path;
    try {
        const auto read = [&list](db::Database& db) {
            // The table, its fields and the names under one lock.
            const db::ReadTransaction reading = db.readTransaction();
            const QString table = loginTable(db);
            qlonglong rows = 0;
            list.names = namesIn(db, table, &rows);
            list.state = rows == 0 ? UserList::State::Empty : UserList::State::HasUsers;
        };
        if (source) {
            read(source(found.path));
        } else {
            db::Database db = db::Database::open(found.path, db::Database::Mode::ReadOnly);
            read(db);
        }
    } catch (const db::DbError& e) {
        list.state = UserList::State::Unreadable;
        list.error = describe(e);
        list.names.clear();
    } catch (const std::exception& e) {
        list.state = UserList::State::Unreadable;
        list.error = QString::fromUtf8(e.what());
        list.names.clear();
    }
    return list;
}

UserLookup lookupUser(const QString& resultsPath, const QString& name) {
    UserLookup result;
    const files::Lookup found = UserDatabase::lookUp(resultsPath);
    if (found.presence != files::Presence::Found) {
        result.state = UserLookup::State::Error;
        result.error = found.presence == files::Presence::Unknown
                           ? found.error
                           : QStringLiteral("The user database %1 cannot be found.").arg(kUserDatabaseName);
        return result;
    }
    try {
        UserDatabase db = UserDatabase::open(found.path);
        result.record = db.find(name);
        result.state = result.record ? UserLookup::State::Found : UserLookup::State::NotFound;
    } catch (const db::DbError& e) {
        result.state = UserLookup::State::Error;
        result.error = describe(e);
    } catch (const std::exception& e) {
        result.state = UserLookup::State::Error;
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

void writeUserChanges(const QString& path, const std::vector<UserChange>& changes) {
    db::Database db = db::Database::open(path, db::Database::Mode::ReadWrite);
    const QString table = db.tableName(kUserTable);
    if (table.isEmpty())
        throw db::DbError(db::DbError::Kind::Sql, QStringLiteral("The user database has no table User."));
    const QString name = quoted(table);
    auto t = db.transaction();
    for (const UserChange& change : changes) {
        switch (change.kind) {
        case UserChange::Kind::Add:
            db.query(QStringLiteral("INSERT INTO %1 (ID) VALUES (:id)").arg(name))
                .bind(QStringLiteral("id"), change.ID)
                .exec();
            break;
        case UserChange::Kind::Delete:
            db.query(QStringLiteral("DELETE FROM %1 WHERE ID = :id").arg(name))
                .bind(QStringLiteral("id"), change.ID)
                .exec();
            break;
        case UserChange::Kind::Store:
            db.query(QStringLiteral("UPDATE %1 SET UserName = :name, UserLevel = :level WHERE ID = :id")
                         .arg(name))
                .bind(QStringLiteral("name"), change.UserName)
                .bind(QStringLiteral("level"), change.UserLevel)
                .bind(QStringLiteral("id"), change.ID)
                .exec();
            if (change.password) {
                const std::optional<QString>& stored = *change.password;
                db.query(QStringLiteral("UPDATE %1 SET Password = :pw WHERE ID = :id").arg(name))
                    .bind(QStringLiteral("pw"), stored ? QVariant(*stored) : QVariant())
                    .bind(QStringLiteral("id"), change.ID)
                    .exec();
            }
            break;
        }
    }
    t.commit();
}

bool checkPassword(const UserRecord& record, const QString& typed) {
    if (!record.Password)
        return true;
    return passwordMatches(typed.trimmed(), *record.Password);
}

UserDatabaseSetup ensureUserDatabase(const QString& resultsPath) {
    UserDatabaseSetup out;
    if (UserDatabase::lookUp(resultsPath).presence != files::Presence::Missing)
        return out;
    const schema::Outcome created = schema::CreateUserDatabase(resultsPath);
    out.created = created.ok;
    if (!created.ok && !created.alreadyExists) {
        out.ok = false;
        out.error = created.message;
    }
    return out;
}

} // namespace common::users
