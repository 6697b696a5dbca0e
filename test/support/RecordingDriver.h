#pragma once
// Test double of a standard's driver for the test screens: records the calls a screen makes
// ("setOutput <nominal>", "deviate", and "makeSafe" when it is told to) and gives back the
// outcome a test scripts for the next output or deviation.

#include "calibration-run/instruments/drivers/StandardDriver.h"

#include <vector>

namespace testsupport {

class RecordingDriver : public runval::StandardDriver {
public:
    RecordingDriver(const runval::DriverParts& parts, runval::StandardRole role, bool recordsSafe = false)
        : StandardDriver(parts, role), recordsSafe_(recordsSafe) {}

    runval::DriverOutcome setOutput(const runval::OutputRequest& r) override {
        calls.push_back("setOutput " + r.nominal);
        return outcome;
    }
    runval::DriverOutcome deviate(const runval::DeviationRequest&) override {
        calls.push_back("deviate");
        return outcome;
    }
    runval::DriverOutcome makeSafe() override {
        if (recordsSafe_)
            calls.push_back(QStringLiteral("makeSafe"));
        return {};
    }

    std::vector<QString> calls;
    runval::DriverOutcome outcome;

private:
    bool recordsSafe_;
};

} // namespace testsupport
