// The procedure choice of a run on the demo laboratory: a registry search over 10,000
// procedures (target well under 100 ms), and opening a procedure of 2,000 tests with its
// instrument information and the check of its standards (target well under 200 ms).
#include "bench/support/BenchDialogs.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"
#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
#include "calibration-run/uncertainty/standards/StandardsCheck.h"
#include "common/schema/Creators.h"
#include "common/schema/DemoLab.h"
#include "common/schema/Schema.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// Times the choice of a procedure for a run: searching a large registry, then opening one
// procedure and checking its standards. One static Lab holds the files along with the run's
// context and setup, and run() hands these to the benchmarks. The two searches only query the
// registry. The opening benchmark names the procedure in the shared setup, opens it, loads its
// instrument information and then runs the check, in that order. Dialogs and the presenter answer
// by themselves, so no pass waits for a user.
class YesPresenter : public runval::TraceUncPresenter {
public:
    std::optional<bool> confirm(const runval::TraceUncView&) override { return true; }
};

struct Lab {
    QTemporaryDir dir;
    common::schema::LabTree tree;
    runval::RunContext ctx;
    runval::RunSetup setup;

    // The result refers to the lab's own setup instead of holding a copy:
    // BM_OpenProcedureAndCheckStandards writes ProcName through a const SetUpRun. The lab
    // therefore has to outlive it, and the name stays set for later users.
    runval::SetUpRun run() { return {ctx, setup}; }

    Lab() {
        common::schema::DemoLabOptions options;
        options.withUnits = false;
        options.withProcedures = false;
        const auto made = common::schema::makeDemoLab(dir.filePath(QStringLiteral("Lab")), options);
        if (!made.outcome.ok)
            std::fprintf(stderr, "lab: %s\n", qPrintable(made.outcome.message));
        tree = made.tree;
        ctx.Paths.DataPath = tree.programs;
        ctx.Paths.ResultsPath = tree.certificates;
        ctx.Paths.ProcPath = tree.procedures;
        setup.CertificateType = QStringLiteral("A");

        auto registry = common::schema::openDatabase(tree.procedures, common::schema::kRegistryFile);
        // One commit for the 10,000 rows; without the transaction SQLite would commit each insert
        // by itself.
        auto t = registry.transaction();
        // The remainder keeps each number within four digits and still unique, as only n = 10000
        // wraps round. Versions ending in /N go to multiples of 3, which makes 3,333 rows.
        for (int n = 1; n <= 10000; ++n)
            common::schema::insertRow(
                registry, QStringLiteral("INSTINFO"),
                {{QStringLiteral("PROCEDURE"), QString::number(n % 10000)}, // "1".."9999", "0"
                 {QStringLiteral("MANUFACTURER"), QStringLiteral("Maker %1").arg(n % 97)},
                 {QStringLiteral("MODEL"), QStringLiteral("M%1").arg(n)},
                 {QStringLiteral("DESCRIPTION"), QStringLiteral("Instrument %1").arg(n)},
                 {QStringLiteral("VERSION"), n % 3 ? QStringLiteral("1.0") : QStringLiteral("1.0/N")}});
        t.commit();

        common::schema::CreateProcedureDB(tree.procedures, 1);
        auto proc = common::schema::openProcedureDatabase(tree.procedures, 1);
        // Groups the header and the 2,000 test rows into one commit. It belongs to the procedure
        // file, apart from the registry's transaction, which is already committed.
        auto pt = proc.transaction();
        common::schema::insertRow(proc, QStringLiteral("INSTRUMENT_INFORMATION"),
                                  {{QStringLiteral("MANUFACTURER"), QStringLiteral("Maker")},
                                   {QStringLiteral("MODEL_NUMBER"), QStringLiteral("M1")},
                                   {QStringLiteral("IEEE_TRACE"), QStringLiteral("001002003")},
                                   {QStringLiteral("Uncert_State"),
                                    QStringLiteral("0000000100020004") + QString(24, QLatin1Char('-'))}});
        // Type and tolerance cycle together through 2, 3, 1: test 1 gets 2, test 2 gets 3 and test
        // 3 gets 1.
        for (int n = 1; n <= 2000; ++n)
            common::schema::insertRow(proc, QStringLiteral("TEST_INFORMATION"),
                                      {{QStringLiteral("TEST_NUMBER"), n},
                                       {QStringLiteral("TEST_TYPE"), QString::number(1 + n % 3)},
                                       {QStringLiteral("TEST_TITLE"), QStringLiteral("Test %1").arg(n)},
                                       {QStringLiteral("TOLERANCE(-VALUE)"), QString::number(1 + n % 3)}});
        pt.commit();
    }
};

// Built on the first call and kept until the program ends, so repeated calls of the benchmark
// functions share one laboratory and its build stays outside their loops.
Lab& lab() {
    static Lab instance;
    return instance;
}

void BM_SearchRegistryByManufacturer(benchmark::State& state) {
    bench::BenchDialogs dialogs(common::MsgAnswer::Ok, true);
    runval::ProcedureSearch search(lab().run(), dialogs);
    for (auto _ : state) {
        // Taken as a prefix without regard to case, the pattern fits makers 1 and 10 to 19. Of the
        // rows Lab inserts, maker 1 has 104 and the ten others 103 each, 1,134 together. Changing
        // the 97 in Lab changes how much this search returns.
        const auto lines = search.search(runval::ProcSearchManufacturer, QStringLiteral("maker 1*"));
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_SearchRegistryByManufacturer)->Unit(benchmark::kMillisecond);

void BM_ListAllProcedures(benchmark::State& state) {
    bench::BenchDialogs dialogs(common::MsgAnswer::Ok, true);
    // Created once before the loop, so its construction isn't timed; each pass measures the search
    // and the making of its lines.
    runval::ProcedureSearch search(lab().run(), dialogs);
    for (auto _ : state) {
        const auto lines = search.search(runval::ProcSearchAll, QString());
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ListAllProcedures)->Unit(benchmark::kMillisecond);

void BM_OpenProcedureAndCheckStandards(benchmark::State& state) {
    bench::BenchDialogs dialogs(common::MsgAnswer::Ok, true);
    YesPresenter presenter;
    const runval::SetUpRun ctx = lab().run();
    for (auto _ : state) {
        // Has to precede OpenProcedure, which is given no name of its own. PROC1 is the one
        // procedure file Lab creates.
        ctx.Setup.ProcName = QStringLiteral("PROC1");
        // Loader and check are built anew in each pass, so neither carries over what it held from
        // the last one, and their construction counts in the time.
        runval::ProcedureLoader loader(ctx, dialogs);
        loader.OpenProcedure();
        loader.LoadProcedureInstrumentInfo();
        // The fixed date keeps the check's outcome from changing with the day the benchmark is
        // run.
        runval::ProcedureStandardsCheck check(ctx, dialogs, presenter, QDate(2026, 6, 1));
        benchmark::DoNotOptimize(check.CheckProcedureStandards());
    }
}
BENCHMARK(BM_OpenProcedureAndCheckStandards)->Unit(benchmark::kMillisecond);

} // namespace
