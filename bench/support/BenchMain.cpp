// The one main() of every benchmark program: a QApplication on the offscreen platform
// (some benchmarks build windows), then Google Benchmark, and after the console's report the
// summary of the program's speed targets (BenchTargets.h).
#include "BenchTargets.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace bench {

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

void TargetReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
            continue;
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty())
            name += "/" + run.run_name.args;
        timings_.push_back({name, run.repetition_index, run.cpu_accumulated_time / double(run.iterations)});
    }
}

void TargetReporter::Finalize() {
    ConsoleReporter::Finalize();
    bool header = false;
    for (const Target& target : targets()) {
        std::vector<double> timed, floor, pairs;
        for (const Timing& t : timings_) {
            if (t.name == target.timed)
                timed.push_back(t.cpuSeconds);
            if (t.name != target.floor)
                continue;
            floor.push_back(t.cpuSeconds);
            for (const Timing& u : timings_)
                if (u.name == target.timed && u.repetition == t.repetition && t.cpuSeconds > 0)
                    pairs.push_back(u.cpuSeconds / t.cpuSeconds);
        }
        if (timed.empty() || floor.empty() || pairs.empty() || median(floor) <= 0)
            continue;
        if (!header) {
            std::printf("\nTargets, by CPU time of the main thread (median ratio; lowest and highest "
                        "of the repetitions' pairs):\n");
            header = true;
        }
        const auto [low, high] = std::minmax_element(pairs.begin(), pairs.end());
        const char* verdict = *high <= target.margin ? "holds"
                              : *low > target.margin ? "FAILS"
                                                     : "undecided: repeat with more repetitions";
        std::printf("  %s / %s: %.2f (%.2f to %.2f over %zu pairs), within %.2f: %s\n", target.timed.c_str(),
                    target.floor.c_str(), median(timed) / median(floor), *low, *high, pairs.size(),
                    target.margin, verdict);
    }
    std::fflush(stdout);
}

} // namespace bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Another output format (--benchmark_format=json, csv) goes without the summary.
    bool console = true;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0 && std::strcmp(argv[i] + 19, "console") != 0)
            console = false;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (console) {
        bench::TargetReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
