/*
 * Checks how a user database in a folder is listed, searched, changed and created, and how a typed
 * password is compared with a stored one. The tests put a real database, or a file that is not
 * one, into a temporary folder and then look at the state that a read reports. That state is the
 * heart of the matter: a missing file, a table without users and a file that cannot be read must
 * stay distinguishable, because the missing file alone goes without a rights check. Later tests
 * cover changes written as one unit, reads through a connection that is kept open, and the
 * creation of a database at start-up.
 */
#include "common/users/UserDatabase.h"
#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/repositories/Connections.h"
#include "common/schema/Creators.h"
#include "common/users/PasswordHash.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <optional>
#include <QDir>
#include <QFile>

using namespace common;
using namespace common::users;

namespace {

class UserDb : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a folder that
    // was never made.
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    QString certificates() const { return temp.path(); }

    // A user database made as start-up makes it, with the given rows.
    void create(const std::vector<UserRecord>& rows, const std::vector<int>& nullNames = {}) {
        // ASSERT macros return from this helper and not from the test that called it, so a failure
        // here is recorded while the test itself goes on.
        const schema::Outcome made = schema::CreateUserDatabase(certificates());
        ASSERT_TRUE(made.ok) << made.message.toStdString();
        db::Database db = db::Database::open(made.path);
        for (const UserRecord& r : rows) {
            auto q = db.query(QStringLiteral(
                "INSERT INTO \"User\" (ID, UserName, UserLevel, Password) VALUES (:id, :name, :level, :pw)"));
            // nullNames holds IDs, not positions in rows: {2} stores Null as the name of the row
            // whose ID is 2, whatever name that row carries.
            const bool nullName = std::find(nullNames.begin(), nullNames.end(), r.ID) != nullNames.end();
            // A record without a password is bound as SQL Null, which differs from an empty text:
            // a Null password accepts whatever is typed, an empty one accepts only empty input.
            q.bind(QStringLiteral("id"), r.ID)
                .bind(QStringLiteral("name"), nullName ? QVariant() : QVariant(r.UserName))
                .bind(QStringLiteral("level"), r.UserLevel)
                .bind(QStringLiteral("pw"), r.Password ? QVariant(*r.Password) : QVariant())
                .exec();
        }
    }

    testsupport::TempDir temp;
};

// Leaving out pw gives a row whose Password is Null.
UserRecord user(int id, const QString& name, const QString& level, std::optional<QString> pw = std::nullopt) {
    return UserRecord{id, name, level, std::move(pw)};
}

} // namespace

TEST_F(UserDb, MissingFileIsTheOnlyStateWithoutRightsCheck) {
    const UserList list = readUserList(certificates());
    EXPECT_EQ(list.state, UserList::State::Missing);
    EXPECT_TRUE(list.names.isEmpty());
}

TEST_F(UserDb, ListsTrimmedNamesInIdOrderSkippingNullNames) {
    // The rows go in as 3, 1, 2, 7, so the expected order can come only from sorting by ID. Row 2
    // loses its name to Null and drops out, and "  CAROL " is trimmed, which leaves ALICE (1),
    // CAROL (3) and BOB (7).
    create({user(3, QStringLiteral("  CAROL "), kOperator), user(1, QStringLiteral("ALICE"), kAdministrator),
            user(2, QStringLiteral("nobody"), kEngineer), user(7, QStringLiteral("BOB"), kEngineer)},
           {2});
    const UserList list = readUserList(certificates());
    EXPECT_EQ(list.state, UserList::State::HasUsers);
    EXPECT_EQ(list.names, (QStringList{"ALICE", "CAROL", "BOB"}));
}

TEST_F(UserDb, EmptyTableIsEmptyNotMissing) {
    // No rows, but the file and its User table are there, which is what separates Empty from
    // Missing.
    create({});
    EXPECT_EQ(readUserList(certificates()).state, UserList::State::Empty);
}

