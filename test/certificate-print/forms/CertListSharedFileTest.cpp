// The certificate list of a laboratory grown large, filling while other benches write to the
// results database: a writer that waits as the programs wait (5 s) is never refused while the
// list fills, and no lock is held between the list's pages, nor once it is whole while it is
// still open.
#include "certificate-print/forms/CertListForm.h"

#include "common/db/Database.h"
#include "common/repositories/Connections.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "Waits.h"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <QDir>
#include <thread>

using namespace tolmere;

namespace {

constexpr int kCertificates = 250000;

// 125,000 units with two certificates each, made with the engine's own statements in one
// transaction (no journal, no syncs: a half-made laboratory is thrown away whole).
void growLaboratory(const QString& folder) {
    ASSERT_TRUE(common::schema::CreateResultsDatabase(folder).ok);
    auto db = common::schema::openDatabase(folder, common::schema::kResultsDatabaseFile);
    db.exec(QStringLiteral("PRAGMA journal_mode = OFF"));
    db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    db.exec(QStringLiteral("BEGIN"));
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Instruments (Inst_ID, Manufacturer, Model_no, Serial_no, Cust_Name) "
                           "SELECT printf('U%07d', i), 'Maker ' || (i % 40), 'M-' || (i % 300), 'SN' || i, "
                           "'Customer ' || (i % 997) FROM n")
                .arg(kCertificates / 2));
    db.exec(
        QStringLiteral("WITH RECURSIVE n(c) AS (SELECT 0 UNION ALL SELECT c + 1 FROM n WHERE c < %1) "
                       "INSERT INTO Calibrations (Cal_Ref, Inst_ID, Cert_No, Cal_Date, NAMAS) "
                       "SELECT 1 + c % 2, printf('U%07d', 1 + c / 2), printf('C%06d', c + 1), '01/02/2024', "
                       "'Y' FROM n")
            .arg(kCertificates - 1));
    db.exec(QStringLiteral("COMMIT"));
    db.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
}

class GrownCertificateList : public ::testing::Test {
protected:
    // One laboratory for the suite: its tests only move a unit's location.
    static void SetUpTestSuite() {
        lab = new testsupport::TempDir;
        growLaboratory(lab->path());
    }
    static void TearDownTestSuite() {
        delete lab;
        lab = nullptr;
    }

    static QString folder() { return lab->path(); }
    QString file() const { return QDir(folder()).filePath(common::schema::kResultsDatabaseFile); }
    // Another program's write, refused at once when the file is held: the file was free.
    ::testing::AssertionResult writesAtOnce() {
        auto db = common::schema::openDatabase(folder(), common::schema::kResultsDatabaseFile);
        db.setBusyTimeout(0);
        try {
            db.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            db.exec(QStringLiteral("UPDATE Instruments SET Location = 'Shelf' WHERE Inst_ID = 'U0000001'"));
            db.exec(QStringLiteral("COMMIT"));
            return ::testing::AssertionSuccess();
        } catch (const common::db::DbError& e) {
            return ::testing::AssertionFailure() << e.message().toStdString();
        }
    }

    static testsupport::TempDir* lab;
    common::repositories::Connections connections;
    common::repositories::ResultsRepository results{connections, folder(),
                                                    common::db::Database::Mode::ReadOnly};
    common::repositories::CertificateSearchBuffers kept;
    testsupport::ScriptedDialogs dialogs;
};

testsupport::TempDir* GrownCertificateList::lab = nullptr;

TEST_F(GrownCertificateList, NoLockIsHeldBetweenPagesNorOnceTheListIsWhole) {
    CertListForm form(dialogs, nullptr);
    auto pages = results.certificatePages({}, kept, 1);
    ASSERT_TRUE(pages.ok()) << pages.error().message.toStdString();
    form.show(CertificateList(std::move(pages).value(), false), QStringLiteral(" [Multi-Search]"));
    ASSERT_TRUE(form.stillFilling());
    EXPECT_TRUE(writesAtOnce()) << "after the first page";
    const int first = form.count();
    ASSERT_TRUE(testsupport::waitUntil([&] { return form.count() > first; }, QStringLiteral("a later page")));
    ASSERT_TRUE(form.stillFilling());
    EXPECT_TRUE(writesAtOnce()) << "between later pages";
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return !form.stillFilling(); }, QStringLiteral("the whole list")));
    EXPECT_EQ(form.count(), kCertificates);
    EXPECT_EQ(form.windowTitle(), "Certificate List [Multi-Search]");
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(writesAtOnce()) << "the list whole and still open";
}

// Another bench writes a unit's row again and again while the list fills, each write waiting
// for the file as long as a program waits; none is refused.
TEST_F(GrownCertificateList, AWriterWithTheProgramsWaitSucceedsWhileTheListFills) {
    CertListForm form(dialogs, nullptr);
    auto pages = results.certificatePages({}, kept, 1);
    ASSERT_TRUE(pages.ok()) << pages.error().message.toStdString();
    form.show(CertificateList(std::move(pages).value(), false), QStringLiteral(" [Multi-Search]"));
    std::mutex mutex;
    std::condition_variable progressed;
    int pagesRead = 0;
    bool filled = false;
    std::atomic<int> written{0};
    QString refused;
    std::thread writer([&] {
        auto db = common::db::openSharedOnEngine(file()); // the default wait
        for (int seen = 0;; ++seen) {
            try {
                auto tx = db.transaction();
                db.exec(
                    QStringLiteral("UPDATE Instruments SET Location = 'Bench %1' WHERE Inst_ID = 'U0000002'")
                        .arg(seen));
                tx.commit();
                ++written;
            } catch (const common::db::DbError& e) {
                const std::lock_guard lock(mutex);
                refused = e.message();
                return;
            }
            // The next write once the list has read another page.
            std::unique_lock lock(mutex);
            progressed.wait(lock, [&] { return filled || pagesRead > seen; });
            if (filled)
                return;
        }
    });
    int counted = form.count();
    const bool whole = testsupport::waitUntil(
        [&] {
            if (form.count() != counted) {
                counted = form.count();
                const std::lock_guard lock(mutex);
                ++pagesRead;
                progressed.notify_all();
            }
            return !form.stillFilling();
        },
        QStringLiteral("the whole list"));
    {
        const std::lock_guard lock(mutex);
        filled = true;
        progressed.notify_all();
    }
    writer.join();
    ASSERT_TRUE(whole);
    EXPECT_EQ(form.count(), kCertificates);
    EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
    EXPECT_GT(written.load(), 10);
}

} // namespace
