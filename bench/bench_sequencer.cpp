// The sequencer's speed: preparing a procedure of 2,000 tests (reading its records from the
// procedure database, sizing and filling the results table, reading the marginal-pass
// limit) and loading one test as the current test.
#include "bench/support/BenchDialogs.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/sequencer/TestSequencer.h"
#include "common/db/Database.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Creators.h"
#include "common/services/Clock.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// Written by Lab and compared with the sequencer's TestCount after preparation.
constexpr int kTests = 2000;

// A procedures folder with proc1.MDB of 2,000 mixed tests and a programs folder with the
// setup database.
struct Lab {
    // Holds the setup database and proc1.MDB side by side, so one path serves both as DataPath and
    // as the repository's folder.
    QTemporaryDir dir;
    // Becomes true only at the constructor's last statement; an early return leaves it false and
    // the benchmark is skipped.
    bool ok = false;
    Lab() {
        if (!common::schema::CreateSetupFile(dir.path()).ok)
            return;
        if (!common::schema::CreateProcedureDB(dir.path(), 1).outcome.ok)
            return;
        auto db = common::schema::openProcedureDatabase(dir.path(), 1);
        auto tx = db.transaction();
        common::schema::insertRow(
            db, "INSTRUMENT_INFORMATION",
            {{"MANUFACTURER", "Maker"}, {"VERSION_NUMBER", "1.0"}, {"IEEE_TRACE", "001002"}});
        static const char* types[] = {"2", "3", "4", "5", "6", "7", "8", "B"};
        // The type is types[i % 8]: test 1 is "3", test 4 is "6" and test 8 is "2", giving 250
        // tests of each type. Tests of type "6" also get a different PRINT_RESULTS.
        for (int i = 1; i <= kTests; ++i) {
            const QString type = QString::fromLatin1(types[i % 8]);
            common::schema::insertRow(db, "TEST_INFORMATION",
                                      {{"TEST_NUMBER", i},
                                       {"TEST_TYPE", type},
                                       {"TEST_FUNCTION", "1"},
                                       {"TEST_TITLE", QStringLiteral("Test %1").arg(i)},
                                       {"TEST_VALUE", "10V"},
                                       {"TOLERANCE(+VALUE)", "0.01V"},
                                       {"NUMBER_OF_DECIMAL_PLACES", "3"},
                                       {"PRINT_RESULTS", type == "6" ? "4" : "1"},
                                       {"BEFORE_TEST_PROMPT", "Check the connections"},
                                       {"Pre_Com", "OUT 10V"}});
        }
        // The benchmarks read through another connection, which sees these rows only once they are
        // committed.
        tx.commit();
        ok = true;
    }
};

void BM_PrepareProcedure(benchmark::State& state) {
    // Built on each call of the benchmark function, but ahead of the loop and therefore untimed.
    Lab lab;
    if (!lab.ok) {
        state.SkipWithError("could not build the procedure");
        return;
    }
    // The sequencer receives pointers to these two, so they are declared first and outlive it.
    bench::BenchDialogs dialogs;
    common::VirtualClock clock;
    for (auto _ : state) {
        // A fresh context, setup and run for each pass, so nothing prepared earlier can shorten
        // the next one. Creating and destroying them is part of the time.
        runval::RunContext program;
        runval::RunSetup setup;
        runval::TestRun run{program, program.Roles, setup};
        program.Paths.DataPath = lab.dir.path();
        runval::TestSequencer seq(run, {&dialogs, &clock});
        const auto model =
            common::repositories::ProcedureRepository(*program.Databases, lab.dir.path()).load("proc1");
        // The records must be handed over before PrepareProcedure(), which works from them.
        seq.setRecords(runval::ProcedureRecords::fromModel(model.value()));
        seq.PrepareProcedure();
        benchmark::DoNotOptimize(run.RunResults.rowCount());
        if (run.TestCount != kTests)
            state.SkipWithError("wrong test count");
    }
}
BENCHMARK(BM_PrepareProcedure)->Unit(benchmark::kMillisecond);

void BM_LoadCurrentTest(benchmark::State& state) {
    Lab lab;
    if (!lab.ok) {
        state.SkipWithError("could not build the procedure");
        return;
    }
    bench::BenchDialogs dialogs;
    common::VirtualClock clock;
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    program.Paths.DataPath = lab.dir.path();
    runval::TestSequencer seq(run, {&dialogs, &clock});
    {
        const auto model =
            common::repositories::ProcedureRepository(*program.Databases, lab.dir.path()).load("proc1");
        seq.setRecords(runval::ProcedureRecords::fromModel(model.value()));
    }
    seq.PrepareProcedure();
    // The section is chosen and the run placed at its start before a test is sought.
    setup.CalSection = 1;
    seq.PositionRunStart();
    int n = 1;
    for (auto _ : state) {
        // A meter test in the middle of the procedure, sought by position.
        run.TestNumber = 8 * (1 + n++ % 249); // types[i % 8] == "2"
        // Seeking goes first: it takes the new TestNumber, and the load then fills CurrentTest.
        seq.SeekCurrentTest();
        seq.LoadCurrentTest();
        benchmark::DoNotOptimize(run.CurrentTest.NominalText);
    }
    // Checked once after the loop, on the last test loaded, so the string comparison is not timed.
    if (run.CurrentTest.TestKind != QLatin1String("Dorvanex"))
        state.SkipWithError("not a meter test");
}
BENCHMARK(BM_LoadCurrentTest)->Unit(benchmark::kMicrosecond);

} // namespace
