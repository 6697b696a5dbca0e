// The unit-sourced screen's reading loop and the prompt screens' 5051 flash: the time one
// pass adds to the instrument's own reading time, the processor time the loop takes while it
// waits between readings, and the period of the flash.
#include "bench/support/BenchDialogs.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/dio/DioCard.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens-forms/PromptScreens.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/GenFormLogic.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/services/Clock.h"

#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

// A meter that answers at once, so that a pass costs only the screen's own work.
class InstantMeter : public runval::StandardDriver {
public:
    using StandardDriver::StandardDriver;
    runval::Reading takeReading(const runval::CancelToken&) override {
        toggle_ = !toggle_;
        return runval::Reading::of(toggle_ ? QStringLiteral("10.0012") : QStringLiteral("10.0011"));
    }

private:
    bool toggle_ = false;
};

struct GenRun {
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    bench::BenchDialogs dialogs;
    runval::ScreenHooks hooks;
    common::SystemClock clock;
    runval::GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    runval::Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    runval::InstrumentState instruments;
    runval::DriverParts parts{
        ports, runval::QuestionsThrough(dialogs), clock, program.Roles, &instruments, &run.CurrentTest};
    InstantMeter meter{parts, runval::StandardRole::Meter};
    std::unique_ptr<runval::GenFormLogic> logic;
    GenRun() {
        run.RunResults.reset(1);
        run.TestNumber = 1;
        run.AutoStep = false;
        run.ReadingPattern = QStringLiteral("0.0000");
        run.ValuePattern = QStringLiteral("0.000");
        auto& t = run.CurrentTest;
        t.TestKind = QStringLiteral("Falwick");
        t.NominalText = QStringLiteral("10V");
        t.PlusLimitText = QStringLiteral("0.02V");
        t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
        t.ModelCode = QStringLiteral("3458");
        logic = std::make_unique<runval::GenFormLogic>(run, dialogs, hooks, clock, &meter, nullptr);
        runval::GenFormRecord record;
        record.minNoSamp = QStringLiteral("10");
        logic->load(record);
    }
};

// Target: under 5 ms per pass beyond the instrument's own time (judging, averaging, texts).
void BM_GenFormPass(benchmark::State& state) {
    GenRun r;
    for (auto _ : state)
        benchmark::DoNotOptimize(r.logic->pass());
}
BENCHMARK(BM_GenFormPass)->Unit(benchmark::kMicrosecond);

// Target: under 5 % of one core while the loop sleeps between readings (the counter cpu_share).
void BM_GenFormLoopCpu(benchmark::State& state) {
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        GenRun r;
        QTimer::singleShot(500, [&] { r.run.StopRequest = true; });
        const std::clock_t c0 = std::clock();
        const auto w0 = std::chrono::steady_clock::now();
        r.logic->runLoop({});
        cpu += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_GenFormLoopCpu)->Unit(benchmark::kMillisecond)->Iterations(3);

// The card's ports, noting when the data port is written.
class TimedPorts : public runval::dio::PortIo {
public:
    void out(std::uint16_t port, std::uint8_t) override {
        if (port == 768)
            times.push_back(std::chrono::steady_clock::now());
    }
    std::uint8_t in(std::uint16_t) override { return 0; }
    std::vector<std::chrono::steady_clock::time_point> times;
};

// Target: every flash period within 50 ms of 500 ms (the counter worst_error_ms).
void BM_PromptFlashPeriod(benchmark::State& state) {
    double worst = 0;
    for (auto _ : state) {
        TimedPorts ports;
        runval::dio::DioCard card(ports, 768);
        QObject owner;
        new runval::PromptFlashTimer(&card, 128, false, &owner);
        QEventLoop loop;
        QTimer::singleShot(2600, &loop, &QEventLoop::quit);
        loop.exec();
        for (std::size_t i = 1; i < ports.times.size(); ++i) {
            const double ms =
                std::chrono::duration<double, std::milli>(ports.times[i] - ports.times[i - 1]).count();
            worst = std::max(worst, std::fabs(ms - 500));
        }
        if (ports.times.size() < 4)
            state.SkipWithError("the flash did not tick");
    }
    state.counters["worst_error_ms"] = worst;
}
BENCHMARK(BM_PromptFlashPeriod)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
