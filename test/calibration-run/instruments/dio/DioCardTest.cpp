/*
 * Drives a DioCard over a simulated card and compares the recorded port writes with the exact
 * bytes expected. Each test makes a request, such as a level, a relay or a timer load, then reads
 * the record back raw, by port or by latch. The order of the bytes is part of the result, so
 * reordering writes can fail a test even when the final state is the same.
 */
#include "calibration-run/instruments/dio/DioCard.h"
#include "SimDioCard.h"

#include <gtest/gtest.h>

using runval::dio::DioCard;
using testsupport::PortWrite;
using testsupport::SimDioCard;

namespace {

constexpr std::uint16_t kBase = 768;

// The option board's level: (high byte, low byte) that the data latch 14 received.
std::pair<int, int> levelBytes(const SimDioCard& sim) {
    std::vector<int> data;
    for (const auto& [latch, byte] : sim.latchWrites())
        if (latch == 14)
            data.push_back(byte);
    // Anything but exactly two data bytes gives -1, -1, which no expected pair equals, so a
    // missing or repeated byte fails the test.
    return data.size() == 2 ? std::pair{data[0], data[1]} : std::pair{-1, -1};
}

} // namespace

TEST(DioCard, OptionBoardLevelClampsAndSplitsIntoBytes) {
    // The percent is held within 0 to 100 and scaled by 163.83: 25 gives 4095.75, rounded to 4096,
    // or 16 * 256 + 0.
    struct Case {
        double percent;
        int high;
        int low;
    } cases[] = {{-5, 0, 0},  {0, 0, 0},      {50, 32, 0} /* 8191.5: halves to even */,
                 {25, 16, 0}, {100, 63, 255}, {150, 63, 255}};
    for (const auto& c : cases) {
        SimDioCard sim;
        DioCard card(sim, kBase);
        card.DioSetOutput(c.percent);
        EXPECT_EQ(levelBytes(sim), std::pair(c.high, c.low)) << c.percent;
        // Seven control bytes, the high byte, six controls, the low byte, ten controls.
        std::vector<int> ctl;
        for (const auto& [latch, byte] : sim.latchWrites())
            if (latch == 15)
                ctl.push_back(byte);
        EXPECT_EQ(ctl, (std::vector<int>{3, 7, 6, 4, 6, 7, 11, 10, 8, 10, 11, 15, 14, 12, 14, 15}))
            << c.percent;
    }
}

TEST(DioCard, RelaySelectionPulsesLatchTwoWithTheRelayCode) {
    // Relays 25 to 30 give (relay - 25) * 32, so 28 gives 96, while 0 and 31 give 0. The code is
    // on the data port before the pulse 2, 18, 2 is sent.
    struct Case {
        int relay;
        int code;
    } cases[] = {{25, 0}, {26, 32}, {27, 64}, {28, 96}, {29, 128}, {30, 160}, {31, 0}, {0, 0}};
    for (const auto& c : cases) {
        SimDioCard sim;
        DioCard card(sim, kBase);
        card.DioSelectRelay(c.relay);
        EXPECT_EQ(sim.writes,
                  (std::vector<PortWrite>{{kBase, c.code}, {kBase + 1, 2}, {kBase + 1, 18}, {kBase + 1, 2}}))
            << c.relay;
        EXPECT_EQ(sim.input, c.code) << c.relay;
    }
}

TEST(DioCard, SixteenBitShiftOutClocksLeastSignificantBitFirst) {
    SimDioCard sim;
    DioCard card(sim, kBase);
    card.DioWrite16Bits(1);
    // The value 32 carries the data bit and 128 the clock, so the leading one goes out as 32, 160,
    // 32.
    std::vector<PortWrite> expected{{kBase, 0}, {kBase + 1, 5}, {kBase, 32}, {kBase, 160}, {kBase, 32}};
    for (int i = 1; i < 16; ++i)
        for (int v : {0, 128, 0})
            expected.push_back({kBase, v});
    expected.insert(expected.end(), {{kBase, 64}, {kBase, 129}, {kBase + 1, 16}});
    EXPECT_EQ(sim.writes, expected);
}

TEST(DioCard, TimerLoadSplitsTwoThousandCountsAtTheFixedPorts) {
    SimDioCard sim;
    DioCard card(sim, kBase);
    // Half of 2000 counts is 1000, sent low byte first: 232 + 3 * 256.
    card.DioTimerLoad(50);
    EXPECT_EQ(sim.writes, (std::vector<PortWrite>{{773, 9},
                                                  {772, 232},
                                                  {772, 3},
                                                  {773, 17},
                                                  {772, 232},
                                                  {772, 3},
                                                  {773, 1},
                                                  {772, 98},
                                                  {772, 1},
                                                  {773, 33}}));
    sim.clear();
    card.DioTimerLoad(10); // 200 : 1800
    EXPECT_EQ(sim.valuesOf(772), (std::vector<int>{200, 0, 1800 % 256, 1800 / 256, 98, 1}));
}

TEST(DioCard, TimerSetupKeepsTheMasterModeBitsAndAddsTheChoice) {
    for (const auto& [choice, added] : {std::pair{1, 688}, std::pair{2, 33472}}) {
        SimDioCard sim;
        sim.chipReads = {0xFF, 0xFF}; // master mode 65535
        DioCard card(sim, kBase);
        card.DioTimerSetup(choice);
        // The mask 28687 keeps bits 0 to 3 and 12 to 14. Choice 1 gives 28687 | 688 = 29375, sent
        // as 191 and 114.
        const int mode = (65535 & 28687) | added;
        EXPECT_EQ(sim.valuesOf(773), (std::vector<int>{255, 223, 2, 23, 23})) << choice;
        EXPECT_EQ(sim.valuesOf(772), (std::vector<int>{100, 1, mode % 256, mode / 256})) << choice;
    }
}
