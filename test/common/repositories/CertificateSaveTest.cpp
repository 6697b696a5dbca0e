// The final save of a run: one transaction over Instruments, Calibrations, Additional Data
// and Results.
#include "common/repositories/ResultsRepository.h"
#include "RepoFixture.h"

#include "ChildProcesses.h"

#include <csignal>
#include <poll.h>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <sys/wait.h>
#include <unistd.h>

using namespace repotest;
using namespace common::repositories;

namespace {

using Kind = CertificateSave::Kind;

// Seeds one unit for each starting state a save can meet: K1 with a numbered certificate, K2 with
// an open job row, K3 with a count but no calibration. N1 is left out on purpose, so that it can
// be saved as a new unit. Changing a seeded row shifts the expected numbers in several tests
// below.
class SaveRepo : public RepoFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(schema::CreateResultsDatabase(dir.path()).ok);
        // No_Certs is 2 while only one Calibrations row exists. The next save must therefore give
        // Cal_Ref 2, taken from the rows, and not 3, taken from the counter.
        insert(schema::kResultsDatabaseFile, "Instruments", {{"Inst_ID", "K1"}, {"No_Certs", 2}});
        insert(schema::kResultsDatabaseFile, "Calibrations",
               {{"Inst_ID", "K1"}, {"Cal_Ref", 1}, {"Cert_No", "00007"}});
        // A job opened for K2: its last row has no certificate number yet.
        insert(schema::kResultsDatabaseFile, "Instruments", {{"Inst_ID", "K2"}, {"No_Certs", 1}});
        insert(schema::kResultsDatabaseFile, "Calibrations",
               {{"Inst_ID", "K2"}, {"Cal_Ref", 1}, {"Cert_No", "00003"}});
        // With Cert_No left Null, this is the row a known-unit save of K2 has to fill instead of
        // adding Cal_Ref 3.
        insert(
            schema::kResultsDatabaseFile, "Calibrations",
            {{"Inst_ID", "K2"}, {"Cal_Ref", 2}, {"Job_no", "J9"}, {"Job_Comment_1", "from the job sheet"}});
        // The job's Additional Data row exists before the save, so the report name has to reach a
        // row already there.
        insert(schema::kResultsDatabaseFile, "Additional Data", {{"Inst_ID", "K2"}, {"Cal_Ref", 2}});
        // Counted by IncrementCertCount, but never calibrated.
        insert(schema::kResultsDatabaseFile, "Instruments", {{"Inst_ID", "K3"}, {"No_Certs", 1}});
    }
    // Each call builds a new repository over the fixture's connections, so a test can't lean on
    // anything remembered by an earlier repository object.
    ResultsRepository repo() { return ResultsRepository(connections, dir.path()); }

    // Builds a complete save that the tests then alter. The same field lists are filled in for
    // each kind, so the kind alone decides how the repository uses them.
    static CertificateSave certificate(Kind kind, const QString& id, const QString& certNo, int lines = 3) {
        CertificateSave save;
        save.kind = kind;
        save.instId = id;
        save.certNo = certNo;
        save.newUnit = {{"Manufacturer", "Acme"}, {"Model_no", "DM-1"}};
        save.unitFields = {{"Serial_no", "SN-1"}, {"Status", "M"}, {"Cust_Name", QVariant()}};
        save.calibration = {{"Cert_No", certNo}, {"Temp", "20+/-1"}, {"Cert_Complete", true}, {"Quality", 1}};
        // A Null here would wipe K2's comment from the job sheet if it were also written to a
        // completed row.
        save.addedRowOnly = {{"Job_Comment_1", QVariant()}};
        save.reportName = "Report.rpt";
        // The order of the fields matters to the tests: they reach Test_No as index 2 and
        // Test_Title as index 3 of a line.
        for (int i = 1; i <= lines; ++i)
            save.results.push_back({{"Inst_ID", id},
                                    {"Cert_No", certNo},
                                    {"Test_No", i},
                                    {"Test_Title", QStringLiteral("Test %1").arg(i)},
                                    {"APV_Swap", false}});
        return save;
    }
    // Reads through a connection opened for this call, apart from the repository's own, so it sees
    // what was committed and not what a save still holds open.
    QVariant scalar(const QString& sql) {
        auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
        return db.scalar(sql);
    }
    // Rows of each table, so that a failed save can be shown to have written nothing.
    QString counts() {
        // For the seeded rows this gives 3/3/1/0, followed by the No_Certs values. The counters
        // are included because a save that only raised No_Certs would leave the row counts alike.
        return QStringLiteral("%1/%2/%3/%4 nocerts %5")
            .arg(scalar("SELECT count(*) FROM Instruments").toInt())
            .arg(scalar("SELECT count(*) FROM Calibrations").toInt())
            .arg(scalar("SELECT count(*) FROM \"Additional Data\"").toInt())
            .arg(scalar("SELECT count(*) FROM Results").toInt())
            .arg(scalar("SELECT group_concat(No_Certs) FROM Instruments").toString());
    }
};

