#pragma once
// What the parts of the end of a run share: the run, the dialog service (none where no
// screen is shown), the main window (the screens' parent and the menu states), the testing
// phase that runs a test of the review again, and the phase the run returns to.

#include "calibration-run/context/RunEnding.h"

#include <QString>

class QWidget;

namespace common {
class DialogService;
class ProcessService;
} // namespace common

namespace runval {

struct InstrumentState;
class IdentForm;
class TestingPhase;

// What the end of a run hands back to: the set-up phase.
class EndOfRunHooks {
public:
    virtual ~EndOfRunHooks() = default;
    // The run is over: its state is forgotten and the start screen shows again.
    virtual void runEnded() {}
};

struct EndOfRunBasics {
    QWidget* parentWidget() const;
    void setMenuState(const QString& word) const;

    EndingRun run;
    common::DialogService* dialogs = nullptr;
    IdentForm* mainWindow = nullptr;
    TestingPhase* testing = nullptr;
    EndOfRunHooks* setUp = nullptr;
    // Documents and lists of the job sheet open through it; none: not opened.
    common::ProcessService* processes = nullptr;
    // What the laboratory's drivers found (the calibrator's firmware); none: nothing.
    const InstrumentState* instruments = nullptr;
};

} // namespace runval
