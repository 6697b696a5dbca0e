// Two processes on one registry: a reader is never held up by a writer, and a writer
// waiting on another's lock waits (busy timeout) instead of failing at once.
#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Creators.h"
#include "common/users/UserDatabase.h"

#include "ChildProcesses.h"
#include "TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <set>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace common;
using namespace common::schema;

namespace {

// A child process that takes the registry's write lock, adds a row, signals the parent on
// `readyFd` and holds the lock until the parent writes a byte to `releaseFd` (or ends), then
// commits. Uses the SQLite library alone.
pid_t lockInChild(const QString& path, int& readyFd, int& releaseFd) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0)
        return -1;
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return -1;
    }
    const QByteArray file = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO INSTINFO (PROCEDURE) VALUES ('9');", nullptr,
                              nullptr, nullptr);
        const char state = rc == SQLITE_OK ? 'L' : 'E';
        (void)!::write(ready[1], &state, 1);
        char go = 0;
        (void)!::read(release[0], &go, 1);
        rc = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(rc == SQLITE_OK ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(release[0]);
    readyFd = ready[0];
    releaseFd = release[1];
    return pid;
}

TEST(SchemaConcurrency, AWriterWaitsForAnotherProcessInsteadOfFailing) {
    testsupport::TempDir dir;
    ASSERT_TRUE(CreateProcRegistry(dir.path()).ok);
    ASSERT_TRUE(RegisterProcedure(dir.path(), 1, "A", "Maker", "First", "1.0").ok);

    int ready = -1;
    int release = -1;
    const pid_t child = lockInChild(dir.file("Qref.MDB"), ready, release);
    ASSERT_GT(child, 0);
    char state = 0;
    ASSERT_EQ(::read(ready, &state, 1), 1);
    ::close(ready);
    ASSERT_EQ(state, 'L');

    // Reading while the other process holds the write lock: the committed rows.
    const Allocation a = AllocateProcNumber(dir.path());
    ASSERT_TRUE(a.outcome.ok) << a.outcome.message.toStdString();
    EXPECT_EQ(a.number, 2);

    // Writing: waits until the other process commits, then succeeds. The other process
    // holds its lock until 500 ms after the write has begun.
    QElapsedTimer timer;
    timer.start();
    std::thread releaser([release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        (void)!::write(release, "g", 1);
        ::close(release);
    });
    const Outcome out = RegisterProcedure(dir.path(), 2, "B", "Maker", "Second", "1.0");
    const qint64 waited = timer.elapsed();
    releaser.join();
    EXPECT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_GE(waited, 500); // it waited for the lock rather than failing at once

    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto db = db::Database::open(dir.file("Qref.MDB"), db::Database::Mode::ReadOnly);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM INSTINFO").toInt(), 3);
    db.close();
    // The row the other process added is seen by the next allocation.
    EXPECT_EQ(AllocateProcNumber(dir.path()).number, 3);
}

// One procedure save as the editor makes it: allocate, create, fill, register. The
// procedure's own description and its registry row carry the same tag.
int saveProcedure(const QString& procPath, const QString& tag) {
    const Allocation a = AllocateProcNumber(procPath, QStringLiteral("SAVE"));
    if (!a.outcome.ok) {
        std::fprintf(stderr, "allocate %s: %s\n", qPrintable(tag), qPrintable(a.outcome.message));
        return 1;
    }
    if (!CreateProcedureDB(procPath, a.number).outcome.ok) {
        std::fprintf(stderr, "create %d for %s failed\n", a.number, qPrintable(tag));
        return 2;
    }
    try {
        auto proc = openProcedureDatabase(procPath, a.number);
        insertRow(proc, kInstrumentInformationTable, {{QStringLiteral("INSTRUMENT_DESCRIPTION"), tag}});
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "fill %d for %s: %s\n", a.number, qPrintable(tag), qPrintable(e.message()));
        return 3;
    }
    const Outcome out = RegisterProcedure(procPath, a.number, QStringLiteral("M"), QStringLiteral("Maker"),
                                          tag, QStringLiteral("1.0"));
    if (!out.ok) {
        std::fprintf(stderr, "register %d for %s: %s\n", a.number, qPrintable(tag), qPrintable(out.message));
        return 4;
    }
    return 0;
}

