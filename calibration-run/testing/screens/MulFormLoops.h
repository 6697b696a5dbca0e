#pragma once
// The calibrator-sourced screen's reading loops: the unit's external control program, run
// once or over and over until its readings settle, the external adjustment program, and the
// readback loop of the before commands. Each reading goes through the screen's entry.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/MulFormBoxes.h"
#include "calibration-run/testing/screens/ReadbackLoop.h"
#include "calibration-run/testing/screens/ScreenHooks.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace common {
class Clock;
} // namespace common

namespace runval {

struct ScreenValues;
class ScreenWords;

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

class MulFormLoops {
public:
    // Takes the entry box's text as the reading.
    using ProcessReading = std::function<void(const QString&)>;
    // Takes an overload (its value in base units) as the reading.
    using TakeOverload = std::function<void(double)>;
    // `clock` times the external reading loop (none: it does not wait); `words` gives the
    // texts in the laboratory's language; `closed` is the screen's closed flag; `boxes` are
    // the screen's boxes the loops write; `process` takes a reading into the screen's entry,
    // `overload` an overload.
    MulFormLoops(TestRun& run, ScreenValues& values, ScreenHooks& hooks, common::Clock* clock,
                 const ScreenWords& words, const bool& closed, MulFormBoxes& boxes, ProcessReading process,
                 TakeOverload overload);

    // ---- the unit's external programs ----
    // One run of the external control program: the reading goes into the entry and is
    // processed (an overload shows "<OVERRANGE>" and is the reading all the same, judged out
    // of specification); the view shows it.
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
    const QString& entryText() const { return entryText_; }
    const QString& stabilisationText() const { return stabilisation_; }
    const QString& noiseText() const { return noise_; }
    const QStringList& averagedSamples() const { return samples_; }

private:
    bool leftOrClosed() const;

    TestRun& run_;
    ScreenValues& values_;
    ScreenHooks& hooks_;
    common::Clock* clock_;
    const ScreenWords& words_;
    const bool& closed_;
    MulFormBoxes& boxes_;
    ProcessReading process_;
    TakeOverload overload_;
    bool externalLooping_ = false;
    int readingCount_ = 1;
    bool looping_ = false;
    QString entryText_, stabilisation_, noise_;
    QStringList samples_;
};

} // namespace runval
