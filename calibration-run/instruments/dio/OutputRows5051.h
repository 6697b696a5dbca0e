#pragma once
// Which of the 5051's output rows takes a test's nominal: voltage and current rows by
// magnitude, the option board's resistance, capacitance and inductance standards (a fixed
// standard shows its own true value as the nominal), a thermocouple's volts on row 1.

#include "calibration-run/instruments/dio/Files5051.h"
#include "calibration-run/instruments/dio/Test5051.h"

namespace runval::dio {

// The row an output is set on and the value output there (the ohms of a resistance
// thermometer, the volts of a thermocouple); a variable resistance also its full scale.
struct OutputRow5051 {
    int row = 0; // 0: no row takes the value
    bool passive = false;
    bool variable = false;
    int fullScale = 0;
    double value = 0;
    bool dataInvalid = false; // the test's formula or the temperature table failed
    bool coldJunctionOutOfRange = false;
};

class OutputRows5051 {
public:
    explicit OutputRows5051(const Tables5051& tables);

    // The nominal after the test's formula and coil turns, and its row. Sets the test's
    // nominal number and unit, and a fixed standard's nominal text.
    OutputRow5051 choose(Test5051& test, bool scopeKind, double frequency) const;

private:
    double nominal(Test5051& test, bool scopeKind, OutputRow5051& chosen) const;
    void resistanceRow(Test5051& test, OutputRow5051& chosen) const;
    int capacitanceRow(Test5051& test, double magnitude) const;
    int inductanceRow(Test5051& test, double magnitude) const;
    double thermocoupleVolts(const Test5051& test, double value, OutputRow5051& chosen) const;
    // A fixed standard's nominal text: its factor row's true value, scaled to `suffix`.
    void showFixedStandard(Test5051& test, int factorRow, double scale, const char* suffix) const;

    const Tables5051& tables_;
};

} // namespace runval::dio