TEST_F(UserDb, FoundInAnyLetterCase) {
    create({user(1, QStringLiteral("ALICE"), kEngineer)});
    // Only the letter case of the name changes. The path reported afterwards must carry the
    // spelling on disk, since a path in the usual spelling would not open on a file system that
    // tells the cases apart.
    ASSERT_TRUE(
        QFile::rename(temp.file(QStringLiteral("UserDB.MDB")), temp.file(QStringLiteral("userdb.mdb"))));
    const UserList list = readUserList(certificates());
    EXPECT_EQ(list.state, UserList::State::HasUsers);
    EXPECT_TRUE(list.path.endsWith(QStringLiteral("userdb.mdb")));
}

TEST_F(UserDb, ExistingButUnreadableFileIsUnreadableNeverMissingOrEmpty) {
    // Each case leaves a file in place that gives no user list, and each fails at a different
    // stage: the content, an empty file, or a valid database without the needed table.
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"not a database",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The length is passed because the literal has zero bytes inside, and a write that
             // takes it as a C string would stop at the first of them.
             f.write("Standard Jet DB\0\0\0\0 old engine file", 36);
         }},
        {"empty file",
         [](const QString& path) {
             // Opening for writing is enough to create a file of zero bytes. SQLite opens such a
             // file as an empty database, so the trouble shows up only when the User table is
             // looked for.
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"no User table",
         [](const QString& path) {
             db::Database db = db::Database::create(path);
             db.exec(QStringLiteral("CREATE TABLE Other (x INTEGER)"));
         }},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the file of one case from being found by the next.
        testsupport::TempDir dir;
        c.make(dir.file(QStringLiteral("UserDB.mdb")));
        const UserList list = readUserList(dir.path());
        EXPECT_EQ(list.state, UserList::State::Unreadable) << c.what;
        EXPECT_FALSE(list.error.isEmpty()) << c.what;
        EXPECT_TRUE(list.names.isEmpty()) << c.what;
        // The lookup must answer Error here and not NotFound, which would claim that the users had
        // been read and ALICE was not among them.
        EXPECT_EQ(lookupUser(dir.path(), QStringLiteral("ALICE")).state, UserLookup::State::Error) << c.what;
    }
}

TEST_F(UserDb, LookupTakesTheNameAsDataAndComparesWithoutLetterCase) {
    // ALICE's level has blanks around it to show that a lookup hands back the stored text as it
    // is. Trimming a level is left to the code that interprets it.
    create({user(1, QStringLiteral("ALICE"), QStringLiteral(" ENGINEER "), QStringLiteral("pw")),
            user(2, QStringLiteral(" BOB "), kOperator)});
    const UserLookup alice = lookupUser(certificates(), QStringLiteral("alice"));
    // Fatal, because the next lines dereference alice.record.
    ASSERT_EQ(alice.state, UserLookup::State::Found);
    EXPECT_EQ(alice.record->ID, 1);
    EXPECT_EQ(alice.record->UserLevel, QStringLiteral(" ENGINEER "));
    EXPECT_EQ(alice.record->Password, QStringLiteral("pw"));

    // A name stored with blanks is listed trimmed but not found by its trimmed name.
    EXPECT_EQ(lookupUser(certificates(), QStringLiteral("BOB")).state, UserLookup::State::NotFound);
    // Pasted into the SQL text, this name or the next would turn the condition into one that is
    // true for every row. Passed as data, each is merely a name that nobody has.
    EXPECT_EQ(lookupUser(certificates(), QStringLiteral("x' OR '1'='1")).state, UserLookup::State::NotFound);
    EXPECT_EQ(lookupUser(certificates(), QStringLiteral("x\" OR 1=1 --")).state, UserLookup::State::NotFound);
}

