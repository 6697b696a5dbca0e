// One deviation step of a calibrator, from the screen's call to the command written on the
// serial line: the scaled value, its fixed text and the frame, then the write. The pause
// after a serial deviation is on a virtual clock here: it follows the command.
// Target: the command leaves under 50 ms after the scroll event.

#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchPty.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/drivers/MakerDeviation.h"
#include "calibration-run/instruments/drivers/SourceCommands.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "common/services/Clock.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct DeviationSetup {
    DeviationSetup() {
        QFile map(folder.filePath(QStringLiteral("ComPorts.ini")));
        if (map.open(QIODevice::WriteOnly))
            map.write("COM1=" + peer.path().toLocal8Bit() + "\n");
        map.close();
        ports.configure(folder.path(), 0);
        program.Roles.CalibratorModel = QStringLiteral("5500");
        program.Roles.CalibratorAddress = 1;
        run.CurrentTest.NominalUnit = QStringLiteral("V");
        instruments.CalibratorOutputValue = 10;
        screen.ScreenNominalValue = 10;
        ports.serial().OpenComPort(1);
        driver = runval::DriverRegistry::standard().make(runval::StandardRole::Calibrator,
                                                         QStringLiteral("5500"), parts);
    }
    // Takes every line and says nothing.
    bench::BenchPty peer{'\n', [](const QByteArray&) { return QByteArray(); }};
    QTemporaryDir folder;
    bench::BenchDialogs dialogs{common::MsgAnswer::Ok};
    common::VirtualClock clock;
    runval::GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    runval::Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    runval::InstrumentState instruments;
    runval::ScreenValues screen; // the calibrator screen's values
    runval::DriverParts parts{ports,        runval::QuestionsThrough(dialogs),
                              clock,        program.Roles,
                              &instruments, &run.CurrentTest,
                              nullptr,      &program.Paths};
    std::unique_ptr<runval::StandardDriver> driver;
};

void BM_DeviationStepOnTheSerialLine(benchmark::State& state) {
    DeviationSetup s;
    if (!s.ports.serialControl().portOpen())
        state.SkipWithError("port did not open");
    runval::DeviationRequest step;
    step.nominal = s.screen.ScreenNominalValue;
    step.applied = 10;
    for (auto _ : state) {
        step.applied += 0.0001;
        s.driver->deviate(step);
    }
}
BENCHMARK(BM_DeviationStepOnTheSerialLine)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DeviationCommandText(benchmark::State& state) {
    runval::DeviationInput in;
    in.outputValue = 10;
    in.nominal = 10;
    in.unit = QStringLiteral("V");
    for (auto _ : state) {
        in.applied += 0.0001;
        benchmark::DoNotOptimize(runval::DeviationFor(runval::DeviationModel::Fluke5x00, in));
    }
}
BENCHMARK(BM_DeviationCommandText)->Unit(benchmark::kMicrosecond);

// The maker's multi-product calibrator: the token of one step, which its driver then sends
// with the command exchange (the first byte leaves as the exchange starts).
void BM_MakerDeviationToken(benchmark::State& state) {
    runval::MakerDeviationInput in;
    in.step.outputValue = 10;
    in.step.nominal = 10;
    in.step.unit = QStringLiteral("V");
    in.step.function = QStringLiteral("1");
    for (auto _ : state) {
        in.step.applied += 0.0001;
        benchmark::DoNotOptimize(runval::DeviateMultiProduct(in));
    }
}
BENCHMARK(BM_MakerDeviationToken)->Unit(benchmark::kMicrosecond);

} // namespace
