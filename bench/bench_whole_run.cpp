// A whole run of N tests (10, 100, 1,000) as the engineer takes it on the windows: each test
// screen answered with a typed reading, the result stored and judged, the recovery file
// written and synced, the next screen built, shown and painted. The waits run on a virtual
// clock; the set-up screens before the first test are not timed.
//
// The time shown is the wall time per test. Counters, in milliseconds per test:
//   cpu          processor time per test over the whole run;
//   first_cpu    processor time of tests 1-10; last_cpu of the last ten;
//   first_wall   wall time of tests 1-10;    last_wall of the last ten.
// Target: a flat cost per test, the last tests of a 1,000-test run within 1.2x of a
// 10-test run's.
#include "bench/support/RunLab.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <map>
#include <memory>

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bench::RunLab& labOf(int tests) {
    static std::map<int, std::unique_ptr<bench::RunLab>> labs;
    auto& lab = labs[tests];
    if (!lab)
        lab = std::make_unique<bench::RunLab>(tests);
    return *lab;
}

void BM_WholeRun(benchmark::State& state) {
    const int tests = static_cast<int>(state.range(0));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    bench::RunLab& lab = labOf(tests);
    if (!lab.ok) {
        state.SkipWithError("the laboratory could not be built");
        return;
    }
    constexpr int kEdge = 10; // the tests at either end that are compared
    double cpu = 0, firstCpu = 0, lastCpu = 0, firstWall = 0, lastWall = 0;
    for (auto _ : state) {
        bench::RunOperator op(lab.tree);
        if (!op.ready()) {
            state.SkipWithError(op.failure);
            return;
        }
        double runWall = 0;
        int answered = 0;
        while (op.screen() && answered < tests) {
            const double c0 = threadCpuSeconds();
            const double w0 = wallSeconds();
            if (!op.answer())
                break;
            const double c = threadCpuSeconds() - c0;
            const double w = wallSeconds() - w0;
            ++answered;
            cpu += c;
            runWall += w;
            if (answered <= kEdge) {
                firstCpu += c;
                firstWall += w;
            }
            if (answered > tests - kEdge) {
                lastCpu += c;
                lastWall += w;
            }
        }
        if (answered != tests || !op.end.reached || op.dialogs.boxes) {
            state.SkipWithError("the run did not store every result and reach its end");
            return;
        }
        state.SetIterationTime(runWall / tests);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["cpu"] = 1e3 * cpu / (runs * tests);
    state.counters["first_cpu"] = 1e3 * firstCpu / (runs * kEdge);
    state.counters["last_cpu"] = 1e3 * lastCpu / (runs * kEdge);
    state.counters["first_wall"] = 1e3 * firstWall / (runs * kEdge);
    state.counters["last_wall"] = 1e3 * lastWall / (runs * kEdge);
}
BENCHMARK(BM_WholeRun)->Arg(10)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRun)->Arg(30)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRun)->Arg(100)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeRun)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
