// One meter reading through the transports against instruments that answer at once: the
// raw exchange (the driver library's calls, or bytes on the pseudo-terminal) is what the
// instrument side takes, and the difference to the meter driver's reading is what the
// transports and the driver add. Target: under a millisecond added per reading.

#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchPty.h"
#include "calibration-run/instruments/drivers/MeterReads.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "common/services/Clock.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>

namespace {

constexpr int kAddress = 22;
const QByteArray kReply = "+1.000023E+00\n";

// The simulated bus library of the tests, built beside the benchmarks' folder, with a meter
// at address 22 that answers every read.
struct SimBus {
    SimBus() {
        const QString path =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../test/libgpibsim.so");
        QLibrary lib(path);
        using Reset = void (*)();
        using SetDefault = void (*)(int, const char*, long);
        auto reset = reinterpret_cast<Reset>(lib.resolve("gpibsim_reset"));
        auto setDefault = reinterpret_cast<SetDefault>(lib.resolve("gpibsim_set_default_reply"));
        if (!reset || !setDefault)
            return;
        reset();
        setDefault(kAddress, kReply.constData(), kReply.size());
        api = std::make_unique<runval::GpibLibrary>(QStringList{path});
    }
    bool ready() const { return api && api->available(); }
    std::unique_ptr<runval::GpibLibrary> api;
};

// The program's ports over the simulated bus and a pseudo-terminal on COM1.
struct Bench {
    explicit Bench(runval::GpibApi& api, const QString& serialDevice)
        : ports(runval::QuestionsThrough(dialogs), clock, api) {
        QFile map(folder.filePath(QStringLiteral("ComPorts.ini")));
        if (map.open(QIODevice::WriteOnly))
            map.write("COM1=" + serialDevice.toLocal8Bit() + "\n");
        map.close();
        ports.configure(folder.path(), 2);
        ports.serial().OpenComPort(1);
    }
    QTemporaryDir folder;
    common::SystemClock clock;
    bench::BenchDialogs dialogs{common::MsgAnswer::Cancel, true};
    runval::Ports ports;
};

// A 34401A on RS232: "READ?" gets a reading, its other commands nothing.
bench::BenchPty meterPeer() {
    return bench::BenchPty('\n', [](const QByteArray& line) {
        return line == "READ?\n" ? QByteArray("+1.000023E+00\r\n") : QByteArray();
    });
}

void BM_RawBusReading(benchmark::State& state) {
    SimBus bus;
    if (!bus.ready())
        return state.SkipWithError("the simulated bus library is not built");
    runval::GpibApi& api = *bus.api;
    char buffer[30];
    for (auto _ : state) {
        const int ud = api.ibdev(0, kAddress, 0, runval::gpib::T30s, 1, runval::gpib::ReadStopsAtLf);
        api.ibwrt(ud, "TRIG SGL", 8);
        api.ibrd(ud, buffer, sizeof buffer);
        api.ibonl(ud, 0);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_RawBusReading)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MeterReadingOverTheBus(benchmark::State& state) {
    SimBus bus;
    if (!bus.ready())
        return state.SkipWithError("the simulated bus library is not built");
    Bench b(*bus.api, QString());
    const runval::MeterReadContext test{QStringLiteral("DCV"), QStringLiteral("10V"), 6,
                                        QStringLiteral("DCV")};
    const runval::OperatorQuestion ask = runval::QuestionsThrough(b.dialogs);
    for (auto _ : state) {
        const runval::Reading reading =
            runval::readMeter(QStringLiteral("3458"), kAddress, test, b.ports, ask, b.clock);
        if (!reading.taken())
            state.SkipWithError("no reading");
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK(BM_MeterReadingOverTheBus)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawSerialReading(benchmark::State& state) {
    bench::BenchPty peer = meterPeer();
    const int fd = ::open(peer.path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    for (auto _ : state) {
        QByteArray reply;
        if (!bench::rawExchange(fd, "READ?\n", "\n", &reply))
            state.SkipWithError("no reply");
        benchmark::DoNotOptimize(reply);
    }
    ::close(fd);
}
BENCHMARK(BM_RawSerialReading)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MeterReadingOverRs232(benchmark::State& state) {
    bench::BenchPty peer = meterPeer();
    runval::GpibLibrary none{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    Bench b(none, peer.path());
    if (!b.ports.serialControl().portOpen())
        return state.SkipWithError("the port did not open");
    const runval::MeterReadContext test{QStringLiteral("DCV"), QStringLiteral("10V"), 6,
                                        QStringLiteral("VOLT:DC")};
    const runval::OperatorQuestion ask = runval::QuestionsThrough(b.dialogs);
    for (auto _ : state) {
        const runval::Reading reading =
            runval::readMeter(QStringLiteral("34401"), 1, test, b.ports, ask, b.clock);
        if (!reading.taken())
            state.SkipWithError("no reading");
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK(BM_MeterReadingOverRs232)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
