#pragma once
// A simulated digital I/O card with a 5051 behind it: logs every port write, decodes the
// 21-bit DAC writes from the port A traffic and answers the comparator as a balance of the
// DAC count against the input the 5051's switch selects.

#include "calibration-run/instruments/dio/PortIo.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace testsupport {

struct PortWrite {
    std::uint16_t port;
    int value;
    bool operator==(const PortWrite&) const = default;
};

class SimDioCard : public runval::dio::PortIo {
public:
    explicit SimDioCard(std::uint16_t base = 768) : base_(base) {}

    // The comparator bit for a DAC count with input `input` selected on latch 2: 1 while the
    // DAC must step up. Default: balance against `target(input)`.
    std::function<bool(long count, int input)> comparator = [this](long count, int input) {
        return count < target(input);
    };
    std::function<long(int input)> target = [](int) { return 0L; };
    // Bytes the counter chip's data ports answer, in order (0 when empty).
    std::deque<int> chipReads;
    // Extra input bits of port C (bit 0 is the comparator).
    int statusBits = 0;

    void out(std::uint16_t port, std::uint8_t value) override {
        writes.push_back({port, value});
        if (port == base_)
            portA(value);
        else if (port == base_ + 1)
            portB(value);
    }

    std::uint8_t in(std::uint16_t port) override {
        reads.push_back(port);
        if (port == base_ + 2)
            return static_cast<std::uint8_t>((statusBits & ~1) | (comparator(dacCount, input) ? 1 : 0));
        if (port == base_ + 4 || port == 772) {
            if (chipReads.empty())
                return 0;
            const int v = chipReads.front();
            chipReads.pop_front();
            return static_cast<std::uint8_t>(v);
        }
        return 0;
    }

    // Writes of one port, in order.
    std::vector<int> valuesOf(std::uint16_t port) const {
        std::vector<int> out;
        for (const auto& w : writes)
            if (w.port == port)
                out.push_back(w.value);
        return out;
    }
    // Each latch write (strobe pattern on port B) with the byte port A held: (latch, byte).
    std::vector<std::pair<int, int>> latchWrites() const {
        std::vector<std::pair<int, int>> out;
        int a = 0;
        for (std::size_t i = 0; i < writes.size(); ++i) {
            const auto& w = writes[i];
            if (w.port == base_)
                a = w.value;
            // The write pattern: 16+n, n, 16+n (n 0..15), as three consecutive port B writes.
            if (w.port == base_ + 1 && w.value >= 16 && w.value < 32 && i + 2 < writes.size() &&
                writes[i + 1].port == base_ + 1 && writes[i + 1].value == w.value - 16 &&
                writes[i + 2].port == base_ + 1 && writes[i + 2].value == w.value) {
                out.emplace_back(w.value - 16, a);
                i += 2;
            }
        }
        return out;
    }
    void clear() {
        writes.clear();
        reads.clear();
        dacWrites.clear();
    }

    std::vector<PortWrite> writes;
    std::vector<std::uint16_t> reads;
    std::vector<long> dacWrites; // decoded DAC counts, in order
    long dacCount = 0;
    int input = 231; // the 5051's input switch (latch 2)

private:
    void portA(int value) {
        lastA_ = value;
        if (shifting_)
            shifted_.push_back(value);
    }
    void portB(int value) {
        if (value == 5) {
            shifting_ = true;
            shifted_.clear();
        } else if (value == 16 && shifting_) {
            shifting_ = false;
            decode();
        }
        // Pulse pattern on latch 2 (2, 18, 2): the input switch takes port A.
        if (value == 18 && lastB_ == 2)
            input = lastA_;
        lastB_ = value;
    }
    // A DAC write: 21 triples, one extra write after the tenth, then 32, 33, 32, 160.
    void decode() {
        if (shifted_.size() != 68)
            return; // a 16-bit write or something else
        unsigned long bits = 0;
        std::size_t i = 0;
        for (int k = 1; k <= 21; ++k) {
            const int high = shifted_[i + 1];
            bits = (bits << 1) | static_cast<unsigned long>((high >> 2) & 1);
            i += 3;
            if (k == 10)
                ++i;
        }
        long count = static_cast<long>(bits);
        if (bits & 0x100000UL)
            count -= 0x200000L;
        dacCount = count;
        dacWrites.push_back(count);
    }

    std::uint16_t base_;
    bool shifting_ = false;
    std::vector<int> shifted_;
    int lastA_ = 0;
    int lastB_ = 16;
};

} // namespace testsupport
