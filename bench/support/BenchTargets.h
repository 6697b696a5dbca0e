#pragma once
// The speed targets a benchmark program backs, each a benchmark held against its floor within a
// margin, and their verdicts after the runs (BenchMain): the ratio of CPU times, those of the
// main thread, as Google Benchmark measures them. A window's or a query's wall time on a shared
// machine moves with whatever else runs; its CPU time moves much less, yet a loaded machine
// still shifts a single pair by a factor of two now and then. So a verdict rests on rounds, each
// running the timed benchmark and its floor one after the other (the pair of a round shares
// the machine's state), and goes on until the 95 % confidence interval of the rounds' median
// ratio lies on one side of the margin: judged after 9, 17, 25, 33 and 41 rounds; "holds",
// "FAILS", or "undecided" when 41 rounds leave the margin inside the interval. The runs of the
// first pass count as the first rounds (with --benchmark_repetitions=N, N rounds). A benchmark
// whose target is a wait on a peer (a serial line, a bus: UseRealTime) is no CPU target and
// is not registered here.
//
//   const int targets = bench::addTargets({{"BM_SearchWindow/1000", "BM_SearchWindowFloor/1000", 1.5}});
//
// A benchmark whose work runs partly in programs it starts and waits for counts their CPU time
// too (ChildrenCpu, in both arms of its targets).
//
// BENCH_ROUNDS=<n> sets the most rounds (at least 9); BENCH_ROUNDS=0 judges the first pass alone.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Target {
    std::string timed; // a benchmark's name with its arguments, as Google Benchmark prints it
    std::string floor;
    double margin; // the timed run within margin times the floor
};

inline std::vector<Target>& targets() {
    static std::vector<Target> all;
    return all;
}

inline int addTargets(std::initializer_list<Target> added) {
    targets().insert(targets().end(), added);
    return static_cast<int>(targets().size());
}

// The counter that carries the CPU time of a benchmark's child programs, per iteration.
inline constexpr const char* kChildrenCpu = "children_cpu_s";

// Counts, from its making to its end, the user and system time of the programs the benchmark
// started and waited for (the system adds a child's times to its parent's when the parent
// reaps it), and reports them per iteration under kChildrenCpu: the main thread's CPU time
// alone would count only the starting and waiting of a program that does the work. Children
// started while the timing is paused count as well: start none there.
class ChildrenCpu {
public:
    explicit ChildrenCpu(benchmark::State& state) : state_(state), before_(seconds()) {}
    ChildrenCpu(const ChildrenCpu&) = delete;
    ChildrenCpu& operator=(const ChildrenCpu&) = delete;
    ~ChildrenCpu() {
        state_.counters[kChildrenCpu] =
            benchmark::Counter(seconds() - before_, benchmark::Counter::kAvgIterations);
    }

private:
    static double seconds() {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        const auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        return s(usage.ru_utime) + s(usage.ru_stime);
    }
    benchmark::State& state_;
    double before_;
};

// The rounds after which a verdict is judged; the last is the most a target is given.
inline constexpr int kJudgedAfter[] = {9, 17, 25, 33, 41};

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The 95 % confidence interval of the median of `values` that needs nothing of their
// distribution: the k-th smallest and k-th largest value, k the largest count of values below
// the median that a fair coin gives with a chance of at most 2.5 %. Needs 6 values or more to
// be narrower than the values' range.
inline std::pair<double, double> medianInterval(std::vector<double> values) {
    if (values.empty())
        return {0, 0};
    std::sort(values.begin(), values.end());
    const int n = static_cast<int>(values.size());
    // P(X < k) for X ~ Binomial(n, 1/2), summed up to the largest k that keeps it at 2.5 %.
    double term = std::ldexp(1.0, -n); // P(X = 0)
    double below = 0;
    int k = 0;
    while (below + term <= 0.025) {
        below += term;
        term = term * (n - k) / (k + 1);
        ++k;
    }
    k = std::max(k, 1);
    return {values[static_cast<size_t>(k - 1)], values[static_cast<size_t>(n - k)]};
}

// "holds" when the interval lies at or under the margin, "FAILS" above it, else "undecided".
inline const char* verdict(const std::pair<double, double>& interval, double margin) {
    return interval.second <= margin ? "holds" : interval.first > margin ? "FAILS" : "undecided";
}

// The console's report of the first pass, and the rounds of each target.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    // Later rounds are not printed run by run.
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // The next rounds are numbered after every round so far.
    void nextPass();
    // The ratios of the target's pairs, one per round, in the order of the rounds.
    std::vector<double> ratios(const Target& target) const;
    std::vector<double> cpuSeconds(const std::string& name) const;

private:
    struct Timing {
        std::string name;
        long long round;
        double cpuSeconds;
    };
    std::vector<Timing> timings_;
    long long firstRound_ = 0;
    long long nextRound_ = 0;
    bool quiet_ = false;
    bool contextShown_ = false;
};

} // namespace bench
