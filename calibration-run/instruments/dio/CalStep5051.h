#pragma once
// The 5051's own calibration step: a step text chooses a row and a value, a reference reads
// the output, and the matching factor of CALFACT.DAT or FREQCAL.DAT is adjusted from it. The
// step's progress lives in the 5051's state, so a step object may be made for each call.

#include "calibration-run/instruments/dio/Vezu5051.h"

namespace runval::dio {

class CalStep5051 {
public:
    CalStep5051(Vezu5051& unit, common::Clock& clock);

    // "value/row/kind/frequency/code"; `nominalText` receives a resistance row's true value.
    // False, with `error` naming the step and its row, when no whole number can hold the row
    // (it then counts as 0: no row of the 5051).
    bool Parse5051CalSpec(const QString& text, QString* nominalText = nullptr, QString* error = nullptr);
    void Load5051Latches(const QString& uut5051Term);
    bool Set5051LevelFromTest(QString* error = nullptr);
    // Adjusts the factor of the step's code from its reading; false when the reading is
    // refused (out of its band, a zero divisor or a result that is not finite).
    bool Adjust5051Factor(double reading);
    // The "F" key: the first point of a two-point zero.
    void storeFirstPoint(double reading);
    bool Write5051Factors(QString* error = nullptr);
    void clearCalStep();

private:
    Vezu5051& unit_;
    common::Clock& clock_;
    State5051& state_;
    Tables5051& tables_;
    const Files5051& files_;
};

} // namespace runval::dio
