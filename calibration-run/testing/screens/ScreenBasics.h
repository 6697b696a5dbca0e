#pragma once
// What the test screens share besides the calibrator screen's scale: the nominal as the
// screen shows it, the judging of the current reading, the live line of the test list, the
// out-of-specification question and the check of a typed number.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/ReadingText.h"
#include "calibration-run/testing/screens/ScreenValues.h"

#include <QString>

namespace runval {

struct CurrentTestData;

// Sets the screen's nominal unit, value and unit scale from the test's nominal text, and the
// reading values to the same.
void LoadScreenNominal(ScreenValues& screen, const CurrentTestData& test);
// `value` in the screen's unit with the pattern, trimmed, followed by the unit ("10.000V"); one
// of the overload's size as PatternText writes it ("9.9E+37V").
QString ScreenValueText(const ScreenValues& screen, double value, const QString& pattern);
// The half width of the screen's uncertainty bars from the test's uncertainty and limits.
void LoadUncertaintyBars(ScreenValues& screen, const CurrentTestData& test);
// Marks a loop that pumps events as running while it lives, so that a second press does not
// start a second one: `entered()` is false when the loop was already running.
class LoopRunning {
public:
    explicit LoopRunning(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~LoopRunning() {
        if (entered_)
            flag_ = false;
    }
    LoopRunning(const LoopRunning&) = delete;
    LoopRunning& operator=(const LoopRunning&) = delete;
    bool entered() const { return entered_; }

private:
    bool& flag_;
    bool entered_;
};
// The number of a test's uncertainty text (0 for none).
double UncertaintyValueOf(const QString& uncertaintyText);
// The verdict letter of `reading` against `tolerance` (the upper one, or the side's on a
// screen with a tolerance for each side), with the screen's nominal and per-cent, the test's
// uncertainty and the run's marginal-pass limit (JudgeReading). The screen keeps it.
QString JudgeScreenReading(double reading, double tolerance, const ScreenValues& screen,
                           const CurrentTestData& test, int marginalPass);
// The current test's live line of the test list with `readingText` as its reading, in the
// screen's reading unit and per-cent.
QString CurrentLiveLine(const TestRun& run, const ScreenValues& screen, const QString& readingText);
// "The current reading is N% of instrument specification :", N the per cent as the screen's
// deviation panel shows it (PerCentOfSpecText: "417", ">999"); empty below 100 % of spec. A per
// cent that is not a number is out of specification too.
QString OutOfSpecQuestion(double perSpec);
// The per cent of specification below which a test steps on by itself: the whole number its
// ProceedOnPass field holds (read as a stored number), 0 for one that holds none ("N", "").
int AutoStepPerSpec(const QString& proceedOnPass);
inline const QChar kScreenCr(u'\r');
// The deviation in per cent of a tolerance in single precision, as the screens keep it.
double PerSpecOf(double reading, double nominal, double tolerance);
// The per cent of an overload: out of specification on its side of the nominal, as PerSpecOf
// gives it, or infinite where that would not be (no tolerance, one past any reading).
double OverloadPerSpec(double reading, double nominal, double tolerance);

// The number of settled readings a test asks for: 3 when its field is empty or "A".
int MinSamplesOf(const QString& minNoSampField);

} // namespace runval
