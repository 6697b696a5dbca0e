// The one main() of every benchmark program: a QApplication on the offscreen platform
// (some benchmarks build windows), then Google Benchmark, and after the console's report the
// rounds and verdicts of the program's speed targets (BenchTargets.h).
#include "BenchTargets.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <QApplication>
#include <regex>

namespace bench {

bool TargetReporter::ReportContext(const Context& context) {
    if (contextShown_)
        return true;
    contextShown_ = true;
    return ConsoleReporter::ReportContext(context);
}

void TargetReporter::ReportRuns(const std::vector<Run>& runs) {
    if (!quiet_)
        ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
            continue;
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty())
            name += "/" + run.run_name.args;
        const long long round = firstRound_ + run.repetition_index;
        nextRound_ = std::max(nextRound_, round + 1);
        // The child programs' CPU time (ChildrenCpu), already per iteration.
        const auto children = run.counters.find(kChildrenCpu);
        const double childSeconds = children == run.counters.end() ? 0.0 : children->second.value;
        timings_.push_back({name, round, run.cpu_accumulated_time / double(run.iterations) + childSeconds});
    }
}

void TargetReporter::nextPass() {
    firstRound_ = nextRound_;
}

std::vector<double> TargetReporter::ratios(const Target& target) const {
    std::vector<double> out;
    for (const Timing& f : timings_) {
        if (f.name != target.floor || f.cpuSeconds <= 0)
            continue;
        for (const Timing& t : timings_)
            if (t.name == target.timed && t.round == f.round) {
                out.push_back(t.cpuSeconds / f.cpuSeconds);
                break;
            }
    }
    return out;
}

std::vector<double> TargetReporter::cpuSeconds(const std::string& name) const {
    std::vector<double> out;
    for (const Timing& t : timings_)
        if (t.name == name)
            out.push_back(t.cpuSeconds);
    return out;
}

namespace {

std::string escaped(const std::string& name) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(name, special, R"(\$&)");
}

// The settings Google Benchmark adds to a run's name after its arguments, none or several.
constexpr const char* kRunSettings = "(/(min_time|min_warmup_time|iterations|repeats|threads):[0-9.]+s?|/"
                                     "(process_time|real_time|manual_time))*";

int mostRounds() {
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("BENCH_ROUNDS", &ok);
    if (!ok)
        return kJudgedAfter[std::size(kJudgedAfter) - 1];
    return asked <= 0 ? 0 : std::max(asked, kJudgedAfter[0]);
}

// The rounds of each target until its verdict is decided, then the summary.
void judgeTargets(TargetReporter& reporter) {
    const int most = mostRounds();
    reporter.setQuiet(true);
    bool header = false;
    for (const Target& target : targets()) {
        std::vector<double> ratios = reporter.ratios(target);
        if (ratios.empty())
            continue; // not run in this pass (filtered out, or skipped with an error)
        // Google Benchmark names a run with its settings after the arguments
        // ("BM_Convert/min_time:2.000", "BM_Compact/iterations:3"): the rounds run those too.
        const std::string both =
            "^(" + escaped(target.timed) + "|" + escaped(target.floor) + ")" + kRunSettings + "$";
        std::pair<double, double> interval = medianInterval(ratios);
        size_t judged = 0; // the next of kJudgedAfter
        while (static_cast<int>(ratios.size()) < most) {
            bool due = false;
            while (judged < std::size(kJudgedAfter) &&
                   static_cast<int>(ratios.size()) >= kJudgedAfter[judged]) {
                due = true;
                ++judged;
            }
            if (due && std::string(verdict(interval, target.margin)) != "undecided")
                break;
            reporter.nextPass();
            benchmark::RunSpecifiedBenchmarks(&reporter, both);
            const std::vector<double> more = reporter.ratios(target);
            if (more.size() <= ratios.size())
                break; // the pair no longer runs
            ratios = more;
            interval = medianInterval(ratios);
        }
        if (!header) {
            std::printf("\nTargets, by CPU time of the main thread (and of the programs it waited for; "
                        "median ratio of the rounds' pairs, its 95 %% "
                        "interval, lowest and highest pair):\n");
            header = true;
        }
        const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf(
            "  %s / %s: %.3f (interval %.3f to %.3f; pairs %.2f to %.2f; %zu rounds; medians %.4g s / "
            "%.4g s), within %.2f: %s\n",
            target.timed.c_str(), target.floor.c_str(), median(ratios), interval.first, interval.second, *low,
            *high, ratios.size(), median(reporter.cpuSeconds(target.timed)),
            median(reporter.cpuSeconds(target.floor)), target.margin, verdict(interval, target.margin));
        std::fflush(stdout);
    }
}

} // namespace

} // namespace bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Another output format (--benchmark_format=json, csv) goes without the verdicts.
    bool console = true;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0 &&
            std::strcmp(argv[i] + 19, "console") != 0)
            console = false;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (console) {
        bench::TargetReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        bench::judgeTargets(reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
