#pragma once
// The calibrator-sourced screen's calibrator: its output set to the test's nominal (ramping a
// high voltage up), the deviation the adjust bar moves it by, the 5051's watches and the
// manual serial command.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/ScreenHooks.h"

namespace common {
class Clock;
class DialogService;
} // namespace common

namespace runval {

struct ScreenValues;
class ScreenWords;
class StandardDriver;

// Whether setting the output ramps: a nominal above 39 in magnitude whose unit begins with
// "V" (so "1kV" does not), on any calibrator but the 8500.
bool NeedsHighVoltageRamp(const QString& nominalText, const QString& modelCode);
// The wait before each of the ramp's eleven steps (0, 10 ... 100 %), by the calibrator model.
double RampStepSeconds(const QString& calibratorModel);
class MulFormCalibrator {
public:
    // `calibrator` is the driver of the test's calibrator (none: nothing is driven); `clock`
    // times the high-voltage ramp (none: it does not wait). `words` gives the texts in the
    // laboratory's language; `closed` is the screen's closed flag, which cuts the ramp short.
    MulFormCalibrator(TestRun& run, ScreenValues& values, common::DialogService& dialogs, ScreenHooks& hooks,
                      StandardDriver* calibrator, common::Clock* clock, const ScreenWords& words,
                      const bool& closed);

    // Sets the output to the current test's nominal; without a calibrator configured, says
    // that the test cannot be performed correctly.
    void setOutput();
    // Whether the output the test asks for stands: false once the driver refused it (the
    // instrument lost or not answering, a bus command given up, test data it cannot set) or
    // failed, or a deviation step left it refused. No reading is taken meanwhile; only the
    // test set up again sets it.
    bool outputSet() const { return outputSet_; }
    // Asks whether to set the output again (Retry) after a reading was offered while it is not
    // set: true for Retry.
    bool offerOutputAgain();
    // What the screen says while the output is not set: in the verdict's place, and where the
    // deviation would stand.
    QString outputNotSetCaption() const;
    QString outputNotSetLine() const;
    // The ramp after a high voltage was set; false when it was cut short by a closed screen
    // or a left run.
    bool rampHighVoltage();
    // True while the high-voltage ramp runs (it lets window events run between its steps).
    bool ramping() const { return ramping_; }
    // Moves the output by the deviation the screen shows (not the demo calibrators).
    void deviate();

    // The 5051's watches for this test (none unless its standard is the 5051).
    ScreenHooks::Watches5051 watches5051() const;
    // One look at the 5051's output: true when it tripped (the output is then at rest).
    bool check5051Output() { return hooks_.check5051Output(); }
    void zero5051Output() { hooks_.zero5051Output(); }

    // The manual serial command ("%"): asks for a command and sends it with a carriage return
    // to the main window's serial port; a cancelled or empty answer sends nothing, a port that
    // cannot take it says so.
    void sendManualCommand();

private:
    TestRun& run_;
    ScreenValues& values_;
    common::DialogService& dialogs_;
    ScreenHooks& hooks_;
    StandardDriver* driver_;
    common::Clock* clock_;
    const ScreenWords& words_;
    const bool& closed_;
    bool ramping_ = false;
    bool outputSet_ = true;
};

} // namespace runval
