#pragma once
// The calibrator-sourced test screen without its window: it sets the calibrator to the
// test's nominal, takes readings (typed, delivered by a script, or adjusted with the bar),
// computes the per-cent of specification, places the scale pointer, judges the reading and
// builds the live line of the test list.

#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/MulFormCalibrator.h"
#include "calibration-run/testing/screens/ReadbackLoop.h"
#include "calibration-run/testing/screens/ScreenBudget.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/testing/screens/ScreenFormula.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ScreenScale.h"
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

struct RunContext;
class StandardDriver;

enum class InputMethod { Keyboard, Ieee, Dev, IncDec };
InputMethod InputMethodOf(const QString& text);

// Whether setting the output ramps: a nominal above 39 in magnitude whose unit begins with
// "V" (so "1kV" does not), on any calibrator but the 8500.
bool NeedsHighVoltageRamp(const QString& nominalText, const QString& modelCode);
// The wait before each of the ramp's eleven steps (0, 10 ... 100 %), by the calibrator model.
double RampStepSeconds(const QString& calibratorModel);
// The function word the unit's external control program is run with, by the test's
// function code ("1" "DCV" ... "9" "FREQ"; others empty).
QString ExternalFunctionWord(const QString& testFunction);

// What the screen does after an external program or Enter.
struct NextStep {
    enum class Kind { Stay, Store, Repeat, Jump };
    Kind kind = Kind::Stay;
    int listIndex = -1; // Jump: the index in the test list (the test number less 1)
};

// What follows the external adjustment program's answer: its repeat flag repeats the test, a
// test number above 0 goes to that test, anything else stores the result.
NextStep NextStepOf(const ScreenHooks::ExternalReading& adjustmentAnswer);
// The step an external control program's answer asks for: Repeat, Jump, or Stay when neither.
NextStep ControlStepOf(const ScreenHooks::ExternalReading& answer);
// The action letter a step hands on: "E" to store, "R" to repeat; empty for the others.
QString ActionLetterOf(const NextStep& next);

// One run of the unit's external control program.
struct ExternalRead {
    bool read = false; // a reading came back
    QString entry;     // the entry box's text: the reading, or "<OVERRANGE>"
    NextStep next;     // Repeat or Jump when the program asked for it, else Stay
};

// What the screen's loops show while they run; every routine does nothing by default.
class MulFormView {
public:
    virtual ~MulFormView() = default;
    // The deviation panel while the external program reads ("R e a d i n g . . . [ 2 ]").
    virtual void showReadingProgress(const QString& /*panelText*/) {}
    // A reading the external program delivered (already processed), and what follows it.
    // The view carries out a repeat or a jump, which may close the screen.
    virtual void showExternalReading(const ExternalRead& /*read*/) {}
    // The main window's action line ("Settling [Diff=7%]", "Settled OK").
    virtual void setActionText(const QString& /*text*/) {}
    // The countdown before an automatic external reading: the nominal box's text
    // ("Delay...12s"); `done` once it has run out.
    virtual void showDelay(const QString& /*nominalText*/, bool /*done*/) {}
};

class MulFormLogic : public ScreenWords {
public:
    // `calibrator` is the driver of the test's calibrator (none: nothing is driven); `clock`
    // times the high-voltage ramp and the external reading loop (none: they do not wait).
    MulFormLogic(RunContext& run, common::DialogService& dialogs, ScreenHooks& hooks,
                 StandardDriver* calibrator, common::Clock* clock = nullptr);

    // The screen's texts in the laboratory's language are its ScreenWords (the row of its
    // language table), set before load(). Without them every text is the English one.

    // Sets the output (ramping a high voltage up) and the screen values of the current test.
    // False when the screen is to close at once: the before commands were stopped, or the
    // screen was closed or the run left during the ramp.
    bool load();
    // The calibrator: its output, the ramp, the 5051's watches and the manual command.
    MulFormCalibrator& calibrator() { return calibrator_; }

    // The window caption and the title line of the current test.
    QString windowCaption() const;
    QString titleText() const;
    // The test belongs to the after-adjustment section (the list shows both columns).
    bool afterAdjustmentSection() const;

    // Whether the test's uncertainty comes from its budget (no fixed one, not the demo
    // standards): the screen then shows the noise box and the Uncerts button.
    bool budgetShown() const { return budget_.shown(); }
    QStringList noiseChoices(QString* selected) { return budget_.noiseChoices(selected); }
    // The budget again with the noise box's text (the breakdown shown when asked); the
    // uncertainty box's text afterwards.
    QString recalculate(const QString& noise, bool showBreakdown);

    InputMethod method() const { return method_; }
    const QString& nominalBoxText() const { return nominalBox_; }
    const QString& appliedBoxText() const { return appliedBox_; }
    const QString& numberBoxText() const { return numberBox_; }
    QString promptText() const;

    // Takes the entry box's text as the reading (a bare number is in the nominal's unit).
    void processReading(const QString& entryText);
    // Whether the entry text is one the entry box processes when it changes.
    static bool entryProcessed(const QString& entryText);
    // One step of the adjust bar ("Dev" moves the calibrator, "IncDec" the shown value).
    void adjustStep(bool up, bool coarse);
    // The operator typed the value actually applied (not in "Dev").
    void editApplied(const QString& text);
    // The uncertainty text was edited.
    void editUncertainty(const QString& text);

    // A reading was taken or the operator adjusted: leaving the test stores its result.
    bool hasReading() const { return hasReading_; }
    // The judged reading as the testing phase stores it.
    JudgedResult result() const;

