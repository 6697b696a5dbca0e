// One connection per file for the program's life: other programs' writes are seen, no lock
// is held between calls, a replaced or deleted file is noticed, a missing one never created.
#include "common/repositories/RegistryRepository.h"
#include "common/repositories/ResultsRepository.h"
#include "OrdinaryUser.h"
#include "RepoFixture.h"

#include <QDir>

using namespace repotest;
using namespace common::repositories;

namespace {

class ConnectionsTest : public RepoFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(schema::CreateResultsDatabase(dir.path()).ok);
        insert(schema::kResultsDatabaseFile, "Instruments", {{"Inst_ID", "U1"}, {"Manufacturer", "Old"}});
    }
    ResultsRepository repo() { return ResultsRepository(connections, dir.path()); }
    // A results database with one unit, made beside the first and renamed over it.
    void replaceWith(const QString& maker) {
        QDir(dir.path()).mkdir("new");
        const QString folder = dir.file("new");
        ASSERT_TRUE(schema::CreateResultsDatabase(folder).ok);
        auto db = schema::openDatabase(folder, schema::kResultsDatabaseFile);
        schema::insertRow(db, "Instruments", {{"Inst_ID", "U1"}, {"Manufacturer", maker}});
        db.close();
        ASSERT_EQ(::rename(QFile::encodeName(folder + "/ZynResDB.MDB").constData(),
                           QFile::encodeName(dir.file("ZynResDB.MDB")).constData()),
                  0);
        QDir(folder).removeRecursively();
    }
};

TEST_F(ConnectionsTest, LookupsShareOneConnectionAndSeeOtherProgramsWrites) {
    EXPECT_EQ(text(repo().instrument("U1")->Manufacturer), "Old");
    exec(schema::kResultsDatabaseFile, "UPDATE Instruments SET Manufacturer = 'New'");
    EXPECT_EQ(text(repo().instrument("U1")->Manufacturer), "New");
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(repo().instrument("U1").ok());
    EXPECT_EQ(connections.opened(), 1);
}

