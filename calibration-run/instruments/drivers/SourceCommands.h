#pragma once
// Command texts of the other makers' calibrators (the 5500/5700 and 5100 classes, the 9100,
// the 470x, the 982x, and the scope outputs of the 9803 and the 5500): what each driver
// sends to set an output, to move it by one deviation step and to leave it safe. Pure
// functions of the test's values, so that every text can be checked without an instrument.

#include "calibration-run/instruments/drivers/Reading.h"

#include <functional>
#include <QString>
#include <QStringList>

namespace runval {

// The frequency a test's text gives ("1kHz" is 1000), 0 when the text is blank.
double frequencyValue(const QString& text);

// A number as a number text is written: numberText (Reading.h) after a blank for a value
// that is not negative (" 10", "-2.5").
QString blankedNumber(double v);
// The test values a set-output reads.
struct SourceInput {
    QString nominal;       // "10V", "1.5A", "10kR"
    QString frequencyText; // "" or " " when none
    QString function;      // the test's function code ("13" to "20" thermocouples)
    QString formulation;
    int coilTurns = 1;
    bool fourWire = false;
    bool autoColdJunction = false;
    QString coldJunctionText;
    // Applies the test's formula; unset: a test with a formula is refused.
    std::function<double(double value, const QString& formula)> formula;
    // The thermoelectric voltage in millivolts for a temperature (as text).
    std::function<QString(const QString& function, double temperature)> thermocouple;
};

// What a set-output sends: the commands in order (markers and line feeds included), or a
// refusal. `outputValue` is what the deviations scale afterwards.
struct SourceCommand {
    bool valid = false;
    QStringList commands;
    double outputValue = 0;
    double nominalNumber = 0;
    QString nominalUnit;
    // The output is above 39 V: the screen is repainted and the test waits longer.
    bool highVoltage = false;
    // Why the output was refused, when the refusal can say more than that the data are
    // invalid (a thermocouple temperature outside its limits).
    QString reason;
};

// The 5500/5700 class; `model` "5500" or "5700" frames the command; `serial` ends it with a
// line feed instead of the ">CR" marker.
SourceCommand Fluke5x00Output(const SourceInput& in, const QString& model, bool serial);
SourceCommand Fluke5100Output(const SourceInput& in);
SourceCommand Wavetek9100Output(const SourceInput& in);
SourceCommand Datron470xOutput(const SourceInput& in);
// `generation` 1 or 2 chooses the range table.
SourceCommand Calibrator982xOutput(const SourceInput& in, int generation);

// A power test of the 5500 (functions 24 to 27): the power or phase value, the voltage
// text, the phase angle in degrees and the clamp coil.
struct PowerInput {
    QString nominal;
    QString voltage;
    QString phase;
    QString frequencyText;
    QString function;
    int coilTurns = 1;
};
struct PowerCommand : SourceCommand {
    QString voltageText; // U and I as the refusal box shows them
    QString currentText;
    int coilTurns = 1; // 50 when the operator took the 50-turn coil
};
// `useClampCoil` asks whether a current above 20 A without a coil goes through a 50-turn
// coil.
PowerCommand Fluke5500Power(const PowerInput& in, bool serial, const std::function<bool()>& useClampCoil);
// The lines of the box of a refused power output.
QString powerRefusalText(const PowerCommand& command);

// The scope calibrators' outputs by the test's function code (1 amplitude, 2 timebase,
// 3 bandwidth reference or fast edge, 4 levelled sine).
struct ScopeInput {
    QString nominal;
    QString function;
    QString graticuleHeight;
    QString waveform;
    QString frequencyText;
};
SourceCommand Scope9803Output(const ScopeInput& in);
SourceCommand ScopeFluke5500Output(const ScopeInput& in, bool serial);

// One deviation step: the values of the screen and what the set-output left.
struct DeviationInput {
    double outputValue = 0; // what the set-output put on the instrument
    double nominal = 0;     // the screen's nominal in base units
    double applied = 0;     // the applied value after the step, in base units
    double unitScale = 1;   // multiplier of the nominal's prefix
    QString unit;           // the test's nominal unit
    QString function;
    double frequency = 0;
    double nominalNumber = 0;
    float step = 0;
    ScopeInput scope;
    std::function<QString(const QString& function, double temperature)> thermocouple;
};
// The command of one step, or the message that replaces it.
struct DeviationCommand {
    QString command; // empty: nothing is sent
    QString message; // a box to show instead
    QString title;
};
enum class DeviationModel {
    Calibrator982x,
    Wavetek9100,
    Fluke5100,
    Fluke5x00,
    Datron470x,
    Scope9803,
    ScopeFluke5500
};
// `serial` chooses the 5500/5700's line feed ending over ">CR".
DeviationCommand DeviationFor(DeviationModel model, const DeviationInput& in, bool serial = false);
// The pressure controller's set point of one step (never refused).
QString Dpi515Deviation(const DeviationInput& in);

// The safe state of one calibrator after a test: the commands sent, then (for a high-voltage
// output) the ramp display with its step time, then the closing commands.
struct SafePlan {
    QStringList commands;
    double rampStepSeconds = 0; // 0: no ramp display
    QStringList closing;
};
struct SafeInput {
    QString prefix; // first three characters of the test's model code
    double nominal = 0;
    QString unit;
    double frequency = 0;
    bool serial = false; // the 5500/5700 on a serial port
};
SafePlan SafePlanFor(const SafeInput& in);
// A voltage above 39 V: the nominal (in volts) above 39 in magnitude and a unit of volts
// with any prefix ("V", "kV").
bool highVoltage(double nominal, const QString& unit);

} // namespace runval
