#pragma once
// Drivers of the maker's own serial instruments: the 8400/7400 multi-product calibrator
// (with its oscilloscope module), the 8600 oscilloscope calibrator and the 8500/7500
// electrical test calibrator. They talk through the command and acknowledge exchange of
// the serial transport, with the rules of their commands. Each detects its instrument at
// start-up and sends the token sequences that its command file plans
// (MultiProductCommands, ElectricalTestCommands); an instrument that was not detected, or
// that stops answering, gets nothing more and the output is refused with its box.

#include "calibration-run/instruments/drivers/MakerDetection.h"
#include "calibration-run/instruments/drivers/MakerDeviation.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/drivers/StartupStatusWindow.h"
#include "calibration-run/instruments/ports/SerialTransport.h"

#include <optional>

namespace runval {

// The exchange of a command of the maker's instruments: the start, trip, polling and
// status commands ("P", "F21", "F85", "F80", "A", "T", "F12", "t") take one attempt, and
// "P", "F80", "F21" and "A" are not waited for; every other command takes up to five
// attempts of 2 s.
CalibratorExchange makerExchange(const QString& command);

// The roads by which the maker's drivers send their commands. Every command of theirs goes
// through MakerSerialDriver::send, whatever its road.
enum class SendRoad {
    Detection,     // start-up's identification and downloads, which set the instrument up anew
    Output,        // an output's commands (planned with the range again after a restart)
    DeviationStep, // one scroll step of a deviation of the source output
    ScopeStep,     // one step up or down of an oscilloscope output, by the screen's per cent
    Reading,       // what the instrument measures
    TripTest,      // the electrical test calibrator's trip test, polled until it tripped
    Reset,         // the safe state after a test
};
// The roads of a run's tests: every road but detection.
inline constexpr SendRoad kRunSendRoads[] = {SendRoad::Output,  SendRoad::DeviationStep, SendRoad::ScopeStep,
                                             SendRoad::Reading, SendRoad::TripTest,      SendRoad::Reset};
// "output", "deviation step", ...
QString SendRoadName(SendRoad road);
// A command of the road needs what the instrument was last set to: after a restart that set-up
// goes again first. An output sets it itself, a reset and detection need none.
bool DependsOnSetUp(SendRoad road);

class MakerSerialDriver : public StandardDriver {
public:
    MakerSerialDriver(const DriverParts& parts, StandardRole role);

    // Sends a command of detection with this model's rules and returns the acknowledged reply.
    QString CalibratorCommand(const QString& command) { return send(command, SendRoad::Detection); }

protected:
    virtual CalibratorExchange exchange(const QString& command) { return makerExchange(command); }
    // The instrument's family and COM port.
    virtual MakerFamily family() const = 0;
    virtual int port() const = 0;
    // The instrument restarted: what the driver keeps of what it set is no longer so.
    virtual void forgetSetUp() {}
    // It was set up again with `setUp`.
    virtual void setUpAgain(const SerialSetUp& setUp) { (void)setUp; }

    // The one way this driver's commands reach its instrument. The serial control is switched
    // to the instrument's port (whatever another instrument left open there) and what the
    // instrument owes there is settled (SerialTransport::CalibratorCommand). An instrument that
    // said something unasked since (it restarted) has lost what it was set to: before a
    // command whose road depends on it (DependsOnSetUp) the set-up this driver last kept for
    // the port goes again. The acknowledged reply of `command`; when a command of the set-up
    // was not acknowledged, its reply instead, with that command in `failedCommand`, and
    // `command` is not sent.
    QString send(const QString& command, SendRoad road, QString* failedCommand = nullptr);
    // The exchange of a command with the instrument's name and prompt.
    CalibratorExchange exchangeFor(const QString& command);
    // What the next set-up after a restart sends to the instrument's port (kept before an
    // output's commands go, so that a restart among them sets the instrument up as intended),
    // and the set-up's end (the safe state: nothing to set up again).
    void keepSetUp(const QStringList& commands, const QString& range);
    void clearSetUp();

    StartupStatusWindow& statusWindow();
    // The detection frame: opens the port, shows the status window and sends the family's
    // identification commands until the expected reply comes or the operator cancels
    // (nullopt, the window closed and the port left open).
    std::optional<QString> identify();
    // Appends to the status window's action text.
    void appendAction(const QString& text);
    void setAction(const QString& text);
    // Sends a download command until it is acknowledged or the operator declines to try
    // again; the reply, acknowledged or not.
    QString download(const QString& command, const QString& title, const QString& text);
    // Ends detection: waits 0.5 s, closes the port (the tester closes it first) and the window.
    void finishDetection(bool closePortFirst);

    // The refusal of the current test's output (an information box; its data invalid).
    static DriverOutcome refusal(const QString& title, const QString& text);
    // Refused before anything is sent when start-up did not detect the instrument.
    std::optional<DriverOutcome> refusedUndetected(bool detected);
    // Opens the instrument's port before an output is planned. An instrument that restarted
    // since its last exchange has forgotten its set-up: the output is planned anew.
    void openForOutput();
    // Sends the tokens in order on the road. A command the instrument is waited for and that
    // gets no reply at all stops the sequence: the status line names the model and port, and
    // the output is refused with a box saying so.
    DriverOutcome sendTokens(const QStringList& tokens, SendRoad road);
    // One deviation step on the road: its token when it has one; the step's box (information
    // icon) when it has one comes before what the sending gave.
    DriverOutcome sendDeviation(const MakerDeviation& step, SendRoad road);
    // The screen's values of a deviation step with the test's tolerance and the firmware.
    MakerDeviationInput makerDeviationInput(const DeviationRequest& request);

private:
    StartupStatusWindow noWindow_;
    QString action_;
};

// The 8400/7400 multi-product calibrator: source and power outputs in the calibrator role,
// oscilloscope outputs in the oscilloscope calibrator role.
class MultiProductCalibratorDriver : public MakerSerialDriver {
public:
    using MakerSerialDriver::MakerSerialDriver;
    static constexpr const char* Routine = "DetectMultiProductCalibrator";

