// The procedure header editor and the statements search on a laboratory of 1,000
// procedures: the search of every procedure for one statement line (target: within 2x of
// opening each file and reading its header row with the SQLite C API), and the header
// editor's load of one procedure with 100 statement lines and a register of 50 standards
// (target: within 2x of reading the same rows raw).
#include "bench/support/BenchTargets.h"
#include "common/schema/Creators.h"
#include "common/schema/DemoLab.h"
#include "common/schema/Schema.h"
#include "procedure-editor/library/core/HeaderSession.h"
#include "procedure-editor/library/core/UncertStatements.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// Times two library operations against the same reads done with bare SQLite calls, all on one
// temporary laboratory. The first benchmark that calls lab() builds it, and the others reuse its
// files. findLineUse is paired with rawHeaderScan, and HeaderSession with rawRows; both raw sides
// run through eachRow. Three of the benchmarks check counts that follow from the rows Lab writes,
// so a change to that data has to be matched in the checks.
constexpr int kProcedures = 1000;

// The database handles are locals of the constructor, so they are closed before a benchmark opens
// the files itself; only the folder and its paths stay. dir has to live as long as the paths in
// tree are used, because QTemporaryDir deletes its folder when destroyed.
struct Lab {
    QTemporaryDir dir;
    common::schema::LabTree tree;

    Lab() {
        common::schema::DemoLabOptions options;
        options.withUnits = false;
        options.withProcedures = false;
        options.withStock = false;
        const auto made = common::schema::makeDemoLab(dir.filePath(QStringLiteral("Lab")), options);
        if (!made.outcome.ok)
            std::fprintf(stderr, "lab: %s\n", qPrintable(made.outcome.message));
        tree = made.tree;
        auto registry = common::schema::openDatabase(tree.procedures, common::schema::kRegistryFile);
        // Covers the registry alone: the rows of the whole loop reach disk in one commit instead
        // of a thousand. The procedure files opened inside the loop are separate databases and are
        // not part of it.
        auto t = registry.transaction();
        for (int n = 1; n <= kProcedures; ++n) {
            common::schema::insertRow(
                registry, QStringLiteral("INSTINFO"),
                {{QStringLiteral("PROCEDURE"), QString::number(n)},
                 {QStringLiteral("MANUFACTURER"), QStringLiteral("Maker %1").arg(n % 37)},
                 {QStringLiteral("MODEL"), QStringLiteral("M%1").arg(n)},
                 {QStringLiteral("DESCRIPTION"), QStringLiteral("Instrument %1").arg(n)},
                 {QStringLiteral("VERSION"), QStringLiteral("1.00")}});
            common::schema::CreateProcedureDB(tree.procedures, n);
            auto proc = common::schema::openProcedureDatabase(tree.procedures, n);
            const QString state = n % 2 ? QStringLiteral("0012") + QString(36, QLatin1Char('-'))
                                        : QString(40, QLatin1Char('-'));
            common::schema::insertRow(proc, QStringLiteral("INSTRUMENT_INFORMATION"),
                                      {{QStringLiteral("MANUFACTURER"), QStringLiteral("Maker")},
                                       {QStringLiteral("MODEL_NUMBER"), QStringLiteral("M%1").arg(n)},
                                       {QStringLiteral("INSTRUMENT_DESCRIPTION"), QStringLiteral("Meter")},
                                       {QStringLiteral("Uncert_State"), state},
                                       {QStringLiteral("IEEE_TRACE"),
                                        QStringLiteral("001002003010") + QString(18, QLatin1Char('0'))}});
            for (int k = 1; k <= 20; ++k)
                common::schema::insertRow(proc, QStringLiteral("TEST_INFORMATION"),
                                          {{QStringLiteral("TEST_NUMBER"), k}});
        }
        t.commit();
        // 100 statement lines, a register of 50 standards.
        auto statements = common::schema::openDatabase(tree.programs, common::schema::kStandardUncertsFile);
        // Adds 70 rows, 30 to 99; the first 30 of the hundred have to come from makeDemoLab. The
        // check in BM_HeaderEditorLoad depends on the sum.
        for (int line = 30; line < 100; ++line)
            common::schema::insertRow(statements, QStringLiteral("PREDEFINED_UNCERTAINTIES"),
                                      {{QStringLiteral("LINE_NO"), QString::number(line)}});
        statements.exec(
            QStringLiteral("UPDATE PREDEFINED_UNCERTAINTIES SET LINE_DESCRIPTION = 'Line ' || LINE_NO"));
        auto setup = common::schema::openDatabase(tree.programs, common::schema::kSetupDatabaseFile);
        // Gives 41 standards, 12 to 52. The demo laboratory has to supply at least nine more for
        // the editor's check of 50 to pass.
        for (int s = 12; s <= 52; ++s)
            common::schema::insertRow(
                setup, QStringLiteral("TRACEABILITY"),
                {{QStringLiteral("INST_NO"), QString::number(s)},
                 {QStringLiteral("INST_DESCRIPTION"), QStringLiteral("Standard %1").arg(s)},
                 {QStringLiteral("Location"), QStringLiteral("L")}});
    }
};

// Google Benchmark may call a benchmark function several times while it settles the iteration
// count. The static keeps the costly build to one, and since callers fetch the lab before their
// loop, it stays out of the timing.
Lab& lab() {
    static Lab instance;
    return instance;
}

