#pragma once
// What the sequencer asks of the windows around it. The test screens, the prompt screens,
// the review and end-of-run screens and the main window implement these; every routine
// does nothing until a window connects it, so the walk runs (and is tested) without them.

#include "common/schema/TestCodes.h"

#include <QString>

namespace runval {

// The check-mark items of the main window's Control menu that the sequencer reads or sets.
enum class RunMenuItem {
    AutoStep,              // "A &U T O S T E P"
    IgnoreFail,            // "&Ignore Fail"
    AutoSafetyPrompts,     // "&Show Auto Safety Prompts"
    AutoConnectionPrompts, // "Show Auto Connection &Prompts"
    NonPrinting,           // "S&et to Non-Printing"
    RunCalibrationTests,   // "Run Calibration Tests"
    ResetUncertainties,    // "Reset Procedure Uncertainties"
};

// The main window as the sequencer sees it.
class RunWindow {
public:
    virtual ~RunWindow() = default;
    virtual bool checked(RunMenuItem /*item*/) const { return false; }
    virtual void setChecked(RunMenuItem /*item*/, bool /*on*/) {}
    virtual bool visible(RunMenuItem /*item*/) const { return true; }
    // Shows the auto-step and ignore-fail items and the separator before them.
    virtual void showStepItems() {}
    virtual QString autoStepCaption() const { return QStringLiteral("A &U T O S T E P"); }
    virtual void setAutoStepCaption(const QString& /*caption*/) {}
    // The help menu's procedure item becomes "View &Uncertainty Template", disabled.
    virtual void resetProcedureViewItem() {}
    // The status text of the action line.
    virtual void setActionText(const QString& /*text*/) {}
};

// The screens that run a test and the end of the run, driven by the action letters.
class TestScreens {
public:
    virtual ~TestScreens() = default;
    // Opens the screen of the test kind (the current test is in the run context).
    virtual void ShowTestScreen(common::schema::TestKind /*kind*/) {}
    // The picture prompt screen (full path of the picture) and the text prompt screen; both
    // open the test screen when the operator continues.
    virtual void ShowPicturePrompt(const QString& /*picturePath*/) {}
    virtual void ShowTextPrompt(const QString& /*text*/) {}
    // Empties the screens' per-test working values (leave-readings flag and the like).
    virtual void ClearTestWorkingValues() {}
    // The review screen EndForm, the end-of-run screen EndRun and the main window's review
    // command (finish the tests through the test list).
    virtual void ShowReview() {}
    virtual void EndRun() {}
    virtual void ShowTestList() {}
    // The standards' safe state; closing the procedure.
    virtual void SetStandardsSafe() {}
    virtual void CloseProcedure() {}
    // The current report name, looked up after preparation when report files are used.
    virtual void LookupReportName() {}
};

} // namespace runval
