/*
 * Finds the DAC counts that balance the zero and gain inputs by writing a count, waiting and
 * reading the comparator, where 1 means go higher. The coarse searches halve their step; the fine
 * ones climb by ones from just below the old trim and fall back to the coarse search when the
 * balance lies too near either end. Each public search ends with the normal input and the full
 * latch 6 byte restored.
 */
#include "calibration-run/instruments/dio/DacTrim5051.h"

#include "calibration-run/instruments/dio/Wiring5051.h"
#include "common/services/Clock.h"
#include "common/services/SoundService.h"

#include <cmath>

namespace runval::dio {

namespace {

constexpr int kTrimZeroInput = 227;
constexpr int kTrimGainInput = 226;
constexpr int kTrimNormalInput = 231;
constexpr double kTrimGainReference = 433869.29151999997;

} // namespace

DacTrim5051::DacTrim5051(DioCard& card, common::Clock& clock, common::SoundService& sound, int rangeLatch6)
    : card_(card), clock_(clock), sound_(sound), rangeLatch6_(rangeLatch6) {}

void DacTrim5051::selectInput(int input) {
    // The mask 159 clears bits 5 and 6 of latch 6 during a search; restoreInput writes the
    // unmasked byte back.
    card_.pulseLatch(2, input);
    card_.pulseLatch(6, rangeLatch6_ & 159);
}

void DacTrim5051::restoreInput() {
    card_.pulseLatch(2, kTrimNormalInput);
    card_.pulseLatch(6, rangeLatch6_);
}

int DacTrim5051::halvingSearch(int input, int start, int step, int halvings) {
    selectInput(input);
    int count = start;
    wiring5051::writeDacCount(card_, count);
    clock_.pauseSeconds(0.3);
    bool up = card_.comparator();
    // From 16384, 14 passes end on a step of 2, so the zero count stays even and within 32766 of
    // its start. From 32768, the seventeenth pass has step 0 and only rewrites the count.
    for (int i = 0; i < halvings; ++i) {
        count += up ? step : -step;
        step /= 2;
        wiring5051::writeDacCount(card_, count);
        clock_.pauseSeconds(0.1);
        up = card_.comparator();
    }
    return count;
}

int DacTrim5051::unitSearch(int input, int start, int& count) {
    selectInput(input);
    count = start;
    wiring5051::writeDacCount(card_, count);
    clock_.pauseSeconds(0.2);
    bool up = card_.comparator();
    int steps = 0;
    while (up && steps < 40) {
        ++count;
        ++steps;
        wiring5051::writeDacCount(card_, count);
        clock_.pauseSeconds(0.05);
        up = card_.comparator();
    }
    return up ? 40 : steps;
}

DacGain5051 DacTrim5051::gainAt(int count, float offset) {
    // Count 433969 over offset 100 gives 433869 / 433869.2915, a gain just under 1.
    const DacGain5051 gain{static_cast<float>(count),
                           static_cast<float>((count - offset) / kTrimGainReference)};
    wiring5051::writeDacCount(card_, 0);
    restoreInput();
    return gain;
}

float DacTrim5051::zeroSearch() {
    const auto offset = static_cast<float>(halvingSearch(kTrimZeroInput, 0, 16384, 14));
    restoreInput();
    return offset;
}

DacGain5051 DacTrim5051::gainSearch(float offset) {
    return gainAt(halvingSearch(kTrimGainInput, 428000, 32768, 17), offset);
}

float DacTrim5051::zeroFineSearch(float offset) {
    int count = 0;
    const int steps = unitSearch(kTrimZeroInput, static_cast<int>(std::nearbyint(offset)) - 20, count);
    // From 20 below, 3 to 38 steps put the balance between 17 below and 18 above the old count; 0
    // steps means the start was already too high.
    if (steps >= 3 && steps <= 38) {
        restoreInput();
        return static_cast<float>(count);
    }
    sound_.beep();
    return zeroSearch();
}

DacGain5051 DacTrim5051::gainFineSearch(float offset, float gainTrim) {
    int count = 0;
    const int steps = unitSearch(kTrimGainInput, static_cast<int>(std::nearbyint(gainTrim)) - 20, count);
    if (steps >= 3 && steps <= 38)
        return gainAt(count, offset);
    sound_.beep();
    return gainSearch(offset);
}

} // namespace runval::dio
