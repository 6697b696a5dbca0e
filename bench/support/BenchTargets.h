#pragma once
// The speed targets a benchmark program backs, each a benchmark held against its floor within a
// margin, and their summary after the runs (BenchMain): the ratio of CPU times, those of the
// main thread, as Google Benchmark measures them. A window's or a query's wall time on a shared
// machine moves with whatever else runs; its CPU time does not. Each repetition's timed run is
// paired with the floor's run of the same repetition (run them shuffled:
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true); the summary gives the
// ratio of the medians and the spread of the pairs, and says whether the target holds, fails, or
// needs more repetitions (the spread crosses the margin). A benchmark whose target is a wait
// on a peer (a serial line, a bus: UseRealTime) is no CPU target and is not registered here.
//
//   const int targets = bench::addTargets({{"BM_SearchWindow/1000", "BM_SearchWindowFloor/1000", 1.5}});
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace bench {

struct Target {
    std::string timed; // a benchmark's name with its arguments, as Google Benchmark prints it
    std::string floor;
    double margin;     // the timed run within margin times the floor
};

inline std::vector<Target>& targets() {
    static std::vector<Target> all;
    return all;
}

inline int addTargets(std::initializer_list<Target> added) {
    targets().insert(targets().end(), added);
    return static_cast<int>(targets().size());
}

// The console's report, then the targets' summary.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Timing {
        std::string name;
        long long repetition;
        double cpuSeconds;
    };
    std::vector<Timing> timings_;
};

} // namespace bench
