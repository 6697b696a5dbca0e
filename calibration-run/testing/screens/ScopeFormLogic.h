#pragma once
// The oscilloscope screen without its window. The oscilloscope calibrator is set to the test's
// signal; the operator adjusts its output until the oscilloscope shows the nominal ("Dev"), or
// types what the oscilloscope shows ("KB"). Functions: 1 amplitude (the nominal per division
// over the graticule height), 2 timebase, 3 rise time typed in ns and turned into a bandwidth
// in MHz, 4 bandwidth by levelled sweep (the adjust bar moves the frequency from -75 %).

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/ScreenBudget.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/testing/screens/ScreenFormula.h"
#include "calibration-run/testing/screens/ScreenReading.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "common/lang/LanguageTable.h"

#include <QString>

namespace common {
class DialogService;
}

namespace runval {

class ScreenHooks;
class StandardDriver;

// The bandwidth in MHz of a rise time typed in ns: 0.35 / ((t - 1) / 1000); a rise time of
// 1 is taken as 1000.
double RiseTimeBandwidthMHz(double riseTimeNs);

// The factor of the pointer's position for a deviation step, by the per-cent before it.
double ScopeStepFactor(double perSpecBefore);

// The oscilloscope calibrator models the screen sets.
bool ScopeCalibratorSupported(const QString& modelCode);

class ScopeFormLogic : public ScreenWords {
public:
    // The screen's texts in the laboratory's language are its ScreenWords (table
    // `screen_tables::kScopeForm`), set before load(); without them every text is English.
    ScopeFormLogic(TestRun& run, common::DialogService& dialogs, ScreenHooks& hooks,
                   StandardDriver* oscCalibrator);

    // Sets the calibrator and the screen values; a model without a driver gets the box and
    // the test can still be typed.
    void load();

    int function() const { return function_; }
    bool deviationMode() const { return dev_; }
    const QString& nominalBoxText() const { return nominalBox_; }
    const QString& limitBoxText() const { return limitBox_; }
    const QString& appliedBoxText() const { return appliedBox_; }
    // The prompt and the reading panel's caption in the words of the screen's language row
    // (English without one).
    QString promptText(const common::lang::LanguageTable& words = {}) const;
    QString readingPanelCaption(const common::lang::LanguageTable& words = {}) const;

    // Enter in the entry box: the typed text judged. False (nothing judged) for a text that is
    // not a number; the caller shows refusedText.
    bool manualEntry(const QString& typed);
    // One step of the adjust bar in "Dev": the output by 0.1 % (fine) or 1 % (coarse) of the
    // nominal, the levelled sweep's frequency by 1 % or 10 %. The applied value follows (not
    // for the sweep).
    void adjustStep(bool up, bool coarse);
    // The adjust bar serves amplitude, timebase and the levelled sweep in "Dev"; the entry box
    // every test typed, and the rise time, which is always typed.
    bool adjustBarShown() const;
    // The operator typed the value actually applied (never in "Dev", where the bar sets it):
    // it becomes the test's nominal, and the reading is judged against it. A text that is not
    // a number changes nothing and returns false; a bare number is in the nominal's unit.
    bool appliedEditable() const { return !dev_; }
    bool editApplied(const QString& typed);
    // Rise time and levelled sweep are judged as bandwidths: their scale passes what lies
    // above the nominal and fails what lies below it.
    bool bandwidthScale() const { return function_ == 3 || function_ == 4; }
    bool entryShown() const;
    // The reading typed or stepped and its judgement, its scale and its line in the test list.
    const ScreenReading& reading() const { return reading_; }
    // What the testing phase asks of every screen.
    bool hasReading() const { return reading_.hasReading(); }
    JudgedResult result() const { return reading_.result(); }
    // The screen's own values: its nominal, its reading and its per-cent.
    const ScreenValues& values() const { return values_; }

    // The screen closed (nothing runs on its own here).
    void close() {}
    // The screen turns red for a reading at or beyond its limits.
    bool failColour() const;
    // The question for Enter; empty within specification.
    QString outOfSpecText() const;
    // Enter accepted: the final per-cent of the adjusted output (in "Dev") and, for functions
    // 3 and 4, the + limit text emptied.
    void finish();

    // The test's uncertainty: fixed, or computed from its budget.
    ScreenBudget& budget() { return budget_; }

private:
    void judge();

    TestRun& run_;
    ScreenValues values_;
    common::DialogService& dialogs_;
    ScreenHooks& hooks_;
    StandardDriver* calibrator_;
    int function_ = 1;
    bool dev_ = false;
    QString nominalBox_, limitBox_, appliedBox_;
    ScreenReading reading_;
    ScreenBudget budget_;
    ScreenFormula formula_;
};

} // namespace runval
