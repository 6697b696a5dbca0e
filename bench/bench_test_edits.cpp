// The test editor's insert in front of test 1 of a 1,000-test procedure (target: within 2x of
// the same renumbering done raw, one UPDATE of TEST_NUMBER and one INSERT through the SQLite
// C API on the same kind of file in one transaction, and under 200 ms), and the total
// accuracy worked out again on each keystroke (target: under 1 ms, beside SplitValueUnits of
// the same texts alone).
#include "common/repositories/ProcedureRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "procedure-editor/editor/core/TotalAccuracy.h"
#include "procedure-editor/library/core/ValueScanning.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

constexpr int kTests = 1000;

// Two procedures with the same 1,000 tests (every tenth with a formula naming an earlier test).
struct Procedures {
    QTemporaryDir dir;
    Procedures() {
        for (int number : {1, 2}) {
            common::schema::CreateProcedureDB(dir.path(), number);
            auto db = common::schema::openProcedureDatabase(dir.path(), number);
            auto t = db.transaction();
            for (int k = 1; k <= kTests; ++k) {
                std::vector<std::pair<QString, QVariant>> row{
                    {QStringLiteral("TEST_NUMBER"), k},
                    {QStringLiteral("TEST_TYPE"), QStringLiteral("2")},
                    {QStringLiteral("TEST_TITLE"), QStringLiteral("DCV %1").arg(k)},
                    {QStringLiteral("TEST_VALUE"), QStringLiteral("10V")}};
                if (k % 10 == 0)
                    row.emplace_back(QStringLiteral("FORMULATION"), QStringLiteral("N=T%1/E15").arg(k - 5));
                common::schema::insertRow(db, QStringLiteral("TEST_INFORMATION"), row);
            }
            t.commit();
        }
    }
    QString file(int number) const { return dir.filePath(QStringLiteral("proc%1.MDB").arg(number)); }
};

Procedures& procedures() {
    static Procedures instance;
    return instance;
}

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        sqlite3_free(error);
    }
}

// Takes the inserted test away again (not timed), so that each insert meets 1,000 tests.
void undoInsert(sqlite3* db) {
    exec(db, "BEGIN; DELETE FROM TEST_INFORMATION WHERE TEST_NUMBER = 1; "
             "UPDATE TEST_INFORMATION SET TEST_NUMBER = TEST_NUMBER - 1; COMMIT;");
}

void BM_InsertTestAtOneRepository(benchmark::State& state) {
    Procedures& p = procedures();
    common::repositories::Connections connections;
    common::repositories::ProcedureRepository repo(connections, p.dir.path(),
                                                   common::db::Database::Mode::ReadWrite);
    sqlite3* raw = nullptr;
    sqlite3_open(p.file(1).toUtf8().constData(), &raw);
    sqlite3_busy_timeout(raw, 5000);
    for (auto _ : state) {
        const auto inserted = repo.insertTest(QStringLiteral("proc1"), 1, {});
        if (!inserted)
            state.SkipWithError(qPrintable(inserted.error().message));
        state.PauseTiming();
        undoInsert(raw);
        state.ResumeTiming();
    }
    sqlite3_close(raw);
}
BENCHMARK(BM_InsertTestAtOneRepository)->Unit(benchmark::kMillisecond);

void BM_InsertTestAtOneRaw(benchmark::State& state) {
    Procedures& p = procedures();
    sqlite3* raw = nullptr;
    sqlite3_open(p.file(2).toUtf8().constData(), &raw);
    sqlite3_busy_timeout(raw, 5000);
    for (auto _ : state) {
        exec(raw, "BEGIN IMMEDIATE; UPDATE TEST_INFORMATION SET TEST_NUMBER = TEST_NUMBER + 1 "
                  "WHERE TEST_NUMBER >= 1; INSERT INTO TEST_INFORMATION (TEST_NUMBER) VALUES (1); COMMIT;");
        state.PauseTiming();
        undoInsert(raw);
        state.ResumeTiming();
    }
    sqlite3_close(raw);
}
BENCHMARK(BM_InsertTestAtOneRaw)->Unit(benchmark::kMillisecond);

stenrow::AccuracyTerms typedTerms() {
    stenrow::AccuracyTerms t;
    t.testType = QStringLiteral("2");
    t.testValue = QStringLiteral("1.0000V");
    t.pctReading = QStringLiteral("0.0035");
    t.range = QStringLiteral("10V");
    t.pctFullScale = QStringLiteral("0.0005");
    t.zero = QStringLiteral("5uV");
    t.counts = QStringLiteral("3");
    t.valueDecimals = QStringLiteral("4");
    t.autoUnits = true;
    return t;
}

void BM_TotalAccuracyKeystroke(benchmark::State& state) {
    stenrow::AccuracyTerms t = typedTerms();
    int key = 0;
    for (auto _ : state) {
        // A keystroke in the % of reading box.
        t.pctReading = QStringLiteral("0.003") + QChar(u'0' + (key++ % 10));
        benchmark::DoNotOptimize(stenrow::CalcTotalAccuracy(t));
    }
}
BENCHMARK(BM_TotalAccuracyKeystroke)->Unit(benchmark::kMicrosecond);

void BM_SplitValueUnitsAlone(benchmark::State& state) {
    const stenrow::AccuracyTerms t = typedTerms();
    for (auto _ : state) {
        benchmark::DoNotOptimize(stenrow::SplitValueUnits(t.testValue));
        benchmark::DoNotOptimize(stenrow::SplitValueUnits(t.range));
        benchmark::DoNotOptimize(stenrow::SplitValueUnits(t.zero));
    }
}
BENCHMARK(BM_SplitValueUnitsAlone)->Unit(benchmark::kMicrosecond);

} // namespace