TEST_F(SaveRepo, EachRunKindWritesItsRows) {
    // K1 has row 1, so row 2 is added; K2's row 2 has no number, so it is completed and nothing is
    // added; K3 has no row, so it starts at 1. No_Certs rises by one for each known unit and
    // starts at 1 for the new one.
    const struct {
        const char* name;
        Kind kind;
        const char* id;
        int calRef;
        bool added;
        const char* noCerts;
    } cases[] = {
        {"new unit", Kind::NewUnit, "N1", 1, true, "1"},
        {"known unit with certificates", Kind::KnownUnit, "K1", 2, true, "3"},
        {"known unit completing its job row", Kind::KnownUnit, "K2", 2, false, "2"},
        {"known unit without any row", Kind::KnownUnit, "K3", 1, true, "2"},
    };
    int n = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives 101 to 104. Each case needs a number of its own, since a number used by one unit
        // is refused for another.
        const QString cert = QString::number(++n);
        const auto saved = repo().saveCertificate(certificate(c.kind, c.id, cert));
        ASSERT_TRUE(saved) << saved.error().message.toStdString();
        EXPECT_EQ(saved->calRef, c.calRef);
        EXPECT_EQ(saved->rowAdded, c.added);
        const QString where = QStringLiteral(" WHERE Inst_ID = '%1'").arg(c.id);
        EXPECT_EQ(scalar("SELECT No_Certs FROM Instruments" + where).toString(), c.noCerts);
        EXPECT_EQ(scalar("SELECT Status FROM Instruments" + where).toString(), "M");
        EXPECT_EQ(
            scalar("SELECT Cal_Ref FROM Calibrations" + where + " AND Cert_No = '" + cert + "'").toInt(),
            c.calRef);
        // Three is the default line count of certificate().
        EXPECT_EQ(scalar("SELECT count(*) FROM Results" + where + " AND Cert_No = '" + cert + "'").toInt(),
                  3);
        EXPECT_EQ(scalar(QStringLiteral("SELECT ReportName FROM \"Additional Data\"%1 AND Cal_Ref = %2")
                             .arg(where)
                             .arg(c.calRef))
                      .toString(),
                  "Report.rpt");
    }
    EXPECT_EQ(scalar("SELECT Manufacturer FROM Instruments WHERE Inst_ID = 'N1'").toString(), "Acme");
    // The completed job row keeps the job sheet's comment: only an added row takes them.
    EXPECT_EQ(
        scalar("SELECT Job_Comment_1 FROM Calibrations WHERE Inst_ID = 'K2' AND Cal_Ref = 2").toString(),
        "from the job sheet");
    EXPECT_EQ(scalar("SELECT Job_no FROM Calibrations WHERE Inst_ID = 'K2' AND Cal_Ref = 2").toString(),
              "J9");
}

