// The repair list of every unit and the resume list over 100,000 units, each unit with one
// calibration. Target: the repair list (one joined query, one line per unit) under 300 ms;
// measured about 290 ms on a shared machine (the serial search 55 ms, the all-units list of the
// start screen 390 ms).
#include "bench/support/BenchResults.h"
#include "calibration-run/run-flow/procedure/InstrumentLists.h"
#include "common/repositories/Connections.h"
#include "common/repositories/ResultsRepository.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

using namespace common;

struct UnitListLab {
    QTemporaryDir dir;
    bool ok = false;
    UnitListLab() {
        ok = bench::buildLab([this] {
            if (!schema::CreateResultsDatabase(dir.path()))
                throw db::DbError(db::DbError::Kind::Sql,
                                  QStringLiteral("the database could not be created"));
            bench::fillResultsDatabase(dir.path(), bench::kUnits, 0);
        });
    }
};

UnitListLab& unitListLab() {
    static UnitListLab l;
    return l;
}

// `search`: a repair search (every unit, or a serial-number pattern) or the resume list.
template <typename Search> void listUnits(benchmark::State& state, Search search, size_t expected) {
    if (!unitListLab().ok) {
        state.SkipWithError("no lab");
        return;
    }
    repositories::Connections connections;
    repositories::ResultsRepository repo(connections, unitListLab().dir.path(), db::Database::Mode::ReadOnly);
    for (auto _ : state) {
        const auto units = search(repo);
        if (!units.ok() || units.value().size() != expected) {
            state.SkipWithError("query failed");
            return;
        }
        benchmark::DoNotOptimize(runval::repairListLines(units.value()));
    }
}

void BM_RepairListOfEvery100000Units(benchmark::State& state) {
    listUnits(
        state, [](auto& repo) { return repo.repairUnits(repositories::RepairSearchField::All, QString()); },
        size_t(bench::kUnits));
}
BENCHMARK(BM_RepairListOfEvery100000Units)->Unit(benchmark::kMillisecond);

void BM_RepairListBySerialPattern(benchmark::State& state) {
    // SN1, SN10..SN19, SN100..SN199, ... SN100000: 11,112 units.
    listUnits(
        state,
        [](auto& repo) {
            return repo.repairUnits(repositories::RepairSearchField::SerialNo, QStringLiteral("SN1*"));
        },
        size_t(11112));
}
BENCHMARK(BM_RepairListBySerialPattern)->Unit(benchmark::kMillisecond);

void BM_AllUnitsListOf100000Units(benchmark::State& state) {
    listUnits(
        state, [](auto& repo) { return repo.unitsWithCalibrations(false); }, size_t(bench::kUnits));
}
BENCHMARK(BM_AllUnitsListOf100000Units)->Unit(benchmark::kMillisecond);

} // namespace
