#pragma once
// What the calibrator-sourced screen's window shows of its logic's state: the prompt by the
// input method, the scale and the deviation, the verdict's colours, the live line of the test
// list, and the question Enter asks of a reading out of specification.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/ScreenScale.h"

#include <QString>

namespace runval {

enum class InputMethod;
struct MulFormBoxes;
struct ScreenValues;
class ScreenWords;

class MulFormLook {
public:
    // Reads the run, the screen's words, the letter of its last judging, its boxes and its
    // input method.
    MulFormLook(const TestRun& run, const ScreenValues& values, const ScreenWords& words,
                const QString& verdict, const MulFormBoxes& boxes, const InputMethod& method);

    // The window caption and the title line of the current test.
    QString windowCaption() const;
    QString titleText() const;
    // The test belongs to the after-adjustment section (the list shows both columns).
    bool afterAdjustmentSection() const;
    QString promptText() const;
    ScaleView scale() const;
    QString deviationText() const;
    const QString& verdict() const { return verdict_; }
    VerdictLook verdictLook() const { return LookOfVerdict(verdict_); }
    // The current test's live line for the test list.
    QString liveListLine() const;
    // The question when Enter is pressed on a reading out of specification; empty when the
    // reading is within it.
    QString outOfSpecText() const;

private:
    const TestRun& run_;
    const ScreenValues& values_;
    const ScreenWords& words_;
    const QString& verdict_;
    const MulFormBoxes& boxes_;
    const InputMethod& method_;
};

} // namespace runval
