/*
 * Turns latch, serial and timer operations into single byte writes to I/O ports. A latch operation
 * puts its data on port A and then moves the strobe bit on port B, so its writes must stay
 * together and in order. The timer routines bypass the card's base address and use fixed ports
 * without delays.
 */
#include "calibration-run/instruments/dio/DioCard.h"

#include <algorithm>
#include <cmath>

namespace runval::dio {

void DioCard::ShortDelay() {
    // volatile makes the ten stores happen; without it the optimiser could remove the loop and
    // with it the delay.
    volatile int count = 0;
    for (int i = 1; i <= 10; ++i)
        count = i;
    (void)count;
}

void DioCard::out(int offset, int value, bool delay) {
    io_.out(static_cast<std::uint16_t>(base_ + offset), static_cast<std::uint8_t>(value & 0xFF));
    if (delay)
        ShortDelay();
}

void DioCard::writeA(int value, bool delay) {
    out(0, value, delay);
}
void DioCard::writeB(int value, bool delay) {
    out(1, value, delay);
}
void DioCard::writeControl(int value, bool delay) {
    out(3, value, delay);
}

int DioCard::readC() {
    return io_.in(static_cast<std::uint16_t>(base_ + 2));
}

void DioCard::writeLatch(int latch, int value, bool idle) {
    writeA(value);
    writeB(16 + latch);
    writeB(latch);
    writeB(16 + latch);
    if (idle)
        writeB(16);
}

void DioCard::pulseLatch(int latch, int value) {
    writeA(value);
    writeB(latch);
    writeB(16 + latch);
    // Port B is left at the bare latch address with bit 4 low, whereas writeLatch ends with bit 4
    // high.
    writeB(latch);
}

void DioCard::chipCommand(int command) {
    out(5, command, false);
}
void DioCard::chipData(int value) {
    out(4, value, false);
}
int DioCard::chipRead() {
    return io_.in(static_cast<std::uint16_t>(base_ + 4));
}

int DioCard::relayCode(int relay) {
    return relay >= 25 && relay <= 30 ? (relay - 25) * 32 : 0;
}

void DioCard::DioSelectRelay(int relay) {
    pulseLatch(2, relayCode(relay));
}

void DioCard::DioWrite16Bits(int value) {
    const unsigned bits = static_cast<unsigned>(std::clamp(value, 0, 65535));
    writeA(0);
    writeB(5);
    for (int i = 0; i < 16; ++i) {
        const int bit = static_cast<int>((bits >> i) & 1U);
        writeA(32 * bit, false);
        // Bit 5 holds the data while bit 7 rises and falls once, so the value 5 goes out as 1, 0,
        // 1 and then thirteen zeros.
        writeA(32 * bit + 128, false);
        writeA(32 * bit, false);
    }
    writeA(64);
    writeA(129);
    writeB(16);
}

// Control and data bytes of the option board's level: latch 15 and latch 14, write pattern.
void DioCard::ctl(int value) {
    writeLatch(15, value);
}
void DioCard::data(int value) {
    writeLatch(14, value);
}

void DioCard::DioSetOutput(double percent) {
    percent = std::clamp(percent, 0.0, 100.0);
    // 163.83 takes 100 percent to 16383, the 14-bit maximum; 25 percent gives 4096, sent as high
    // byte 16 and low byte 0.
    const int level = static_cast<int>(std::nearbyint(percent * 163.83));
    const int high = (level / 256) % 256;
    const int low = level % 256;
    for (int v : {3, 7})
        ctl(v);
    data(high);
    for (int v : {6, 4, 6, 7, 11})
        ctl(v);
    data(low);
    for (int v : {10, 8, 10, 11, 15, 14, 12, 14, 15})
        ctl(v);
}

namespace {
void timerCommand(PortIo& io, int command) {
    io.out(kTimerCommandPort, static_cast<std::uint8_t>(command & 0xFF));
}
void timerData(PortIo& io, int value) {
    io.out(kTimerDataPort, static_cast<std::uint8_t>(value & 0xFF));
}
} // namespace

void DioCard::DioTimerLoad(double percent) {
    const int p = static_cast<int>(std::nearbyint(20 * percent));
    // 25 percent gives 500 and 1500 counts, each sent low byte first. The percent must lie in
    // 0..100 for both parts to stay non-negative.
    const int hold = 2000 - p;
    timerCommand(io_, 9);
    timerData(io_, p % 256);
    timerData(io_, p / 256);
    timerCommand(io_, 17);
    timerData(io_, hold % 256);
    timerData(io_, hold / 256);
    timerCommand(io_, 1);
    timerData(io_, 98);
    timerData(io_, 1);
    timerCommand(io_, 33);
}

void DioCard::DioTimerSetup(int choice) {
    timerCommand(io_, 255);
    timerCommand(io_, 223);
    timerCommand(io_, 2);
    timerData(io_, 100);
    timerData(io_, 1);
    timerCommand(io_, 23);
    const int low = io_.in(kTimerDataPort);
    const int high = io_.in(kTimerDataPort);
    // The mask keeps bits 0..3 and 12..14 of the mode read back, and the choice sets only bits the
    // mask cleared: 65535 with choice 1 becomes 29375.
    const int mode = ((high * 256 + low) & 28687) | (choice == 1 ? 688 : 33472);
    timerCommand(io_, 23);
    timerData(io_, mode % 256);
    timerData(io_, (mode / 256) % 256);
}

} // namespace runval::dio
