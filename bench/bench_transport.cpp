// One command-and-reply exchange over a pseudo-terminal: the peer answers at once, so the
// raw exchange (write on the device, wait for the reply) is what the peer and the kernel
// take, and the difference to the transport's exchanges is what the transport adds.
// Target: under a millisecond added per exchange.

#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchPty.h"
#include "calibration-run/instruments/ports/PortSetup.h"
#include "calibration-run/instruments/ports/SerialControl.h"
#include "calibration-run/instruments/ports/SerialTransport.h"
#include "calibration-run/instruments/ports/StatusSink.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "common/services/Clock.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

// Answers every line ending in CR with the line and "*0" CR LF, at once.
class EchoPeer : public bench::BenchPty {
public:
    EchoPeer() : BenchPty('\r', [](const QByteArray& line) { return line.chopped(1) + "*0\r\n"; }) {}
};

struct Setup {
    Setup() {
        setup.ProgramsFolder = folder.path();
        runval::ComPortMap map;
        map.set(1, peer.path());
        port.setPortMap(map);
        serial.OpenComPort(1);
    }
    EchoPeer peer;
    QTemporaryDir folder;
    runval::PortSetup setup;
    common::SystemClock clock;
    runval::QuietStatusSink status;
    bench::BenchDialogs dialogs{common::MsgAnswer::Cancel};
    runval::SerialControl port{clock};
    runval::OperatorQuestion ask = runval::QuestionsThrough(dialogs);
    runval::SerialTransport serial{setup, port, ask, clock, status};
};

void BM_RawExchange(benchmark::State& state) {
    EchoPeer peer;
    const int fd = ::open(peer.path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    for (auto _ : state) {
        QByteArray reply;
        if (!bench::rawExchange(fd, "V\r", "*0\r\n", &reply))
            state.SkipWithError("no reply");
        benchmark::DoNotOptimize(reply);
    }
    ::close(fd);
}
BENCHMARK(BM_RawExchange)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CalibratorCommand(benchmark::State& state) {
    Setup s;
    if (!s.port.portOpen())
        state.SkipWithError("port did not open");
    for (auto _ : state) {
        const QString reply = s.serial.CalibratorCommand(QStringLiteral("V"));
        if (reply != QStringLiteral("V*0\r\n"))
            state.SkipWithError("unexpected reply");
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_CalibratorCommand)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Rs232ReadWithTerminator(benchmark::State& state) {
    Setup s;
    if (!s.port.portOpen())
        state.SkipWithError("port did not open");
    for (auto _ : state) {
        const runval::Rs232Reply reply =
            s.serial.Rs232Read(QStringLiteral("READ?>CR"), QStringLiteral("\r\n"));
        if (reply.text != QStringLiteral("READ?*0\r\n"))
            state.SkipWithError("unexpected reply");
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_Rs232ReadWithTerminator)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
