#pragma once
// The yes/no screen without its window: the expected answer, the two answer buttons, the
// question when the answer differs from the expected one, and the stored "Pass" or "Fail".

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/ScreenValues.h"

#include <QString>

namespace runval {

class ScreenHooks;

class YNformLogic {
public:
    YNformLogic(TestRun& run, ScreenHooks& hooks);

    // The expected answer and the before commands.
    void load();

    const QString& expectedText() const { return expected_; }
    // "PASS"/"FAIL" when the expected answer is "PASS" or the kind is PATLoad, else "YES"/"NO".
    QString leftCaption() const;
    QString rightCaption() const;
    int delayMs() const;

    // The question for an answer (left: YES/PASS, right: NO/FAIL); empty when the answer is
    // the expected one.
    QString questionFor(bool left) const;
    // Takes the answer as the screen's result ("Pass" or "Fail").
    void answer(bool left);

    // An external program's answer: "true" presses the left button, "false" the right one.
    enum class ExternalAnswer { None, Left, Right };
    static ExternalAnswer externalAnswer(const QString& reading);

    // A jump in the test list stores nothing: only an answer is a result.
    bool hasReading() const { return false; }
    // The answer as the testing phase stores it ("P" and "Pass", or "F" and "Fail").
    JudgedResult result() const;
    // The screen's own values (a yes/no screen takes no reading).
    const ScreenValues& values() const { return values_; }
    void close() {}

private:
    TestRun& run_;
    ScreenHooks& hooks_;
    ScreenValues values_; // a yes/no screen reads nothing: its scripts see no reading
    QString expected_;
    QString letter_;
    QString answer_;
};

} // namespace runval
