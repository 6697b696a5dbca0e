// One command-and-reply exchange over a pseudo-terminal: the peer answers at once, so the
// raw exchange (write on the device, wait for the reply) is what the peer and the kernel
// take, and the difference to the transport's exchanges is what the transport adds.
// Target: under a millisecond added per exchange.

#include "bench/support/BenchDialogs.h"
#include "calibration-run/instruments/ports/PortSetup.h"
#include "calibration-run/instruments/ports/SerialControl.h"
#include "calibration-run/instruments/ports/SerialTransport.h"
#include "calibration-run/instruments/ports/StatusSink.h"
#include "common/services/Clock.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// Answers every line ending in CR with the line and "*0" CR LF, at once.
class EchoPeer {
public:
    EchoPeer() {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            return;
        termios tio{};
        ::tcgetattr(slave_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave_, TCSANOW, &tio);
        path_ = QString::fromLocal8Bit(name);
        thread_ = std::thread([this] { run(); });
    }
    ~EchoPeer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(master_);
        ::close(slave_);
    }
    QString path() const { return path_; }

private:
    void run() {
        QByteArray line;
        char buffer[256];
        while (!stop_) {
            pollfd pfd{master_, POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i) {
                line.append(buffer[i]);
                if (buffer[i] == '\r') {
                    const QByteArray reply = line.chopped(1) + "*0\r\n";
                    if (::write(master_, reply.constData(), static_cast<size_t>(reply.size())) < 0)
                        return;
                    line.clear();
                }
            }
        }
    }

    int master_ = -1;
    int slave_ = -1;
    QString path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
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
    runval::SerialTransport serial{setup, port, dialogs, clock, status};
};

void BM_RawExchange(benchmark::State& state) {
    EchoPeer peer;
    const int fd = ::open(peer.path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    char buffer[256];
    for (auto _ : state) {
        if (::write(fd, "V\r", 2) != 2)
            state.SkipWithError("write failed");
        QByteArray reply;
        while (!reply.endsWith("*0\r\n")) {
            pollfd pfd{fd, POLLIN, 0};
            if (::poll(&pfd, 1, 1000) <= 0) {
                state.SkipWithError("no reply");
                break;
            }
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                reply.append(buffer, n);
        }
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
