#pragma once
// The testing phase's test sequencer with the services it is built over: the run window on
// the main window (none without one) and the register of the standards used. They are made
// together and go together, the sequencer first.

#include "calibration-run/context/TestRun.h"

#include <memory>

namespace common {
class Clock;
class DialogService;
} // namespace common

namespace runval {

class IdentForm;
class IdentFormRunWindow;
class RegisterStandardServices;
class RunWindow;
class StandardDrivers;
class TestScreens;
class TestSequencer;

class PhaseSequencer {
public:
    // `mainWindow` (may be null) carries the sequencer's menu marks and action line;
    // `screens` shows the tests; `drivers` (may be null) are told of each test loaded and
    // give what they found.
    PhaseSequencer(TestRun& run, common::DialogService& dialogs, common::Clock& clock, IdentForm* mainWindow,
                   TestScreens& screens, StandardDrivers* drivers);
    ~PhaseSequencer();
    PhaseSequencer(const PhaseSequencer&) = delete;
    PhaseSequencer& operator=(const PhaseSequencer&) = delete;

    TestSequencer& sequencer() { return *sequencer_; }
    // The run window's menu marks; none without a main window.
    RunWindow* window() const;

private:
    std::unique_ptr<IdentFormRunWindow> window_;
    std::unique_ptr<RegisterStandardServices> standards_;
    std::unique_ptr<TestSequencer> sequencer_;
};

} // namespace runval
