// The repositories of common/ against raw SQLite C calls on the same files, on a results
// database of 100,000 units, 100,000 calibrations and 1,000,000 result rows, a registry
// of 10,000 procedures and a procedure of 2,000 tests (all built once in a temporary
// folder).
//
// "Raw" is the sqlite3 C API on an open connection to the same file (the connection the
// database layer opened, so that Val() exists for the registry's order): the statement
// prepared once, its columns read as the engine gives them, nothing copied. Targets:
//   unit lookup          within 2x the raw query
//   registry list        within 1.5x the raw read of the same rows
//   procedure load       within 1.5x the raw read of the same rows
#include "bench/support/BenchResults.h"
#include "bench/support/RawRows.h"
#include "common/db/Database.h"
#include "common/db/Statement.h"
#include "common/repositories/Connections.h"
#include "common/repositories/ProcedureRepository.h"
#include "common/repositories/Records.h"
#include "common/repositories/RegistryRepository.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

using namespace common;

using bench::kResultsPerUnit;
using bench::kUnits;
using bench::unitId;
// Also the modulus for the registry's PROCEDURE values: row n is stored as n % 10000, so the
// numbers run 1 to 9999 and the last row gets "0".
constexpr int kProcedures = 10000;
// Rows written by build() and the count the timed loads are checked against, so a partial read
// cannot pass as a fast one.
constexpr int kTests = 2000;

// Owns the folder that holds the databases. QTemporaryDir deletes it when the Lab is destroyed,
// which for the shared instance in lab() is at program exit.
struct Lab {
    QTemporaryDir dir;
    bool ok = false;

    Lab() {
        // dir is a member and so already exists when this body runs build(). The flag returned by
        // buildLab is what each benchmark here tests before it opens a file.
        ok = bench::buildLab([this] { build(); });
    }

    // Creates the empty databases first, then fills them. The results rows come from bench
    // support; the registry and procedure rows are written here, each set in its own block so that
    // its connection is gone before the next step.
    void build() {
        const QString folder = dir.path();
        // The first creation that fails ends the chain and throws, so no rows are inserted into a
        // database that was not made.
        if (!schema::CreateResultsDatabase(folder) || !schema::CreateProcRegistry(folder) ||
            !schema::CreateProcedureDB(folder, 1).outcome)
            throw db::DbError(db::DbError::Kind::Sql, QStringLiteral("the databases could not be created"));
        bench::fillResultsDatabase(folder);
        {
            auto db = schema::openDatabase(folder, schema::kRegistryFile);
            // One transaction spans the 10,000 inserts; without it SQLite would commit, and wait
            // for the disk, once per row.
            auto t = db.transaction();
            // VERSION is "1.0/N" when n is a multiple of 3 and "1.0" otherwise: 3,333 rows carry
            // the suffix that kRegistryListSql drops and 6,667 remain in the list.
            for (int n = 1; n <= kProcedures; ++n)
                schema::insertRow(
                    db, QStringLiteral("INSTINFO"),
                    {{QStringLiteral("PROCEDURE"), QString::number(n % kProcedures)},
                     {QStringLiteral("MANUFACTURER"), QStringLiteral("Maker %1").arg(n % 97)},
                     {QStringLiteral("MODEL"), QStringLiteral("M%1").arg(n)},
                     {QStringLiteral("DESCRIPTION"), QStringLiteral("Instrument %1").arg(n)},
                     {QStringLiteral("VERSION"), n % 3 ? QStringLiteral("1.0") : QStringLiteral("1.0/N")}});
            t.commit();
        }
        {
            auto db = schema::openProcedureDatabase(folder, 1);
            auto t = db.transaction();
            // The single header row, which the raw load reads with LIMIT 1 and the Query version
            // with first().
            schema::insertRow(db, QStringLiteral("INSTRUMENT_INFORMATION"),
                              {{QStringLiteral("MANUFACTURER"), QStringLiteral("Maker")},
                               {QStringLiteral("MODEL_NUMBER"), QStringLiteral("M1")},
                               {QStringLiteral("IEEE_TRACE"), QStringLiteral("001002003")}});
            // Values cycle with n: test 1 has type "2", test 2 type "3", test 3 type "1", and test
            // 100 has the value "0V". TEST_NUMBER is bound as an integer, the other generated
            // values as text.
            for (int n = 1; n <= kTests; ++n)
                schema::insertRow(db, QStringLiteral("TEST_INFORMATION"),
                                  {{QStringLiteral("TEST_NUMBER"), n},
                                   {QStringLiteral("TEST_TYPE"), QString::number(1 + n % 3)},
                                   {QStringLiteral("TEST_TITLE"), QStringLiteral("Test %1").arg(n)},
                                   {QStringLiteral("TEST_VALUE"), QStringLiteral("%1V").arg(n % 100)},
                                   {QStringLiteral("TOLERANCE(-VALUE)"), QString::number(1 + n % 3)}});
            t.commit();
        }
    }
};

