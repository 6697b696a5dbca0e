// The search indexes a results database made by an older release lacks are made by the first
// program that opens the file and may write it, whatever the mode it reads in; a file this user
// may only read is searched without them and nothing is said; one another bench holds is tried
// again a minute later, not at once and not only at the next start.
#include "common/repositories/ResultsRepository.h"
#include "common/services/Clock.h"
#include "OrdinaryUser.h"
#include "RepoFixture.h"

#include <QFileDevice>

namespace {

using namespace repotest;
using repositories::ResultsRepository;

// The indexes an older release's file may lack, made by this release's programs.
const QStringList kLaterIndexes{QStringLiteral("Instruments.Instruments_Unit_List"),
                                QStringLiteral("Instruments.Instruments_Procedure"),
                                QStringLiteral("Calibrations.Calibrations_Certificate_List")};

class ResultsIndexes : public RepoFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(schema::CreateResultsDatabase(dir.path()).ok);
        insert(schema::kResultsDatabaseFile, "Instruments", {{"Inst_ID", "U1"}, {"Procedure", "PROC12"}});
        insert(schema::kResultsDatabaseFile, "Instruments", {{"Inst_ID", "U2"}, {"Procedure", "proc12 "}});
        dropLaterIndexes();
    }
    // The file as an older release left it.
    void dropLaterIndexes() {
        auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
        for (const QString& index : kLaterIndexes)
            db.exec(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(index));
    }
    // The indexes of kLaterIndexes the file holds, looked at by another program.
    QStringList present() {
        auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
        QStringList out;
        for (const QString& index : kLaterIndexes)
            if (db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(index))
                    .toInt())
                out << index;
        return out;
    }
    // The units' procedures as the procedure editor's delete question counts them.
    QString counted(db::Database::Mode mode) {
        const auto named = ResultsRepository(connections, dir.path(), mode).unitsByProcedure();
        EXPECT_TRUE(named.ok()) << named.error().message.toStdString();
        QString out;
        for (const auto& [name, count] : named.value_or({}))
            out += QStringLiteral("%1:%2 ").arg(name).arg(count);
        return out;
    }
};

// The first open of either mode makes them (the procedure editor and the certificate
// utility read the file read-only), and the searches read the same rows with them.
TEST_F(ResultsIndexes, TheFirstProgramThatMayWriteTheFileMakesThem) {
    for (const auto mode : {db::Database::Mode::ReadOnly, db::Database::Mode::ReadWrite}) {
        SCOPED_TRACE(mode == db::Database::Mode::ReadOnly ? "read-only" : "read-write");
        dropLaterIndexes();
        ASSERT_TRUE(present().isEmpty());
        repositories::Connections program;
        const auto named = ResultsRepository(program, dir.path(), mode).unitsByProcedure();
        ASSERT_TRUE(named.ok()) << named.error().message.toStdString();
        EXPECT_EQ(present(), kLaterIndexes);
        ASSERT_EQ(named->size(), 1u);
        EXPECT_EQ(named->front().second, 2);
    }
}

// A folder this user may only read: the file is searched without the indexes, and nothing is
// logged (a failed save least of all).
TEST_F(ResultsIndexes, AFileThisUserMayOnlyReadIsSearchedWithoutThemWithoutAWord) {
    testsupport::OrdinaryUser user({dir.path()});
    SKIP_UNLESS_ORDINARY_USER(user);
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(dir.file(schema::kResultsDatabaseFile), readable));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                      QFileDevice::ExeOther));
    static QStringList logged;
    logged.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    const QString count = counted(db::Database::Mode::ReadOnly);
    qInstallMessageHandler(before);
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::WriteOwner));
    EXPECT_EQ(count, "PROC12:2 ");
    EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
    EXPECT_TRUE(present().isEmpty());
}

// Another bench holds the file (its save under way): the program's first look is not kept
// waiting for it, and reads on; a later open tries again once a minute has passed, and makes
// them.
TEST_F(ResultsIndexes, AFileAnotherBenchHoldsGetsThemAMinuteLater) {
    common::VirtualClock clock;
    connections.setClock(clock);
    auto bench = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
    bench.exec(QStringLiteral("BEGIN IMMEDIATE"));
    bench.exec(QStringLiteral("UPDATE Instruments SET Location = 'Shelf' WHERE Inst_ID = 'U1'"));
    EXPECT_EQ(counted(db::Database::Mode::ReadOnly), "PROC12:2 ");
    EXPECT_TRUE(present().isEmpty());
    bench.exec(QStringLiteral("COMMIT"));
    clock.advanceMs(repositories::Connections::kUpkeepRetryMs - 1);
    EXPECT_EQ(counted(db::Database::Mode::ReadOnly), "PROC12:2 ");
    EXPECT_TRUE(present().isEmpty()) << "not tried again at once";
    clock.advanceMs(1);
    EXPECT_EQ(counted(db::Database::Mode::ReadOnly), "PROC12:2 ");
    EXPECT_EQ(present(), kLaterIndexes);
}

} // namespace