// The lines' statement is made once and used again while the lines give the same fields: a
// line with other fields, or the same fields in another order, must still land whole.
TEST_F(SaveRepo, LinesWithOtherFieldsBetweenAlikeLinesAreStoredWhole) {
    // Five lines, so that an ordinary line follows the last odd one and shows that the usual
    // statement still works after the change.
    auto save = certificate(Kind::KnownUnit, "K1", "00009", 5);
    save.results[1].push_back({"Result_B", "P"});                                // one field more
    // Puts Test_Title before Test_No. Values bound by position to the earlier statement would land
    // in each other's columns.
    std::swap(save.results[2][2], save.results[2][3]);                           // the same fields, reordered
    save.results[3] = {{"Inst_ID", "K1"}, {"Cert_No", "00009"}, {"Test_No", 4}}; // fewer fields
    const auto saved = repo().saveCertificate(save);
    ASSERT_TRUE(saved) << saved.error().message.toStdString();
    // The inner query fixes the order of the lines. Without coalesce, a Null in one field would
    // make the whole joined text Null and group_concat would skip that line.
    EXPECT_EQ(scalar("SELECT group_concat(Test_No || ':' || coalesce(Test_Title, '-') || ':' || "
                     "coalesce(Result_B, '-'), ' ') FROM (SELECT * FROM Results WHERE Cert_No = '00009' "
                     "ORDER BY Test_No)")
                  .toString(),
              "1:Test 1:- 2:Test 2:P 3:Test 3:- 4:-:- 5:Test 5:-");
}

TEST_F(SaveRepo, AddingToACertificateEditsItsRowAndStoredLinesOnly) {
    // Stores two lines and raises K1's No_Certs from 2 to 3, the state the second save starts
    // from.
    ASSERT_TRUE(repo().saveCertificate(certificate(Kind::KnownUnit, "K1", "00008", 2)));
    // Carries a third line that has no stored counterpart; it must be passed over, not added.
    auto again = certificate(Kind::AddToCertificate, "K1", "00008", 3);
    again.results[0][3].value = "changed";
    again.calibration = {{"Temp", "23"}};
    const auto saved = repo().saveCertificate(again);
    ASSERT_TRUE(saved) << saved.error().message.toStdString();
    EXPECT_FALSE(saved->rowAdded);
    // The seeded row and the one from the first save; adding to a certificate makes no third.
    EXPECT_EQ(scalar("SELECT count(*) FROM Calibrations WHERE Inst_ID = 'K1'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT Temp FROM Calibrations WHERE Cert_No = '00008'").toString(), "23");
    EXPECT_EQ(scalar("SELECT Test_Title FROM Results WHERE Cert_No = '00008' AND Test_No = 1").toString(),
              "changed");
    EXPECT_EQ(scalar("SELECT count(*) FROM Results WHERE Cert_No = '00008'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT No_Certs FROM Instruments WHERE Inst_ID = 'K1'").toInt(), 3);

    // No row holds this number, so there is nothing to edit, and the answer is not found instead
    // of a new certificate.
    const auto missing = repo().saveCertificate(certificate(Kind::AddToCertificate, "K1", "NOSUCH"));
    EXPECT_TRUE(missing.notFound());
}

TEST_F(SaveRepo, ANumberAlreadyUsedIsRefusedAndNothingIsWritten) {
    const QString before = counts();
    // The first number belongs to K1 and the second to K2, while the save is for N1, so numbers
    // are unique across units. The one with a space must stay last: it is stored, after which the
    // counts no longer equal those taken before.
    for (const char* taken : {"00007", "00003", "0000 7"}) {
        SCOPED_TRACE(taken);
        const auto saved = repo().saveCertificate(certificate(Kind::NewUnit, "N1", taken));
        if (QString(taken).contains(' ')) {
            ASSERT_TRUE(saved); // a different number
            continue;
        }
        ASSERT_TRUE(saved.refused());
        EXPECT_EQ(saved.error().field, "Cert_No");
        EXPECT_EQ(saved.error().message,
                  "This certificate number already exists, please enter a different number.");
        EXPECT_EQ(counts(), before);
    }
}