// The function-local static is built on the first call and then shared, so repeated runs of a
// benchmark do not rebuild the files. Benchmarks call it before their loop, which keeps the build
// out of the timings.
Lab& lab() {
    static Lab instance;
    return instance;
}

// Steps through the units in a scattered, repeatable order, so that successive lookups do not hit
// neighbouring rows. From n = 0 it returns 7920, then 15839; with 100,000 units the thirteenth
// step wraps and returns 2948. Since 7919 shares no factor with 100,000, each unit comes up once
// before a repeat. The caller keeps n; the result lies in 1 to kUnits.
int nextUnit(int& n) {
    n = (n + 7919) % kUnits;
    return n + 1;
}

// ---- raw: the sqlite3 C API on an open connection to the same file ----

struct Raw {
    // Owns the connection. handle is borrowed from it, so it is not closed here and is of no use
    // once db is gone.
    db::Database db;
    sqlite3* handle = nullptr;
    explicit Raw(const QString& path) : db(db::Database::open(path, db::Database::Mode::ReadOnly)) {
        handle = bench::rawHandle(db);
    }
    // Gives the caller a statement to finalize while this Raw still exists. On failure SQLite's
    // message goes to stderr and the result is null; stepping a null statement does not return
    // SQLITE_ROW, so the unit lookups then report an error.
    sqlite3_stmt* prepare(const char* sql) const {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(handle));
        return stmt;
    }
};

// Reads every column of the current row as the engine gives it; returns the bytes seen.
size_t readColumns(sqlite3_stmt* stmt) {
    size_t bytes = 0;
    const int count = sqlite3_column_count(stmt);
    for (int c = 0; c < count; ++c) {
        // The type is asked before the text is fetched, because sqlite3_column_text may convert
        // the value and the type is undefined after a conversion. A NULL adds no bytes.
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
            continue;
        benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
        // Must follow sqlite3_column_text, so that the length is that of the UTF-8 text just
        // produced, numbers included. The registry list's row for n = 1 gives 1 + 7 + 2 + 12 + 3 =
        // 25 bytes.
        bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, c));
    }
    return bytes;
}

// ---- unit lookup ----

void BM_UnitLookup_Raw(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    Raw raw(lab().dir.filePath(schema::kResultsDatabaseFile));
    // Prepared once outside the loop, so parsing and planning are not part of the measured lookup.
    sqlite3_stmt* stmt = raw.prepare("SELECT * FROM Instruments WHERE Inst_ID = ?");
    int n = 0;
    for (auto _ : state) {
        // The key is made inside the loop because the repository benchmark also makes its key
        // there; both sides carry that cost.
        const QByteArray id = unitId(nextUnit(n)).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the statement does not
        // depend on the life of id. The length is in bytes, without a terminator.
        sqlite3_bind_text(stmt, 1, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_ROW)
            state.SkipWithError("a unit was not found");
        benchmark::DoNotOptimize(readColumns(stmt));
        // A statement that has been stepped must be reset before it is bound again, otherwise the
        // next bind fails with SQLITE_MISUSE and the old key stays.
        sqlite3_reset(stmt);
    }
    // Comes before raw goes out of scope, since a connection should not be closed with statements
    // still open on it.
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_UnitLookup_Raw)->Unit(benchmark::kMicrosecond);

void BM_UnitLookup_Repository(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    // Declared outside the loop and before the repository that uses it, so it outlives the
    // repository and an opened database can serve later iterations.
    repositories::Connections connections;
    repositories::ResultsRepository results(connections, lab().dir.path());
    int n = 0;
    for (auto _ : state) {
        const auto unit = results.instrument(unitId(nextUnit(n)));
        if (!unit)
            state.SkipWithError("a unit was not found");
        benchmark::DoNotOptimize(unit);
    }
    // Guards the meaning of the figure: a second open would mix connection cost into the lookup,
    // which BM_UnitLookup_OpenQueryClose measures separately.
    if (connections.opened() != 1)
        state.SkipWithError("the results database was opened more than once");
}
BENCHMARK(BM_UnitLookup_Repository)->Unit(benchmark::kMicrosecond);

