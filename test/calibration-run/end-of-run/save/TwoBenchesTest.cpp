// Two benches finishing runs at the same time on one laboratory: every certificate saved,
// no number given twice, no field of AutoNum.Txt lost, no numbering file moved back, and
// nothing saved proposed again after a save stopped between its commit and its numbering write.
#include "SaveFixture.h"

#include "calibration-run/end-of-run/save/EndOfRunScreens.h"
#include "calibration-run/run-flow/start/AutoSystemId.h"
#include "common/settings/NumberingFiles.h"

#include "ChildProcesses.h"
#include "RunPhases.h"

#include <csignal>
#include <cstdio>
#include <QDir>
#include <unistd.h>

using namespace savetest;

namespace {

// A bench's engineer who accepts every box (a refused number is retried below), keeping what
// the boxes said for a bench that fails to tell why.
class AcceptingDialogs : public common::DialogService {
public:
    common::MsgAnswer message(const common::MessageRequest& request) override {
        said << request.text;
        return common::MsgAnswer::Yes;
    }
    QStringList said;
    std::optional<QString> input(const common::InputRequest&) override { return std::nullopt; }
    std::optional<QString> file(const common::FileRequest&) override { return std::nullopt; }
    std::optional<common::PrinterChoice> printer(const QString&, const common::PrinterChoice&) override {
        return std::nullopt;
    }
};

// One step of a two-bench script: a pipe one process waits on until the other says go.
class Step {
public:
    Step() { ok_ = ::pipe(fd_) == 0; }
    ~Step() {
        ::close(fd_[0]);
        ::close(fd_[1]);
    }
    bool ok() const { return ok_; }
    void go() { (void)!::write(fd_[1], "g", 1); }
    bool waitForGo() {
        char c = 0;
        return ::read(fd_[0], &c, 1) == 1;
    }

private:
    int fd_[2] = {-1, -1};
    bool ok_ = false;
};

// Hooks of a bench whose program is killed the moment the certificate is committed, before
// the numbering files are written.
struct KilledAfterCommit : RecordingSaveHooks {
    void setProgress(int p) override {
        if (p == 100)
            ::raise(SIGKILL);
    }
};

QString systemIdField(const QByteArray& autoNum) {
    return QString::fromLatin1(autoNum.left(20)).trimmed();
}

} // namespace

// A bench's finished run of a new unit, numbered automatically.
class TwoBenchesSaving : public SaveTest {
protected:
    bool newUnit(testsupport::RunPhases& r, common::DialogService& dialogs) {
        prepare(r);
        r.Setup.RunKind = 0;
        return AutoSystemId(r, dialogs).AssignAutoSystemID();
    }
    // The number the certificate-number screen proposes now.
    QString proposedNumber() {
        testsupport::RunPhases proposing;
        prepare(proposing);
        return CertificateNumberLogic(proposing, dialogs).proposal();
    }
};

TEST_F(TwoBenchesSaving, AnIdSavedLateNeverHandsOutAnotherBenchsId) {
    const int rounds = testsupport::stressIterations(2);
    for (int r = 0; r < rounds; ++r) {
        SCOPED_TRACE(r);
        Step aHasId, bHasId;
        ASSERT_TRUE(aHasId.ok() && bHasId.ok());
        QString idA;
        // Bench A takes an ID for a new unit, waits while bench B takes the next, then saves.
        const pid_t benchA = testsupport::startChild([&] {
            testsupport::RunPhases a;
            AcceptingDialogs yes;
            if (!newUnit(a, yes))
                return 1;
            aHasId.go();
            if (!bHasId.waitForGo())
                return 2;
            RecordingSaveHooks noted;
            CalibrationSave save(a, yes, noted);
            const QString number = CertificateNumberLogic(a, yes).proposal();
            return save.SaveCalibration(number, true) == SaveOutcome::Saved ? 0 : 3;
        });
        ASSERT_GT(benchA, 0);
        ASSERT_TRUE(aHasId.waitForGo());
        idA = systemIdField(file("AutoNum.Txt"));
        testsupport::RunPhases b;
        prepare(b);
        ASSERT_TRUE(AutoSystemId(b, dialogs).AssignAutoSystemID());
        EXPECT_NE(b.Setup.Unit.CurInstId, idA);
        bHasId.go();
        ASSERT_EQ(testsupport::waitForChild(benchA), 0);
        EXPECT_EQ(results("SELECT count(*) FROM Instruments WHERE Inst_ID = '" + idA + "'").toInt(), 1);
        // Bench B has not saved yet: its ID stays handed out.
        EXPECT_EQ(systemIdField(file("AutoNum.Txt")), b.Setup.Unit.CurInstId);
        testsupport::RunPhases c;
        prepare(c);
        ASSERT_TRUE(AutoSystemId(c, dialogs).AssignAutoSystemID());
        EXPECT_NE(c.Setup.Unit.CurInstId, b.Setup.Unit.CurInstId);
        EXPECT_NE(c.Setup.Unit.CurInstId, idA);
    }
}

