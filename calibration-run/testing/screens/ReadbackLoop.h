#pragma once
// The readback loop of the calibrator and value screens: while the test's before commands
// leave a reading in the script registers, each pass waits with window events running,
// takes the reading by the screen's own rules, shows it, and either steps on or runs the
// commands for the next reading. The screens differ only in what a pass does with the
// reading and which commands it runs. Beside it, what the reading loops of every screen
// share: the stabilisation rule and the averaging of the settled readings.

#include <functional>
#include <QString>
#include <QStringList>

namespace common {
class Clock;
}

namespace runval {

enum class ReadbackEnd { Stopped, AutoStep, AlreadyRunning };

// The shortest wait between two passes of the loop.
inline constexpr double kReadbackPassSeconds = 0.02;

struct ReadbackPasses {
    // True when the loop is to stop before the next pass (the screen closed, a stop asked).
    std::function<bool()> stopped;
    // True when no reading is left to take (the commands left none).
    std::function<bool()> noReading;
    // Takes the reading by the screen's rules.
    std::function<void()> pass;
    // Shows the pass; unset: nothing.
    std::function<void()> shown;
    // True when the loop is to stop once the pass was shown.
    std::function<bool()> stoppedAfterShown;
    // True when the screen steps on after the pass was shown.
    std::function<bool()> stepOn;
    // Runs the commands that leave the next reading.
    std::function<void()> next;
};

// Runs the passes until a stop or an automatic step.
ReadbackEnd RunReadbackLoop(common::Clock& clock, const ReadbackPasses& passes);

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