TEST_F(ConnectionsTest, NoLockIsHeldBetweenCalls) {
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"a lookup", [this] { ASSERT_TRUE(repo().instrument("U1").ok()); }},
        {"a lookup that finds nothing", [this] { ASSERT_TRUE(repo().instrument("none").notFound()); }},
        {"an existence check", [this] { ASSERT_TRUE(repo().instrumentExists("U1").value()); }},
        {"a failed write", [this] { ASSERT_TRUE(repo().incrementCertCount("none").notFound()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        // Another program takes the exclusive lock at once (no wait allowed).
        auto other = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
        other.setBusyTimeout(0);
        EXPECT_NO_THROW(other.exec("BEGIN EXCLUSIVE; COMMIT"));
    }
}

TEST_F(ConnectionsTest, AReplacedFileIsReopened) {
    EXPECT_EQ(text(repo().instrument("U1")->Manufacturer), "Old");
    replaceWith("Replaced");
    EXPECT_EQ(text(repo().instrument("U1")->Manufacturer), "Replaced");
    EXPECT_EQ(connections.opened(), 2);
}

TEST_F(ConnectionsTest, ADeletedFileIsNotFoundAndNeverCreated) {
    ASSERT_TRUE(repo().instrument("U1").ok());
    ASSERT_TRUE(QFile::remove(dir.file("ZynResDB.MDB")));
    const auto row = repo().instrument("U1");
    ASSERT_TRUE(row.notFound());
    EXPECT_TRUE(row.error().fileMissing());
    EXPECT_FALSE(QFile::exists(dir.file("ZynResDB.MDB")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ConnectionsTest, AFileFoundInAnotherCaseAndAStoredPath) {
    ASSERT_TRUE(QFile::rename(dir.file("ZynResDB.MDB"), dir.file("zynresdb.mdb")));
    EXPECT_TRUE(repo().instrument("U1").ok());
    QString stored = dir.path();
    stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_TRUE(ResultsRepository(connections, QStringLiteral("C:") + stored).instrument("U1").ok());
}

TEST_F(ConnectionsTest, AFileReplacedByANonDatabaseIsADatabaseError) {
    ASSERT_TRUE(repo().instrument("U1").ok());
    ASSERT_TRUE(QFile::remove(dir.file("ZynResDB.MDB")));
    writeForeign("ZynResDB.MDB");
    const auto row = repo().instrument("U1");
    ASSERT_TRUE(row.databaseError());
    EXPECT_EQ(row.error().dbKind, db::DbError::Kind::NotSqlite);
}

TEST_F(ConnectionsTest, AReadOnlyConnectionIsOpenedAgainWhileAJournalLiesBesideItsFile) {
    ASSERT_TRUE(schema::CreateProcRegistry(dir.path()).ok);
    RegistryRepository registry(connections, dir.path());
    ASSERT_TRUE(registry.check().ok());
    ASSERT_TRUE(registry.check().ok());
    EXPECT_EQ(connections.opened(), 1);
    {
        QFile journal(dir.file("Qref.MDB-journal")); // empty: no writer's hot journal
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(registry.check().ok());
    EXPECT_EQ(connections.opened(), 2);
    ASSERT_TRUE(QFile::remove(dir.file("Qref.MDB-journal")));
    ASSERT_TRUE(registry.search({}).ok());
    EXPECT_EQ(connections.opened(), 2);
}

// The engine opens a file this user may only read read-only, even for a writer: the write is
// refused. Once the file may be written, the write tried again succeeds, on a connection
// opened again.
TEST_F(ConnectionsTest, AWriteRefusedByAReadOnlyFileSucceedsWhenTriedAgainOnceTheFileMayBeWritten) {
    testsupport::OrdinaryUser user({dir.path()});
    SKIP_UNLESS_ORDINARY_USER(user);
    const QString file = dir.file("ZynResDB.MDB");
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(file, readable));
    ASSERT_TRUE(repo().instrument("U1").ok());
    const auto refused = repo().setInstrumentStatus("U1", "M");
    ASSERT_TRUE(refused.databaseError());
    EXPECT_TRUE(refused.error().message.contains("could not be changed: this program may only read it"))
        << refused.error().message.toStdString();

    ASSERT_TRUE(QFile::setPermissions(file, readable | QFileDevice::WriteOwner));
    const auto saved = repo().setInstrumentStatus("U1", "M");
    ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    auto other = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
    EXPECT_EQ(other.scalar("SELECT Status FROM Instruments WHERE Inst_ID = 'U1'").toString(), "M");
    EXPECT_EQ(connections.opened(), 2);
}

// A write refused inside a transaction: the same file asked for again before the transaction
// ends is the connection that holds it, still in its transaction, never one opened anew (which
// would drop the transaction without a word).
TEST_F(ConnectionsTest, AConnectionWhoseWriteWasRefusedIsKeptWhileItsTransactionIsOpen) {
    testsupport::OrdinaryUser user({dir.path()});
    SKIP_UNLESS_ORDINARY_USER(user);
    const QString file = dir.file("ZynResDB.MDB");
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(file, readable));
    auto& db =
        connections.open(dir.path(), schema::kResultsDatabaseFile, common::db::Database::Mode::ReadWrite);
    auto transaction = db.transaction();
    EXPECT_THROW(db.exec("UPDATE Instruments SET Status = 'M'"), common::db::DbError);
    ASSERT_TRUE(db.writeRefused());
    ASSERT_TRUE(QFile::setPermissions(file, readable | QFileDevice::WriteOwner));
    auto& again =
        connections.open(dir.path(), schema::kResultsDatabaseFile, common::db::Database::Mode::ReadWrite);
    EXPECT_EQ(&again, &db);
    EXPECT_TRUE(again.inTransaction());
    EXPECT_EQ(connections.opened(), 1);
}

} // namespace