TEST_F(TwoBenchesSaving, NothingSavedIsProposedAfterASaveKilledBeforeItsNumbering) {
    const int kills = testsupport::stressKills(3);
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE(k);
        const QString number = proposedNumber();
        const pid_t bench = testsupport::startChild([&] {
            testsupport::RunPhases a;
            AcceptingDialogs yes;
            if (!newUnit(a, yes))
                return 1;
            KilledAfterCommit killed;
            CalibrationSave save(a, yes, killed);
            save.SaveCalibration(number, true);
            return 2; // the kill comes first
        });
        ASSERT_GT(bench, 0);
        ASSERT_EQ(testsupport::waitForChild(bench), -1);
        ASSERT_EQ(results("SELECT count(*) FROM Calibrations WHERE Cert_No = '" + number + "'").toInt(), 1);

        testsupport::RunPhases next;
        prepare(next);
        const QString proposal = CertificateNumberLogic(next, dialogs).proposal();
        EXPECT_EQ(results("SELECT count(*) FROM Calibrations WHERE Cert_No = '" + proposal + "'").toInt(), 0)
            << proposal.toStdString();
        EXPECT_EQ(proposal, common::settings::nextNumber(number));
        // The numbering file has caught up with the number saved without it.
        EXPECT_EQ(QString::fromLatin1(file("AutoNum.Txt").mid(40, 20)).trimmed(), number);
        ASSERT_TRUE(AutoSystemId(next, dialogs).AssignAutoSystemID());
        EXPECT_EQ(
            results("SELECT count(*) FROM Instruments WHERE Inst_ID = '" + next.Setup.Unit.CurInstId + "'")
                .toInt(),
            0)
            << next.Setup.Unit.CurInstId.toStdString();
    }
}

// A bench killed while it writes its numbering file, after the certificate's commit: the file
// still names the number before, and the killed writer's temporary lies beside it. The next
// save takes the next number, leaves no temporary behind and the file names what it saved.
TEST_F(TwoBenchesSaving, ASaveKilledWhileWritingItsNumberingFileLeavesItTidiedByTheNext) {
    using common::files::WriteStep;
    const WriteStep steps[] = {WriteStep::Write, WriteStep::Sync, WriteStep::Rename};
    const int kills = testsupport::stressKills(3);
    const QString certificates = lab.certificates();
    const auto temporaries = [&certificates] {
        return QDir(certificates)
            .entryList({QStringLiteral(".AutoNum.Txt.tmp-*")}, QDir::Files | QDir::Hidden);
    };
    for (int k = 0; k < kills; ++k) {
        const WriteStep step = steps[k % 3];
        SCOPED_TRACE(testing::Message() << k << " killed at step " << static_cast<int>(step));
        const QByteArray before = file("AutoNum.Txt");
        const QString number = proposedNumber();
        const pid_t bench = testsupport::startChild([&] {
            testsupport::RunPhases a;
            prepare(a);
            AcceptingDialogs yes;
            // Once the certificate is committed, the first file written is killed at `step`.
            struct KilledWritingNumbers : RecordingSaveHooks {
                WriteStep at = WriteStep::Rename;
                void setProgress(int p) override {
                    if (p == 100)
                        common::files::setWriteFaultHook([this](WriteStep s) {
                            if (s == at)
                                ::raise(SIGKILL);
                            return true;
                        });
                }
            } killed;
            killed.at = step;
            CalibrationSave save(a, yes, killed);
            save.SaveCalibration(number, true);
            return 2; // the kill comes first
        });
        ASSERT_GT(bench, 0);
        ASSERT_EQ(testsupport::waitForChild(bench), -1);
        ASSERT_EQ(results("SELECT count(*) FROM Calibrations WHERE Cert_No = '" + number + "'").toInt(), 1);
        EXPECT_EQ(file("AutoNum.Txt"), before) << "killed before its new record took its name";
        EXPECT_EQ(temporaries().size(), 1) << "the killed writer's temporary";

        run.newRun();
        prepare(run);
        const QString proposal = CertificateNumberLogic(run, dialogs).proposal();
        EXPECT_EQ(proposal, common::settings::nextNumber(number));
        ASSERT_EQ(save(proposal), SaveOutcome::Saved);
        EXPECT_EQ(QString::fromLatin1(file("AutoNum.Txt").mid(40, 20)).trimmed(), proposal);
        EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(", ").toStdString();
        if (const QStringList left = temporaries(); !left.isEmpty())
            std::fprintf(stderr, "[stress] a killed numbering write left %s\n", qPrintable(left.join(", ")));
    }
}

