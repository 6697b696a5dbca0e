// Labunc.MDB: its 83 default rows, written once and read back by the reader in stored order.
#include "common/repositories/SystemUncertRepository.h"
#include "common/schema/Creators.h"

#include "QStringPrinter.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace common;

TEST(SystemUncerts, CreatedWithTheDefaultRowsAndReadBackInOrder) {
    testsupport::TempDir dir;
    std::vector<int> progress;
    const schema::Outcome made =
        schema::CreateSystemUncerts(dir.path(), [&](int v) { progress.push_back(v); });
    ASSERT_TRUE(made.ok) << made.message.toStdString();
    EXPECT_TRUE(made.path.endsWith(QStringLiteral("/Labunc.MDB")));
    // The checks below index the second value from the end, so a shorter list has to stop the test
    // here.
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.front(), 5);
    EXPECT_EQ(progress.back(), 0);
    EXPECT_EQ(progress[progress.size() - 2], 100);
    // Progress climbs from 5 to 100 and then drops to 0 as its last value. That final 0 is left
    // out of the range, since it would break the rising order.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end() - 1));

    repositories::Connections connections;
    const auto table = repositories::SystemUncertRepository(connections, dir.path()).table();
    // A failed read has no rows to look at, so the test stops with the reader's message.
    ASSERT_TRUE(table.ok()) << table.error().message.toStdString();
    // Rows at the edges of each block of the table.
    struct Row {
        int ref;
        const char* percent;
        const char* zero;
    } rows[] = {{1, "0.005", "3uV"},  {10, "0.005", "3uV"}, {11, "0.05", "30uV"},  {20, "0.05", "30uV"},
                {21, "0.1", "50uA"},  {25, "0.1", "50uA"},  {26, "0.05", "10uA"},  {29, "0.01", "50uA"},
                {34, "0.05", "10uA"}, {37, "0.1", "500nA"}, {42, "0.2", "5uA"},    {45, "0.1", "500nA"},
                {52, "0.2", "5uA"},   {53, "0.005", "1mR"}, {74, "0.005", "1mR"},  {75, "0.001", "1Hz"},
                {76, "1", "10pF"},    {77, "2", "10uH"},    {78, "0.001", "10ns"}, {79, "0.05", "100uV"},
                {80, "0.2", "0.1'C"}, {81, "0.2", "0.1'C"}, {82, "1", "0"},        {83, "1", "0"}};
    for (const Row& r : rows) {
        // The reader places rows by position from zero, so REF 1 is at index 0 and REF 83 at index
        // 82.
        const auto& got = table.value()[static_cast<size_t>(r.ref - 1)];
        EXPECT_EQ(got.REF, QString::number(r.ref));
        // Values are compared as text, units included: "0.10" would not pass for "0.1", nor
        // "0.003mV" for "3uV".
        EXPECT_EQ(got.PercentOfReading, QString::fromLatin1(r.percent)) << r.ref;
        EXPECT_EQ(got.ZERO, QString::fromLatin1(r.zero)) << r.ref;
    }
}

TEST(SystemUncerts, AnExistingTableIsLeftAndAShortOneLeavesTheRestEmpty) {
    testsupport::TempDir dir;
    ASSERT_TRUE(schema::CreateSystemUncerts(dir.path()).ok);
    {
        // The block ends this handle's life before the creator and the reader go to the same file.
        db::Database db = db::Database::open(dir.file(QStringLiteral("Labunc.MDB")));
        // REF is compared as a number on purpose. As text, "10" sorts before "2", so rows 10 to 19
        // would survive the delete; with the cast only rows 1 and 2 remain.
        db.exec(QStringLiteral("DELETE FROM UNCERTAINTIES WHERE CAST(REF AS INTEGER) > 2"));
        db.exec(QStringLiteral("UPDATE UNCERTAINTIES SET ZERO = NULL WHERE REF = '2'"));
    }
    // A second creation reports that the table exists and must not refill it. The reads below
    // prove that, since the deleted rows and the Null are still as they were left.
    const schema::Outcome again = schema::CreateSystemUncerts(dir.path());
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.alreadyExists);

    repositories::Connections connections;
    const auto table = repositories::SystemUncertRepository(connections, dir.path()).table();
    ASSERT_TRUE(table.ok());
    EXPECT_EQ(table.value()[0].ZERO, QStringLiteral("3uV"));
    EXPECT_EQ(table.value()[1].REF, QStringLiteral("2"));
    EXPECT_TRUE(table.value()[1].ZERO.isEmpty()); // a Null field leaves its cell empty
    // Only two rows are stored, yet indexes 2 and 82 can still be read: the reader gives cells for
    // all 83 rows and leaves those without a stored row empty.
    EXPECT_TRUE(table.value()[2].REF.isEmpty());
    EXPECT_TRUE(table.value()[82].PercentOfReading.isEmpty());
}

TEST(SystemUncerts, AMissingOrForeignFileIsAFailureNotACreation) {
    testsupport::TempDir dir;
    repositories::Connections connections;
    const auto missing = repositories::SystemUncertRepository(connections, dir.path()).table();
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().fileMissing());
    // Asking for a table that is not there must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Labunc.MDB"))));

    QFile junk(dir.file(QStringLiteral("Labunc.MDB")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    // The same connections object served the failed read above, so this also shows that the
    // earlier "file missing" answer is not kept: the file now exists and the failure is a database
    // error.
    const auto foreign = repositories::SystemUncertRepository(connections, dir.path()).table();
    ASSERT_FALSE(foreign.ok());
    EXPECT_TRUE(foreign.databaseError());
}
