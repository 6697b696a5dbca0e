// A wizard's build of a 300-record procedure (the RCD page's writer; a new number, the
// database, header and tests in one transaction, the registry row), side by side with its
// floor: creating the procedure database and inserting the same header and 300 rows raw in
// one transaction with the SQLite C API. Target: within 2x of the floor, and under 0.3 s.
#include "bench/support/BenchTargets.h"
#include "common/repositories/Records.h"
#include "common/schema/Creators.h"
#include "procedure-editor/wizards/core/RcdWizard.h"

#include "support/BenchDialogs.h"
#include "support/EmptyLab.h"
#include "support/RawProcedureFloor.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int kRecords = 300;

// The RCD page writing 300 trip-current tests.
class LongRcdPage : public stenrow::wizards::RcdWizard {
public:
    LongRcdPage() {
        entries = {false, QStringLiteral("Maker"), QStringLiteral("RCD1"), QStringLiteral("1.00"), true};
        choices.CurrCheck[0] = choices.TimeCheck[0] = true;
        choices.CurrRead = QStringLiteral("1");
        choices.TimeRead = QStringLiteral("1");
    }
    int countTests() const override { return kRecords; }
    void writeSections(stenrow::wizards::WizardRecords& records,
                       const stenrow::wizards::WizardTexts& texts) override {
        for (int i = 0; i < kRecords; ++i)
            CreateRCDTest(
                records, texts, QStringLiteral("CURR"),
                QString::fromUtf8(stenrow::wizards::kRcdCurrentCaptions[static_cast<size_t>(i % 12)]));
    }
};

struct Lab {
    QTemporaryDir dir;
    common::schema::LabTree tree = bench::makeEmptyLab(dir.filePath(QStringLiteral("Lab")));
};

Lab& lab() {
    static Lab instance;
    return instance;
}

void removeProcedure(const QString& procPath, int number) {
    common::schema::UnregisterProcedure(procPath, QString::number(number));
    QFile::remove(procPath + QStringLiteral("/proc%1.MDB").arg(number));
}

void BM_WizardBuild300(benchmark::State& state) {
    Lab& l = lab();
    bench::BenchDialogs dialogs(common::MsgAnswer::No);
    stenrow::StenrowContext ctx;
    ctx.Paths = common::settings::LabPaths{l.tree.programs, l.tree.certificates, l.tree.procedures};
    ctx.dialogs = &dialogs;
    LongRcdPage page;
    stenrow::wizards::WizardView view;
    for (auto _ : state) {
        const auto out = stenrow::wizards::RunWizardBuild(ctx, page, view);
        state.PauseTiming();
        if (out.end != stenrow::wizards::BuildEnd::ClosePage)
            state.SkipWithError(qPrintable(out.build.reason));
        ctx.Databases->closeAll();
        removeProcedure(l.tree.procedures, out.build.number);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WizardBuild300)->Unit(benchmark::kMillisecond);

// The same header and rows, bound by position with the C API in one transaction.
void BM_WizardBuild300_RawFloor(benchmark::State& state) {
    LongRcdPage page;
    stenrow::wizards::WizardRecords records(stenrow::wizards::GeneralTestFields::Full, true);
    records.SetUpProgress(kRecords);
    page.writeSections(records, {});
    for (auto _ : state)
        bench::insertProcedureRaw(state, lab().tree.procedures, 9000,
                                  "INSERT INTO INSTRUMENT_INFORMATION (INSTRUMENT_DESCRIPTION, MANUFACTURER, "
                                  "MODEL_NUMBER, VERSION_NUMBER, RESULT_OPT) VALUES ('RCD Tester', 'Maker', "
                                  "'RCD1', '1.00', '3')",
                                  records.records());
}
BENCHMARK(BM_WizardBuild300_RawFloor)->Unit(benchmark::kMillisecond);

} // namespace

// The targets above, judged by rounds of CPU time (BenchTargets.h).
static const int registeredTargets = bench::addTargets({
    {"BM_WizardBuild300", "BM_WizardBuild300_RawFloor", 2},
});