void BM_UnitLookupBySerial_Raw(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    Raw raw(lab().dir.filePath(schema::kResultsDatabaseFile));
    sqlite3_stmt* stmt = raw.prepare("SELECT * FROM Instruments WHERE Serial_no = ? ORDER BY Inst_ID");
    int n = 0;
    for (auto _ : state) {
        const QByteArray serial = QStringLiteral("SN%1").arg(nextUnit(n)).toUtf8();
        sqlite3_bind_text(stmt, 1, serial.constData(), static_cast<int>(serial.size()), SQLITE_TRANSIENT);
        int rows = 0;
        // Steps until no row is left instead of stopping at the first, because a serial number may
        // match several units. The lab is expected to hold exactly one for each, so zero or two
        // both count as an error.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(readColumns(stmt));
            ++rows;
        }
        if (rows != 1)
            state.SkipWithError("a unit was not found");
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_UnitLookupBySerial_Raw)->Unit(benchmark::kMicrosecond);

void BM_UnitLookupBySerial_Repository(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    repositories::Connections connections;
    repositories::ResultsRepository results(connections, lab().dir.path());
    int n = 0;
    for (auto _ : state) {
        const auto units = results.instrumentsBySerial(QStringLiteral("SN%1").arg(nextUnit(n)));
        // The result is tested before it is dereferenced; then exactly one match is required, as
        // in the raw version.
        if (!units || units->size() != 1)
            state.SkipWithError("a unit was not found");
        benchmark::DoNotOptimize(units);
    }
}
BENCHMARK(BM_UnitLookupBySerial_Repository)->Unit(benchmark::kMicrosecond);

// ---- registry list ----

constexpr const char* kRegistryListSql =
    "SELECT PROCEDURE, MANUFACTURER, MODEL, DESCRIPTION, VERSION FROM INSTINFO WHERE (VERSION IS NULL OR "
    "UPPER(SUBSTR(TRIM(VERSION), -2)) NOT IN ('/N', '/C', '/E', '/T')) ORDER BY Val(PROCEDURE), rowid";

void BM_RegistryList_Raw(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    Raw raw(lab().dir.filePath(schema::kRegistryFile));
    // The filter compares the last two characters of the trimmed, upper-cased VERSION: "1.0/N"
    // gives "/N" and is dropped, "1.0" gives ".0" and stays. A NULL version is kept by its own
    // test, as NOT IN would yield NULL for it.
    sqlite3_stmt* stmt = raw.prepare(kRegistryListSql);
    for (auto _ : state) {
        size_t rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(readColumns(stmt));
            ++rows;
        }
        // Rewinds the finished statement so that the next iteration runs the whole query again,
        // sort included.
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_RegistryList_Raw)->Unit(benchmark::kMillisecond);

