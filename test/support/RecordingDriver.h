#pragma once
// Test double of a standard's driver for the test screens: records the calls a screen makes
// ("setOutput <nominal>", "deviate", and "makeSafe" when it is told to), gives back the
// outcome a test scripts for the next output or deviation, and answers the readings a test
// scripts, each once (then no reading).

#include "calibration-run/instruments/drivers/InstrumentState.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"

#include <deque>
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
    runval::Reading takeReading(const runval::CancelToken&) override {
        if (readings.empty())
            return runval::Reading::none(QStringLiteral("No reply"));
        const QString r = readings.front();
        readings.pop_front();
        return runval::Reading::of(r);
    }
    runval::DriverOutcome makeSafe() override {
        if (recordsSafe_)
            calls.push_back(QStringLiteral("makeSafe"));
        return {};
    }

    std::vector<QString> calls;
    runval::DriverOutcome outcome;
    std::deque<QString> readings;

private:
    bool recordsSafe_;
};

// What a driver double works with: ports over a bus without a library, the questions put
// through the test's dialogs, and the drivers' state, for the run's roles and current test.
struct DriverBench {
    DriverBench(common::DialogService& dialogs, common::Clock& clock, const runval::StandardRoles& roles,
                const runval::CurrentTestData* test)
        : ports(runval::QuestionsThrough(dialogs), clock, gpib),
          parts{ports, runval::QuestionsThrough(dialogs), clock, roles, &instruments, test} {}
    runval::GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    runval::Ports ports;
    runval::InstrumentState instruments;
    runval::DriverParts parts;
};

} // namespace testsupport
