// Two processes on one registry: a reader is never held up by a writer, and a writer
// waiting on another's lock waits (busy timeout) instead of failing at once.
#include "common/schema/Creators.h"

#include "TempDir.h"

#include <chrono>
#include <gtest/gtest.h>
#include <QElapsedTimer>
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

} // namespace
