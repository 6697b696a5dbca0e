// Two processes on one registry: a reader is never held up by a writer, and a writer
// waiting on another's lock waits (busy timeout) instead of failing at once.
#include "common/schema/Creators.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace common;
using namespace common::schema;

namespace {

// A child process that takes the registry's write lock, adds a row, signals the parent,
// holds the lock for `holdMs` and commits. Uses the SQLite library alone.
pid_t lockInChild(const QString& path, int holdMs, int& readyFd) {
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const QByteArray file = QFile::encodeName(path);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO INSTINFO (PROCEDURE) VALUES ('9');", nullptr,
                              nullptr, nullptr);
        const char state = rc == SQLITE_OK ? 'L' : 'E';
        (void)!::write(fds[1], &state, 1);
        ::usleep(static_cast<useconds_t>(holdMs) * 1000);
        rc = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(rc == SQLITE_OK ? 0 : 1);
    }
    ::close(fds[1]);
    readyFd = fds[0];
    return pid;
}

TEST(SchemaConcurrency, AWriterWaitsForAnotherProcessInsteadOfFailing) {
    testsupport::TempDir dir;
    ASSERT_TRUE(CreateProcRegistry(dir.path()).ok);
    ASSERT_TRUE(RegisterProcedure(dir.path(), 1, "A", "Maker", "First", "1.0").ok);

    int ready = -1;
    const pid_t child = lockInChild(dir.file("Qref.MDB"), 1500, ready);
    ASSERT_GT(child, 0);
    char state = 0;
    ASSERT_EQ(::read(ready, &state, 1), 1);
    ::close(ready);
    ASSERT_EQ(state, 'L');

    // Reading while the other process holds the write lock: the committed rows.
    const Allocation a = AllocateProcNumber(dir.path());
    ASSERT_TRUE(a.outcome.ok) << a.outcome.message.toStdString();
    EXPECT_EQ(a.number, 2);

    // Writing: waits until the other process commits, then succeeds.
    QElapsedTimer timer;
    timer.start();
    const Outcome out = RegisterProcedure(dir.path(), 2, "B", "Maker", "Second", "1.0");
    const qint64 waited = timer.elapsed();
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
