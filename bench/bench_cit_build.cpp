// The continuity and insulation tester wizard's build with every box ticked, on the relay
// workstation, with the 46 decade points as custom insulation points under each of the five
// test voltages (a new number, the database, header and tests in one transaction, the
// registry row), side by side with its floor: creating the procedure database and inserting
// the same header and rows raw in one transaction. Target: within 2x of the floor, and
// under 0.3 s.
#include "bench/support/BenchTargets.h"
#include "common/schema/Creators.h"
#include "procedure-editor/wizards/core/CitWizard.h"

#include "support/BenchDialogs.h"
#include "support/EmptyLab.h"
#include "support/RawProcedureFloor.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct Lab {
    QTemporaryDir dir;
    common::schema::LabTree tree = bench::makeEmptyLab(dir.filePath(QStringLiteral("Lab")));
};

Lab& lab() {
    static Lab instance;
    return instance;
}

// Every box of the page, the workstation and the 46 decade points.
stenrow::wizards::CitWizard fullPage() {
    stenrow::wizards::CitWizard page;
    page.entries = {false, QStringLiteral("Maker"), QStringLiteral("CIT1"), QStringLiteral("1.00"), true};
    page.SetWorkstation(true);
    auto& c = page.choices;
    c.ConResRead = QStringLiteral("1");
    c.ConResZero = QStringLiteral("0.01");
    c.ContCurCombo = QStringLiteral("250mA");
    c.InsResRead = QStringLiteral("5");
    c.InsResZero = QStringLiteral("2");
    page.SetCustom(true);
    page.AddDecadePoints();
    return page;
}

void BM_CitBuildFull(benchmark::State& state) {
    Lab& l = lab();
    bench::BenchDialogs dialogs(common::MsgAnswer::No);
    stenrow::StenrowContext ctx;
    ctx.Paths = common::settings::LabPaths{l.tree.programs, l.tree.certificates, l.tree.procedures};
    ctx.dialogs = &dialogs;
    auto page = fullPage();
    stenrow::wizards::WizardView view;
    for (auto _ : state) {
        const auto out = stenrow::wizards::RunWizardBuild(ctx, page, view);
        state.PauseTiming();
        if (out.end != stenrow::wizards::BuildEnd::ClosePage)
            state.SkipWithError(qPrintable(out.build.reason));
        ctx.Databases->closeAll();
        common::schema::UnregisterProcedure(l.tree.procedures, QString::number(out.build.number));
        QFile::remove(l.tree.procedures + QStringLiteral("/proc%1.MDB").arg(out.build.number));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CitBuildFull)->Unit(benchmark::kMillisecond);

void BM_CitBuildFull_RawFloor(benchmark::State& state) {
    auto page = fullPage();
    stenrow::wizards::WizardRecords records(stenrow::wizards::GeneralTestFields::Full, true);
    records.SetUpProgress(page.countTests());
    page.writeSections(records, {});
    state.counters["records"] = static_cast<double>(records.records().size());
    for (auto _ : state)
        bench::insertProcedureRaw(
            state, lab().tree.procedures, 9000,
            "INSERT INTO INSTRUMENT_INFORMATION (INSTRUMENT_DESCRIPTION, MANUFACTURER, MODEL_NUMBER, "
            "VERSION_NUMBER, RESULT_OPT) VALUES ('Continuity & Insulation Tester', 'Maker', 'CIT1', '1.00', "
            "'3')",
            records.records());
}
BENCHMARK(BM_CitBuildFull_RawFloor)->Unit(benchmark::kMillisecond);

} // namespace

// The targets above, judged by rounds of CPU time (BenchTargets.h).
static const int registeredTargets = bench::addTargets({
    {"BM_CitBuildFull", "BM_CitBuildFull_RawFloor", 2},
});