    DriverOutcome initialise() override {
        DetectMultiProductCalibrator();
        return {};
    }
    DriverOutcome setOutput(const OutputRequest& request) override;
    // What the calibrator measures at its input (ReadMultiProductInput).
    Reading takeReading(const CancelToken& cancel = {}) override;
    QString read() override { return takeReading().text; }

    // One scroll step of a deviation: the source output's value (DeviateMultiProduct) in
    // the calibrator role, the scope output's (DeviateMultiProductScope) by the screen's per
    // cent in the oscilloscope calibrator's.
    DriverOutcome deviate(const DeviationRequest& request) override;
    // The continuity beeper and diode test of a yes/no test, on a model whose profile sets
    // them up: before the test its range and output, after it standby.
    DriverOutcome prepareYesNoCheck(YesNoCheck check, bool before) override;
    // Standby (by the firmware: "S1", or "O0" outside the temperature and frequency
    // functions) and the input off ("I0"), on the instrument's port; nothing while the serial
    // control is closed. Throws when the calibrator answered none of them.
    DriverOutcome makeSafe() override;

    void DetectMultiProductCalibrator() { detectFamily(); }
    // Sets the source output for the request's nominal. `frequencyToken`, when given, takes
    // the frequency token of an AC voltage or current ("F50") and is left as it was otherwise.
    DriverOutcome SetMultiProductOutput(const OutputRequest& request, QString* frequencyToken = nullptr);
    DriverOutcome SetMultiProductPower(const OutputRequest& request);
    DriverOutcome SetMultiProductScope(const OutputRequest& request);

protected:
    MakerFamily family() const override { return MakerFamily::MultiProduct; }
    // Whether start-up detected the instrument (set by detection).
    virtual bool& detectedFlag();
    // Detection of the 8400/7400 and of the 8600: identification, firmware, the recalled
    // values (8400/7400 only), the safe output and the display text.
    void detectFamily();
    // The port of the instrument: the calibrator role's for the 8400/7400.
    int port() const override;
    // Its range is unknown after a restart, and known again once set up again.
    void forgetSetUp() override;
    void setUpAgain(const SerialSetUp& setUp) override;

private:
    // Sends a valid plan's tokens, the test screen repainted first when it asks for it;
    // `setUp` is what they set the instrument to from its power-on state, on `range`.
    template <typename Plan>
    DriverOutcome sendTokensFor(const Plan& plan, const QStringList& setUp, const QString& range);
};

// The 8600 oscilloscope calibrator: the multi-product calibrator's scope outputs on its own port.
class OscCalibrator8600Driver : public MultiProductCalibratorDriver {
public:
    using MultiProductCalibratorDriver::MultiProductCalibratorDriver;
    static constexpr const char* Routine = "DetectOscCalibrator";

    DriverOutcome initialise() override {
        DetectOscCalibrator();
        return {};
    }
    DriverOutcome setOutput(const OutputRequest& request) override { return SetMultiProductScope(request); }

    void DetectOscCalibrator() { detectFamily(); }

protected:
    MakerFamily family() const override { return MakerFamily::OscCal8600; }
    bool& detectedFlag() override;
    int port() const override;
};

// The electrical test calibrator. While the current test is a trip-current test, its trip
// command "T" is a poll that is not waited for (its answer, when it comes after one poll, is
// the next poll's), and the sample panel prompts "Press START on Tester..."
// (blinking) until a reply says "Test Completed"; while it is a bond-current test, the
// range commands ("R...") take one attempt and the panel says "Test in progress..." until
// the reply.
class ElectricalTestCalibratorDriver : public MakerSerialDriver {
public:
    using MakerSerialDriver::MakerSerialDriver;
    static constexpr const char* Routine = "DetectElectricalTestCalibrator";

    DriverOutcome initialise() override {
        DetectElectricalTestCalibrator();
        return {};
    }
    DriverOutcome setOutput(const OutputRequest& request) override {
        return SetElectricalTestOutput(request.nominal);
    }
    // What the tester measures for the current test's kind (ReadElectricalTestCalibrator).
    Reading takeReading(const CancelToken& cancel = {}) override;
    QString read() override { return takeReading().text; }

    // One scroll step of a deviation (DeviateElectricalTest); nothing while the test data
    // are invalid.
    DriverOutcome deviate(const DeviationRequest& request) override;
    // Out of the trip and bond modes ("A") and the function off ("F80"), on the tester's port;
    // nothing while the serial control is closed.
    DriverOutcome makeSafe() override;

    void DetectElectricalTestCalibrator();
    // Sets the tester for the current test's kind; `mode`, when given, takes the mode token
    // sent ("" when none).
    DriverOutcome SetElectricalTestOutput(const QString& nominal, QString* mode = nullptr);

protected:
    CalibratorExchange exchange(const QString& command) override;
    MakerFamily family() const override { return MakerFamily::ElectricalTest; }
    int port() const override;

private:
    void showProgress(bool tripCurrent, const QString& reply);
};

} // namespace runval
