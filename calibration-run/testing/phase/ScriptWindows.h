#pragma once
// The windows the command scripts and external programs speak through during a run: the
// main window's information window for a script's message and a DELAY's countdown, the
// testing phase for closing, repeating and jumping from the current test, the main window's
// UUT program items, and a small window while an external program runs that the operator
// can use to end the wait.

#include "calibration-run/scripts/ScriptScreens.h"

#include <functional>
#include <QPointer>

class QDialog;
class QWidget;

namespace runval {

class IdentForm;
class StatusSink;

// What the testing phase does for the scripts.
// The main window's commands for the unit's programs during a test: "S&et to Non-Printing"
// enabled or not, the UUT separator and the control and adjustment commands shown or hidden.
void setUutProgramItems(IdentForm* main, bool nonPrinting, bool control, bool adjust);

struct ScriptTestActions {
    std::function<void()> closeTestScreen;
    std::function<void()> repeatTest;
    std::function<void(int)> jumpToTest;
};

class WindowScriptScreens final : public ScriptScreens {
public:
    // `mainWindow` (may be null) carries the UUT program items and parents the wait window.
    WindowScriptScreens(StatusSink& status, IdentForm* mainWindow, ScriptTestActions actions);
    ~WindowScriptScreens() override;

    void showMessage(const QString& text) override;
    void showCountdown(int seconds) override;
    void setCountdownText(const QString& text) override;
    void setCountdownProgress(double secondsLeft) override;
    void closeMessage() override;

    void closeTestScreen() override;
    void repeatTest() override;
    void jumpToTest(int n) override;

    void hideUutProgramMenus() override;

    void showProgramWait(const QString& program) override;
    bool programWaitEnded() override { return waitEnded_; }
    void closeProgramWait() override;

    // The wait window while a program runs (none otherwise), for tests.
    QDialog* programWaitWindow() const { return wait_.data(); }

private:
    StatusSink& status_;
    QPointer<IdentForm> mainWindow_;
    ScriptTestActions actions_;
    int countdownSeconds_ = 0;
    QPointer<QDialog> wait_;
    bool waitEnded_ = false;
};

} // namespace runval