// The registry is whole and holds `expected` rows, each under a number of its own and
// describing the file of that number by a description no other row has; their numbers.
std::set<int> expectEachRowDescribesItsOwnFile(const testsupport::TempDir& dir, int expected) {
    auto registry = db::Database::open(dir.file("Qref.MDB"), db::Database::Mode::ReadOnly);
    EXPECT_EQ(registry.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    const auto rows = registry.query("SELECT PROCEDURE, DESCRIPTION FROM INSTINFO").all();
    EXPECT_EQ(static_cast<int>(rows.size()), expected);
    std::set<int> numbers;
    QStringList tags;
    for (const db::Row& row : rows) {
        const int number = row.text("PROCEDURE").toInt();
        EXPECT_TRUE(numbers.insert(number).second) << "number " << number << " registered twice";
        auto proc = openProcedureDatabase(dir.path(), number, db::Database::Mode::ReadOnly);
        EXPECT_EQ(proc.scalar("SELECT INSTRUMENT_DESCRIPTION FROM INSTRUMENT_INFORMATION").toString(),
                  row.text("DESCRIPTION"))
            << "row " << number;
        tags << row.text("DESCRIPTION");
    }
    tags.removeDuplicates();
    EXPECT_EQ(static_cast<int>(tags.size()), expected);
    return numbers;
}

TEST(SchemaConcurrency, TwoProcessesSavingProceduresNeverShareANumber) {
    testsupport::TempDir dir;
    ASSERT_TRUE(CreateProcRegistry(dir.path()).ok);
    const int iterations = testsupport::stressIterations(6);
    ASSERT_TRUE(testsupport::runInChildren(2, [&](int worker) {
        for (int k = 0; k < iterations; ++k)
            if (const int failed = saveProcedure(dir.path(), QStringLiteral("w%1-%2").arg(worker).arg(k)))
                return failed;
        return 0;
    }));

    const std::set<int> numbers = expectEachRowDescribesItsOwnFile(dir, 2 * iterations);
    EXPECT_EQ(static_cast<int>(numbers.size()), 2 * iterations);
    // Nothing was set aside: no allocation took a file that another one owned.
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.nr*"}, QDir::Files).isEmpty());
}

// The same save in one step, as a copy makes it: number, file and row under one hold of the
// registry's lock.
int saveProcedureInOneStep(const QString& procPath, const QString& tag) {
    RegistryEntry entry;
    entry.model = QStringLiteral("M");
    entry.manufacturer = QStringLiteral("Maker");
    entry.description = tag;
    entry.version = QStringLiteral("1.0");
    const RegisteredProcedure saved =
        AllocateAndRegisterProcedure(procPath, QStringLiteral("LOAD"), entry,
                                     [&](int number, const QString&, const files::FolderListing&) {
                                         Outcome made = CreateProcedureDB(procPath, number).outcome;
                                         if (made.ok) {
                                             auto proc = openProcedureDatabase(procPath, number);
                                             insertRow(proc, kInstrumentInformationTable,
                                                       {{QStringLiteral("INSTRUMENT_DESCRIPTION"), tag}});
                                         }
                                         return made;
                                     });
    if (!saved.allocation.outcome.ok) {
        std::fprintf(stderr, "save %s: %s\n", qPrintable(tag), qPrintable(saved.allocation.outcome.message));
        return 5;
    }
    return 0;
}

TEST(SchemaConcurrency, TwoProgramsRegisteringAtOnceGetDistinctNumbersAndAWholeRegistry) {
    testsupport::TempDir dir;
    ASSERT_TRUE(CreateProcRegistry(dir.path()).ok);
    const int iterations = testsupport::stressIterations(6);
    // One program saves in one step, the other allocates and registers apart.
    ASSERT_TRUE(testsupport::runInChildren(2, [&](int worker) {
        for (int k = 0; k < iterations; ++k) {
            const QString tag = QStringLiteral("w%1-%2").arg(worker).arg(k);
            if (const int failed =
                    worker == 0 ? saveProcedureInOneStep(dir.path(), tag) : saveProcedure(dir.path(), tag))
                return failed;
        }
        return 0;
    }));

    const std::set<int> numbers = expectEachRowDescribesItsOwnFile(dir, 2 * iterations);
    // The numbers are the lowest ones, none lost, and nothing was set aside.
    ASSERT_EQ(static_cast<int>(numbers.size()), 2 * iterations);
    EXPECT_EQ(*numbers.rbegin(), 2 * iterations);
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.nr*"}, QDir::Files).isEmpty());
}

TEST(SchemaConcurrency, AClaimedNumberIsNeitherHandedOutAgainNorSetAside) {
    testsupport::TempDir dir;
    ASSERT_TRUE(CreateProcRegistry(dir.path()).ok);
    std::optional<Allocation> first = AllocateProcNumber(dir.path());
    ASSERT_EQ(first->number, 1);
    ASSERT_TRUE(CreateProcedureDB(dir.path(), 1).outcome.ok); // created, not yet registered

    // Another program allocating now: number 1 is claimed, so its file is not "unregistered".
    const pid_t other = testsupport::startChild([&] {
        const Allocation a = AllocateProcNumber(dir.path());
        return a.outcome.ok && a.number == 2 && a.setAsideTo.isEmpty() ? 0 : 1;
    });
    EXPECT_EQ(testsupport::waitForChild(other), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.file("proc1.MDB")));

    // An abandoned allocation owns nothing: its file is set aside and the number reused.
    first.reset();
    const Allocation next = AllocateProcNumber(dir.path());
    EXPECT_EQ(next.number, 1);
    EXPECT_EQ(next.setAsideTo, dir.file("proc1.nr"));
}

