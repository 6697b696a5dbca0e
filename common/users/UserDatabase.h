#pragma once
// Reading the user database UserDB.mdb (table `User`) of a laboratory's certificates
// folder: the user list of the login dialog and the record of a chosen user.
// The database itself is created by the schema module; users are administered by the
// setup utility.

#include "common/db/Database.h"
#include "common/files/FileLayer.h"

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace common::users {

// User levels as stored in `UserLevel`.
inline const QString kOperator = QStringLiteral("OPERATOR");
inline const QString kEngineer = QStringLiteral("ENGINEER");
inline const QString kAdministrator = QStringLiteral("ADMINISTRATOR");

// The name the user database is looked up by (found in any letter case).
inline const QString kUserDatabaseName = QStringLiteral("UserDB.mdb");

// One row of `User`. `Password` is nullopt for a Null field (no password).
struct UserRecord {
    int ID = 0;
    QString UserName;
    QString UserLevel;
    std::optional<QString> Password;
};

// The logged-in user of a program (kept in the program's context).
struct UserSession {
    QString CurrentUserName;
    QString CurrentUserLevel;
};

// What the user database of a certificates folder holds.
struct UserList {
    enum class State {
        Missing,    // no UserDB.mdb: the laboratory has no users yet
        Unreadable, // the file exists but is no readable user database: no rights
        Empty,      // a readable database whose `User` table has no rows
        HasUsers,
    };
    State state = State::Missing;
    QString path;      // the file found (empty when missing)
    QStringList names; // trimmed `UserName` of every row whose name is not Null, in `ID` order
    QString error;     // why the file could not be read (Unreadable)
};

class UserDatabase {
public:
    // The user database of `resultsPath`, found without regard to letter case.
    static std::optional<QString> locate(const QString& resultsPath);
    // As locate(), telling a file that is certainly missing from a folder that could not
    // be listed.
    static files::Lookup lookUp(const QString& resultsPath);

    // Opens an existing user database read-only. Throws db::DbError (Missing, NotSqlite,
    // Busy, Sql), also when it has no `User` table or the table lacks a field the login
    // reads (ID, UserName, UserLevel, Password).
    static UserDatabase open(const QString& path);

    // Every row of `User` ordered by `ID`.
    std::vector<UserRecord> users();
    qlonglong rowCount();
    // The trimmed names of the user list (Null names skipped), in `ID` order.
    QStringList userNames();
    // The row whose `UserName` equals `name` (compared as the engine compares text,
    // without regard to letter case; surrounding blanks count). Throws db::DbError.
    std::optional<UserRecord> find(const QString& name);

    db::Database& database() { return db_; }

private:
    explicit UserDatabase(db::Database db, QString table);
    db::Database db_;
    QString table_; // `User` as stored
};

// One change of the user administration: a user added (ID alone), stored (name and level,
// and the password when `password` is set: nullopt inside it stores "no password"), or
// deleted.
struct UserChange {
    enum class Kind { Add, Store, Delete };
    Kind kind = Kind::Store;
    int ID = 0;
    QString UserName;
    QString UserLevel;
    std::optional<std::optional<QString>> password; // the stored form, never a typed text
};

// Writes `changes` into the user database at `path` in one transaction: all of them land or
// none does. Throws db::DbError (Busy for a locked file, TooLong for a value wider than its
// field, Constraint for an ID taken).
void writeUserChanges(const QString& path, const std::vector<UserChange>& changes);

// The connection a user list is read through, given the file found: a program that keeps
// one connection per database file passes its own (read-only), so that the reads at every
// login and menu update do not open the file again. Throws db::DbError as
// db::Database::open does.
using UserDatabaseSource = std::function<db::Database&(const QString& path)>;

// Reads the user list of `resultsPath` without throwing: Missing only when no file of the
// name exists; any failure to read an existing file is Unreadable. Without a source the
// file is opened read-only for this read alone.
UserList readUserList(const QString& resultsPath, const UserDatabaseSource& source = {});

// How a chosen user's record was looked up.
struct UserLookup {
    enum class State { Found, NotFound, Error };
    State state = State::NotFound;
    std::optional<UserRecord> record; // Found only
    QString error;                    // Error only
};
UserLookup lookupUser(const QString& resultsPath, const QString& name);

// What ensureUserDatabase did.
struct UserDatabaseSetup {
    bool created = false; // a new, empty user database was made
    bool ok = true;       // false: it was missing and could not be made (`error` says why)
    QString error;
};
// The start-up rule of every program with users: the user database of `resultsPath` is
// created (empty) only when lookUp() says it is Missing. One that exists, in any letter case,
// is never created again; one that cannot be read, or a folder that cannot be listed, is
// left as it is (the login then grants no rights). Another program creating it at the same
// moment is no error.
UserDatabaseSetup ensureUserDatabase(const QString& resultsPath);

// True when `typed` (trimmed here, as the login dialog asks) opens the record: a Null
// password needs nothing typed; otherwise the stored form must match.
bool checkPassword(const UserRecord& record, const QString& typed);

} // namespace common::users
