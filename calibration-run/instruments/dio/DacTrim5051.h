#pragma once
// The 5051's DAC trims at start-up: the count that gives zero and the count that balances the
// gain reference, each found by a halving search and refined by a unit search. The searches
// write raw counts only; the 5051 keeps the results.

#include "calibration-run/instruments/dio/DioCard.h"

namespace common {
class Clock;
class SoundService;
} // namespace common

namespace runval::dio {

// The gain trim: the raw count at balance and the DAC counts per unit it gives.
struct DacGain5051 {
    float trim = 0;
    float gain = 1;
};

class DacTrim5051 {
public:
    // `rangeLatch6` is latch 6 of the current output row, which the searches mask and restore.
    DacTrim5051(DioCard& card, common::Clock& clock, common::SoundService& sound, int rangeLatch6);

    // The zero count by halving from 0.
    float zeroSearch();
    // The gain trim by halving from 428000, over the zero count `offset`.
    DacGain5051 gainSearch(float offset);
    // Unit steps up from 20 below the present zero count; without a clean balance a beep
    // and the halving search again.
    float zeroFineSearch(float offset);
    DacGain5051 gainFineSearch(float offset, float gainTrim);

private:
    void selectInput(int input);
    void restoreInput();
    int halvingSearch(int input, int start, int step, int halvings);
    // Steps taken before the balance (the comparator read 0), or 40 without one.
    int unitSearch(int input, int start, int& count);
    DacGain5051 gainAt(int count, float offset);

    DioCard& card_;
    common::Clock& clock_;
    common::SoundService& sound_;
    int rangeLatch6_;
};

} // namespace runval::dio
