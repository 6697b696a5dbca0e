// The editor's procedure search and copy. A registry of 9,999 procedures and a procedure of
// 2,000 tests, built once in a temporary folder. Targets:
//   search and list fill  within 1.5x the raw read of the same rows on an open connection
//                         (the sqlite3 C API, as the registry list of bench_repositories)
//   copy of a procedure   within 2x a consistent copy (backupDatabase) of its file alone
#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchResults.h"
#include "common/db/Backup.h"
#include "common/db/Database.h"
#include "common/repositories/Connections.h"
#include "common/repositories/RegistryRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "common/services/Clock.h"
#include "procedure-editor/library/core/LibraryOperations.h"
#include "procedure-editor/library/core/ProcedureSearch.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

using namespace common;

constexpr int kProcedures = 9999;
constexpr int kTests = 2000;
// The lines a list of its height shows at once: the window makes no others until scrolled.
constexpr size_t kShownLines = 30;

struct Lab {
    QTemporaryDir dir;
    QString registryFolder;
    QString copyFolder;
    bool ok = false;

    Lab() {
        ok = bench::buildLab([this] { build(); });
    }

    void build() {
        registryFolder = dir.filePath(QStringLiteral("Registry"));
        copyFolder = dir.filePath(QStringLiteral("Copy"));
        QDir().mkpath(registryFolder);
        QDir().mkpath(copyFolder);
        if (!schema::CreateProcRegistry(registryFolder) || !schema::CreateProcRegistry(copyFolder) ||
            !schema::CreateProcedureDB(copyFolder, 1).outcome)
            throw db::DbError(db::DbError::Kind::Sql, QStringLiteral("the databases could not be created"));
        {
            auto db = schema::openDatabase(registryFolder, schema::kRegistryFile);
            auto t = db.transaction();
            for (int n = 1; n <= kProcedures; ++n)
                schema::insertRow(
                    db, QStringLiteral("INSTINFO"),
                    {{QStringLiteral("PROCEDURE"), QString::number(kProcedures + 1 - n)},
                     {QStringLiteral("MANUFACTURER"), QStringLiteral("Maker %1").arg(n % 97)},
                     {QStringLiteral("MODEL"), QStringLiteral("M%1").arg(n)},
                     {QStringLiteral("DESCRIPTION"), QStringLiteral("Instrument of kind %1").arg(n)},
                     {QStringLiteral("VERSION"), n % 3 ? QStringLiteral("1.0") : QStringLiteral("1.0/N")},
                     {QStringLiteral("IDNUMBER"), QStringLiteral("01/02/2025")}});
            t.commit();
        }
        {
            auto db = schema::openProcedureDatabase(copyFolder, 1);
            auto t = db.transaction();
            schema::insertRow(
                db, QStringLiteral("INSTRUMENT_INFORMATION"),
                {{QStringLiteral("INSTRUMENT_DESCRIPTION"), QStringLiteral("Digital multimeter")},
                 {QStringLiteral("MANUFACTURER"), QStringLiteral("Maker")},
                 {QStringLiteral("MODEL_NUMBER"), QStringLiteral("M1")}});
            for (int n = 1; n <= kTests; ++n)
                schema::insertRow(db, QStringLiteral("TEST_INFORMATION"),
                                  {{QStringLiteral("TEST_NUMBER"), n},
                                   {QStringLiteral("TEST_TYPE"), QString::number(1 + n % 3)},
                                   {QStringLiteral("TEST_TITLE"), QStringLiteral("Test %1").arg(n)},
                                   {QStringLiteral("TEST_VALUE"), QStringLiteral("%1V").arg(n % 100)}});
            t.commit();
        }
        const auto registered =
            schema::RegisterProcedure(copyFolder, 1, QStringLiteral("M1"), QStringLiteral("Maker"),
                                      QStringLiteral("Digital multimeter"), QStringLiteral("1.0"));
        if (!registered)
            throw db::DbError(db::DbError::Kind::Sql, registered.message);
    }
};

Lab& lab() {
    static Lab instance;
    return instance;
}

// ---- search and list fill ----

