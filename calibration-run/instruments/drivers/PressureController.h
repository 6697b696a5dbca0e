#pragma once
// The DPI 515 pressure controller: its start-up (identity and the two ranges, in mbar),
// the set point (range, unit, slew, sensing mode, pressure, output on), the wait until the
// pressure has reached the set point, and venting after a test. The controller is reached
// through a PressureLine, so that the logic runs against a simulated controller.

#include "calibration-run/instruments/drivers/DriverOutcome.h"
#include "calibration-run/instruments/drivers/InstrumentState.h"

#include <array>
#include <functional>
#include <optional>
#include <QString>

namespace common {
class Clock;
} // namespace common

namespace runval {

class StartupStatusWindow;
class SerialTransport;

// The controller's serial line: commands end in a line feed, a query collects the reply
// until the line goes quiet.
class PressureLine {
public:
    virtual ~PressureLine() = default;
    virtual void send(const QString& command) = 0;
    virtual QString query(const QString& command) = 0;
};

// The line over the program's serial transport (on the port the caller opened).
class SerialPressureLine final : public PressureLine {
public:
    explicit SerialPressureLine(SerialTransport& serial) : serial_(serial) {}
    void send(const QString& command) override;
    QString query(const QString& command) override;

private:
    SerialTransport& serial_;
};

// The two ranges as start-up read them: [1] name, [2] upper, [3] lower limit (mbar) of
// ranges 1 and 2.
using DpiRangeTable = std::array<std::array<QString, 3>, 4>;

// Parses one ":INST:LIM<n>?" reply into name, upper and lower limit; `factor` carries the
// scale of the previous range when the name holds no number, and becomes this range's.
void parseDpiRange(const QString& reply, DpiRangeTable& ranges, int n, double& factor);

// The range a set point goes to, or the refusal text.
struct DpiRangeChoice {
    int range = 0; // 1 or 2; 0: refused
    QString refusal;
};
// `value` is the set point in its base unit ("bar" for bar and mbar), `unit` the nominal's
// unit text, `inputType` "Gauge", "Absolute" or "Differential". Bar and mbar set points are
// compared in mbar with the limits, which start-up stored in mbar.
DpiRangeChoice chooseDpiRange(const DpiRangeTable& ranges, const QString& inputType, double value,
                              const QString& unit);

// What a set point reads of the current test.
struct PressureTest {
    QString nominal;   // "2bar", "500mbar", "30psi"
    QString inputType; // "Gauge", "Absolute", "Differential"
    QString meterRange;
    double nominalNumber = 0;
    bool transmitterOrSwitch = false; // PresTrans and PresSwitch set the sensing mode
};

class Dpi515Controller {
public:
    // Reports the pressure while the wait runs (the set point, the pressure read).
    using Progress = std::function<void(double setPoint, double pressure)>;

    Dpi515Controller(PressureLine& line, common::Clock& clock, StartupStatusWindow& window,
                     InstrumentState& state);

    // InitDpi515: identity, ranges (in mbar), then mbar, zero and output off.
    void initialise(int comPort);
    // SetPressureDpi515: a refusal with its box when no range holds the set point (nothing
    // sent), else the test's data valid again; a notice when the wait gave up. The outcome
    // carries the nominal's unit text.
    DriverOutcome setPressure(const PressureTest& test, bool wait);
    // WaitPressureDpi515: reads until the pressure has reached the set point from below or
    // above (within 0.0001); a pressure that stalls for 5 s is set again up to three
    // times, then the wait ends with the "Pressure Setting Problem" box to show.
    std::optional<DriverBox> waitPressure(double setPoint, const PressureTest& test);
    // The wait with its own re-send of a stalled set point.
    std::optional<DriverBox> waitPressure(double setPoint, const std::function<void()>& resend);
    // The pressure now (0 when the reply is too short to hold one).
    double pressure();
    // Whether the output is on (":OUTP?"); nullopt when the controller did not answer.
    std::optional<bool> outputOn();
    // Vents after a test when the output is on: to 1.0 (absolute and differential kinds)
    // or 0.0 (gauge), waits, and switches the output off. False when the controller did
    // not answer; `problem` takes the box of a wait that gave up.
    bool vent(const QString& inputType, std::optional<DriverBox>& problem);

    void setProgress(Progress progress) { progress_ = std::move(progress); }
    // Seconds between readings of the wait (events run meanwhile).
    static constexpr double ReadInterval = 0.25;
    static constexpr double StallSeconds = 5.0;
    static constexpr double Band = 0.0001;

private:
    PressureLine& line_;
    common::Clock& clock_;
    StartupStatusWindow& window_;
    InstrumentState& state_;
    Progress progress_;
};

} // namespace runval
