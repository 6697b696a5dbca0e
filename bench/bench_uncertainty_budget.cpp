// The silent uncertainty budget of one test on the demo laboratory: with its files cached
// for the run (target under 1 ms) and on first use (target under 20 ms). The budget
// window made, filled, laid out and drawn once (target under 100 ms).
#include "calibration-run/uncertainty/budget/Budget.h"
#include "calibration-run/uncertainty/forms/UncCalcForm.h"
#include "common/schema/DemoLab.h"
#include "support/BenchDialogs.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

using runval::uncertainty::UncertaintyCalculator;

// Members are destroyed in reverse order, so `databases` goes before `dir` removes the temporary
// folder holding the laboratory; keep `dir` declared first.
struct DemoBudget {
    QTemporaryDir dir;
    common::schema::LabTree tree;
    common::repositories::Connections databases;
    bench::BenchDialogs dialogs;
    runval::uncertainty::BudgetFolders folders;
    common::repositories::TestInformation test;

    DemoBudget() {
        tree = common::schema::makeDemoLab(dir.path()).tree;
        folders = {tree.programs, tree.certificates, tree.root + QStringLiteral("/Uncertainties"),
                   tree.root + QStringLiteral("/Uncertainty Templates")};
        test.TEST_TYPE = QStringLiteral("2");
        test.TEST_FUNCTION = QStringLiteral("1");
        test.TEST_VALUE = QStringLiteral("10V");
        test.NUMBER_OF_DECIMAL_PLACES = QStringLiteral("3");
        test.TraceUncertLine = QStringLiteral("DC Voltage 20V");
    }
};

// Built on the first call and then shared by the benchmarks below, so the laboratory is made once,
// before any timed loop. Connections opened by one benchmark stay open for the next unless it
// calls closeAll().
DemoBudget& lab() {
    static DemoBudget l;
    return l;
}

void BM_BudgetCached(benchmark::State& state) {
    DemoBudget& l = lab();
    UncertaintyCalculator calc(l.databases, l.folders, l.dialogs);
    // This untimed call reads the files first, so the loop measures only calculations that find
    // them cached in `calc`.
    calc.CalcTestUncertainty(l.test, 10.0, QString());
    for (auto _ : state)
        benchmark::DoNotOptimize(calc.CalcTestUncertainty(l.test, 10.0, QStringLiteral("2.0mV")));
}
BENCHMARK(BM_BudgetCached)->Unit(benchmark::kMicrosecond);

void BM_BudgetFirstUse(benchmark::State& state) {
    DemoBudget& l = lab();
    for (auto _ : state) {
        // Both steps are needed for a first use: the shared connections outlive an iteration, and
        // a calculator kept from the last one would still hold its files. Their cost is part of
        // the measured time.
        l.databases.closeAll();
        UncertaintyCalculator calc(l.databases, l.folders, l.dialogs);
        benchmark::DoNotOptimize(calc.CalcTestUncertainty(l.test, 10.0, QString()));
    }
}
BENCHMARK(BM_BudgetFirstUse)->Unit(benchmark::kMillisecond);

// `firstUse`: the calculation reads its files again for every window.
void windowFilled(benchmark::State& state, bool firstUse) {
    DemoBudget& l = lab();
    common::SystemProcessService processes; // no document is opened
    runval::UncCalcContext context;
    context.dialogs = &l.dialogs;
    context.processes = &processes;
    UncertaintyCalculator calc(l.databases, l.folders, l.dialogs);
    // Warms `calc` for the cached case; with `firstUse` the loop discards this result before each
    // window.
    calc.CalcTestUncertainty(l.test, 10.0, QString());
    for (auto _ : state) {
        if (firstUse) {
            l.databases.closeAll();
            // `calc` lives across iterations here, so it is emptied explicitly, where
            // BM_BudgetFirstUse makes a new one.
            calc.clear();
        }
        runval::UncCalcForm form(context, {});
        form.fill(calc.CalcTestUncertainty(l.test, 10.0, QString()));
        form.adjustSize();
        // grab() renders the form into a pixmap without showing it, so drawing is timed with no
        // event loop running.
        benchmark::DoNotOptimize(form.grab());
    }
}
void BM_WindowFilledCached(benchmark::State& state) {
    windowFilled(state, false);
}
BENCHMARK(BM_WindowFilledCached)->Unit(benchmark::kMillisecond);
void BM_WindowFilledFirstUse(benchmark::State& state) {
    windowFilled(state, true);
}
BENCHMARK(BM_WindowFilledFirstUse)->Unit(benchmark::kMillisecond);

} // namespace