TEST_F(SaveRepo, AFailureAtAnyWriterLeavesNothingAndTheSaveCanBeRetried) {
    const QString before = counts();
    // Each step fails in turn, after the steps ahead of it were let through. Failing at Commit is
    // the fullest case, with all the tables already written inside the transaction.
    for (SaveStep failing : {SaveStep::Unit, SaveStep::Calibration, SaveStep::AdditionalData,
                             SaveStep::Results, SaveStep::Commit}) {
        for (Kind kind : {Kind::NewUnit, Kind::KnownUnit}) {
            SCOPED_TRACE(int(failing) * 10 + int(kind));
            // The hook returns false only for the chosen step. It is static and so reaches any
            // repository, which is why it is cleared straight after the save.
            ResultsRepository::setSaveFaultHook([failing](SaveStep s) { return s != failing; });
            // N1 takes the path that adds rows, K2 the one that fills its open job row.
            const auto saved =
                repo().saveCertificate(certificate(kind, kind == Kind::NewUnit ? "N1" : "K2", "00500"));
            ResultsRepository::setSaveFaultHook({});
            EXPECT_TRUE(saved.databaseError());
            EXPECT_EQ(counts(), before);
        }
    }
    // Uses the number of all the failed saves. Had any of them left it behind, this save would be
    // refused as a duplicate.
    ASSERT_TRUE(repo().saveCertificate(certificate(Kind::KnownUnit, "K2", "00500")));
    EXPECT_EQ(scalar("SELECT Cert_No FROM Calibrations WHERE Inst_ID = 'K2' AND Cal_Ref = 2").toString(),
              "00500");
}

TEST_F(SaveRepo, ValuesThatDoNotFitAreNamedAndNeverStoredSilently) {
    auto save = certificate(Kind::NewUnit, "N1", "00600");
    // Three characters over the 100 that Uncert3 holds.
    const QString statement(103, QLatin1Char('u'));
    save.calibration.push_back({"Uncert3", statement});
    save.calibration.push_back({"Cal_Int", "12 weeks"});
    save.calibration.push_back({"Cust_Ref", "fits"});
    save.results[1].push_back({"Per_Spec_B", "1234567"});
    const auto misfits = repo().misfits(save);
    ASSERT_TRUE(misfits);
    // The last value is the length the field holds, or 0 for a whole-number field given text that
    // is no number. Cust_Ref fits and so must not appear.
    const std::vector<FieldMisfit> expected{{"Calibrations", "Uncert3", statement, 100},
                                            {"Calibrations", "Cal_Int", "12 weeks", 0},
                                            {"Results", "Per_Spec_B", "1234567", 6}};
    EXPECT_EQ(*misfits, expected);

    // Written as they are, the engine refuses the first and nothing is stored.
    const QString before = counts();
    const auto refused = repo().saveCertificate(save);
    ASSERT_TRUE(refused.refused());
    EXPECT_EQ(refused.error().field.toLower(), "uncert3");
    EXPECT_EQ(counts(), before);

    // Fitted, they are stored cut; a whole-number field that holds no number stays Null.
    ASSERT_TRUE(repo().saveCertificate(ResultsRepository::fitted(save, *misfits)));
    // The refused save stored nothing, so number 00600 was still free for this one. The 103
    // characters are cut to 100.
    EXPECT_EQ(scalar("SELECT Uncert3 FROM Calibrations WHERE Cert_No = '00600'").toString(),
              statement.left(100));
    EXPECT_TRUE(scalar("SELECT Cal_Int FROM Calibrations WHERE Cert_No = '00600'").isNull());
    EXPECT_EQ(scalar("SELECT Cust_Ref FROM Calibrations WHERE Cert_No = '00600'").toString(), "fits");
    EXPECT_EQ(scalar("SELECT Per_Spec_B FROM Results WHERE Cert_No = '00600' AND Test_No = 2").toString(),
              "123456");
}

TEST_F(SaveRepo, KeysReachTheEngineAsValuesOnly) {
    int n = 0;
    for (const QString& key : awkwardKeys()) {
        SCOPED_TRACE(key.toStdString());
        // The keys as far as the fields hold them (Inst_ID and Cert_No take 20 characters).
        const QString id = key.left(20);
        // Cutting the key to 17 characters leaves room for a count of up to three digits within
        // the 20 that Cert_No takes. The count keeps keys with the same beginning apart.
        const auto saved =
            repo().saveCertificate(certificate(Kind::NewUnit, id, id.left(17) + QString::number(++n)));
        ASSERT_TRUE(saved) << saved.error().message.toStdString();
    }
    // The three seeded units and one for each key: none was merged, lost or run as a statement.
    EXPECT_EQ(scalar("SELECT count(*) FROM Instruments").toInt(), 3 + int(awkwardKeys().size()));
}

