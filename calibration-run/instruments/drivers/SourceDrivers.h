#pragma once
// Drivers of the other makers' calibrators on GPIB (the 5500/5700 also on a serial port),
// the oscilloscope calibrator 9803, the 5051 on the digital I/O card (Vezu5051Driver.h) and
// the DPI 515 pressure controller, one class per model. Their command texts are data in
// SourceCommands.cpp and StartupLists.cpp; the pressure controller's logic is in
// PressureController.h.

#include "calibration-run/instruments/drivers/PressureController.h"
#include "calibration-run/instruments/drivers/SourceCommands.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/drivers/Vezu5051Driver.h"

namespace runval {

// What the calibrators of other makers share: their address, the transport, the refusal
// box, the start-up list, the safe state with its high-voltage display, one deviation step.
class OtherCalibratorDriver : public StandardDriver {
public:
    OtherCalibratorDriver(const DriverParts& parts, StandardRole role, const char* routine)
        : StandardDriver(parts, role), routine_(routine) {}

    // Plays the model's start-up list.
    DriverOutcome initialise() override;
    // Zero or standby after a test, the high-voltage display, the closing commands; throws
    // when the calibrator did not take them.
    DriverOutcome makeSafe() override;

    // The calibrator's GPIB address (its COM port below 5 for the 5500/5700).
    int address() const;
    // Whether it is reached over the serial port.
    virtual bool serial() const { return false; }

    // Sets the output of the current test (output() of the model); a refusal is kept
    // until the next output, and the deviations stay silent meanwhile.
    DriverOutcome setOutput(const OutputRequest& request) final;

protected:
    // The model's set-output.
    virtual DriverOutcome output(const OutputRequest& request) = 0;
    // The test's values for a set-output.
    SourceInput sourceInput(const OutputRequest& request) const;
    // Records what a set-output built and sends it, or refuses it with the "Test Data
    // Error" box.
    DriverOutcome apply(const SourceCommand& command);
    // One deviation step of the model, silent while the output stands refused.
    DriverOutcome deviateAs(DeviationModel model, const DeviationRequest& request);
    // Sends one command over the calibrator's transport; false when it was not taken.
    bool send(const QString& command);
    // How the commands of one step went: all sent (a live serial port's write faults are not
    // looked at), given up by the operator at a GPIB command the bus did not take, or not
    // sent because the serial port's instrument was lost or the port could not be opened.
    enum class Sending { Sent, GivenUp, Unreachable };
    // Sends the commands of one output or deviation step in order. A GPIB command that the
    // bus does not take is put to the operator as it happens (Retry or Cancel); giving up
    // leaves the commands still to come unsent, so the output stands as it was not set. A
    // serial command that finds no instrument ends the step there.
    Sending sendAll(const QStringList& commands);
    // What became of an output whose commands went as `sending` says: `outcome` when they were
    // sent; its data invalid when the operator gave them up (and was told); refused with the
    // box of an unreachable instrument.
    DriverOutcome sent(Sending sending, DriverOutcome outcome = {});
    bool outputRefused() const { return refused_; }

private:
    const char* routine_;
    bool refused_ = false;
};

// The "Test Data Error" box of a refused output, with the reason below its warning when
// there is one.
DriverOutcome TestDataError(const QString& reason = {});

// Shows "High Voltage Ramping Down" on the status sink's information window for eleven
// steps from 100 to 0, `stepSeconds` apart, while the output decays.
void ShowHighVoltageRamp(StatusSink& status, common::Clock& clock, double stepSeconds);

class Calibrator982xDriver final : public OtherCalibratorDriver {
public:
    static constexpr const char* Routine = "Init982x";
    Calibrator982xDriver(const DriverParts& parts, StandardRole role)
        : OtherCalibratorDriver(parts, role, Routine) {}
    DriverOutcome output(const OutputRequest& request) override;
    DriverOutcome deviate(const DeviationRequest& request) override {
        return deviateAs(DeviationModel::Calibrator982x, request);
    }
};

class Datron470xDriver final : public OtherCalibratorDriver {
public:
    static constexpr const char* Routine = "InitDatron470x";
    Datron470xDriver(const DriverParts& parts, StandardRole role)
        : OtherCalibratorDriver(parts, role, Routine) {}
    DriverOutcome output(const OutputRequest& request) override;
    DriverOutcome deviate(const DeviationRequest& request) override {
        return deviateAs(DeviationModel::Datron470x, request);
    }
};

class Fluke5100Driver final : public OtherCalibratorDriver {
public:
    static constexpr const char* Routine = "InitFluke5100";
    Fluke5100Driver(const DriverParts& parts, StandardRole role)
        : OtherCalibratorDriver(parts, role, Routine) {}
    DriverOutcome output(const OutputRequest& request) override;
    DriverOutcome deviate(const DeviationRequest& request) override {
        return deviateAs(DeviationModel::Fluke5100, request);
    }
};

// The 5500/5700 calibrators; the 5700 reads back its actual output (Readbacks.h). In the
// oscilloscope calibrator's role the 5500 sets its scope outputs.
class Fluke5x00Driver final : public OtherCalibratorDriver {
public:
    static constexpr const char* Routine = "InitFluke5x00";
    Fluke5x00Driver(const DriverParts& parts, StandardRole role)
        : OtherCalibratorDriver(parts, role, Routine) {}