// A writer killed in the middle of a transaction: a child process that has begun writing
// `sql` to the database at `path` when it is killed. Leaves a hot journal beside the file.
void killWriterMidTransaction(const QString& path, const char* sql) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const QByteArray file = QFile::encodeName(path);
    const pid_t child = testsupport::startChild([&] {
        ::close(ready[0]);
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        (void)!::write(ready[1], rc == SQLITE_OK ? "L" : "E", 1);
        for (;;)
            ::pause();
        return 0;
    });
    ASSERT_GT(child, 0);
    ::close(ready[1]);
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    EXPECT_EQ(testsupport::waitForChild(child), -1);
    ASSERT_EQ(state, 'L');
    ASSERT_TRUE(QFileInfo::exists(path + "-journal"));
}

TEST(SchemaConcurrency, ReadersOpenADatabaseWhoseWriterCrashed) {
    testsupport::TempDir dir;
    ASSERT_TRUE(CreateProcRegistry(dir.path()).ok);
    ASSERT_TRUE(CreateUserDatabase(dir.path()).ok);
    ASSERT_TRUE(RegisterProcedure(dir.path(), 1, "A", "Maker", "First", "1.0").ok);
    {
        auto users = openDatabase(dir.path(), kUserDatabaseFile);
        insertRow(users, kUserTable, {{"ID", 1}, {"UserName", "Ann"}, {"UserLevel", "OPERATOR"}});
    }
    const QString manyRows = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                            "WHERE i < 2000) INSERT INTO %1 SELECT %2 FROM n;");
    killWriterMidTransaction(
        dir.file("Qref.MDB"),
        manyRows.arg("INSTINFO (PROCEDURE, DESCRIPTION)", "'7', 'half written'").toUtf8().constData());
    killWriterMidTransaction(dir.file("UserDB.MDB"),
                             manyRows.arg("User (ID, UserName)", "i + 1, 'Ghost'").toUtf8().constData());

    // Every reader opens read-only and sees the last committed state.
    const Allocation a = AllocateProcNumber(dir.path());
    ASSERT_TRUE(a.outcome.ok) << a.outcome.message.toStdString();
    EXPECT_EQ(a.number, 2);
    const users::UserList list = users::readUserList(dir.path());
    EXPECT_EQ(list.state, users::UserList::State::HasUsers) << list.error.toStdString();
    EXPECT_EQ(list.names, QStringList{"Ann"});
    EXPECT_FALSE(QFileInfo::exists(dir.file("Qref.MDB-journal")));
}

