// The unit lookups of the start screen on a results database of 100,000 units, 100,000
// calibrations and 1,000,000 result rows. Each lookup opens the database, runs its
// queries on the indexed fields and closes it again, as the lookups do in the program.
// Target: well under 10 ms per lookup, and each within 1.5x of the same statements run raw.
#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchResults.h"
#include "bench/support/BenchTargets.h"
#include "bench/support/RawRows.h"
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
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <sqlite3.h>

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
// The floors: each lookup's statements with plain SQLite calls, prepared once on the database
// layer's open connection (its collation compares the keys), the key bound as text and every column of the
// rows read as a text (as the lookup reads the unit's row into its record). By certificate or job the Inst_ID
// found is then looked up as by system ID. Target: each lookup within 1.5x of its floor.
struct RawLookup {
    const char* find = nullptr; // the statement that finds the Inst_ID, or none
    const char* unit;           // the unit's row(s) by the key or the Inst_ID found
    const char* keyFormat;      // the key of unit n
};

QString textOf(sqlite3_stmt* statement, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// Binds `key` to the statement's first parameter and reads every row whole; returns the rows.
int readRows(sqlite3_stmt* statement, const QByteArray& key) {
    sqlite3_bind_text(statement, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c)
            if (sqlite3_column_type(statement, c) != SQLITE_NULL)
                benchmark::DoNotOptimize(textOf(statement, c));
    }
    sqlite3_reset(statement);
    return rows;
}

void rawLookup(benchmark::State& state, const RawLookup& lookup) {
    if (!lab().ok) {
        state.SkipWithError("the results database could not be built");
        return;
    }
    // The layer's own connection: the same collation of the keys and the same page cache.
    common::db::Database connection =
        common::db::Database::open(QDir(lab().folder).filePath(common::schema::kResultsDatabaseFile));
    sqlite3* db = bench::rawHandle(connection);
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* unit = nullptr;
    const bool prepared =
        (!lookup.find || sqlite3_prepare_v2(db, lookup.find, -1, &find, nullptr) == SQLITE_OK) &&
        sqlite3_prepare_v2(db, lookup.unit, -1, &unit, nullptr) == SQLITE_OK;
    if (!prepared)
        state.SkipWithError(sqlite3_errmsg(db));
    int n = 0;
    for (auto _ : state) {
        if (!prepared)
            break;
        n = n % kUnits + 7919;
        const QByteArray key = QString::asprintf(lookup.keyFormat, n % kUnits + 1).toUtf8();
        QByteArray id = key;
        if (find) {
            sqlite3_bind_text(find, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (sqlite3_step(find) == SQLITE_ROW)
                id = textOf(find, 0).toUtf8();
            sqlite3_reset(find);
        }
        if (readRows(unit, id) != 1)
            state.SkipWithError("a unit was not found");
    }
    sqlite3_finalize(find);
    sqlite3_finalize(unit);
}

constexpr const char* kUnitById = "SELECT * FROM Instruments WHERE Inst_ID = ?1";

void BM_LookupBySystemIdRawFloor(benchmark::State& state) {
    rawLookup(state, {nullptr, kUnitById, "U%07d"});
}
void BM_LookupBySerialRawFloor(benchmark::State& state) {
    rawLookup(state, {nullptr, "SELECT * FROM Instruments WHERE Serial_no = ?1 ORDER BY Inst_ID", "SN%d"});
}
void BM_LookupByCertificateRawFloor(benchmark::State& state) {
    rawLookup(state, {"SELECT Inst_ID FROM Calibrations WHERE Cert_No = ?1 ORDER BY Inst_ID, Cal_Ref",
                      kUnitById, "C%d"});
}
void BM_LookupByJobRawFloor(benchmark::State& state) {
    rawLookup(state, {"SELECT Inst_ID FROM Calibrations WHERE Job_No = ?1 ORDER BY Inst_ID, Cal_Ref",
                      kUnitById, "J%d"});
}
BENCHMARK(BM_LookupBySystemIdRawFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupBySerialRawFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupByCertificateRawFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupByJobRawFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupBySystemId)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupBySerial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupByCertificate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupByJob)->Unit(benchmark::kMillisecond);

} // namespace

// The targets above, judged by rounds of CPU time (BenchTargets.h).
static const int registeredTargets = bench::addTargets({
    {"BM_LookupBySystemId", "BM_LookupBySystemIdRawFloor", 1.5},
    {"BM_LookupBySerial", "BM_LookupBySerialRawFloor", 1.5},
    {"BM_LookupByCertificate", "BM_LookupByCertificateRawFloor", 1.5},
    {"BM_LookupByJob", "BM_LookupByJobRawFloor", 1.5},
});
