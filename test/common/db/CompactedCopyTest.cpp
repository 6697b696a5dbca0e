// A compacted copy made and changed in memory, then written to its own file once: the same
// file VACUUM INTO writes, its case-blind indexes in the layer's order, and a write that never
// replaces a file.

#include "common/db/CompactedCopy.h"
#include "common/db/Backup.h"
#include "DbFixture.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>

using namespace dbtest;

namespace {

// Both tests that compare bytes work on files and not on the open fixture: source() is the
// database that SetUp made, and target() names a file that exists only once a CompactedCopy has
// been written.
class CompactedCopyTest : public DbTest {
protected:
    QString source() const { return dir.file(QStringLiteral("test.mdb")); }
    QString target() const { return dir.file(QStringLiteral("test.NEW")); }

    // Instruments with the given serial numbers, and as many again removed, leaving free pages.
    void addSerials(const QStringList& serials) {
        // One transaction covers both rounds and the delete, so the source file changes in a
        // single commit.
        auto tx = db->transaction();
        // Round 0 stores INST_NO '0' and round 1 stores '1', so the delete below takes exactly
        // half: 300 serial numbers make 600 rows, of which 300 stay.
        for (int round = 0; round < 2; ++round)
            for (const QString& serial : serials)
                db->query(QStringLiteral(
                              "INSERT INTO Instruments (INST_NO, SERIAL_NO, MODEL) VALUES (:n, :s, :m)"))
                    .bind(QStringLiteral("n"), QString::number(round))
                    .bind(QStringLiteral("s"), serial)
                    .bind(QStringLiteral("m"), QString(25, QLatin1Char('m')))
                    .exec();
        db->exec(QStringLiteral("DELETE FROM Instruments WHERE INST_NO = '0'"));
        tx.commit();
        // The fixture's connection ends here, so the file's bytes can be read and compared. Code
        // after this call has to open its own Database and must not use db.
        db->close();
    }
};

} // namespace

TEST_F(CompactedCopyTest, TheWrittenCopyIsTheFileVacuumIntoWritesAndTheSourceStaysAsItWas) {
    QStringList serials;
    // The step 7919 scatters the numbers, so rows reach the index out of order: i = 1 gives SN0919
    // and i = 2 gives SN0838. As 7919 and 1000 share no factor, the 300 numbers are all different.
    for (int i = 0; i < 300; ++i)
        serials << QStringLiteral("SN%1").arg(i * 7919 % 1000, 4, 10, QLatin1Char('0'));
    addSerials(serials);
    const QByteArray before = testsupport::readBytes(source());

    const QString byEngine = dir.file(QStringLiteral("engine.NEW"));
    QString error;
    ASSERT_TRUE(compactDatabase(source(), byEngine, &error)) << error.toStdString();
    {
        CompactedCopy copy(source(), target());
        EXPECT_EQ(copy.schemaFormat(), 4u);
        ASSERT_TRUE(copy.write(&error)) << error.toStdString();
    }
    EXPECT_EQ(testsupport::readBytes(target()), testsupport::readBytes(byEngine));
    // The pages freed by the deleted rows are not carried over, so the copy has to be smaller than
    // its source.
    EXPECT_LT(testsupport::readBytes(target()).size(), before.size());
    EXPECT_EQ(testsupport::readBytes(source()), before);
    // The whole folder is listed, hidden files too, so a journal or temporary file left by either
    // way of compacting would fail here. The sort minds case: 'N' comes before 'm', which puts
    // test.NEW ahead of test.mdb.
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList{QStringLiteral("engine.NEW"), QStringLiteral("test.NEW"), QStringLiteral("test.mdb")}));
}

// Texts that order differently under the engine's own NOCASE (ASCII letters folded only) and
// under the layer's: the copy's index must follow the layer's, or its searches miss rows.
TEST_F(CompactedCopyTest, ACaseBlindIndexOfAccentedTextsStaysWholeInTheCopy) {
    // Eight beginnings with 20 numbers each give 160 serial numbers.
    QStringList serials;
    for (const char* serial : {"Éz", "éa", "Éb", "éy", "Ña", "ñz", "Ea", "eZ"})
        for (int i = 0; i < 20; ++i)
            serials << QString::fromUtf8(serial) + QString::number(i);
    addSerials(serials);
    const QString byEngine = dir.file(QStringLiteral("engine.NEW"));
    QString error;
    {
        CompactedCopy copy(source(), target());
        ASSERT_TRUE(copy.write(&error)) << error.toStdString();
    }
    ASSERT_TRUE(compactDatabase(source(), byEngine, &error)) << error.toStdString();
    for (const QString& compacted : {target(), byEngine}) {
        SCOPED_TRACE(compacted.toStdString());
        Database copy = Database::open(compacted);
        // The check runs on a connection of this layer, so index entries are judged by its
        // collation; an index built in another order would be reported instead of "ok".
        EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The row was stored as 'éa7', so finding it takes folding of the accented letter as well
        // as the ASCII one. 'éa17' is another text and must not count.
        EXPECT_EQ(
            copy.scalar(QStringLiteral("SELECT count(*) FROM Instruments WHERE SERIAL_NO = 'ÉA7'")).toInt(),
            1);
        EXPECT_EQ(copy.scalar(QStringLiteral("SELECT count(*) FROM Instruments")).toInt(), serials.size());
    }
}

TEST_F(CompactedCopyTest, AChangeInMemoryIsWrittenWithTheCopyAndAWriteNeverReplacesAFile) {
    addSerials({QStringLiteral("A1"), QStringLiteral("B2")});
    const QByteArray before = testsupport::readBytes(source());
    {
        CompactedCopy copy(source(), target());
        // The insert goes to the copy in memory; the source bytes compared below show that it does
        // not reach the file it came from.
        copy.database().exec(
            QStringLiteral("INSERT INTO Instruments (INST_NO, SERIAL_NO) VALUES ('9', 'C3')"));
        QString error;
        ASSERT_TRUE(copy.write(&error)) << error.toStdString();

        // A second write meets the file the first one made: refused, that file kept.
        const QByteArray written = testsupport::readBytes(target());
        // The refusal comes as false with a message naming the file in the way, not as an
        // exception.
        EXPECT_FALSE(copy.write(&error));
        EXPECT_TRUE(error.contains(target())) << error.toStdString();
        EXPECT_EQ(testsupport::readBytes(target()), written);
    }
    EXPECT_EQ(testsupport::readBytes(source()), before);
    Database copy = Database::open(target());
    // Two serial numbers survive addSerials, and the row added in memory makes three.
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT count(*) FROM Instruments")).toInt(), 3);
    EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

    // The constructor itself reads the source, so a bad source throws there, before write() could
    // be called.
    expectDbError(DbError::Kind::Missing, [&] {
        CompactedCopy missing(dir.file(QStringLiteral("none.mdb")), dir.file(QStringLiteral("x")));
    });
    expectDbError(DbError::Kind::Sql, [&] {
        QFile foreign(dir.file(QStringLiteral("foreign.mdb")));
        ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
        // The file exists and has content but no SQLite header, so it must be told apart from a
        // missing one: Kind::Sql, not Kind::Missing. It is closed first so that the bytes are on
        // disk when the copy reads them.
        foreign.write(QByteArray(4096, 'x'));
        foreign.close();
        CompactedCopy notADatabase(foreign.fileName(), dir.file(QStringLiteral("y")));
    });
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("x"))) ||
                 QFile::exists(dir.file(QStringLiteral("y"))));
}
