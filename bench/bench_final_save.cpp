// The final save of a run of 1,000 tests: the certificate built from the run, checked for
// values that do not fit, and written in one transaction (unit, calibration, additional
// data and 1,000 result rows). Target: under 200 ms, and within 1.5x of its floor: the same
// rows written with plain SQLite calls in one transaction, each statement prepared once
// (judged by rounds of CPU time: BenchTargets.h), the certificate built inside the timing and
// outside it.
#include "bench/support/BenchTargets.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "calibration-run/end-of-run/save/CertificateFields.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace runval;

namespace {

// A finished run as the end of the run takes it.
struct FinishedRun {
    RunContext program;
    RunSetup setup;
    TestRun tests{program, program.Roles, setup};
    RunEnding ending;
    EndingRun view() { return {program, setup, tests, tests, ending}; }
};

void fillRun(FinishedRun& run, int lines) {
    run.setup.RunKind = 1;
    run.setup.CertificateType = QStringLiteral("B");
    run.setup.Unit.CurInstId = QStringLiteral("BENCH001");
    run.setup.ProcName = QStringLiteral("PROC1");
    run.setup.CustFields[1] = QStringLiteral("Bench Customer");
    run.setup.CustFields[9] = QStringLiteral("20");
    run.tests.TestCount = lines;
    run.tests.RunResults.reset(lines);
    for (int i = 1; i <= lines; ++i) {
        ResultRow& r = run.tests.RunResults.row(i);
        r[ResultRow::Test_Title] = QStringLiteral("DC Voltage %1").arg(i);
        r[ResultRow::Applied_Value_B] = QStringLiteral("%1.0000V").arg(i);
        r[ResultRow::Result_Value_B] = QStringLiteral("%1.0001V").arg(i);
        r[ResultRow::HI_Lim] = QStringLiteral("%1.001").arg(i);
        r[ResultRow::LO_Lim] = QStringLiteral("%1.999").arg(i - 1);
        r[ResultRow::Per_Spec_B] = QStringLiteral("10.0");
        r[ResultRow::Result_B] = QStringLiteral("P");
        r[ResultRow::Uncert_B] = QStringLiteral("0.0002");
        r[ResultRow::Test_Status] = TestStatus::Done;
        r[ResultRow::APV_Swap] = QStringLiteral("0");
        r[ResultRow::Prn_Type] = QStringLiteral("1");
    }
}

// A results database with the unit BENCH001; false when it could not be made.
bool makeResults(const QString& folder) {
    if (!common::schema::CreateResultsDatabase(folder).ok)
        return false;
    auto db = common::schema::openDatabase(folder, common::schema::kResultsDatabaseFile);
    common::schema::insertRow(db, QStringLiteral("Instruments"),
                              {{QStringLiteral("Inst_ID"), QStringLiteral("BENCH001")}});
    return true;
}

// Plain SQLite: one statement of `table` for the fields of `first`, run for each of `rows`.
class RawInsert {
public:
    RawInsert(sqlite3* db, const QString& table, const common::repositories::FieldValues& first) {
        QStringList names, marks;
        for (const auto& v : first) {
            names << QLatin1Char('"') + v.field + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                   .arg(table, names.join(','), marks.join(','))
                                   .toUtf8();
        ok_ = sqlite3_prepare_v2(db, sql.constData(), -1, &statement_, nullptr) == SQLITE_OK;
    }
    ~RawInsert() { sqlite3_finalize(statement_); }
    RawInsert(const RawInsert&) = delete;
    RawInsert& operator=(const RawInsert&) = delete;
    bool run(const common::repositories::FieldValues& row) {
        if (!ok_)
            return false;
        int i = 0;
        for (const auto& v : row) {
            ++i;
            const QVariant& value = v.value;
            if (value.isNull()) {
                sqlite3_bind_null(statement_, i);
            } else if (value.typeId() == QMetaType::Bool) {
                sqlite3_bind_int(statement_, i, value.toBool() ? -1 : 0);
            } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(statement_, i, value.toLongLong());
            } else if (value.typeId() == QMetaType::Double) {
                sqlite3_bind_double(statement_, i, value.toDouble());
            } else {
                const QByteArray text = value.toString().toUtf8();
                sqlite3_bind_text(statement_, i, text.constData(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        const bool done = sqlite3_step(statement_) == SQLITE_DONE;
        sqlite3_reset(statement_);
        return done;
    }

private:
    sqlite3_stmt* statement_ = nullptr;
    bool ok_ = false;
};

// The certificate of the run as the save gets it, numbered `n`, and the rows the save writes
// for it besides the results: the calibration (Cal_Ref n) and its additional data.
struct RawRows {
    common::repositories::CertificateSave save;
    common::repositories::FieldValues calibration;
    common::repositories::FieldValues additional;
};

RawRows rawRows(FinishedRun& run, int lines, int n) {
    fillRun(run, lines);
    run.setup.Unit.CurCertNo = QStringLiteral("B%1").arg(n, 6, 10, QLatin1Char('0'));
    RawRows rows{buildCertificateSave(run.view(), SaveSources()), {}, {}};
    rows.calibration = {{QStringLiteral("Cal_Ref"), n}, {QStringLiteral("Inst_ID"), rows.save.instId}};
    rows.calibration.insert(rows.calibration.end(), rows.save.calibration.begin(),
                            rows.save.calibration.end());
    rows.calibration.insert(rows.calibration.end(), rows.save.addedRowOnly.begin(),
                            rows.save.addedRowOnly.end());
    rows.additional = {{QStringLiteral("Inst_ID"), rows.save.instId}, {QStringLiteral("Cal_Ref"), n}};
    return rows;
}

} // namespace

// The floor: the rows the save above writes for the same run (the unit's count, the
// calibration, the additional data and every result line), written with plain SQLite calls
// in one transaction on an open connection with the settings the database layer gives every
// connection (rollback journal, synchronous writes, foreign keys, page cache), each statement
// prepared once. The certificate is built outside the timing.
static void BM_SaveThousandTestRunRawFloor(benchmark::State& state) {
    QTemporaryDir dir;
    if (!makeResults(dir.path())) {
        state.SkipWithError("no results database");
        return;
    }
    sqlite3* db = nullptr;
    const QByteArray path = (dir.path() + QLatin1Char('/') + common::schema::kResultsDatabaseFile).toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON; "
                     "PRAGMA cache_size = -16384",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("the results database could not be opened");
        sqlite3_close(db);
        return;
    }
    const int lines = static_cast<int>(state.range(0));
    FinishedRun run;
    int n = 0;
    {
        const RawRows first = rawRows(run, lines, 0);
        RawInsert calibrations(db, QStringLiteral("Calibrations"), first.calibration);
        RawInsert additional(db, QStringLiteral("Additional Data"), first.additional);
        RawInsert results(db, QStringLiteral("Results"), first.save.results.front());
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db,
                           "UPDATE Instruments SET no_certs = COALESCE(no_certs, 0) + 1 WHERE Inst_ID = "
                           "'BENCH001'",
                           -1, &count, nullptr);
        for (auto _ : state) {
            state.PauseTiming();
            const RawRows rows = rawRows(run, lines, ++n);
            state.ResumeTiming();
            bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            ok = ok && count && sqlite3_step(count) == SQLITE_DONE;
            sqlite3_reset(count);
            ok = ok && calibrations.run(rows.calibration) && additional.run(rows.additional);
            for (const auto& row : rows.save.results)
                ok = ok && results.run(row);
            ok = sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
            if (!ok) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
        }
        sqlite3_finalize(count);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SaveThousandTestRunRawFloor)->Arg(1000)->Unit(benchmark::kMillisecond);

static void BM_SaveThousandTestRun(benchmark::State& state) {
    QTemporaryDir dir;
    if (!makeResults(dir.path())) {
        state.SkipWithError("no results database");
        return;
    }
    common::repositories::Connections connections;
    common::repositories::ResultsRepository repo(connections, dir.path());
    FinishedRun run;
    const SaveSources sources;
    // range(1) = 1: the certificate is built outside the timing, as the floor's is.
    const bool writeOnly = state.range(1) == 1;
    int n = 0;
    for (auto _ : state) {
        // The run's results exist before the save: filling them is never timed (nor is it
        // in the floor).
        state.PauseTiming();
        fillRun(run, static_cast<int>(state.range(0)));
        run.setup.Unit.CurCertNo = QStringLiteral("B%1").arg(++n, 6, 10, QLatin1Char('0'));
        if (!writeOnly)
            state.ResumeTiming();
        auto save = buildCertificateSave(run.view(), sources);
        if (writeOnly)
            state.ResumeTiming();
        const auto misfits = repo.misfits(save);
        if (!misfits || !misfits->empty()) {
            state.SkipWithError("the certificate does not fit");
            break;
        }
        if (!repo.saveCertificate(save)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveThousandTestRun)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond);

static const int registeredTargets = bench::addTargets({
    {"BM_SaveThousandTestRun/1000/0", "BM_SaveThousandTestRunRawFloor/1000", 1.5},
    {"BM_SaveThousandTestRun/1000/1", "BM_SaveThousandTestRunRawFloor/1000", 1.5},
});
