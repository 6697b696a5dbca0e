#pragma once
// The unit-sourced screen without its window: the unit under test produces the value and a
// laboratory standard (the test's measuring instrument) reads it. Loading sets the
// instrument's function and range and starts the external reader; the reading loop reads
// over and over, waits for the readings to settle by the test's stability rule, averages
// the settled readings, judges every reading and steps on by itself with auto-step. The
// operator never types a reading here.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/GenFormInstrument.h"
#include "calibration-run/testing/screens/GenFormLook.h"
#include "calibration-run/testing/screens/GenFormPrograms.h"
#include "calibration-run/testing/screens/GenFormView.h"
#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/ReadbackLoop.h"
#include "calibration-run/testing/screens/ScreenBudget.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/testing/screens/ScreenValues.h"

#include <QString>

#include <functional>
#include <optional>

namespace common {
class Clock;
class DialogService;
} // namespace common

namespace runval {

class GpibMailbox;
class ScreenHooks;
class StandardDriver;

// The fields of the test's record the screen reads besides the current test.
struct GenFormRecord {
    QString preCom;     // the before commands: "DOR" there leaves the meter to the script
    QString delayField; // the stability rule
    QString minNoSamp;  // settled samples averaged ("A" or empty: 3)
    QString noise;      // "1": peak mode
    QString meterRange; // "25mA", "135mV", "11V" for the pressure transmitter's raw reading
};

// The reading loop's state over one activation of the screen: the settling, the settled
// samples averaged, and the held and peak values.
struct GenActivation {
    int minSamples = 3;
    int sampleCount = 0;
    int passCount = 0;
    qint64 startMs = 0;
    double prevPerSpec = 55555;
    bool settled = false;
    std::optional<double> peak;       // peak mode: the highest reading of the activation
    std::optional<double> heldOutput; // the electrical test calibrator's peak hold
    std::optional<ReadbackSettler> settler;
    SampleAverager averager{3};
    // The averaged samples as the screen lists them (in the test's decimals), oldest first.
    QStringList averagedTexts;
};

class GenFormLogic : public ScreenWords {
public:
    // `meter` is the driver of the test's measuring instrument (none: only the demo meter
    // reads); `mailbox` the external reader's (none: no reader).
    GenFormLogic(TestRun& run, common::DialogService& dialogs, ScreenHooks& hooks, common::Clock& clock,
                 StandardDriver* meter, GpibMailbox* mailbox);

    // The screen's texts in the laboratory's language are its ScreenWords (table
    // `screen_tables::kGenForm`), set before load(); without them every text is English.

    // Sets the instrument up and runs the before commands. False when they were stopped.
    bool load(const GenFormRecord& record);

    // The test's measuring instrument: the phase starts its external reader after load().
    GenFormInstrument& instrument() { return instrument_; }

    // ---- the reading loop ----
    enum class LoopEnd { Stopped, AutoStep, AlreadyRunning, NotConfigured };
    // Seconds each pass sleeps with window events running before it reads.
    static constexpr double kPassSeconds = 0.02;
    LoopEnd runLoop(const std::function<void()>& shown);
    // One pass (the loop's body); true when the pass asks to step on.
    bool pass();
    bool running() const { return looping_; }
    // The screen closed: a running loop ends at its next check and the reader is idle again.
    void close();
    bool closed() const { return closed_; }

    // What the window shows after a pass.
    const GenFormView& view() const { return view_; }
    // What the window paints from it and the texts of Enter's questions.
    const GenFormLook& look() const { return look_; }
    // The noise of the settled readings for the uncertainty ("1.20mV"); empty without any.
    QString AutoCalcNoise() const;
    // False for a test that never steps on by itself (its Proceed_On_Pass is "N"), whose
    // screen shows no auto-step state.
    bool canAutoStep() const;
    bool hasReading() const { return view_.hasReading; }
    // The judged reading as the testing phase stores it.
    JudgedResult result() const;
    // The screen's own values: its nominal, its reading and its per-cent.
    const ScreenValues& values() const { return values_; }

    // The reading loop's state over this activation (its settled samples and their count).
    const GenActivation& activation() const { return act_; }

    // The unit's external programs and the action they hand on.
    GenFormPrograms& programs() { return programs_; }

    // The test's uncertainty: fixed, or computed from its budget.
    ScreenBudget& budget() { return budget_; }

private:
    // The loop's values at the start of an activation: sample count, settling rule, samples.
    void startActivation();
    // The instrument gave no reading: the reading shown, its verdict and the settling so far
    // are dropped.
    void forgetReading();
    // The steps of a pass: the reading's value in base units (peak hold and peak mode
    // applied; none when it is not a number, with `rawValue` the number as read), the
    // overload panel (true when the reading is one), the settled average, the reading's
    // panels and judgement, and the settling with the auto-step (true to step on).
    std::optional<double> readingValue(const QString& reading, double& rawValue);
    bool showOverload(double value, common::schema::TestKind kind);
    void averageSettled(const QString& reading, common::schema::TestKind kind);
    void showReading(const QString& reading, double rawValue, common::schema::TestKind kind);
    bool settleAndStep(common::schema::TestKind kind);
    void notConfigured();

    TestRun& run_;
    common::DialogService& dialogs_;
    ScreenHooks& hooks_;
    ScreenValues values_;
    common::Clock& clock_;
    GenFormRecord record_;
    GenFormView view_;
    GenActivation act_;
    bool looping_ = false;
    // What the running loop's window shows after a pass (none outside the loop), and whether
    // the pass showed it already.
    std::function<void()> shown_;
    bool shownEarly_ = false;
    bool closed_ = false;
    QString verdict_; // the letter of the last judging
    ScreenBudget budget_;
    ScreenFormula formula_;
    GenFormPrograms programs_;
    GenFormLook look_;
    GenFormInstrument instrument_;
};

} // namespace runval