// A program killed at any instant of a save leaves each certificate whole or absent.
TEST_F(SaveRepo, KilledSavesLeaveEveryCertificateWholeOrAbsent) {
    // Many lines make a save long enough for a kill to land inside it.
    constexpr int kLines = 300;
    const int kills = testsupport::stressKills(10);
    const QString folder = dir.path();
    // Kills fall anywhere within a few saves, however fast this build runs one.
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(repo().saveCertificate(certificate(Kind::NewUnit, "TIMED", "TIMED", kLines)));
    // In milliseconds: a save of 20 gives a window of 80, while one of 5 gives the floor of 30.
    const int window = std::max(30, 4 * static_cast<int>(timer.elapsed()));
    for (int k = 0; k < kills; ++k) {
        // Each child says when a save is stored. Every other child is killed only after its
        // first save: a loaded machine that starts children slowly still leaves stored
        // certificates to check, while the others are killed from their start on.
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t child = testsupport::startChild([&]() {
            ::close(saved[0]);
            // SQLite connections must not be carried across a fork, so the child opens its own.
            Connections own;
            ResultsRepository r(own, folder);
            // Runs until killed. The child returns by itself only on a failure, and then with 1.
            for (int c = 0;; ++c) {
                // Round and counter together, such as K0-0 and K3-12, keep each number unique,
                // since a repeated one would be refused and end the child.
                const QString cert = QStringLiteral("K%1-%2").arg(k).arg(c);
                if (!r.saveCertificate(certificate(Kind::NewUnit, cert, cert, kLines)))
                    return 1;
                if (::write(saved[1], "s", 1) != 1)
                    return 1;
            }
        });
        ::close(saved[1]);
        ASSERT_GT(child, 0);
        if (k % 2 == 0) {
            pollfd first{saved[0], POLLIN, 0};
            EXPECT_EQ(::poll(&first, 1, 60000), 1) << "the child stored no certificate within a minute";
        }
        ::usleep(static_cast<useconds_t>(QRandomGenerator::global()->bounded(1, window) * 1000));
        ::kill(child, SIGKILL);
        // Tells a child that died by the signal from one that gave up with 1 after a failed save.
        EXPECT_EQ(testsupport::waitForChild(child), -1);
        ::close(saved[0]);
    }
    // The dash in the pattern leaves out the seeded units and TIMED. The count must be above zero,
    // or the checks below would pass on an empty set.
    const int certificates =
        scalar("SELECT count(*) FROM Calibrations WHERE Cert_No LIKE 'K%-%' ESCAPE '\\'").toInt();
    EXPECT_GT(certificates, 0);
    // Every certificate row has its unit, its additional data and all its lines; no line
    // or unit is left without its certificate.
    EXPECT_EQ(scalar("SELECT count(*) FROM Calibrations c WHERE c.Cert_No LIKE 'K%-%' AND "
                     "((SELECT count(*) FROM Results r WHERE r.Cert_No = c.Cert_No) <> " +
                     QString::number(kLines) +
                     " OR NOT EXISTS (SELECT 1 FROM \"Additional Data\" a WHERE a.Inst_ID = c.Inst_ID))")
                  .toInt(),
              0);
    // Looks from the other side: lines whose Calibrations row was never committed.
    EXPECT_EQ(scalar("SELECT count(*) FROM Results r WHERE NOT EXISTS "
                     "(SELECT 1 FROM Calibrations c WHERE c.Cert_No = r.Cert_No)")
                  .toInt(),
              0);
    EXPECT_EQ(scalar("SELECT count(*) FROM Instruments i WHERE i.Inst_ID LIKE 'K%-%' AND NOT EXISTS "
                     "(SELECT 1 FROM Calibrations c WHERE c.Inst_ID = i.Inst_ID)")
                  .toInt(),
              0);
}

} // namespace