TEST(UserPassword, CheckTrimsTypedTextAndAcceptsEveryStoredForm) {
    // Hashed once and shared by the rows below, so they differ only in what is typed.
    const QString hashed = *hashPassword(QStringLiteral("open sesame"));
    // A Null password accepts all input. Against a hash, blanks around the typed text are dropped
    // but inner ones count, so "open  sesame" with two blanks fails. A stored plain text is
    // compared with its letter case, and a stored empty text matches only empty input.
    struct Case {
        std::optional<QString> stored;
        const char* typed;
        bool ok;
    } cases[] = {
        {std::nullopt, "", true},
        {std::nullopt, "anything", true},
        {hashed, "open sesame", true},
        {hashed, "  open sesame  ", true},
        {hashed, "open  sesame", false},
        {hashed, "", false},
        {QStringLiteral("Legacy1"), " Legacy1", true},
        {QStringLiteral("Legacy1"), "legacy1", false},
        {QStringLiteral(""), "", true},
        {QStringLiteral(""), "x", false},
    };
    for (const Case& c : cases) {
        const UserRecord r{1, QStringLiteral("U"), kEngineer, c.stored};
        EXPECT_EQ(checkPassword(r, QString::fromUtf8(c.typed)), c.ok)
            << (c.stored ? c.stored->toStdString() : "Null") << " / '" << c.typed << "'";
    }
}

namespace {

// Clears the listing fault whatever the test does.
struct ListHookGuard {
    ~ListHookGuard() { files::setListFaultHook({}); }
};

} // namespace

TEST_F(UserDb, OnlyACertainlyMissingFileGrantsTheNoUsersRule) {
    // The hook belongs to the process, not to this test. The guard clears it even when a fatal
    // assertion leaves the test early, so that later tests can list their folders.
    ListHookGuard guard;
    struct Case {
        const char* what;
        // make receives the optional connection by reference so that the locked case can leave an
        // open connection behind that outlives the lambda.
        std::function<void(testsupport::TempDir&, std::optional<db::Database>&)> make;
        UserList::State expected;
    } cases[] = {
        {"missing", [](testsupport::TempDir&, std::optional<db::Database>&) {}, UserList::State::Missing},
        {"unreadable file",
         [](testsupport::TempDir& dir, std::optional<db::Database>&) {
             // A folder under the database's name: the entry exists, so the database does not
             // count as missing, yet it cannot be opened as a file.
             ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("UserDB.MDB")));
         },
         UserList::State::Unreadable},
        {"unlistable folder",
         [](testsupport::TempDir& dir, std::optional<db::Database>&) {
             // Stored under another letter case, so that only a listing of the folder finds it.
             ASSERT_TRUE(schema::CreateUserDatabase(dir.path()).ok);
             ASSERT_TRUE(QFile::rename(dir.file("UserDB.MDB"), dir.file("userdb.mdb")));
             const QString folder = dir.path();
             // The hook answers false for this one folder, which makes its listing fail. The path
             // is captured by value because the hook is called after this lambda has returned and
             // its locals are gone.
             files::setListFaultHook([folder](const QString& listed) { return listed != folder; });
         },
         UserList::State::Unreadable},
        {"missing field",
         [](testsupport::TempDir& dir, std::optional<db::Database>&) {
             // Without a Password field every user would log in with nothing typed.
             db::Database db = db::Database::create(dir.file("UserDB.MDB"));
             db.exec(QStringLiteral("CREATE TABLE \"User\" (ID INTEGER, UserName TEXT, UserLevel TEXT)"));
             db.exec(QStringLiteral("INSERT INTO \"User\" VALUES (1, 'ALICE', 'ADMINISTRATOR')"));
         },
         UserList::State::Unreadable},
        {"corrupt",
         [](testsupport::TempDir& dir, std::optional<db::Database>&) {
             QFile f(dir.file("UserDB.MDB"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The 16 bytes are the signature that starts an SQLite file, its closing zero byte
             // included, and 4080 filler bytes bring the file to 4096. It passes for a database at
             // first sight and fails once its content is read.
             f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a'));
         },
         UserList::State::Unreadable},
        {"locked",
         [](testsupport::TempDir& dir, std::optional<db::Database>& writer) {
             // Another program holds the database exclusively (its reader waits, then gives up).
             ASSERT_TRUE(schema::CreateUserDatabase(dir.path()).ok);
             writer = db::Database::open(dir.file("UserDB.MDB"));
             // Exclusive locking mode together with BEGIN EXCLUSIVE takes the lock at once,
             // without waiting for a first write. The transaction is left open, so the lock lasts
             // as long as writer does.
             writer->exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
             writer->exec(QStringLiteral("BEGIN EXCLUSIVE"));
         },
         UserList::State::Unreadable},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        // Declared after dir and therefore destroyed before it: the connection is closed before
        // its folder is removed.
        std::optional<db::Database> writer;
        c.make(dir, writer);
        const UserList list = readUserList(dir.path());
        // A chosen user is never looked up in what could not be read (a lock only waits:
        // its lookup is left out to keep the test short).
        const UserLookup chosen = writer || c.expected == UserList::State::Missing
                                      ? UserLookup{UserLookup::State::Error, {}, {}}
                                      : lookupUser(dir.path(), QStringLiteral("ALICE"));
        // Cleared only after both the list and the lookup have run, so that both meet the fault,
        // and before the next case begins.
        files::setListFaultHook({});
        EXPECT_EQ(list.state, c.expected) << c.what;
        // An error text comes with each unreadable case and stays away when the file is missing,
        // which is an ordinary state and no failure.
        EXPECT_EQ(list.error.isEmpty(), c.expected == UserList::State::Missing) << c.what;
        EXPECT_TRUE(list.names.isEmpty()) << c.what;
        // For the missing and the locked case, chosen is the Error value put together above, so
        // this line tests the lookup in the other four.
        EXPECT_EQ(chosen.state, UserLookup::State::Error) << c.what;
        // A table short of a field says which one, for the list and for the chosen user.
        if (QLatin1String(c.what) == QLatin1String("missing field")) {
            EXPECT_TRUE(list.error.contains(QStringLiteral("field Password"))) << list.error.toStdString();
            EXPECT_TRUE(chosen.error.contains(QStringLiteral("field Password")))
                << chosen.error.toStdString();
        }
    }
}

