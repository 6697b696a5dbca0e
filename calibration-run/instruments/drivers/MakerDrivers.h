#pragma once
// Drivers of the maker's own serial instruments: the 8400/7400 multi-product calibrator
// (with its oscilloscope module), the 8600 oscilloscope calibrator and the 8500/7500
// electrical test calibrator. They talk through the command and acknowledge exchange of
// the serial transport, with the rules of their commands.

#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/ports/SerialTransport.h"

namespace runval {

// The exchange of a command of the maker's instruments: the start, trip, polling and
// status commands ("P", "F21", "F85", "F80", "A", "T", "F12", "t") take one attempt, and
// "P", "F80", "F21" and "A" are not waited for; every other command takes up to five
// attempts of 2 s.
CalibratorExchange makerExchange(const QString& command);

class MakerSerialDriver : public StandardDriver {
public:
    using StandardDriver::StandardDriver;

    // Sends the command with this model's rules and returns the acknowledged reply.
    QString CalibratorCommand(const QString& command);

protected:
    virtual CalibratorExchange exchange(const QString& command) { return makerExchange(command); }
};

class MultiProductCalibratorDriver final : public MakerSerialDriver {
public:
    using MakerSerialDriver::MakerSerialDriver;
    static constexpr const char* Routine = "DetectMultiProductCalibrator";
};

class OscCalibrator8600Driver final : public MakerSerialDriver {
public:
    using MakerSerialDriver::MakerSerialDriver;
    static constexpr const char* Routine = "DetectOscCalibrator";
};

// The electrical test calibrator. While the current test is a trip-current test, its trip
// command "T" is not waited for, and the sample panel prompts "Press START on Tester..."
// (blinking) until a reply says "Test Completed"; while it is a bond-current test, the
// range commands ("R...") take one attempt and the panel says "Test in progress..." until
// the reply.
class ElectricalTestCalibratorDriver final : public MakerSerialDriver {
public:
    using MakerSerialDriver::MakerSerialDriver;
    static constexpr const char* Routine = "DetectElectricalTestCalibrator";

protected:
    CalibratorExchange exchange(const QString& command) override;

private:
    void showProgress(bool tripCurrent, const QString& reply);
};

} // namespace runval
