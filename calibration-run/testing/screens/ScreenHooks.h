#pragma once
// The routines of other parts of the program that the test screens call: the command
// scripts before and after a test, the readback script, the unit's external programs and
// the uncertainty budget. Each does nothing until the program connects it.

#include <QString>
#include <QStringList>

namespace runval {

struct InstrumentState;
struct ScreenValues;

class ScreenHooks {
public:
    virtual ~ScreenHooks() = default;
    // The test's before (true) or after (false) commands, for the screen whose values the
    // scripts' formulas read.
    virtual void RunTestCommands(bool /*before*/, const ScreenValues& /*screen*/) {}
    // One run of a command script (the readback part of the before commands).
    virtual void RunCommandScript(const QString& /*script*/, const ScreenValues& /*screen*/) {}
    // The unit's external control and adjustment programs, run for a function word with the
    // reading text and its per-cent of specification handed to them: what the program
    // answered. Nothing without a program.
    struct ExternalReading {
        QString reading;     // the reading the program left, trimmed (empty for none)
        bool repeat = false; // the test is to be repeated
        int testNumber = 0;  // a test to go to (0 for none)
        QString answer;      // the program's answer text (a new nominal), trimmed
    };
    virtual ExternalReading RunExternalControlProgram(const QString& /*functionWord*/,
                                                      const QString& /*readingText*/, double /*perSpec*/) {
        return {};
    }
    virtual ExternalReading RunExternalCalProgram(const QString& /*function*/, const QString& /*readingText*/,
                                                  double /*perSpec*/) {
        return {};
    }
    // The test's uncertainty from its budget at the screen's nominal (base units), with the
    // noise text; shows the breakdown when asked. The result as the uncertainty box shows
    // it; empty when there is none.
    virtual QString CalcTestUncertainty(const QString& /*noise*/, bool /*showBreakdown*/,
                                        double /*nominal*/) {
        return {};
    }
    // The noise box's entries for the test, and the one to select (empty: none).
    virtual QStringList NoiseChoices(QString* /*selected*/) { return {}; }

    // The 5051's watches on the calibrator screen: the operate-error watch (every 20 ms) and
    // the one-minute zero of its 20 A ranges.
    struct Watches5051 {
        bool operateError = false;
        bool minuteZero = false;
    };
    virtual Watches5051 watches5051() { return {}; }
    // One look at the 5051's output: true when it has tripped; its output is then at rest.
    virtual bool check5051Output() { return false; }
    // The one-minute zero: the 5051's output at its calibrated zero.
    virtual void zero5051Output() {}
    // Opens the serial control on COM `port` for the test's instrument, whose driver then
    // speaks on it; `linesOff` drops the DTR and RTS lines first (the 1906 is powered by them).
    virtual void OpenComPort(int /*port*/, bool /*linesOff*/) {}
    // Hides the main window's UUT program items (the screens call it as they unload).
    virtual void HideUutProgramMenus() {}

    // The information window of the high-voltage ramp: shown with `text`, its progress bar
    // and the high-voltage sign; the bar set in per cent; the window closed.
    virtual void ShowRampWindow(const QString& /*text*/) {}
    virtual void SetRampProgress(int /*percent*/) {}
    virtual void CloseRampWindow() {}
    // What the laboratory's drivers found (firmware, passive standards) for the test's
    // formula; none without drivers.
    virtual const InstrumentState* instruments() const { return nullptr; }
    // Sends a command the operator typed (its carriage return included) to the main window's
    // serial port. Empty when it was sent, else why it was not.
    virtual QString SendSerialCommand(const QString& /*command*/) {
        return QStringLiteral("No serial port is connected.");
    }
};

} // namespace runval
