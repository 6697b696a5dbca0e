// The unit lookups of the start screen on a results database of 100,000 units, 100,000
// calibrations and 1,000,000 result rows. Each lookup opens the database, runs its
// queries on the indexed fields and closes it again, as the lookups do in the program.
// Target: well under 10 ms per lookup.
#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchResults.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/results/instruments/ResDbase.h"
#include "common/db/Database.h"
#include "common/db/Statement.h"
#include "common/repositories/Connections.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using bench::kUnits;

QString id(int n) {
    return bench::unitId(n);
}

// The results database in a temporary folder, or with BENCH_KEEP_LAB set in that folder,
// built there on the first run and used as it is on later ones (so that a profile of the
// lookups is not taken up by the building).
struct Lab {
    QTemporaryDir temporary;
    QString folder;
    bool ok = false;
    Lab() {
        folder = qEnvironmentVariable("BENCH_KEEP_LAB");
        if (folder.isEmpty())
            folder = temporary.path();
        else if (QFileInfo::exists(QDir(folder).filePath(common::schema::kResultsDatabaseFile))) {
            ok = true;
            return;
        }
        QDir().mkpath(folder);
        if (!common::schema::CreateResultsDatabase(folder))
            return;
        ok = bench::buildLab([this] { bench::fillResultsDatabase(folder); });
    }
};

Lab& lab() {
    static Lab instance;
    return instance;
}

void lookup(benchmark::State& state, int mode) {
    if (!lab().ok) {
        state.SkipWithError("the results database could not be built");
        return;
    }
    runval::RunContext program;
    program.Paths.ResultsPath = lab().folder;
    program.Paths.DataPath = lab().folder;
    runval::RunSetup setup;
    bench::BenchDialogs dialogs;
    runval::ResDbase res(runval::SetUpRun{program, setup}, dialogs);
    int n = 0;
    for (auto _ : state) {
        n = n % kUnits + 7919;
        const int unit = n % kUnits + 1;
        runval::LookupOutcome outcome{};
        switch (mode) {
        case 0:
            outcome = res.CheckInstrumentInProgress(id(unit));
            break;
        case runval::FindBySerial:
            outcome = res.FindInstrument(QStringLiteral("SN%1").arg(unit), mode);
            break;
        case runval::FindByCertificate:
            outcome = res.FindInstrument(QStringLiteral("C%1").arg(unit), mode);
            break;
        default:
            outcome = res.FindInstrument(QStringLiteral("J%1").arg(unit), mode);
            break;
        }
        if (outcome != runval::LookupOutcome::Found)
            state.SkipWithError("a unit was not found");
        benchmark::DoNotOptimize(setup.Unit.CurInstId);
    }
}

void BM_LookupBySystemId(benchmark::State& s) {
    lookup(s, 0);
}
void BM_LookupBySerial(benchmark::State& s) {
    lookup(s, runval::FindBySerial);
}
void BM_LookupByCertificate(benchmark::State& s) {
    lookup(s, runval::FindByCertificate);
}
void BM_LookupByJob(benchmark::State& s) {
    lookup(s, runval::FindByJob);
}
// The floor of the lookup by system ID: the raw statement that reads the unit's row, run on
// the same open connection, reading its first column or, with `wholeRow`, every column as
// text, as the lookup reads the row into the unit's record. Target: the lookup within 1.5x.
void rawStatement(benchmark::State& state, bool wholeRow) {
    if (!lab().ok) {
        state.SkipWithError("the results database could not be built");
        return;
    }
    runval::RunContext run;
    common::db::Database& db = run.Databases->open(lab().folder, common::schema::kResultsDatabaseFile);
    int n = 0;
    for (auto _ : state) {
        n = n % kUnits + 7919;
        auto st = db.prepare(QStringLiteral("SELECT * FROM Instruments WHERE Inst_ID = :id"));
        st.bind(QStringLiteral("id"), id(n % kUnits + 1));
        if (!st.next())
            state.SkipWithError("a unit was not found");
        const int columns = wholeRow ? st.columnCount() : 1;
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(st.text(c));
    }
}
void BM_LookupBySystemIdRawStatement(benchmark::State& state) {
    rawStatement(state, false);
}
BENCHMARK(BM_LookupBySystemIdRawStatement)->Unit(benchmark::kMillisecond);
void BM_LookupBySystemIdRawStatementWholeRow(benchmark::State& state) {
    rawStatement(state, true);
}
BENCHMARK(BM_LookupBySystemIdRawStatementWholeRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupBySystemId)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupBySerial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupByCertificate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupByJob)->Unit(benchmark::kMillisecond);

} // namespace
