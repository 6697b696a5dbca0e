#pragma once
// The command tokens of the maker's multi-product calibrator (8400 and 7400 series, and
// the 8600 for the oscilloscope outputs): which range, value and mode tokens set a test's
// output, in the order they are sent. Pure functions of the test and the instrument's
// state, so that every table is tested without a port; MultiProductCalibratorDriver sends
// what they plan.

#include "calibration-run/instruments/drivers/MakerCommon.h"

#include <functional>
#include <QString>
#include <QStringList>

namespace runval {

// The title of every refusal box of the multi-product calibrator.
inline const QString kMultiProductRefusalTitle =
    QStringLiteral("8400/7400 Series : Test Value Cannot Be Set");

// What the source output of one test depends on.
struct MultiProductRequest {
    QString nominal;         // "100mV", "1.5A", "10kR", "1uF", "50Hz", "1500RPM", "100°C"
    QString function;        // the test's function code
    QString frequency;       // the test's frequency text ("0" for DC)
    int coilTurns = 1;       // the value is divided by it (0 or less counts as 1)
    bool fourWire = false;   // "I1" instead of "I0" for resistance, capacitance, inductance
    QString originalNominal; // the nominal before the loader replaced it by a recalled value
    float firmware = 0;      // CalibratorFirmware
    QString lastRange;       // CalibratorRangeCode before the output
    bool autoColdJunction = false;
};

struct MultiProductPlan : TokenPlan {
    QString range;             // the range token, which becomes the last range when sent
    float outputValue = 0;     // the value sent after "O" (0 when none): CalibratorOutputValue
    QString frequencyToken;    // "F" + frequency for an AC voltage or current, else empty
    double value = 0;          // the nominal in base units (before formula and coil turns)
    QString unit;              // the nominal's unit text
    bool repaintFirst = false; // a voltage above 39 V: the screen is repainted before sending
};

// The source output (voltage, current, resistance, capacitance, inductance, temperature,
// frequency, RPM) of the nominal's value, or of `scaled`: that value after the test's
// formula (the coil turns still divide it).
MultiProductPlan PlanMultiProductOutput(const MultiProductRequest& request);
MultiProductPlan PlanMultiProductOutput(const MultiProductRequest& request, double scaled);

// What a power test (functions 24 to 27) depends on beyond the source request.
struct MultiProductPowerRequest {
    QString nominal; // the power, phase or power factor value text
    QString function;
    QString frequency;
    QString voltage; // the test's voltage text ("230V")
    QString phase;   // the phase angle in degrees
    int coilTurns = 1;
    float firmware = 0;
    QString lastRange;
};

struct MultiProductPowerPlan : TokenPlan {
    double voltage = 0;        // as sent (millivolts on the lowest range)
    double current = 0;        // as sent, per coil turn
    int coilTurns = 1;         // 50 when the operator took the clamp coil
    QString refusalText;       // the box's text when the plan is not valid
    bool repaintFirst = false; // a voltage above 39 V: the screen is repainted before sending
};

// The clamp-coil question: asked when the current is above 20 A and the test names no
// coil; true to use a 50-turn coil.
using ClampCoilQuestion = std::function<bool()>;
MultiProductPowerPlan PlanMultiProductPower(const MultiProductPowerRequest& request,
                                            const ClampCoilQuestion& useFiftyTurnCoil);

// What an oscilloscope output depends on.
struct MultiProductScopeRequest {
    QString function;        // 1 amplitude, 2 timebase, 3 bandwidth reference, 4 levelled sweep, 5 rise time
    double nominalValue = 0; // the screen's nominal in base units
    QString graticuleHeight; // divisions
    QString waveform;        // "DC+", "DC-", "SQUARE", ...
    float firmware = 0;
    QString lastRange;
};

struct MultiProductScopePlan : TokenPlan {
    QString range;
};

MultiProductScopePlan PlanMultiProductScope(const MultiProductScopeRequest& request);

// The refusal box's text of a source or scope output.
QString MultiProductRefusalText(const QString& nominal, const QString& reason);

} // namespace runval
