#pragma once
// One laboratory standard as the program drives it: initialised or detected at start-up,
// set to an output, deviated, read, and made safe after a test. Each model has its own
// driver class (see DriverRegistry for where the program finds them); a model without one
// gets NoDriver, which does nothing. A driver reaches its standard through the ports and
// sees only the parts of the run it uses: the standards' roles, the state the drivers keep
// between calls, and the current test.

#include "calibration-run/context/CurrentTest.h"
#include "calibration-run/context/InstrumentState.h"
#include "calibration-run/context/StandardRoles.h"
#include "calibration-run/instruments/drivers/DriverOutcome.h"
#include "calibration-run/instruments/drivers/Reading.h"
#include "calibration-run/instruments/ports/CancelToken.h"

#include <functional>
#include <QString>

namespace common {
class Clock;
class DialogService;
} // namespace common

namespace runval {

class Ports;
namespace dio {
class DioCardHost;
}
struct DeviationInput;
struct MeterSettings;
class StartupStatusWindow;
struct RunContext;

// The roles of the laboratory's standards that have drivers, in start-up's order.
enum class StandardRole { Meter, Calibrator, OscCal, Tester, Bridge, Dpi515 };

// The model code a role holds ("None" when the role is empty).
const QString& roleModel(const StandardRoles& roles, StandardRole role);

// What a driver works with.
struct DriverParts {
    Ports& ports;
    common::DialogService& dialogs;
    common::Clock& clock;
    const StandardRoles& roles;
    InstrumentState& state;
    const CurrentTestData& test;
    // The digital I/O card and the 5051 on it; none: no card.
    dio::DioCardHost* dio = nullptr;
    // The run, for the drivers that read or set more of it than the current test (the
    // maker's calibrators: the language, the cold junction, the screen values, the refusal
    // flag); null where start-up runs without one.
    RunContext* run = nullptr;
    // Start-up's status window; null: none is shown.
    StartupStatusWindow* statusWindow = nullptr;
    // Evaluates a test's formula on a value (the test formula over the run); unset where
    // nothing can evaluate one, and a driver then refuses an output that needs it.
    std::function<double(double value, const QString& formula)> formula;
    // Repaints the open test screen, so that it shows an output above 39 V before the
    // calibrator switches it on; unset: the window events run instead.
    std::function<void()> repaintScreen;
};

// A set-output request: the test's nominal text and the model's second and third texts.
struct OutputRequest {
    QString nominal;
    QString second;
    QString third;
};

class StandardDriver {
public:
    StandardDriver(const DriverParts& parts, StandardRole role) : parts_(parts), role_(role) {}
    virtual ~StandardDriver() = default;
    StandardDriver(const StandardDriver&) = delete;
    StandardDriver& operator=(const StandardDriver&) = delete;

    StandardRole role() const { return role_; }

    // Start-up's initialisation or detection. A failure throws; start-up reports it and
    // goes on with the next standard.
    virtual void initialise() {}
    // Sets the standard's output for the current test; the outcome says whether it was
    // refused and why, and what it worked out for the test (see DriverOutcome).
    virtual DriverOutcome setOutput(const OutputRequest&) { return {}; }
    // Moves the output to the reading the operator adjusted to.
    virtual DriverOutcome deviate() { return {}; }
    // One scroll step of a deviation: `step` is the screen's deviation value (the
    // oscilloscope screen's per cent); drivers that do not use it deviate as above.
    virtual DriverOutcome deviateBy(float step) {
        (void)step;
        return deviate();
    }
    // One reading as text; empty when the standard gives none.
    virtual QString read() { return {}; }
    // One reading, or no reading and why; between its waits it asks `cancel` whether to stop.
    virtual Reading takeReading(const CancelToken& cancel = {}) {
        (void)cancel;
        const QString text = read();
        return blankReply(text) ? Reading::none(QStringLiteral("No reply")) : Reading::of(text);
    }
    // Puts a meter into the test's function and range; `settings` come back as the meter
    // took them (the four-wire fold). True when the meter refused them.
    virtual bool setRange(MeterSettings& settings) {
        (void)settings;
        return false;
    }
    // Leaves the standard in its safe state after a test. Throws when the standard could
    // not be made safe (it did not answer), with the reason; SetStandardsSafe names it.
    virtual void makeSafe() {}

protected:
    // The test screen repainted before a high voltage comes on (DriverParts::repaintScreen).
    void repaintBeforeHighVoltage();
    // The oscilloscope screen's deviation in per cent (0 without a run).
    float screenScopeStep() const;
    // One deviation step as the screen left it: its nominal, applied value and unit scale,
    // what the set-output left on the instrument, and the test's unit and function.
    DeviationInput deviationInput(float step) const;
    // The thermoelectric voltage (millivolts, as text) of a temperature for a thermocouple
    // function, with the run's cold junction.
    std::function<QString(const QString& function, double temperature)> thermocoupleVoltage() const;

    DriverParts parts_;

private:
    StandardRole role_;
};

// The driver of a model that has none: every call does nothing.
class NoDriver final : public StandardDriver {
public:
    using StandardDriver::StandardDriver;
};

// Declares the driver class of a model whose routines send nothing yet, with the name of
// its start-up routine. A model's commands go into a class of its own written out in full.
#define RUNVAL_MODEL_DRIVER(Class, RoutineName)                                                              \
    class Class final : public StandardDriver {                                                              \
    public:                                                                                                  \
        using StandardDriver::StandardDriver;                                                                \
        static constexpr const char* Routine = RoutineName;                                                  \
    };

} // namespace runval