    bool serial() const override { return address() < 5; }
    DriverOutcome output(const OutputRequest& request) override;
    DriverOutcome deviate(const DeviationRequest& request) override;
    Reading takeReading(const CancelToken& cancel = {}) override;
    QString read() override { return takeReading().text; }

private:
    // The power outputs (functions 24 to 27) with the clamp-coil question.
    DriverOutcome setPower(const OutputRequest& request);
};

class Wavetek9100Driver final : public OtherCalibratorDriver {
public:
    static constexpr const char* Routine = "InitWavetek9100";
    Wavetek9100Driver(const DriverParts& parts, StandardRole role)
        : OtherCalibratorDriver(parts, role, Routine) {}
    DriverOutcome output(const OutputRequest& request) override;
    DriverOutcome deviate(const DeviationRequest& request) override {
        return deviateAs(DeviationModel::Wavetek9100, request);
    }
};

// The 9803 oscilloscope calibrator: its safe state sends nothing.
class OscCal9803Driver final : public OtherCalibratorDriver {
public:
    static constexpr const char* Routine = "Init9803";
    OscCal9803Driver(const DriverParts& parts, StandardRole role)
        : OtherCalibratorDriver(parts, role, Routine) {}
    DriverOutcome output(const OutputRequest& request) override;
    DriverOutcome deviate(const DeviationRequest& request) override;
};

// The pressure controller on its serial port: start-up, the set point with its wait, one
// deviation step, venting after a test and its reading (Readbacks.h).
class Dpi515Driver final : public StandardDriver {
public:
    using StandardDriver::StandardDriver;
    static constexpr const char* Routine = "InitDpi515";

    DriverOutcome initialise() override;
    // SetPressureDpi515 with the wait, on the port the screen opened.
    DriverOutcome setOutput(const OutputRequest& request) override;
    DriverOutcome deviate(const DeviationRequest& request) override;
    // Vents when the output is on (a vent that gave up comes back as a notice); throws when
    // the controller did not answer.
    DriverOutcome makeSafe() override;
    Reading takeReading(const CancelToken& cancel = {}) override;
    QString read() override { return takeReading().text; }

    // Told of every pressure read while a set point is waited for.
    void setProgress(Dpi515Controller::Progress progress) { progress_ = std::move(progress); }
    PressureTest pressureTest(const QString& nominal) const;

private:
    struct Session;
    Dpi515Controller::Progress progress_;
};

} // namespace runval
