// Two connections, and two programs, on one file.

#include "common/services/Clock.h"
#include "DbFixture.h"

#include "RequiredTools.h"
#include <chrono>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <thread>

using namespace dbtest;

TEST_F(DbTest, AWriterWaitsForTheBusyTimeoutBeforeGivingUp) {
    Database other = Database::open(db->path());
    other.setBusyTimeout(300);
    Transaction tx = db->transaction();
    addInstrument(QStringLiteral("1"));

    // Readers still see the last committed state while the writer works.
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT count(*) FROM Instruments")).toInt(), 0);

    QElapsedTimer timer;
    timer.start();
    const DbError e = expectDbError(DbError::Kind::Busy, [&] {
        other.exec(QStringLiteral("INSERT INTO Instruments (INST_NO) VALUES ('2')"));
    });
    EXPECT_GE(timer.elapsed(), 250); // waited, not refused at once
    EXPECT_TRUE(e.message().contains(db->path()));
    expectDbError(DbError::Kind::Busy, [&] { other.transaction(); });

    tx.commit();
    other.exec(QStringLiteral("INSERT INTO Instruments (INST_NO) VALUES ('2')"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Instruments")).toInt(), 2);
}

TEST_F(DbTest, AnotherProgramHoldingTheWriteLockIsWaitedFor) {
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    SUITE_SKIP_WITHOUT(cli.isEmpty(), "the sqlite3 command is not installed");
    const QString marker = dir.file(QStringLiteral("locked"));
    const QString release = dir.file(QStringLiteral("release"));
    QProcess child;
    child.start(cli, {db->path()});
    ASSERT_TRUE(child.waitForStarted());
    // The other program holds its lock until we allow it to commit.
    child.write("BEGIN IMMEDIATE;\n"
                "INSERT INTO Instruments (INST_NO) VALUES ('cli');\n"
                ".shell touch '" +
                marker.toUtf8() +
                "'\n"
                ".shell while [ ! -e '" +
                release.toUtf8() +
                "' ]; do sleep 0.05; done\n"
                "COMMIT;\n");
    ASSERT_TRUE(child.waitForBytesWritten(5000));
    child.closeWriteChannel();

    common::SystemClock clock;
    const qint64 deadline = clock.monotonicMs() + 10000;
    while (!QFile::exists(marker) && clock.monotonicMs() < deadline)
        clock.pauseSeconds(0.01);
    ASSERT_TRUE(QFile::exists(marker)) << child.readAllStandardError().toStdString();

    // It may commit 300 ms after our write has begun: the write waits that long at least.
    QElapsedTimer timer;
    timer.start();
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        QFile(release).open(QIODevice::WriteOnly);
    });
    addInstrument(QStringLiteral("ours")); // waits for the other program's commit (busy timeout 5 s)
    const qint64 waited = timer.elapsed();
    releaser.join();
    EXPECT_GE(waited, 300);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT INST_NO FROM Instruments ORDER BY ID")),
              QStringList({"cli", "ours"}));
}

TEST_F(DbTest, AReadTransactionHoldsOneStateAndGivesItsLockBackAtItsEnd) {
    addInstrument(QStringLiteral("1"));
    Database reader = Database::open(db->path(), Database::Mode::ReadOnly);
    db->setBusyTimeout(200);
    const auto count = [&reader] {
        return reader.scalar(QStringLiteral("SELECT count(*) FROM Instruments")).toInt();
    };
    {
        ReadTransaction reading = reader.readTransaction();
        EXPECT_TRUE(reading.began());
        EXPECT_EQ(count(), 1);
        // The reader's lock keeps a writer from committing while it reads.
        expectDbError(DbError::Kind::Busy, [&] { addInstrument(QStringLiteral("2")); });
        EXPECT_EQ(count(), 1);
        reading.end();
        reading.end();
        addInstrument(QStringLiteral("3"));
        EXPECT_EQ(count(), 2);
        // Going out of scope after end() leaves the connection as it is.
    }
    {
        const ReadTransaction reading = reader.readTransaction();
        EXPECT_EQ(count(), 2);
    }
    // Given back when the scope ends, on an error too.
    expectDbError(DbError::Kind::Sql, [&] {
        const ReadTransaction reading = reader.readTransaction();
        reader.scalar(QStringLiteral("SELECT nothing FROM Instruments"));
    });
    addInstrument(QStringLiteral("4"));
    EXPECT_EQ(count(), 3);
}

TEST_F(DbTest, AReadTransactionInsideAWriteLeavesTheWriteToItsOwner) {
    Transaction writing = db->transaction();
    addInstrument(QStringLiteral("1"));
    {
        const ReadTransaction reading = db->readTransaction();
        EXPECT_FALSE(reading.began());
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Instruments")).toInt(), 1);
    }
    // Still the writer's: rolling back undoes the row.
    writing.rollback();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Instruments")).toInt(), 0);
}

// A connection's change stamp stays while nothing is committed to the file, reads and a
// rolled-back write included, and changes with each commit: through the same connection,
// through another one and by another program. A connection opened again stamps anew.
TEST_F(DbTest, TheChangeStampMovesWithEveryCommitToTheFileAndNothingElse) {
    const Database::ChangeStamp first = db->changeStamp();
    EXPECT_EQ(db->changeStamp(), first);
    column(QStringLiteral("SELECT INST_NO FROM Instruments"));
    {
        Transaction undone = db->transaction();
        addInstrument(QStringLiteral("undone"));
        undone.rollback();
    }
    EXPECT_EQ(db->changeStamp(), first);

    addInstrument(QStringLiteral("1"));
    const Database::ChangeStamp own = db->changeStamp();
    EXPECT_NE(own, first);
    EXPECT_EQ(db->changeStamp(), own);

    Database other = Database::open(db->path(), Database::Mode::ReadOnly);
    const Database::ChangeStamp seen = other.changeStamp();
    EXPECT_NE(seen, own); // another connection's stamps
    Database writer = Database::open(db->path());
    writer.exec(QStringLiteral("INSERT INTO Instruments (INST_NO) VALUES ('2')"));
    EXPECT_NE(db->changeStamp(), own);
    EXPECT_NE(other.changeStamp(), seen);

    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    SUITE_SKIP_WITHOUT(cli.isEmpty(), "the sqlite3 command is not installed");
    const Database::ChangeStamp before = db->changeStamp();
    QProcess program;
    program.start(cli,
                  {db->path(), QStringLiteral("UPDATE Instruments SET MODEL = 'M' WHERE INST_NO = '1';")});
    ASSERT_TRUE(program.waitForFinished(10000));
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_NE(db->changeStamp(), before);
}
