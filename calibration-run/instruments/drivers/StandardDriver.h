#pragma once
// One laboratory standard as the program drives it: initialised or detected at start-up,
// set to an output, deviated, read, and made safe after a test. Each model has its own
// driver class (see DriverRegistry for where the program finds them); a model without one
// gets NoDriver, which does nothing. A driver reaches its standard through the ports and
// sees only the parts of the run it uses: the standards' roles, the state the drivers keep
// between calls (StandardDrivers owns it), and the current test (the testing phase's, which
// StandardDrivers binds). What the test screen adds for an output or a
// deviation step comes with the request as a value; what became of it goes back as a
// DriverOutcome. A driver shows no box of its own.

#include "calibration-run/context/CurrentTest.h"
#include "calibration-run/context/ProgramPaths.h"
#include "calibration-run/context/StandardRoles.h"
#include "calibration-run/instruments/drivers/DriverOutcome.h"
#include "calibration-run/instruments/drivers/InstrumentState.h"
#include "calibration-run/instruments/drivers/Reading.h"
#include "calibration-run/instruments/ports/CancelToken.h"

#include <functional>
#include <QString>
#include <vector>

namespace common {
class Clock;
} // namespace common

namespace runval {

class Ports;
namespace dio {
class DioCardHost;
}
struct DeviationInput;
struct MeterSettings;
class StartupStatusWindow;

// The roles of the laboratory's standards that have drivers, in start-up's order.
enum class StandardRole { Meter, Calibrator, OscCal, Tester, Bridge, Dpi515 };

// The model code a role holds ("None" when the role is empty).
const QString& roleModel(const StandardRoles& roles, StandardRole role);

// What a driver works with.
struct DriverParts {
    Ports& ports;
    // Puts a driver's questions to the operator (a retry after a time-out, a detection tried
    // again); unset: each question gets the answer that does the least.
    OperatorQuestion ask;
    common::Clock& clock;
    const StandardRoles& roles;
    // What the drivers keep between calls and the test they work for. StandardDrivers binds
    // its own to the drivers it makes unless these are given (a test's); a driver made alone
    // is given both.
    InstrumentState* state = nullptr;
    const CurrentTestData* test = nullptr;
    // The digital I/O card and the 5051 on it; none: no card.
    dio::DioCardHost* dio = nullptr;
    // The program's paths: the distributor's name and the language table of the maker's
    // detection boxes; null: none (the boxes in English, without a distributor).
    const ProgramPaths* paths = nullptr;
    // Start-up's status window; null: none is shown.
    StartupStatusWindow* statusWindow = nullptr;
    // Repaints the open test screen, so that it shows an output above 39 V before the
    // calibrator switches it on; unset: the window events run instead.
    std::function<void()> repaintScreen;
};

// The run's thermocouple cold junction: automatic, or the temperature the operator entered.
struct ColdJunction {
    bool automatic = false;
    QString temperature;
};

// A yes/no question a driver asks while it works an output out (the clamp coil of a large
// current): true for yes.
using DriverQuestion = std::function<bool(const QString& title, const QString& text, common::MsgIcon icon)>;

// The clamp-coil question of a current above 20 A with no coil configured.
QString ClampCoilTitle();
QString ClampCoilText();

// The refusal's text of an output whose calibrator (`where`: "8405 calibrator on COM3") was lost
// from its serial port for `reason`: reconnect it, then Retry on the test screen.
QString LostCalibratorText(const QString& where, const QString& reason);

// A set-output request: the test's nominal text and the model's second and third texts,
// with what the test screen adds to the current test.
struct OutputRequest {
    QString nominal;
    QString second;
    QString third;
    ColdJunction coldJunction;
    // The screen's nominal value (the multi-product calibrator's scope amplitude).
    double screenNominal = 0;
    // Evaluates the test's formula on a value, over the run with the screen's values; unset
    // where nothing can evaluate one, and a driver then refuses an output that needs it.
    std::function<double(double value, const QString& formula)> formula;
    // Asks the operator through the screen; unset: every answer is no.
    DriverQuestion ask;
};

// One deviation step as the test screen left it.
struct DeviationRequest {
    double nominal = 0;   // the screen's nominal value
    double applied = 0;   // the value the operator adjusted to
    double unitScale = 1; // the scale of the screen's unit
    // The oscilloscope screen's deviation in per cent.
    float scopeStep = 0;
    double upperTolerance = 0;
    double perSpec = 0;
    // The test's data stand refused by its set-output.
    bool dataInvalid = false;
    ColdJunction coldJunction;
};

class StandardDriver {
public:
    // `parts` carries the drivers' state and the test (a driver without them is a fault).
    StandardDriver(const DriverParts& parts, StandardRole role);
    virtual ~StandardDriver() = default;
    StandardDriver(const StandardDriver&) = delete;
    StandardDriver& operator=(const StandardDriver&) = delete;

    StandardRole role() const { return role_; }

    // Start-up's initialisation or detection; the outcome holds the boxes met on the way (a
    // missing option file). A failure throws; start-up reports it and goes on with the next
    // standard.
    virtual DriverOutcome initialise() { return {}; }
    // Sets the standard's output for the current test; the outcome says whether it was
    // refused and why, and what it worked out for the test (see DriverOutcome).
    virtual DriverOutcome setOutput(const OutputRequest&) { return {}; }
    // One scroll step of a deviation: moves the output to the value the operator adjusted
    // to (the oscilloscope outputs by the screen's per cent).
    virtual DriverOutcome deviate(const DeviationRequest& request) {
        (void)request;
        return {};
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
    // took them (the four-wire fold). The outcome is a refusal when the meter refused them.
    virtual DriverOutcome setRange(MeterSettings& settings) {
        (void)settings;
        return {};
    }
    // Leaves the standard in its safe state after a test; the outcome holds the boxes met on
    // the way (a vent that gave up). Throws when the standard could not be made safe (it did
    // not answer), with the reason; SetStandardsSafe names it.
    virtual DriverOutcome makeSafe() { return {}; }
    // Sets the standard up for the check a yes/no test asks of it (`before` the test) or
    // releases it after the test; a model that takes no part in the check does nothing.
    virtual DriverOutcome prepareYesNoCheck(YesNoCheck check, bool before) {
        (void)check;
        (void)before;
        return {};
    }

protected:
    // What the drivers keep between calls, and the test they work for.
    InstrumentState& state() const { return *parts_.state; }
    const CurrentTestData& test() const { return *parts_.test; }
    // The test screen repainted before a high voltage comes on (DriverParts::repaintScreen).
    void repaintBeforeHighVoltage();
    // One deviation step as the screen left it: its nominal, applied value and unit scale,
    // what the set-output left on the instrument, and the test's unit and function.
    DeviationInput deviationInput(const DeviationRequest& request) const;
    // The thermoelectric voltage (millivolts, as text) of a temperature for a thermocouple
    // function, with the run's cold junction. A cold junction outside -20..50 degrees C is
    // taken as 0, and each conversion with it keeps its box for noticed().
    std::function<QString(const QString& function, double temperature)>
    thermocoupleVoltage(const ColdJunction& coldJunction) const;
    // The outcome with the boxes kept while it was worked out shown before its own.
    DriverOutcome noticed(DriverOutcome outcome) const;

    DriverParts parts_;

private:
    friend class StandardDrivers; // binds the test
    void bindTest(const CurrentTestData& test) { parts_.test = &test; }

    StandardRole role_;
    mutable std::vector<DriverBox> notices_;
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