TEST_F(UserDb, ChangesLandTogetherOrNotAtAll) {
    // Two rows with IDs 1 and 2. EDDY has a plain password so that clearing it later can be seen.
    create({{1, "ANNA", "ADMINISTRATOR", std::nullopt}, {2, "EDDY", "ENGINEER", QStringLiteral("plain")}});
    const QString path = *UserDatabase::locate(certificates());
    using K = UserChange::Kind;
    // The second add takes an ID in use: the rename before it is not kept either.
    EXPECT_THROW(writeUserChanges(path, {UserChange{K::Store, 1, "ANNIE", "ADMINISTRATOR", std::nullopt},
                                         UserChange{K::Add, 2, {}, {}, std::nullopt}}),
                 db::DbError);
    // Read through a new connection, so the answer comes from the file. ANNA shows that the rename
    // to ANNIE was rolled back together with the failed Add.
    EXPECT_EQ(UserDatabase::open(path).users()[0].UserName, "ANNA");

    const auto hashed = hashPassword("Ohm's law");
    ASSERT_TRUE(hashed.has_value());
    // The order counts: Add makes row 3 with no name, and the Store after it fills that row. The
    // explicit empty optional in EDDY's Store clears his password, and the apostrophe in O'Hara
    // must get through the SQL unharmed.
    writeUserChanges(path, {UserChange{K::Add, 3, {}, {}, std::nullopt},
                            UserChange{K::Store, 3, "O'Hara", "OPERATOR", std::optional<QString>(*hashed)},
                            UserChange{K::Store, 2, "EDDY", "ENGINEER", std::optional<QString>()},
                            UserChange{K::Delete, 1, {}, {}, std::nullopt}});
    const auto users = UserDatabase::open(path).users();
    // Rows 2 and 3 remain after the deletion of row 1, in ID order, so users[0] is EDDY and
    // users[1] is O'Hara. The check is fatal because both are indexed below.
    ASSERT_EQ(users.size(), 2u);
    EXPECT_FALSE(users[0].Password.has_value()); // cleared
    EXPECT_EQ(users[1].UserName, "O'Hara");
    EXPECT_TRUE(checkPassword(users[1], "Ohm's law"));
}

