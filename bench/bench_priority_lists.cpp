// The priority list of active jobs over 100,000 units, each with a job received in the last
// two months and a turnaround of up to 30 days. Target: the list built (one query, sorted)
// and shown under 300 ms.
#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchResults.h"
#include "calibration-run/run-flow/forms/PriorityForm.h"
#include "calibration-run/run-flow/start/PriorityLists.h"
#include "common/repositories/Connections.h"
#include "common/repositories/ResultsRepository.h"
#include "common/text/EngValue.h"

#include <benchmark/benchmark.h>
#include <QListView>
#include <QTemporaryDir>

namespace {

using namespace common;

// A fixed day, used both to write the received dates and to build the lists, so the result does
// not depend on when the benchmark runs.
const QDate kToday(2026, 3, 14);

struct PriorityLab {
    QTemporaryDir dir;
    bool ok = false;
    PriorityLab() {
        // Holds for the whole process and comes before any date is written as text, so the
        // machine's own locale does not matter.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        ok = bench::buildLab([this] {
            // Thrown so that nothing below tries to fill a database that was not created.
            if (!schema::CreateResultsDatabase(dir.path()))
                throw db::DbError(db::DbError::Kind::Sql,
                                  QStringLiteral("the database could not be created"));
            bench::fillResultsDatabase(dir.path(), bench::kUnits, 0);
            auto db = schema::openDatabase(dir.path(), schema::kResultsDatabaseFile);
            auto t = db.transaction();
            // Prepared once and bound again for each unit, all in one transaction.
            auto job = db.prepare(QStringLiteral("UPDATE Calibrations SET Rec_Date = :d, Cal_Duration = :n "
                                                 "WHERE Inst_ID = :i AND Cal_Ref = 1"));
            // Unit 75 is received 15 days before kToday, on 27 February, with a duration of 15;
            // unit 45 on 28 January, also with 15. As 60 is a multiple of 30, received date plus
            // duration falls either on kToday or 30 days before it.
            for (int n = 1; n <= bench::kUnits; ++n)
                job.bind(QStringLiteral("d"), text::ShortDate(kToday.addDays(-(n % 60))))
                    .bind(QStringLiteral("n"), n % 30)
                    .bind(QStringLiteral("i"), bench::unitId(n))
                    .exec();
            t.commit();
        });
    }
};

// Built on the first call, which each benchmark makes before its loop, so the filling is not
// timed.
PriorityLab& lab() {
    static PriorityLab l;
    return l;
}

// The form needs a hooks object; this one keeps the base class's behaviour throughout.
class NoHooks final : public runval::PriorityForm::Hooks {};

void BM_PriorityListOf100000Units(benchmark::State& state) {
    if (!lab().ok) {
        state.SkipWithError("no lab");
        return;
    }
    repositories::Connections connections;
    // Read-only, as the lab is shared by all three benchmarks.
    repositories::ResultsRepository repo(connections, lab().dir.path(), db::Database::Mode::ReadOnly);
    bench::BenchDialogs dialogs;
    NoHooks hooks;
    // Made once, so a round times refilling the form and not constructing it.
    runval::PriorityForm form(hooks, dialogs, runval::PriorityTexts(), QString());
    for (auto _ : state) {
        const auto units = repo.priorityUnits(runval::priorityStatuses(runval::PriorityKind::ActiveJobs));
        // Every unit has an active job, so any other count means the timing would cover the wrong
        // work. ok() is tested before value() is used.
        if (!units.ok() || units.value().size() != size_t(bench::kUnits)) {
            state.SkipWithError("query failed");
            return;
        }
        form.showLists(runval::buildPriorityLists(units.value(), kToday));
        benchmark::DoNotOptimize(form.dueList()->model()->rowCount());
    }
}
BENCHMARK(BM_PriorityListOf100000Units)->Unit(benchmark::kMillisecond);

} // namespace

namespace {
// The query's share of the full benchmark above, with no sorting into lists and no form.
void BM_PriorityQueryOnly(benchmark::State& state) {
    repositories::Connections connections;
    repositories::ResultsRepository repo(connections, lab().dir.path(), db::Database::Mode::ReadOnly);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            repo.priorityUnits(runval::priorityStatuses(runval::PriorityKind::ActiveJobs)));
}
BENCHMARK(BM_PriorityQueryOnly)->Unit(benchmark::kMillisecond);
void BM_PriorityBuildOnly(benchmark::State& state) {
    repositories::Connections connections;
    repositories::ResultsRepository repo(connections, lab().dir.path(), db::Database::Mode::ReadOnly);
    // Queried once outside the loop; each round then builds from the same unchanged units, so only
    // the building is timed.
    const auto units = repo.priorityUnits(runval::priorityStatuses(runval::PriorityKind::ActiveJobs));
    for (auto _ : state)
        benchmark::DoNotOptimize(runval::buildPriorityLists(units.value(), kToday));
}
BENCHMARK(BM_PriorityBuildOnly)->Unit(benchmark::kMillisecond);
} // namespace
