// The multimeter wizard's build of a procedure of about 200 records (every function over its
// whole span and a D.C. voltage linearity sweep; a new number, the database, header and tests
// in one transaction, the registry row), side by side with its floor: creating the procedure
// database and inserting the same header and rows raw in one transaction with the SQLite C
// API. Target: within 2x of the floor, and under 0.2 s.
#include "bench/support/BenchTargets.h"
#include "procedure-editor/wizards/core/MeterWizard.h"

#include "support/BenchDialogs.h"
#include "support/EmptyLab.h"
#include "support/RawProcedureFloor.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

using stenrow::wizards::MeterRowId;

// Counts 1999, every row from its first range to its last, and 139 linearity points.
void fillPage(stenrow::wizards::MeterWizard& page) {
    page.entries = {false, QStringLiteral("Maker"), QStringLiteral("DMM1"), QStringLiteral("1.00"), true};
    page.Activate();
    page.ChooseCounts(QStringLiteral("1999"));
    page.choices.checks[0] = true;
    for (const auto& row : stenrow::wizards::meterRows()) {
        auto& r = page.choices.row(row.id);
        if (row.source)
            continue;
        r.low = 1;
        r.high = static_cast<int>(r.ranges.size()) - 1;
        r.read = QStringLiteral("0.5");
        r.rng = QStringLiteral("0.1");
        r.cnt = QStringLiteral("2");
        r.freq = QStringLiteral("1000");
    }
    page.SelectLinearity(MeterRowId::DCV);
    page.choices.linRange = QStringLiteral("200V");
    page.choices.linStep = QStringLiteral("2.84V");
}

struct Lab {
    QTemporaryDir dir;
    common::schema::LabTree tree = bench::makeEmptyLab(dir.filePath(QStringLiteral("Lab")));
};

Lab& lab() {
    static Lab instance;
    return instance;
}

void BM_MeterWizardBuild(benchmark::State& state) {
    Lab& l = lab();
    bench::BenchDialogs dialogs(common::MsgAnswer::No);
    stenrow::StenrowContext ctx;
    ctx.Paths = common::settings::LabPaths{l.tree.programs, l.tree.certificates, l.tree.procedures};
    ctx.dialogs = &dialogs;
    stenrow::wizards::MeterWizard page;
    fillPage(page);
    stenrow::wizards::WizardView view;
    size_t records = 0;
    for (auto _ : state) {
        const auto out = stenrow::wizards::RunWizardBuild(ctx, page, view);
        state.PauseTiming();
        if (out.end != stenrow::wizards::BuildEnd::ClosePage)
            state.SkipWithError(qPrintable(out.build.reason + out.validation.join(QString())));
        ctx.Databases->closeAll();
        common::schema::UnregisterProcedure(l.tree.procedures, QString::number(out.build.number));
        QFile::remove(l.tree.procedures + QStringLiteral("/proc%1.MDB").arg(out.build.number));
        state.ResumeTiming();
    }
    stenrow::wizards::WizardRecords written(stenrow::wizards::GeneralTestFields::Short, true);
    page.writeSections(written, {});
    records = written.records().size();
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_MeterWizardBuild)->Unit(benchmark::kMillisecond);

// The same header and rows, bound by position with the C API in one transaction.
void BM_MeterWizardBuild_RawFloor(benchmark::State& state) {
    Lab& l = lab();
    stenrow::wizards::MeterWizard page;
    fillPage(page);
    stenrow::wizards::WizardRecords records(stenrow::wizards::GeneralTestFields::Short, true);
    records.SetUpProgress(page.countTests());
    page.writeSections(records, {});
    for (auto _ : state)
        bench::insertProcedureRaw(
            state, l.tree.procedures, 9000,
            "INSERT INTO INSTRUMENT_INFORMATION (INSTRUMENT_DESCRIPTION, MANUFACTURER, MODEL_NUMBER, "
            "VERSION_NUMBER, RESULT_OPT) VALUES ('Multimeter', 'Maker', 'DMM1', '1.00', '3')",
            records.records());
    state.counters["records"] = static_cast<double>(records.records().size());
}
BENCHMARK(BM_MeterWizardBuild_RawFloor)->Unit(benchmark::kMillisecond);

} // namespace

// The targets above, judged by rounds of CPU time (BenchTargets.h).
static const int registeredTargets = bench::addTargets({
    {"BM_MeterWizardBuild", "BM_MeterWizardBuild_RawFloor", 2},
});