void BM_RegistryList_Repository(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    repositories::Connections connections;
    repositories::RegistryRepository registry(connections, lab().dir.path());
    for (auto _ : state) {
        const auto rows = registry.search({repositories::RegistryField::All, QString(), QStringLiteral("A")});
        // A lower bound, not an exact count: 6,667 lab rows have a VERSION without the /N suffix,
        // so a list under 6,000 is surely cut short.
        if (!rows || rows->size() < 6000)
            state.SkipWithError("the list is incomplete");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_RegistryList_Repository)->Unit(benchmark::kMillisecond);

// ---- procedure load ----

void BM_ProcedureLoad_Raw(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    Raw raw(lab().dir.filePath(QStringLiteral("proc1.MDB")));
    // The rowid settles the order of tests that share a number, so the row order is fully
    // determined.
    sqlite3_stmt* tests = raw.prepare("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER ASC, rowid ASC");
    sqlite3_stmt* header = raw.prepare("SELECT * FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1");
    for (auto _ : state) {
        // One iteration reads the 2,000 tests and the header row together, to match what a single
        // load() is timed for.
        size_t rows = 0;
        while (sqlite3_step(tests) == SQLITE_ROW) {
            benchmark::DoNotOptimize(readColumns(tests));
            ++rows;
        }
        sqlite3_reset(tests);
        if (sqlite3_step(header) == SQLITE_ROW)
            benchmark::DoNotOptimize(readColumns(header));
        // Needed although one row was read: the step stopped on that row, and without a reset the
        // next iteration's step would find the end instead of the header.
        sqlite3_reset(header);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(tests);
    sqlite3_finalize(header);
}
BENCHMARK(BM_ProcedureLoad_Raw)->Unit(benchmark::kMillisecond);

void BM_ProcedureLoad_Repository(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    repositories::Connections connections;
    repositories::ProcedureRepository procedures(connections, lab().dir.path());
    for (auto _ : state) {
        const auto model = procedures.load(QStringLiteral("PROC1"));
        // The null test comes first because the second half dereferences model.
        if (!model || model->TEST_INFORMATION.size() != static_cast<size_t>(kTests))
            state.SkipWithError("the procedure did not load");
        benchmark::DoNotOptimize(model);
    }
}
BENCHMARK(BM_ProcedureLoad_Repository)->Unit(benchmark::kMillisecond);

// The procedure's tests read into records as the load reads them (each row's texts made in one
// block, RecordLayout::read) and, for comparison, one text made per field as they were read
// before: the same statement and rows, the records kept until the pass ends.
void readTests(benchmark::State& state, bool oneBlockARow) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    auto db = schema::openProcedureDatabase(lab().dir.path(), 1, db::Database::Mode::ReadOnly);
    using Layout = repositories::RecordLayout<repositories::TestInformation>;
    for (auto _ : state) {
        // Prepared within the loop for both ways of reading, so their difference comes from how
        // the records are filled.
        auto st =
            db.prepare(QStringLiteral("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER ASC, rowid ASC"));
        std::vector<repositories::TestInformation> tests;
        // Room for the expected rows is taken up front, so emplace_back does not move records
        // already read while the pass is timed.
        tests.reserve(kTests);
        while (st.next()) {
            repositories::TestInformation& record = tests.emplace_back();
            if (oneBlockARow) {
                Layout::read(st, record);
                continue;
            }
            // columns, names() and members run in parallel: entry i of each concerns the same
            // field. A negative column means the statement has no such column, and the member then
            // keeps its initial value.
            const std::vector<int>& columns = st.columns(Layout::names());
            const auto members = Layout::members();
            for (size_t i = 0; i < members.size(); ++i)
                if (columns[i] >= 0)
                    record.*members[i] = st.optionalText(columns[i]);
        }
        if (tests.size() != static_cast<size_t>(kTests))
            state.SkipWithError("the tests were not all read");
        benchmark::DoNotOptimize(tests);
    }
}
void BM_TestRecordsRead_OneBlockARow(benchmark::State& state) {
    // Differs from the benchmark below only in this flag; the statement, rows and final count
    // check are shared.
    readTests(state, true);
}
BENCHMARK(BM_TestRecordsRead_OneBlockARow)->Unit(benchmark::kMillisecond);
void BM_TestRecordsRead_OneTextAField(benchmark::State& state) {
    readTests(state, false);
}
BENCHMARK(BM_TestRecordsRead_OneTextAField)->Unit(benchmark::kMillisecond);

// The same reads through the layer's Query (Qt's driver, values cached, names searched per
// field): the path the programs took before the repositories.
void BM_ProcedureLoad_QueryRows(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    auto db = schema::openProcedureDatabase(lab().dir.path(), 1, db::Database::Mode::ReadOnly);
    for (auto _ : state) {
        // Runs a new query each time and collects its rows, so both the execution and the building
        // of the row objects are timed.
        auto tests = db.query(QStringLiteral("SELECT * FROM TEST_INFORMATION ORDER BY TEST_NUMBER")).all();
        auto header = db.query(QStringLiteral("SELECT * FROM INSTRUMENT_INFORMATION")).first();
        benchmark::DoNotOptimize(tests);
        benchmark::DoNotOptimize(header);
    }
}
BENCHMARK(BM_ProcedureLoad_QueryRows)->Unit(benchmark::kMillisecond);

void BM_RegistryList_QueryRows(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    auto db = schema::openDatabase(lab().dir.path(), schema::kRegistryFile, db::Database::Mode::ReadOnly);
    for (auto _ : state) {
        // Uses the same SQL text as BM_RegistryList_Raw, which makes the two figures comparable.
        auto rows = db.query(QString::fromLatin1(kRegistryListSql)).all();
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_RegistryList_QueryRows)->Unit(benchmark::kMillisecond);

// A unit lookup as the programs did it before: open the database, query, close.
void BM_UnitLookup_OpenQueryClose(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    int n = 0;
    for (auto _ : state) {
        // Opened inside the loop on purpose: db is destroyed at the end of each iteration, so
        // opening and closing are both in the measured time.
        auto db = schema::openDatabase(lab().dir.path(), schema::kResultsDatabaseFile);
        auto row = db.query(QStringLiteral("SELECT * FROM Instruments WHERE Inst_ID = :id"))
                       .bind(QStringLiteral("id"), unitId(nextUnit(n)))
                       .first();
        if (!row)
            state.SkipWithError("a unit was not found");
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_UnitLookup_OpenQueryClose)->Unit(benchmark::kMicrosecond);

} // namespace