// The rows of `sql` in one file with the C API (open, prepare, step, close); `onRow` sees
// each row's statement.
template <class OnRow> int eachRow(const QString& file, const char* sql, OnRow&& onRow) {
    // Starts as null so that the close at the end is valid whatever the open did: sqlite3_close
    // accepts null, and a failed open can still leave a handle to release. A file that can't be
    // opened or a query that can't be prepared yields 0 rows.
    sqlite3* db = nullptr;
    int rows = 0;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                onRow(st);
                ++rows;
            }
        // Has to come before the close, which refuses a connection that still has statements.
        // After a failed prepare the pointer is null, and finalizing null does nothing.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// Every procedure's header row, its Uncert_State searched for the line's code.
int rawHeaderScan(const QString& procedures, int wantedLine) {
    int found = 0;
    // Pads the line number to four digits, so 12 becomes "0012", the form Lab writes into
    // Uncert_State.
    const QByteArray code = QStringLiteral("%1").arg(wantedLine, 4, 10, QLatin1Char('0')).toUtf8();
    for (int n = 1; n <= kProcedures; ++n)
        eachRow(procedures + QStringLiteral("/proc%1.MDB").arg(n),
                "SELECT * FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1", [&](sqlite3_stmt* st) {
                    // The query selects every column, so the field is found by name and its
                    // position in the table doesn't matter.
                    for (int c = 0; c < sqlite3_column_count(st); ++c)
                        if (qstrcmp(sqlite3_column_name(st, c), "Uncert_State") == 0) {
                            // The pointer belongs to SQLite and holds only until the next step, so
                            // the text is searched inside the callback. It is null for an SQL
                            // NULL, hence the test before the search.
                            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                            if (text && QByteArray(text).contains(code))
                                ++found;
                        }
                });
    return found;
}

void BM_FindUncertLineUse(benchmark::State& state) {
    Lab& l = lab();
    for (auto _ : state) {
        common::repositories::Connections connections; // each search opens every file afresh
        const auto use = stenrow::findLineUse(connections, l.tree.procedures, 12);
        if (use.procedures.size() != kProcedures / 2)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(use);
    }
}
// The function's name becomes the benchmark's name, and registeredTargets refers to it as a
// string; rename both together.
BENCHMARK(BM_FindUncertLineUse)->Unit(benchmark::kMillisecond);

void BM_FindUncertLineUse_RawFloor(benchmark::State& state) {
    Lab& l = lab();
    for (auto _ : state) {
        const int found = rawHeaderScan(l.tree.procedures, 12);
        if (found != kProcedures / 2)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindUncertLineUse_RawFloor)->Unit(benchmark::kMillisecond);

void BM_HeaderEditorLoad(benchmark::State& state) {
    Lab& l = lab();
    stenrow::StenrowContext ctx;
    ctx.Paths = common::settings::LabPaths{l.tree.programs, l.tree.certificates, l.tree.procedures};
    for (auto _ : state) {
        // A new Connections for each pass keeps files opened by the last pass from being reused,
        // so opening them is part of the measured load.
        ctx.Databases = std::make_shared<common::repositories::Connections>();
        // Mode and procedure are set again each pass, so that every open starts from the same
        // values.
        ctx.CurrentMode = stenrow::Mode::Edit;
        ctx.CurrentProc = QStringLiteral("proc500");
        QString refusal;
        auto session = stenrow::HeaderSession::open(ctx, std::nullopt, &refusal);
        // Leaving the loop is necessary here, as the next statement dereferences session.
        if (!session) {
            state.SkipWithError("not opened");
            break;
        }
        const auto lists = session->loadLists();
        // Expects one entry more than the 100 statement lines in the table. The standards have
        // only a lower bound, because the demo laboratory contributes some of its own.
        if (lists.statements.size() != 101 || lists.standards.size() < 50)
            state.SkipWithError("wrong lists");
        benchmark::DoNotOptimize(lists);
    }
}
BENCHMARK(BM_HeaderEditorLoad)->Unit(benchmark::kMillisecond);

// The same rows with the C API: the header row, the registry row of the procedure, every
// statement line, every register row, each field read.
int rawRows(const QString& file, const char* sql) {
    // Asking for each column as text makes SQLite decode the field, and DoNotOptimize keeps the
    // compiler from dropping the call. Without both, the floor would only step over rows.
    return eachRow(file, sql, [](sqlite3_stmt* st) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    });
}

void BM_HeaderEditorLoad_RawFloor(benchmark::State& state) {
    Lab& l = lab();
    for (auto _ : state) {
        // Has to name the same procedure as CurrentProc in BM_HeaderEditorLoad, or the two sides
        // would read different files.
        int rows = rawRows(l.tree.procedures + QStringLiteral("/proc500.MDB"),
                           "SELECT * FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1");
        rows += rawRows(l.tree.procedures + QStringLiteral("/Qref.MDB"),
                        "SELECT * FROM INSTINFO WHERE TRIM(PROCEDURE) = '500'");
        rows += rawRows(l.tree.programs + QStringLiteral("/StandardUncerts.MDB"),
                        "SELECT * FROM PREDEFINED_UNCERTAINTIES ORDER BY rowid");
        // INST_NO is written as text, where "12" would sort before "9"; the cast gives numeric
        // order, and rowid settles equal numbers.
        rows += rawRows(l.tree.programs + QStringLiteral("/ZynInit.MDB"),
                        "SELECT * FROM TRACEABILITY ORDER BY CAST(INST_NO AS INTEGER), rowid");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_HeaderEditorLoad_RawFloor)->Unit(benchmark::kMillisecond);

} // namespace

// The targets above, judged by rounds of CPU time (BenchTargets.h).
static const int registeredTargets = bench::addTargets({
    {"BM_FindUncertLineUse", "BM_FindUncertLineUse_RawFloor", 2},
    {"BM_HeaderEditorLoad", "BM_HeaderEditorLoad_RawFloor", 2},
});
