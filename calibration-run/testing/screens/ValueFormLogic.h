#pragma once
// The manual value screen without its window: a value read from the unit or a standard is
// typed (or delivered by the test's readback script) and judged against the nominal with
// separate upper and lower tolerances. No calibrator is set.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/MulFormLogic.h"
#include "calibration-run/testing/screens/ReadbackLoop.h"
#include "calibration-run/testing/screens/ScreenBudget.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/testing/screens/ScreenFormula.h"
#include "calibration-run/testing/screens/ScreenReading.h"
#include "calibration-run/testing/screens/ScreenValues.h"

#include <QString>

#include <functional>

namespace common {
class Clock;
class DialogService;
} // namespace common

namespace runval {

class ScreenHooks;

// The per-cent of specification with separate tolerances: a reading at or above the nominal
// against the upper one, below it against the lower one. A zero tolerance on a side gives
// 999 (above) or -999 (below) for readings on that side; a reading equal to the nominal is 0.
double AsymmetricPerSpec(double reading, double nominal, double upper, double lower);

// The manual value screen's boxes as its logic leaves them for the window.
struct ValueFormBoxes {
    // Where the one-sided tolerance mark stands: none, on the low side or on the high side.
    enum class ZeroSide { None, Low, High };
    QString nominal;
    // The limit boxes: the - limit text and the + limit text, or "FAIL" for a zero side.
    QString lo, hi;
    ZeroSide zeroSide = ZeroSide::None;
    // The value applied: the nominal, a nominal the commands or programs gave, or the value
    // the operator typed there.
    QString applied;
    // The entry box's text as the readback loop or the control program left it.
    QString entry;
};

class ValueFormLogic : public ScreenWords {
public:
    // The screen's texts in the laboratory's language are its ScreenWords (table
    // `screen_tables::kValueForm`), set before load(); without them every text is English.
    ValueFormLogic(TestRun& run, common::DialogService& dialogs, ScreenHooks& hooks);

    // The test's values and the before commands (`preCom`, the record's: when it names "nom"
    // the nominal it read is shown). False when the before commands were stopped: the screen
    // closes at once.
    bool load(const QString& preCom = QString());

    // The nominal, limit, applied-value and entry boxes.
    const ValueFormBoxes& boxes() const { return boxes_; }
    using ZeroSide = ValueFormBoxes::ZeroSide;

    // A typed or delivered reading. Refused (nothing judged, nothing kept) when it is empty or
    // does not begin with a number; `Overrange` for the drivers' overload value, which is the
    // reading all the same (judged out of specification, listed as "-"), and for the box's
    // "<OVERRANGE>" while that overload is the reading.
    enum class Entry { Taken, Empty, NotANumber, Overrange };
    Entry processReading(const QString& entryText);
    // The reading and its judgement, its scale and its line in the test list.
    const ScreenReading& reading() const { return reading_; }
    // What the testing phase asks of every screen.
    bool hasReading() const { return reading_.hasReading(); }
    JudgedResult result() const { return reading_.result(); }
    // The screen's own values: its nominal, its reading and its per-cent.
    const ScreenValues& values() const { return values_; }

    // "12% Of Spec." or ">999% Of Spec." (this screen writes "Of" with a capital).
    QString deviationText() const;
    QString outOfSpecText() const;
    // The external adjustment program when due (the reading out by more than the test's
    // per-cent, or no reading typed), then what the screen does: store the result, repeat the
    // test, or go to the test the program named.
    // Without a reading (nothing typed) the result is never stored: the program's "store"
    // leaves the screen waiting for the reading.
    NextStep RunExtAdj(bool entryEmpty);
    // Enter with nothing typed runs the adjustment program when the test has one (the unit is
    // adjusted before it is read); without one it asks for the reading.
    bool adjustsWithoutReading() const;

    // ---- the unit's external control program ----
    bool hasControlProgram() const;
    // The program reads the unit (its name holds "read"): the entry labels say "Auto Input".
    bool controlProgramReads() const;
    // One run of the program (none: nothing happens). A reading it returns is taken as if
    // typed ("<OVERRANGE>" for an overload, judged as typed); it may ask to repeat the test or
    // to go to another.
    ExternalRead RunExtProg();
    // After the program ran as the screen opened, Enter follows by itself: auto-step on, the
    // test not marked never to step on, a reading judged, and within the auto-step limit
    // (or failures ignored).
    bool autoStepAfterControlProgram() const;
    // The title and text of the box for a refused entry.
    static QString refusedTitle();
    static QString refusedText(const QString& entryText);

    // ---- the adjust bar and the applied value ----
    // Every input method but "KB" steps the shown value with the adjust bar.
    bool adjusted() const;
    // One step of the shown value: one digit of its last decimal (fine) or five (coarse),
    // judged against the tolerance of its side.
    void adjustStep(bool up, bool coarse);
    // The operator typed the value actually applied: it becomes the screen's nominal and the
    // reading (a text that is not a number changes nothing and returns false).
    bool editApplied(const QString& text);

    // ---- the readback loop: the before commands deliver reading after reading ----
    using ReadbackEnd = runval::ReadbackEnd;
    static constexpr double kReadbackPassSeconds = runval::kReadbackPassSeconds;
    // `minSamples` is the record's MinNoSamp (0 when empty). `shown` runs after each pass.
    ReadbackEnd runReadback(common::Clock& clock, int minSamples, const std::function<void()>& shown);
    bool readbackRunning() const { return looping_; }
    // The auto-step label's text by the run's auto-step (shown while the readback loop runs).
    QString autoStepText() const;
    void close() { closed_ = true; }
    bool closed() const { return closed_; }

    // The test's uncertainty: fixed, or computed from its budget.
    ScreenBudget& budget() { return budget_; }

private:
    void judge();
    // `value` (in base units, `unit` the reading's; `typed` its text) as the reading, judged;
    // an overload is listed as "-".
    void takeReading(double value, const QString& unit, const QString& typed = {});
    // A new nominal (a value text; blank: none) shown through ShowNominalValue.
    void showNominal(const QString& nominalText);
    void showNominal(const std::optional<ShownNominal>& shown);

    TestRun& run_;
    ScreenValues values_;
    common::DialogService& dialogs_;
    ScreenHooks& hooks_;
    ValueFormBoxes boxes_;
    bool looping_ = false;
    bool closed_ = false;
    ScreenReading reading_;
    ScreenBudget budget_;
    ScreenFormula formula_;
};

} // namespace runval
