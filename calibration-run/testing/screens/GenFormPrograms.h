#pragma once
// The unit's external programs on the unit-sourced screen: the adjustment program, run when
// the settled reading is far enough out and the screen steps on, and the control program,
// run as the screen becomes active. Their answers set the nominal, repeat the test, store it
// or go to another test; the action waits for the reading loop to return.

#include "calibration-run/context/TestRun.h"

#include <QString>

namespace runval {

struct GenFormView;
struct NextStep;
struct ScreenValues;
class ScreenHooks;

class GenFormPrograms {
public:
    // `view` takes a nominal the control program answers; `closed` is the screen's closed
    // flag: a closed screen runs no program and takes no answer.
    GenFormPrograms(TestRun& run, ScreenValues& values, ScreenHooks& hooks, GenFormView& view,
                    const bool& closed);

    // The external adjustment program when due, then the action: "E", "R", or a jump.
    void RunExtAdj();
    // One run of the test's external control program (none: nothing happens): a value it
    // returns becomes the nominal; a repeat restarts the test, a test number goes there once
    // the loop has returned.
    void RunExtProg();
    // The action the deferred exit hands on once the loop has returned ("E", "R", "F");
    // empty for none. `jumpTest` is a test to go to instead (0: none).
    const QString& pendingAction() const { return pendingAction_; }
    int jumpTest() const { return jumpTest_; }
    // Asks the reading loop to stop and hands the action on once it has returned.
    void setPendingAction(const QString& action);

private:
    void follow(const NextStep& next);

    TestRun& run_;
    ScreenValues& values_;
    ScreenHooks& hooks_;
    GenFormView& view_;
    const bool& closed_;
    // The reading handed to the unit's programs: empty until the first adjustment exchange.
    QString extReadingText_;
    QString pendingAction_;
    int jumpTest_ = 0;
};

} // namespace runval
