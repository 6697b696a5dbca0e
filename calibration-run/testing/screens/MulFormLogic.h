#pragma once
// The calibrator-sourced test screen without its window: it sets the calibrator to the
// test's nominal, takes readings (typed, delivered by a script, or adjusted with the bar),
// computes the per-cent of specification, places the scale pointer, judges the reading and
// builds the live line of the test list.

#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/ScreenBudget.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/TestListLines.h"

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

// Where the pointer, the uncertainty bars and the end arrows stand on the scale (twips).
struct ScaleView {
    double position = 3400; // p, clamped to 1..6800
    bool pointerShown = false;
    double pointerLeft = 0;
    bool barsShown = false;
    double leftBar = 0;
    double rightBar = 0;
    bool leftArrow = false;
    bool rightArrow = false;
    int scroll = 3400; // the adjust bar's value
};
// The scale of the screen for pointer position `p` and bar half width `w`.
ScaleView MulFormScale(double p, double w, bool pointerHidden);
// "12% of Spec." or ">999% of Spec.".
QString DeviationText(double perSpec);
// The half width of the uncertainty bars for an uncertainty text against the tolerance.
double UncertaintyHalfWidth(const QString& uncertaintyText, const QString& toleranceUnit,
                            double upperTolerance);
// The step factor of the pointer for a deviation step, by the per-cent before the step.
double DeviationStepFactor(double perSpecBefore);

class MulFormLogic {
public:
    // `calibrator` is the driver of the test's calibrator (none: nothing is driven).
    MulFormLogic(RunContext& run, common::DialogService& dialogs, ScreenHooks& hooks,
                 StandardDriver* calibrator);

    // Sets the output and the screen values of the current test. False when the before
    // commands were stopped: the screen closes at once.
    bool load();

    // The 5051's watches for this test (none unless its standard is the 5051).
    ScreenHooks::Watches5051 watches5051() const;
    // One look at the 5051's output: true when it tripped (the output is then at rest).
    bool check5051Output() { return hooks_.check5051Output(); }
    void zero5051Output() { hooks_.zero5051Output(); }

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

    // ---- the readback loop ----
    // What the before commands' readback part reads, pass by pass, until the reading
    // settles; the settled readings are averaged. Each pass waits at least `kReadbackPassSeconds`
    // with window events running, so the loop sleeps while a reading is awaited and a stop
    // (Enter, Fault, Restart, a closed screen, a left run) ends it within that time.
    enum class ReadbackEnd { Stopped, AutoStep, AlreadyRunning };
    static constexpr double kReadbackPassSeconds = 0.02;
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

    RunContext& run_;
    common::DialogService& dialogs_;
    ScreenHooks& hooks_;
    StandardDriver* calibrator_;
    ScreenBudget budget_;
    InputMethod method_ = InputMethod::Keyboard;
    QString nominalBox_, appliedBox_, numberBox_, liveReading_;
    bool hasReading_ = false;
    bool pointerHidden_ = true;
    bool looping_ = false;
    bool closed_ = false;
    QString entryText_, stabilisation_, noise_;
    QStringList samples_;
};

// The stabilisation rule of the readback loop, from the delay field of the record.
class ReadbackSettler {
public:
    enum class Mode { None, Automatic, Percent, Count, Seconds };
    ReadbackSettler(const QString& delayField, int minSamples);
    Mode mode() const { return mode_; }
    // One pass with the reading's per-cent and value; true once settled. `info` is the text
    // of the stabilisation label.
    bool pass(double perSpec, double reading, double secondsSinceStart, QString& info);

private:
    Mode mode_ = Mode::None;
    double f_ = 0;
    int minSamples_ = 3;
    int passes_ = 0;
    int rises_ = 0, falls_ = 0;
    double previousReading_ = 0;
    double prevPerSpec_ = 0, prevPrevPerSpec_ = 0;
};

// The settled readings kept for averaging: the most recent `keep` of them, oldest first.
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