    ScaleView scale() const;
    QString deviationText() const;
    const QString& verdict() const;
    VerdictLook verdictLook() const { return LookOfVerdict(verdict()); }
    // The current test's live line for the test list.
    QString liveListLine() const;
    const QString& liveReadingText() const { return liveReading_; }

    // The question when Enter is pressed on a reading out of specification; empty when the
    // reading is within it.
    QString outOfSpecText() const;
    // Enter, Fault and Restart end the running loops.
    void requestStop();

    // ---- the unit's external programs ----
    // One run of the external control program: the reading goes into the entry and is
    // processed (an overrange shows "<OVERRANGE>" and counts as "-"); the view shows it.
    ExternalRead RunExtProg(MulFormView& view);
    // The external adjustment program when due, then what the screen does: store the result,
    // repeat the test, or go to the test the program named.
    NextStep RunExtAdj();
    // Whether the test's external control program reads the unit (it names "read"): then the
    // screen's reading loop runs it; otherwise it runs once as the screen becomes active.
    bool externalReads() const;
    bool hasExternalProgram() const;
    // The external reading loop: one reading a second until the readings settle (after
    // `minSamples` readings, or with 0 on a difference below 5 %). Ends within one event
    // pump of a stop request, a left run or a closed screen; never runs twice at once.
    enum class ExternalEnd { Stopped, Settled, AutoStep, AlreadyRunning };
    ExternalEnd runExternalLoop(int minSamples, MulFormView& view);
    bool externalRunning() const { return externalLooping_; }

    // ---- the readback loop ----
    // What the before commands' readback part reads, pass by pass, until the reading
    // settles; the settled readings are averaged. Each pass waits at least `kReadbackPassSeconds`
    // with window events running, so the loop sleeps while a reading is awaited and a stop
    // (Enter, Fault, Restart, a closed screen, a left run) ends it within that time.
    using ReadbackEnd = runval::ReadbackEnd;
    static constexpr double kReadbackPassSeconds = runval::kReadbackPassSeconds;
    struct ReadbackSetup {
        QString readbackScript; // the readback part of the before commands
        QString delayField;     // the record's delay text: the stabilisation rule
        int minSamples = 3;
        QString proceedOnPass = QStringLiteral("N");
    };
    // `shown` runs after each pass so that the window shows the entry and the labels.
    ReadbackEnd runReadback(common::Clock& clock, const ReadbackSetup& setup,
                            const std::function<void()>& shown);
    bool readbackRunning() const { return looping_; }
    // The screen closed: a running loop ends at its next check and touches nothing more.
    void close() { closed_ = true; }
    bool closed() const { return closed_; }
    const QString& entryText() const { return entryText_; }
    const QString& stabilisationText() const { return stabilisation_; }
    const QString& noiseText() const { return noise_; }
    const QStringList& averagedSamples() const { return samples_; }

private:
    void judge();
    void setLiveReading(const QString& text);
    bool leftOrClosed() const;

    RunContext& run_;
    common::DialogService& dialogs_;
    ScreenHooks& hooks_;
    QString verdict_; // the letter of the last judging
    ScreenBudget budget_;
    ScreenFormula formula_;
    common::Clock* clock_;
    bool externalLooping_ = false;
    int readingCount_ = 1;
    InputMethod method_ = InputMethod::Keyboard;
    QString nominalBox_, appliedBox_, numberBox_, liveReading_;
    bool hasReading_ = false;
    bool pointerHidden_ = true;
    bool looping_ = false;
    bool closed_ = false;
    QString entryText_, stabilisation_, noise_;
    QStringList samples_;
    MulFormCalibrator calibrator_;
};

// The stabilisation rule of the readback loop, from the delay field of the record.
class ReadbackSettler {
public:
    enum class Mode { None, Automatic, Percent, Count, Seconds };
    // The readback loop's rules, or the unit-sourced screen's, which count seconds with an
    // "s", judge the "%" rule against each of the two passes before, and start from a previous
    // per-cent of 55555.
    enum class Style { Readback, UnitSourced };
    // `stabilising` is the text the label shows before the "[" of its count while the
    // reading settles.
    ReadbackSettler(const QString& delayField, int minSamples,
                    QString stabilising = QStringLiteral("Stabilising..."), Style style = Style::Readback);
    Mode mode() const { return mode_; }
    // One pass with the reading's per-cent and value; true once settled. `info` is the text
    // of the stabilisation label.
    bool pass(double perSpec, double reading, double secondsSinceStart, QString& info);

private:
    Mode mode_ = Mode::None;
    double f_ = 0;
    int minSamples_ = 3;
    QString stabilising_;
    Style style_ = Style::Readback;
    int passes_ = 0;
    int rises_ = 0, falls_ = 0;
    double previousReading_ = 0;
    double prevPerSpec_ = 0, prevPrevPerSpec_ = 0;
};

// The settled readings kept for averaging: the most recent `keep` of them, oldest first.
// The unit letter a noise is written with: the nominal text's last letter ("10V" gives 'V';
// a 4-wire "10R4" gives 'R').
QChar NoiseUnitLetter(const QString& nominalText);

class SampleAverager {
public:
    explicit SampleAverager(int keep) : keep_(keep < 1 ? 1 : keep) {}
    void add(const QString& reading);
    const QStringList& samples() const { return samples_; }
    // The mean (formatted with `pattern`), or `fallback` without samples.
    QString mean(const QString& pattern, double fallback) const;
    // The population standard deviation with a prefix and the unit letter ("1.20mV").
    // Empty when above 0 but below every prefix bound.
    QString noise(const QString& readingUnit, const QChar unitLetter) const;

private:
    int keep_;
    QStringList samples_;
};

} // namespace runval
