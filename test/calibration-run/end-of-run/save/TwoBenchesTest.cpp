// Two benches finishing runs at the same time on one laboratory: every certificate saved,
// no number given twice, no field of AutoNum.Txt lost.
#include "SaveFixture.h"

#include "common/settings/NumberingFiles.h"

#include "ChildProcesses.h"

using namespace savetest;

namespace {

// A bench's engineer who accepts every box (a refused number is retried below).
class AcceptingDialogs : public common::DialogService {
public:
    common::MsgAnswer message(const common::MessageRequest&) override { return common::MsgAnswer::Yes; }
    std::optional<QString> input(const common::InputRequest&) override { return std::nullopt; }
    std::optional<QString> file(const common::FileRequest&) override { return std::nullopt; }
    std::optional<common::PrinterChoice> printer(const QString&, const common::PrinterChoice&) override {
        return std::nullopt;
    }
};

} // namespace

TEST_F(SaveTest, TwoBenchesSavingAtOnceNeverShareANumberOrLoseAField) {
    const int rounds = testsupport::stressIterations(4);
    const QByteArray idField = file("AutoNum.Txt").left(20);
    ASSERT_TRUE(testsupport::runInChildren(2, [&](int bench) {
        for (int r = 0; r < rounds; ++r) {
            RunContext mine;
            prepare(mine);
            mine.CertificateType = (r + bench) % 2 ? QStringLiteral("A") : QStringLiteral("B");
            AcceptingDialogs yes;
            RecordingSaveHooks noted;
            CalibrationSave save(mine, yes, noted);
            const auto field = *common::settings::certificateNumberField(mine.CertificateType);
            QString number =
                common::settings::nextNumber(common::settings::readLastNumber(lab.certificates(), field));
            SaveOutcome outcome = SaveOutcome::NumberRefused;
            for (int attempt = 0; attempt < 50 && outcome == SaveOutcome::NumberRefused; ++attempt) {
                outcome = save.SaveCalibration(number, true);
                number = common::settings::nextNumber(number);
            }
            if (outcome != SaveOutcome::Saved)
                return 1;
        }
        return 0;
    }));
    EXPECT_EQ(results("SELECT count(*) FROM Calibrations WHERE Inst_ID = 'P0000001'").toInt(), 2 * rounds);
    EXPECT_EQ(results("SELECT count(DISTINCT Cert_No) FROM Calibrations WHERE Inst_ID = 'P0000001'").toInt(),
              2 * rounds);
    EXPECT_EQ(results("SELECT count(*) FROM Results").toInt(), 2 * rounds * run.TestCount);
    const QByteArray autoNum = file("AutoNum.Txt");
    EXPECT_EQ(autoNum.left(20), idField);
    for (int first : {21, 41}) {
        const QString stored = QString::fromLatin1(autoNum.mid(first - 1, 20)).trimmed();
        EXPECT_FALSE(stored.isEmpty()) << first;
        EXPECT_EQ(results("SELECT count(*) FROM Calibrations WHERE Cert_No = '" + stored + "'").toInt(), 1)
            << first;
    }
}
