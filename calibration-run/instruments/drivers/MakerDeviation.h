#pragma once
// One deviation step of the maker's calibrators: the token the multi-product calibrator,
// the electrical test calibrator and the oscilloscope calibrators take for the applied
// value, or the box that replaces it. Pure functions of the screen's values; the drivers
// send the token with their command exchange.

#include "calibration-run/instruments/drivers/SourceCommands.h"

#include <QString>

namespace runval {

struct MakerDeviationInput {
    DeviationInput step;    // the screen's nominal, applied value, unit scale and step
    double tolerance = 0;   // the test's tolerance in base units
    double specPercent = 0; // (applied - nominal) / tolerance x 100
    float firmware = 0;     // CalibratorFirmware: the oscilloscope calibrator's band
};

struct MakerDeviation {
    QString token; // empty: nothing is sent
    QString title; // a box to show (before the token, when both)
    QString message;
};

// The 8400/7400: "O" and the value in the nominal's unit; thermocouples within their limits.
MakerDeviation DeviateMultiProduct(const MakerDeviationInput& in);
// The 8500/7500: "S" and the value; a zero nominal takes the tolerance's share, never below zero.
MakerDeviation DeviateElectricalTest(const MakerDeviationInput& in);
// The 8400 and 8600 scope outputs: amplitude, timebase step, or the levelled sine in MHz
// within the firmware's band.
MakerDeviation DeviateMultiProductScope(const MakerDeviationInput& in);

} // namespace runval