// A search over the procedures' headers opens each file on the engine alone: a procedure whose
// writer crashed mid-transaction is read as last committed, and the journal is rolled back.
TEST(SchemaConcurrency, AHeaderSearchReadsAProcedureWhoseWriterCrashed) {
    testsupport::TempDir dir;
    ASSERT_TRUE(CreateProcedureDB(dir.path(), 4).outcome.ok);
    {
        auto procedure = openProcedureDatabase(dir.path(), 4);
        insertRow(procedure, "INSTRUMENT_INFORMATION", {{"MANUFACTURER", "Maker"}, {"Uncert_State", "0012"}});
    }
    killWriterMidTransaction(dir.file("proc4.MDB"),
                             "UPDATE INSTRUMENT_INFORMATION SET MANUFACTURER = 'half written', "
                             "Uncert_State = '0099'; CREATE TABLE filler AS WITH RECURSIVE n(i) AS (SELECT 1 "
                             "UNION ALL SELECT i + 1 FROM n WHERE i < 5000) SELECT randomblob(200) FROM n;");
    repositories::Connections unused;
    repositories::ProcedureRepository procedures(unused, dir.path());
    const auto header = procedures.headerOnce("PROC4");
    ASSERT_TRUE(header) << header.error().message.toStdString();
    ASSERT_TRUE(header->has_value());
    EXPECT_EQ((*header)->MANUFACTURER, QString("Maker"));
    EXPECT_EQ((*header)->Uncert_State, QString("0012"));
    EXPECT_FALSE(QFileInfo::exists(dir.file("proc4.MDB-journal")));
    EXPECT_EQ(unused.opened(), 0);

    // A procedure without a file, and one without the header table, as header() answers them.
    EXPECT_EQ(procedures.headerOnce("PROC5").error().kind, repositories::Failure::NotFound);
    db::Database::create(dir.file("proc6.MDB"));
    EXPECT_EQ(procedures.headerOnce("PROC6").error().missingTable, "INSTRUMENT_INFORMATION");
}

TEST(SchemaConcurrency, RegistrationsKilledAtRandomInstantsLeaveAReadableRegistry) {
    testsupport::TempDir dir;
    ASSERT_TRUE(CreateProcRegistry(dir.path()).ok);
    const int kills = testsupport::stressKills(3);
    for (int round = 0; round < kills; ++round) {
        const pid_t child = testsupport::startChild([&] {
            for (int k = 0;; ++k) {
                const Allocation a = AllocateProcNumber(dir.path());
                if (a.outcome.ok)
                    RegisterProcedure(dir.path(), a.number, "M", "Maker", QStringLiteral("r%1").arg(k),
                                      "1.0");
            }
            return 0;
        });
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(QRandomGenerator::global()->bounded(1000, 60000)));
        ::kill(child, SIGKILL);
        testsupport::waitForChild(child);
        const Allocation a = AllocateProcNumber(dir.path());
        ASSERT_TRUE(a.outcome.ok) << "round " << round << ": " << a.outcome.message.toStdString();
        auto registry = db::Database::open(dir.file("Qref.MDB"), db::Database::Mode::ReadOnly);
        EXPECT_EQ(registry.scalar("PRAGMA integrity_check").toString(), "ok");
    }
}

} // namespace
