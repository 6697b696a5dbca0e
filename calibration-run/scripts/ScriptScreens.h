#pragma once
// What the command scripts and the external programs ask of the windows around them: the
// information window with its message and countdown, the test screen's repeat and jump,
// the main window's UUT program items and the wait for an external program. The test
// screens and the main window implement it; every routine does nothing until a window
// connects it, so that scripts run (and are tested) without windows.

#include <QColor>
#include <QString>

namespace runval {

class ScriptScreens {
public:
    // Colour of the countdown text of a DELAY (red 19, green 101, blue 159).
    static inline const QColor CountdownColour = QColor(19, 101, 159);

    virtual ~ScriptScreens() = default;

    // The information window (Infoform) with `text` in bold in its label (InfoLab), shown
    // in front and repainted. It stays until closeMessage().
    virtual void showMessage(const QString& /*text*/) {}
    // The information window as a countdown of `seconds`: the progress bar (ProgBar) with
    // that maximum, the label bold in CountdownColour.
    virtual void showCountdown(int /*seconds*/) {}
    // The countdown's label text, set only when it changes ("Settling [4s]").
    virtual void setCountdownText(const QString& /*text*/) {}
    // The progress bar's value: the seconds left, not below 0.
    virtual void setCountdownProgress(double /*secondsLeft*/) {}
    // Unloads the information window (whatever it shows).
    virtual void closeMessage() {}

    // Unloads the screen of the current test's kind.
    virtual void closeTestScreen() {}
    // Repeats the current test (the test action "R").
    virtual void repeatTest() {}
    // Goes to the n-th test (from 1) of the current section's test list, as choosing it in
    // the test list does.
    virtual void jumpToTest(int /*n*/) {}

    // Disables the main window's "S&et to Non-Printing" command and hides its UUT separator
    // and its "Run UUT &Control Program" and "Run UUT A&djustment Program" items.
    virtual void hideUutProgramMenus() {}

    // While an external program runs: a window that keeps painting and names the program,
    // with a way for the operator to end the wait.
    virtual void showProgramWait(const QString& /*program*/) {}
    // True once the operator asked to end the wait.
    virtual bool programWaitEnded() { return false; }
    virtual void closeProgramWait() {}
};

} // namespace runval
