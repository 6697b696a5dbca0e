/*
 * Fills a set of service pointers and builds the test sequencer over it, leaving the window,
 * drivers and instruments entries unset when their part was not given. The window and standards
 * objects pointed to are owned here and declared before the sequencer, so they outlive it.
 */
#include "calibration-run/testing/phase/PhaseSequencer.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/testing/forms/IdentFormRunWindow.h"
#include "calibration-run/testing/sequencer/RegisterStandardServices.h"
#include "calibration-run/testing/sequencer/TestSequencer.h"

namespace runval {

PhaseSequencer::PhaseSequencer(TestRun& run, common::DialogService& dialogs, common::Clock& clock,
                               IdentForm* mainWindow, TestScreens& screens, StandardDrivers* drivers) {
    SequencerServices s;
    s.dialogs = &dialogs;
    s.clock = &clock;
    if (mainWindow) {
        window_ = std::make_unique<IdentFormRunWindow>(*mainWindow);
        s.window = window_.get();
    }
    s.screens = &screens;
    standards_ = std::make_unique<RegisterStandardServices>(run);
    s.standards = standards_.get();
    if (drivers) {
        s.drivers = drivers;
        s.instruments = &drivers->state();
    }
    sequencer_ = std::make_unique<TestSequencer>(run, s);
}

// Defined here, where the owned types are complete, since unique_ptr needs that to delete them.
PhaseSequencer::~PhaseSequencer() = default;

RunWindow* PhaseSequencer::window() const {
    return window_.get();
}

} // namespace runval