// Every row with every field, in numeric order: the editor's search with no criterion.
constexpr const char* kSearchSql =
    "SELECT PROCEDURE, DESCRIPTION, MANUFACTURER, MODEL, VERSION, IDNUMBER, [Stock Code] "
    "FROM INSTINFO ORDER BY Val(PROCEDURE), rowid";

void BM_ProcedureSearch_Raw(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    db::Database db =
        db::Database::open(lab().registryFolder + QStringLiteral("/Qref.MDB"), db::Database::Mode::ReadOnly);
    const QVariant v = db.connection().driver()->handle();
    sqlite3* handle = *static_cast<sqlite3* const*>(v.constData());
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, kSearchSql, -1, &stmt, nullptr) != SQLITE_OK)
        return state.SkipWithError(sqlite3_errmsg(handle));
    for (auto _ : state) {
        size_t rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < 7; ++c)
                if (sqlite3_column_type(stmt, c) != SQLITE_NULL)
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            ++rows;
        }
        sqlite3_reset(stmt);
        if (rows != static_cast<size_t>(kProcedures))
            state.SkipWithError("rows missing");
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_ProcedureSearch_Raw)->Unit(benchmark::kMillisecond);

// The search as the window runs it: the rows read into the compact list and the first
// `lines` lines made (the list makes only those it shows; all of them once scrolled through
// to the end).
void searchAndLines(benchmark::State& state, size_t lines) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    repositories::Connections connections;
    repositories::RegistryRepository registry(connections, lab().registryFolder);
    const stenrow::SearchEntries entries;
    for (auto _ : state) {
        auto rows =
            registry.findListings(stenrow::registryCriteria(entries), stenrow::registryOrder(entries.order));
        if (!rows || rows->size() != static_cast<size_t>(kProcedures))
            return state.SkipWithError("the list is incomplete");
        for (size_t i = 0; i < std::min(lines, rows->size()); ++i)
            benchmark::DoNotOptimize(stenrow::resultLine((*rows)[i]));
    }
}

void BM_ProcedureSearch_ListFill(benchmark::State& state) {
    searchAndLines(state, kShownLines);
}
BENCHMARK(BM_ProcedureSearch_ListFill)->Unit(benchmark::kMillisecond);

void BM_ProcedureSearch_EveryLine(benchmark::State& state) {
    searchAndLines(state, kProcedures);
}
BENCHMARK(BM_ProcedureSearch_EveryLine)->Unit(benchmark::kMillisecond);

// ---- copy ----

void removeCopy(const QString& folder) {
    schema::UnregisterProcedure(folder, QStringLiteral("2"));
    QFile::remove(folder + QStringLiteral("/proc2.MDB"));
    QDir(folder + QStringLiteral("/M1 [PROC2]")).removeRecursively();
}

void BM_ProcedureCopy_Backup(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    const QString source = lab().copyFolder + QStringLiteral("/proc1.MDB");
    const QString target = lab().copyFolder + QStringLiteral("/proc2.MDB");
    for (auto _ : state) {
        if (!db::backupDatabase(source, target))
            return state.SkipWithError("the copy failed");
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProcedureCopy_Backup)->Unit(benchmark::kMillisecond);

void BM_ProcedureCopy_CopyProcedure(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    bench::BenchDialogs dialogs(MsgAnswer::Cancel, true);
    VirtualClock clock;
    stenrow::StenrowContext ctx;
    ctx.Paths.ProcPath = lab().copyFolder;
    ctx.dialogs = &dialogs;
    ctx.clock = &clock;
    stenrow::CreateView view;
    repositories::Connections connections;
    repositories::RegistryRepository registry(connections, lab().copyFolder);
    const auto row = registry.procedureRow(QStringLiteral("1"));
    if (!row)
        return state.SkipWithError("no registry row");
    for (auto _ : state) {
        int copiedTo = 0;
        if (stenrow::CopyProcedure(ctx, view, *row, &copiedTo) != stenrow::OperationEnd::Done ||
            copiedTo != 2)
            return state.SkipWithError("the copy failed");
        state.PauseTiming();
        removeCopy(lab().copyFolder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProcedureCopy_CopyProcedure)->Unit(benchmark::kMillisecond);

} // namespace
