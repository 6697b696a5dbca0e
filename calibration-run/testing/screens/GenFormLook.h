#pragma once
// What the unit-sourced screen's window paints and asks, read from its logic's state: the
// scale and its bars, the verdict's colours, the live line of the test list, the panels'
// colours and the texts of Enter's questions.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/ScreenScale.h"

#include <QString>

namespace runval {

struct GenFormView;
struct ScreenValues;
class ScreenWords;

// The electrical test calibrator's trip and bond tests, whose tester's own state stands in the
// sample panel.
bool TripOrBondTest(common::schema::TestKind kind);

class GenFormLook {
public:
    // Reads the run, the screen's view, the letter of its last judging and its words.
    GenFormLook(const TestRun& run, const ScreenValues& values, const GenFormView& view,
                const QString& verdict, const ScreenWords& words);

    QString checkConnectionsText() const;
    // The sample panel in dark red: peak hold, or the tester waiting for its START button.
    bool sampleDarkRed() const;
    // The auto-step label's text by the run's auto-step.
    QString autoStepText() const;
    double perSpec() const;
    VerdictLook verdictLook() const;
    // The uncertainty bars flash: the judged reading is a probable pass or fail (never while
    // an overload hides them).
    bool barsFlash() const;
    QString liveListLine() const;
    ScaleView scale() const;

    // Enter: the safety warning of an insulation tester test comes first (shown by the
    // window), then the out-of-specification question.
    bool safetyWarningFirst() const;
    // The safety warning's title and text.
    QString safetyWarningTitle() const;
    QString safetyWarningText() const;
    QString outOfSpecText() const;

private:
    const TestRun& run_;
    const ScreenValues& values_;
    const GenFormView& view_;
    const QString& verdict_;
    const ScreenWords& words_;
};

} // namespace runval
