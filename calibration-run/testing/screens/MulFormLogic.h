#pragma once
// The calibrator-sourced test screen without its window: it sets the calibrator to the
// test's nominal, takes readings (typed, delivered by a script, or adjusted with the bar),
// computes the per-cent of specification, places the scale pointer, judges the reading and
// builds the live line of the test list.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/MulFormBoxes.h"
#include "calibration-run/testing/screens/MulFormCalibrator.h"
#include "calibration-run/testing/screens/MulFormLook.h"
#include "calibration-run/testing/screens/MulFormLoops.h"
#include "calibration-run/testing/screens/ReadbackLoop.h"
#include "calibration-run/testing/screens/ScreenBudget.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/testing/screens/ScreenFormula.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ScreenScale.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "calibration-run/testing/screens/TestListLines.h"
#include "common/lang/LanguageTable.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace common {
class Clock;
class DialogService;
} // namespace common

namespace runval {

class StandardDriver;

class MulFormLogic : public ScreenWords {
public:
    // `calibrator` is the driver of the test's calibrator (none: nothing is driven); `clock`
    // times the high-voltage ramp and the external reading loop (none: they do not wait).
    MulFormLogic(TestRun& run, common::DialogService& dialogs, ScreenHooks& hooks, StandardDriver* calibrator,
                 common::Clock* clock = nullptr);

    // The screen's texts in the laboratory's language are its ScreenWords (the row of its
    // language table), set before load(). Without them every text is the English one.

    // Sets the output (ramping a high voltage up) and the screen values of the current test.
    // False when the screen is to close at once: the before commands were stopped, or the
    // screen was closed or the run left during the ramp.
    bool load();
    // The calibrator: its output, the ramp, the 5051's watches and the manual command.
    MulFormCalibrator& calibrator() { return calibrator_; }

    // What the window shows of the screen's state, its caption and title line included.
    const MulFormLook& look() const { return look_; }

    // Whether the test's uncertainty comes from its budget (no fixed one, not the demo
    // standards): the screen then shows the noise box and the Uncerts button.
    bool budgetShown() const { return budget_.shown(); }
    QStringList noiseChoices(QString* selected) { return budget_.noiseChoices(selected); }
    // The budget again with the noise box's text (the breakdown shown when asked); the
    // uncertainty box's text afterwards.
    QString recalculate(const QString& noise, bool showBreakdown);

    InputMethod method() const { return method_; }
    const QString& nominalBoxText() const { return boxes_.nominal; }
    const QString& appliedBoxText() const { return boxes_.applied; }
    const QString& numberBoxText() const { return boxes_.number; }

    // Whether the test's output is set (see MulFormCalibrator::outputSet). While it is not, no
    // reading is taken, typed, delivered or adjusted: nothing of this test can be stored.
    bool outputSet() const { return calibrator_.outputSet(); }
    // Takes the entry box's text as the reading (a bare number is in the nominal's unit).
    void processReading(const QString& entryText);
    // Takes an overload a loop read (`value` of the overload's size, in base units) as the
    // reading: out of specification on its side of the nominal, judged failed, listed as "-";
    // never the earlier reading's per cent or verdict.
    void takeOverload(double value);
    // Whether the entry text is one the entry box processes when it changes: a reading, not an
    // empty box or one of blanks, its "<<Enter Reading>>" prompt or an "<OVERRANGE>".
    static bool entryProcessed(const QString& entryText);
    // Whether a processed entry text is no reading (TypedReadingText): no number, one grouped in
    // another locale's way ("1.000,5" in English), digits of another script. The box takes no
    // such text as its reading.
    static bool entryRefused(const QString& entryText);
    // A typed entry the screen refuses: its box (ValueFormLogic's refusal, naming the text) is
    // shown and true returned; false for an entry the screen takes.
    bool refuseEntry(const QString& entryText);
    // One step of the adjust bar ("Dev" moves the calibrator, "IncDec" the shown value).
    void adjustStep(bool up, bool coarse);
    // The operator typed the value actually applied (not in "Dev"): read in the operator's
    // locale (ReadTypedNumber, a unit after it), it becomes the test's nominal in its one form;
    // a text that is no number of the locale leaves the nominal as it was and is refused.
    void editApplied(const QString& text);
    // The uncertainty text was edited (ScreenBudget::edit).
    void editUncertainty(const QString& text);
    // Why the applied value or the uncertainty typed cannot be taken, naming the text; empty
    // when both can. refuseTypedBoxes() shows it in a box before a result is stored, and says
    // which of the two boxes it named (None: neither).
    enum class TypedBox { None, Applied, Uncertainty };
    QString typedBoxRefusal() const;
    TypedBox refuseTypedBoxes();

    // A reading was taken or the operator adjusted: leaving the test stores its result.
    bool hasReading() const { return hasReading_; }
    // The judged reading as the testing phase stores it.
    JudgedResult result() const;
    // The screen's own values: its nominal, its reading and its per-cent.
    const ScreenValues& values() const { return values_; }

    const QString& liveReadingText() const { return boxes_.liveReading; }

    // Enter, Fault and Restart end the running loops.
    void requestStop();

    // ---- the reading loops: the unit's external programs and the readback loop ----
    MulFormLoops& loops() { return loops_; }
    const MulFormLoops& loops() const { return loops_; }
    // The screen closed: a running loop ends at its next check and touches nothing more.
    void close() { closed_ = true; }
    bool closed() const { return closed_; }

private:
    void judge();

    TestRun& run_;
    common::DialogService& dialogs_;
    ScreenHooks& hooks_;
    ScreenValues values_;
    QString verdict_; // the letter of the last judging
    ScreenBudget budget_;
    ScreenFormula formula_;
    InputMethod method_ = InputMethod::Keyboard;
    MulFormBoxes boxes_;
    bool hasReading_ = false;
    bool closed_ = false;
    QString appliedRefusal_; // the typed applied value's refusal, while it stands
    MulFormCalibrator calibrator_;
    MulFormLoops loops_;
    MulFormLook look_;
};

} // namespace runval
