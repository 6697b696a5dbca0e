// The 5051 on the digital I/O card, over a port double that counts writes and balances the
// comparator against a fixed input. Targets:
//   one DAC write: its port writes (the counter "port_writes"), each through the port layer
//   one full meter reading: only the instrument's own waits (the counter "waited_s", on the
//   virtual clock)
#include "calibration-run/instruments/dio/DioCard.h"
#include "calibration-run/instruments/dio/Vezu5051.h"
#include "common/services/Clock.h"
#include "common/services/SoundService.h"

#include <benchmark/benchmark.h>

namespace {

// Counts writes and answers the comparator from the last DAC count shifted out.
class CountingPorts final : public runval::dio::PortIo {
public:
    long writes = 0;
    void out(std::uint16_t port, std::uint8_t value) override {
        ++writes;
        if (port == 768) {
            if (shifting_ && bit_ < 64) {
                if (bit_ % 3 == 1)
                    count_ = (count_ << 1) | ((value >> 2) & 1);
                ++bit_;
            }
        } else if (port == 769 && value == 5) {
            shifting_ = true;
            bit_ = 0;
            count_ = 0;
        } else if (port == 769 && value == 16) {
            shifting_ = false;
        }
    }
    std::uint8_t in(std::uint16_t) override { return count_ < 150000 ? 1 : 0; }

private:
    bool shifting_ = false;
    int bit_ = 0;
    unsigned long count_ = 0;
};

class QuietSound final : public common::SoundService {
public:
    void play(const QString&, bool) override {}
    void beep() override {}
};

// A 5051 without data files over the counting ports.
struct Bench5051 {
    CountingPorts ports;
    runval::dio::DioCard card{ports, 768};
    common::VirtualClock clock;
    QuietSound sound;
    runval::dio::Vezu5051 unit{card, runval::dio::Files5051(QString()), clock, sound};
};

void BM_DacWrite(benchmark::State& state) {
    Bench5051 b;
    auto& unit = b.unit;
    auto& ports = b.ports;
    long calls = 0;
    for (auto _ : state) {
        unit.DioDacWrite(123456, true);
        ++calls;
    }
    state.counters["port_writes"] = double(ports.writes) / double(calls);
}
BENCHMARK(BM_DacWrite);

void BM_FullMeterReading(benchmark::State& state) {
    Bench5051 b;
    auto& unit = b.unit;
    auto& clock = b.clock;
    unit.state().Source5051Range = 2;
    double waited = 0;
    long calls = 0;
    for (auto _ : state) {
        unit.state().MeterTrackCount = 0; // a full search each time
        const double before = clock.waitedSeconds();
        benchmark::DoNotOptimize(unit.Read5051Meter());
        waited += clock.waitedSeconds() - before;
        ++calls;
    }
    state.counters["waited_s"] = waited / double(calls);
}
BENCHMARK(BM_FullMeterReading)->Unit(benchmark::kMicrosecond);

} // namespace
