#pragma once
// The reading a typed or stepped screen holds (the value and oscilloscope screens): whether a
// reading stands, its text in the test list and the letter it was judged with, and what the
// window and the testing phase read of it. The screen's logic takes readings into it; the
// screen's values (its logic's own) hold the reading's value and per-cent.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/ScreenScale.h"
#include "calibration-run/testing/screens/ScreenValues.h"

#include <QString>

namespace runval {

class ScreenReading {
public:
    // `values` are the screen's own; `geometry` places the screen's pointer and bars on its
    // deviation scale.
    ScreenReading(const TestRun& run, const ScreenValues& values, const ScaleGeometry& geometry);

    // A reading was taken: `liveText` is its number in the test list (the list adds the
    // unit). The logic judges it next.
    void take(const QString& liveText);
    // The letter of the last judging.
    void judged(const QString& letter) { verdict_ = letter; }
    // The letter of the last judging, kept for as long as the screen: the uncertainty budget
    // judges the reading again into it when the uncertainty changes.
    QString& verdict() { return verdict_; }

    bool hasReading() const { return hasReading_; }
    // The judged reading as the testing phase stores it.
    JudgedResult result() const;
    double perSpec() const;
    // The deviation scale of the current reading (no pointer before one).
    ScaleView scale() const;
    VerdictLook verdictLook() const { return LookOfVerdict(verdict_); }
    // The uncertainty bars flash: the judged reading is a probable pass or fail.
    bool barsFlash() const { return hasReading_ && verdictLook().flash; }
    const QString& liveReadingText() const { return liveReading_; }
    // The current test's live line for the test list.
    QString liveListLine() const;

private:
    const TestRun& run_;
    const ScreenValues& values_;
    ScaleGeometry geometry_;
    QString liveReading_;
    QString verdict_;
    bool hasReading_ = false;
};

} // namespace runval
