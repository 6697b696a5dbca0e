#pragma once
// The end of a run: it takes the run from the testing phase (the review, the end-of-run
// screen, an abandoned run), owns the save and print commands of the main window, and hands
// back to the set-up phase through EndOfRunHooks when the run is over. The review, save and
// certificate screens plug in here.

#include "calibration-run/core/menus/MenuCommands.h"
#include "calibration-run/testing/phase/TestingPhase.h"

namespace runval {

struct RunContext;

// What the end of a run hands back to: the set-up phase.
class EndOfRunHooks {
public:
    virtual ~EndOfRunHooks() = default;
    // The run is over: its state is forgotten and the start screen shows again.
    virtual void runEnded() {}
};

class EndOfRunPhase : public EndOfRunCommands, public AfterTesting {
public:
    explicit EndOfRunPhase(RunContext& run);
    EndOfRunPhase(const EndOfRunPhase&) = delete;
    EndOfRunPhase& operator=(const EndOfRunPhase&) = delete;

    // The phase the run returns to; none: nothing follows the end of a run.
    void handBackTo(EndOfRunHooks* setUp);

    // AfterTesting.
    void runAbandoned() override;

    // EndOfRunCommands: the review, save and certificate windows are this phase's (none
    // open yet).
    bool closeWindow(WindowKind window) override;

    RunContext& run() { return run_; }

private:
    RunContext& run_;
    EndOfRunHooks noSetUp_;
    EndOfRunHooks* setUp_ = &noSetUp_;
};

} // namespace runval