// Another bench's save holds the results database's write lock for its whole transaction,
// syncs included, which a loaded machine or a slow share can stretch past the wait of a single
// statement: a save that meets it waits for it and is stored, rather than failing for a lock
// its neighbour lets go of a moment later.
TEST_F(SaveTest, ASaveWaitsForAnotherBenchsLongSave) {
    Step holding;
    ASSERT_TRUE(holding.ok());
    const pid_t otherBench = testsupport::startChild([&] {
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        auto writing = db.transaction();
        holding.go();
        ::sleep(7); // longer than a statement waits for a lock
        writing.commit();
        return 0;
    });
    ASSERT_GT(otherBench, 0);
    ASSERT_TRUE(holding.waitForGo());
    EXPECT_EQ(save(QStringLiteral("TWO-BENCH-1")), SaveOutcome::Saved);
    EXPECT_EQ(testsupport::waitForChild(otherBench), 0);
    EXPECT_EQ(results("SELECT count(*) FROM Calibrations WHERE Cert_No = 'TWO-BENCH-1'").toInt(), 1);
}

// Another bench keeps the file longer than the save waits for it: the box says that nothing was
// saved and that Finish tries again, nothing is stored, and Finish, once the file is free, saves.
TEST_F(SaveTest, ASaveThatWaitedInVainSaysNothingWasSavedAndFinishSaves) {
    run.Program.Databases->setBusyTimeout(100); // the programs wait 5 s
    // The program's connection is open already (its opening waits as the engine does).
    ASSERT_TRUE(
        common::repositories::ResultsRepository(*run.Program.Databases, lab.certificates()).check().ok());
    const QString before = counts();
    auto otherBench = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
    otherBench.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    dialogs.expectMessage(kSaveErrorTitle);
    EXPECT_EQ(save(QStringLiteral("TWO-BENCH-2")), SaveOutcome::NotSaved);
    EXPECT_EQ(
        dialogs.last().text,
        QStringLiteral("The following error was encountered while saving :\r%1 is in use by another program: "
                       "nothing was saved. Click Finish to try again.")
            .arg(QDir::toNativeSeparators(
                *common::files::resolve(lab.certificates(), common::schema::kResultsDatabaseFile))));
    otherBench.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(counts(), before);
    EXPECT_FALSE(hooks.busy);
    EXPECT_EQ(save(QStringLiteral("TWO-BENCH-2")), SaveOutcome::Saved);
    EXPECT_EQ(results("SELECT count(*) FROM Calibrations WHERE Cert_No = 'TWO-BENCH-2'").toInt(), 1);
}

TEST_F(SaveTest, TwoBenchesSavingAtOnceNeverShareANumberOrLoseAField) {
    const int rounds = testsupport::stressIterations(4);
    const QByteArray idField = file("AutoNum.Txt").left(20);
    ASSERT_TRUE(testsupport::runInChildren(2, [&](int bench) {
        for (int r = 0; r < rounds; ++r) {
            testsupport::RunPhases mine;
            prepare(mine);
            mine.Setup.CertificateType = (r + bench) % 2 ? QStringLiteral("A") : QStringLiteral("B");
            AcceptingDialogs yes;
            RecordingSaveHooks noted;
            CalibrationSave save(mine, yes, noted);
            const auto field = *common::settings::certificateNumberField(mine.Setup.CertificateType);
            QString number =
                common::settings::nextNumber(common::settings::readLastNumber(lab.certificates(), field));
            SaveOutcome outcome = SaveOutcome::NumberRefused;
            for (int attempt = 0; attempt < 50 && outcome == SaveOutcome::NumberRefused; ++attempt) {
                outcome = save.SaveCalibration(number, true);
                number = common::settings::nextNumber(number);
            }
            if (outcome != SaveOutcome::Saved) {
                std::fprintf(stderr, "bench %d, round %d: %s\n", bench, r, qPrintable(yes.said.join(u'|')));
                return 1;
            }
        }
        return 0;
    }));
    EXPECT_EQ(results("SELECT count(*) FROM Calibrations WHERE Inst_ID = 'P0000001'").toInt(), 2 * rounds);
    EXPECT_EQ(results("SELECT count(DISTINCT Cert_No) FROM Calibrations WHERE Inst_ID = 'P0000001'").toInt(),
              2 * rounds);
    EXPECT_EQ(results("SELECT count(*) FROM Results").toInt(), 2 * rounds * run.Tests.TestCount);
    const QByteArray autoNum = file("AutoNum.Txt");
    EXPECT_EQ(autoNum.left(20), idField);
    for (int first : {21, 41}) {
        const QString stored = QString::fromLatin1(autoNum.mid(first - 1, 20)).trimmed();
        EXPECT_FALSE(stored.isEmpty()) << first;
        EXPECT_EQ(results("SELECT count(*) FROM Calibrations WHERE Cert_No = '" + stored + "'").toInt(), 1)
            << first;
    }
}
