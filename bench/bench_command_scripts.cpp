// Command scripts. Targets: a 1,000-line script with no instrument waits interpreted in
// under 20 ms (on the virtual clock, so that only the interpreter is measured), and DELAY
// within 50 ms of its seconds on the real clock (the counter delay_error_ms).

#include "bench/support/BenchDialogs.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/maths/TestFormula.h"
#include "calibration-run/scripts/CommandScripts.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "common/services/Clock.h"
#include "common/services/ProcessService.h"
#include "common/services/SoundService.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QStringList>

namespace {

class NoResults : public runval::ResultsCells {
public:
    int rowCount() const override { return 0; }
    QString cell(int, int) const override { return {}; }
};

// Gives the formulas constant answers: one test, zero readings and a factor of "1". Nothing here
// changes between passes, so each pass sees the same context.
class BenchFormulas : public runval::FormulaContext {
public:
    int testCount() const override { return 1; }
    int testNumber() const override { return 1; }
    int testSection() const override { return 1; }
    int calSection() const override { return 1; }
    const runval::ResultsCells& runResults() const override { return results_; }
    QString scriptCf() const override { return QStringLiteral("1"); }
    double readingValue() const override { return 0; }
    double screenNominalValue() const override { return 0; }
    QString passiveStandard(int) const override { return {}; }
    bool currentTestFourWire() const override { return false; }
    double calibratorFirmware() const override { return 0; }
    QString standardValueText(int) override { return QStringLiteral("*"); }

private:
    // Held as a member because runResults() hands out a reference to it.
    NoResults results_;
};

class SilentSounds : public common::SoundService {
public:
    void play(const QString&, bool) override {}
    void beep() override {}
};

// The parts of a script run without instruments: no GPIB library, the serial control on
// no port (so that nothing is reopened at a script's end).
template <typename ClockType> struct ScriptBench {
    // The body runs after all the members below are built, so the ports already exist when the
    // port number is set.
    ScriptBench() { ports.serialControl().setCommPort(0); }
    bench::BenchDialogs dialogs{common::MsgAnswer::Ok, true};
    ClockType clock;
    runval::GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    // Members are built in the order they are declared, so the dialogs, clock and library must
    // stay above the ports, and everything named in ScriptParts above the scripts.
    runval::Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    SilentSounds sounds;
    common::SystemProcessService processes;
    BenchFormulas formulas;
    runval::ScriptScreens screens;
    runval::CommandScripts scripts{
        runval::ScriptParts{run, ports, dialogs, clock, sounds, processes, formulas, screens}};
};

QString thousandLines() {
    const QStringList kinds = {
        QStringLiteral("NOM=READ"),         QStringLiteral("CF=READ"),
        QStringLiteral("CALCREAD X*2+1"),   QStringLiteral("TRIMREAD 0,0"),
        QStringLiteral("EXTRACTCF 1,5"),    QStringLiteral("FORMATCF 0.000"),
        QStringLiteral("SHOWMSG Working"),  QStringLiteral("HIDEMSG"),
        QStringLiteral("' a comment line"), QStringLiteral("35 OUT OF RANGE"),
        QStringLiteral("UUT SET>DATE"),     QStringLiteral("MEAS=READ"),
        QStringLiteral(":TRIG:DELAY 0"),    QStringLiteral("FORMATREAD 0.0"),
        QStringLiteral("EXTRACTREAD 1,6"),  QStringLiteral("CALCCF X/2"),
    };
    QStringList lines;
    // The 16 kinds are repeated in turn: 62 full rounds give 992 lines, and the last 8 lines are
    // the first 8 kinds again. The script therefore ends on HIDEMSG, and no SHOWMSG is left
    // without one after it.
    for (int i = 0; i < 1000; ++i)
        lines << kinds.at(i % kinds.size());
    return lines.join(QStringLiteral("\r\n"));
}

void BM_ThousandLineScript(benchmark::State& state) {
    ScriptBench<common::VirtualClock> b;
    const QString script = thousandLines();
    for (auto _ : state) {
        // Each pass starts from the same reading text, so whatever the last pass left in it does
        // not carry over into the next.
        b.run.Scripts.ScriptRead = QStringLiteral("1.5");
        b.scripts.RunCommandScript(script);
        benchmark::DoNotOptimize(b.run.Scripts.ScriptCf);
    }
    // A fixed figure for the report, not a count; it has to be changed by hand if thousandLines()
    // changes.
    state.counters["lines"] = 1000;
}
BENCHMARK(BM_ThousandLineScript)->Unit(benchmark::kMillisecond);

void BM_DelayOnTheRealClock(benchmark::State& state) {
    ScriptBench<common::SystemClock> b;
    // The benchmark's argument is the delay in seconds, 1 or 3 as registered below.
    const int seconds = static_cast<int>(state.range(0));
    const QString script = QStringLiteral("DELAY %1").arg(seconds);
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        b.scripts.RunCommandScript(script);
        // Keeps the largest miss in either direction, in milliseconds: for DELAY 3, an elapsed
        // 3012 gives 12, and so does 2988. The timer spans the whole call, so the interpreter's
        // own time counts towards the error.
        worst = std::max(worst, std::abs(static_cast<double>(timer.elapsed()) - seconds * 1000.0));
    }
    state.counters["delay_error_ms"] = worst;
}
// Two passes each are fixed because every pass really waits, about 2 * 1 + 2 * 3 = 8 seconds in
// all. Wall time is reported since a wait may use hardly any CPU time.
BENCHMARK(BM_DelayOnTheRealClock)
    ->Arg(1)
    ->Arg(3)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