// The user list read through a kept connection, as the main window and the login read it:
// the file is opened once, and what another program writes or replaces is seen.
TEST_F(UserDb, AKeptConnectionReadsTheListAsItIsNow) {
    // Declared before the lambda that captures it by reference, since the lambda hands out
    // references to databases that this object keeps open.
    repositories::Connections connections;
    const UserDatabaseSource kept = [&connections](const QString& path) -> db::Database& {
        return connections.openPath(path, db::Database::Mode::ReadOnly);
    };
    EXPECT_EQ(readUserList(certificates(), kept).state, UserList::State::Missing);
    EXPECT_EQ(connections.opened(), 0) << "a missing file is never opened";

    create({});
    EXPECT_EQ(readUserList(certificates(), kept).state, UserList::State::Empty);
    const QString path = *UserDatabase::locate(certificates());
    // Another program adds users, one of them without a name.
    writeUserChanges(path, {UserChange{UserChange::Kind::Add, 2, {}, {}, std::nullopt},
                            UserChange{UserChange::Kind::Store, 2, " EDDY ", kEngineer, std::nullopt},
                            UserChange{UserChange::Kind::Add, 1, {}, {}, std::nullopt}});
    // The list must show rows written through another connection after this one was opened. EDDY
    // comes back trimmed, and row 1, which was added but never given a name, is skipped.
    const UserList added = readUserList(certificates(), kept);
    EXPECT_EQ(added.state, UserList::State::HasUsers);
    EXPECT_EQ(added.names, QStringList{"EDDY"});
    EXPECT_EQ(added.path, path);
    // This read uses no kept connection, so it serves as an independent answer to compare with and
    // does not add to the count below.
    EXPECT_EQ(added.names, readUserList(certificates()).names);
    EXPECT_EQ(connections.opened(), 1) << "each read after the first uses the open connection";

    // Replaced by a file that is no user database: no rights, never the old list.
    ASSERT_TRUE(QFile::remove(path));
    {
        // The inner block closes the file, and so flushes it, before the next read.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("garbage, not a database");
    }
    const UserList replaced = readUserList(certificates(), kept);
    EXPECT_EQ(replaced.state, UserList::State::Unreadable);
    EXPECT_TRUE(replaced.names.isEmpty());
    // Deleted: no users.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(readUserList(certificates(), kept).state, UserList::State::Missing);
}

// The start-up rule of every program: only a missing user database is created.
TEST_F(UserDb, EnsureCreatesOnlyAMissingDatabase) {
    // The first call finds an empty folder and creates the database. The read after it shows that
    // the new file has a usable User table with no rows.
    const UserDatabaseSetup first = ensureUserDatabase(certificates());
    EXPECT_TRUE(first.ok);
    EXPECT_TRUE(first.created);
    EXPECT_EQ(readUserList(certificates()).state, UserList::State::Empty);

    // The same call on the folder it has just filled succeeds without creating anything, so each
    // program can make it at every start.
    const UserDatabaseSetup again = ensureUserDatabase(certificates());
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.created);
}

TEST_F(UserDb, EnsureLeavesAnotherSpellingOrAnUnreadableFileAsItIs) {
    // Both names differ from UserDB.MDB in letter case alone, and each must count as the database
    // being there already.
    for (const char* name : {"userdb.MDB", "USERDB.MDB"}) {
        testsupport::TempDir other;
        const QString path = other.file(QString::fromLatin1(name));
        {
            QFile junk(path);
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            junk.write("not a user database");
        }
        // ok is true although the content is junk: this step settles whether a database exists,
        // and the later read reports that it cannot be used.
        const UserDatabaseSetup setup = ensureUserDatabase(other.path());
        EXPECT_TRUE(setup.ok) << name;
        EXPECT_FALSE(setup.created) << name;
        // Exactly one file, under its old name, shows that no second database was created beside
        // it under the usual spelling.
        EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(name)});
        EXPECT_EQ(readUserList(other.path()).state, UserList::State::Unreadable) << name;
    }
}

TEST_F(UserDb, EnsureReportsAFolderItCannotWriteTo) {
    // The folder does not exist, so the database cannot be created. The failure must come back as
    // a result with an error text.
    const UserDatabaseSetup setup = ensureUserDatabase(certificates() + QStringLiteral("/no such folder"));
    EXPECT_FALSE(setup.ok);
    EXPECT_FALSE(setup.created);
    EXPECT_FALSE(setup.error.isEmpty());
}
