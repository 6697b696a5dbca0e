#pragma once
// The digital I/O card: an 8255-type parallel interface and a counter/timer chip. Ports from
// the card's base address:
//   +0 port A (data byte; serial data and clock during shift-outs)
//   +1 port B (bits 0..3 latch address, bit 4 strobe; 16 is idle)
//   +2 port C (inputs: bit 0 DAC comparator, bit 2 DC output status, bit 3 AC output status)
//   +3 8255 control word, +4 counter chip data, +5 counter chip command
// The counter routines of the option board use the fixed ports 772 and 773.

#include "calibration-run/instruments/dio/PortIo.h"

#include <cstdint>

namespace runval::dio {

class DioCard {
public:
    DioCard(PortIo& io, std::uint16_t base) : io_(io), base_(base) {}

    std::uint16_t base() const { return base_; }
    PortIo& io() { return io_; }

    // The only delay between port writes: an empty count from 1 to 10.
    static void ShortDelay();

    void writeA(int value, bool delay = true);
    void writeB(int value, bool delay = true);
    int readC();
    bool comparator() { return (readC() & 1) != 0; }
    void writeControl(int value, bool delay = true);

    // Latch `latch` takes `value` by the write pattern (port B 16+a, a, 16+a); `idle` puts
    // port B back to 16 afterwards, as the range-latch loops do.
    void writeLatch(int latch, int value, bool idle = false);
    // Latch `latch` takes `value` by the pulse pattern (port B a, 16+a, a).
    void pulseLatch(int latch, int value);

    // The counter chip at base+5 (command) and base+4 (data), without delays.
    void chipCommand(int command);
    void chipData(int value);
    int chipRead();

    // Relay code of relays 25..30 (0, 32, ... 160); any other relay gives 0.
    static int relayCode(int relay);
    void DioSelectRelay(int relay);
    // Clocks a 16-bit number out on port A, least significant bit first.
    void DioWrite16Bits(int value);
    // The option board's 14-bit level for a percent (clamped to 0..100).
    void DioSetOutput(double percent);
    // Counter 1 at the fixed ports: a repeating output of 2000 counts split by the percent.
    void DioTimerLoad(double percent);
    // The counter chip's master mode at the fixed ports for the option board's choice.
    void DioTimerSetup(int choice);

private:
    void out(int offset, int value, bool delay);
    void ctl(int value);
    void data(int value);

    PortIo& io_;
    std::uint16_t base_;
};

// The fixed counter chip ports of the option board.
inline constexpr std::uint16_t kTimerDataPort = 772;
inline constexpr std::uint16_t kTimerCommandPort = 773;

} // namespace runval::dio
