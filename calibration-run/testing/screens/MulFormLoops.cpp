/*
 * Takes readings from an external program or a readback script, hands them to the screen's process
 * or overload callback, and then reads the per cent of specification back from values_ to judge
 * whether they have settled. Both loops wait with window events running, so a stop, a closed
 * screen or a second call can arrive in the middle; each therefore has its own running flag and
 * tests its stop condition again after waiting. The external loop calls RunExtProg itself, while
 * the readback loop gives RunReadbackLoop a set of lambdas around one settler and one averager
 * that live for that run.
 */
#include "calibration-run/testing/screens/MulFormLoops.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/ReadbackLoop.h"
#include "calibration-run/testing/screens/ReadingText.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "common/services/Clock.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval {

namespace text = common::text;

// Codes count from 1, so "3" gives "ACV"; the null slot stands at 8 and keeps "FREQ" at 9. A text
// that is no whole number from 1 to 9 ends in the same empty word as 8.
QString ExternalFunctionWord(const QString& testFunction) {
    static const char* const words[] = {"DCV", "DCI", "ACV", "ACI", "OHMS", "CAP", "IND", nullptr, "FREQ"};
    const std::optional<int> code =
        text::ReadStoredNumber(testFunction, text::AfterNumber::Nothing).wholeNumber<int>({1, 9});
    if (!code || !words[*code - 1])
        return {};
    return QString::fromLatin1(words[*code - 1]);
}

// A repeat wins when the answer also names a test. Test numbers count from 1 and list indexes from
// 0, so an answer of 5 jumps to index 4, and 0 or less asks for no jump.
NextStep ControlStepOf(const ScreenHooks::ExternalReading& answer) {
    if (answer.repeat)
        return NextStep{NextStep::Kind::Repeat, -1};
    if (answer.testNumber > 0)
        return NextStep{NextStep::Kind::Jump, answer.testNumber - 1};
    return NextStep{};
}

// Only Stay is changed, to Store. RunExtProg uses ControlStepOf directly, because a plain reading
// there must not store the result.
NextStep NextStepOf(const ScreenHooks::ExternalReading& answer) {
    NextStep next = ControlStepOf(answer);
    if (next.kind == NextStep::Kind::Stay)
        next.kind = NextStep::Kind::Store;
    return next;
}

QString ActionLetterOf(const NextStep& next) {
    switch (next.kind) {
    case NextStep::Kind::Store:
        return QStringLiteral("E");
    case NextStep::Kind::Repeat:
        return QStringLiteral("R");
    case NextStep::Kind::Jump:
    case NextStep::Kind::Stay:
        break;
    }
    return {};
}

// Apart from the two callbacks, which are held by value, the arguments are kept as references or a
// pointer and must outlive this object. Holding closed by reference lets a loop that is already
// waiting see the screen close.
MulFormLoops::MulFormLoops(TestRun& run, ScreenValues& values, ScreenHooks& hooks, common::Clock* clock,
                           const ScreenWords& words, const bool& closed, MulFormBoxes& boxes,
                           ProcessReading process, TakeOverload overload)
    : run_(run), values_(values), hooks_(hooks), clock_(clock), words_(words), closed_(closed), boxes_(boxes),
      process_(std::move(process)), overload_(std::move(overload)) {}

bool MulFormLoops::leftOrClosed() const {
    return closed_ || run_.StopReadings;
}

// ---------------------------------------------------------------- external programs

bool MulFormLoops::hasExternalProgram() const {
    return !run_.CurrentTest.ExtConProg.trimmed().isEmpty();
}

// A match anywhere in the field counts, in any letter case, so "ReadMeter.exe" is a reading
// program.
bool MulFormLoops::externalReads() const {
    return run_.CurrentTest.ExtConProg.contains(QLatin1String("read"), Qt::CaseInsensitive);
}

ExternalRead MulFormLoops::RunExtProg(MulFormView& view) {
    auto& s = values_;
    ExternalRead r;
    view.showReadingProgress(words_.caption("ReadingVerb", QStringLiteral("R e a d i n g")) +
                             QStringLiteral(". . . [ ") + QString::number(readingCount_) +
                             QStringLiteral(" ]"));
    // The program is handed an empty reading and leaves its own.
    run_.Scripts.ExternalReadingText.clear();
    ScreenHooks::ExternalReading answer;
    common::guard(u"RunExternalControlProgram", [&] {
        answer = hooks_.RunExternalControlProgram(ExternalFunctionWord(run_.CurrentTest.Function),
                                                  run_.Scripts.ExternalReadingText, values_.PerSpec);
    });
    // With no answer, or with the screen closed by now, neither callback runs, the view is not
    // told and entryText_ keeps the earlier reading.
    if (closed_ || answer.reading.trimmed().isEmpty())
        return r;
    const double value = ReadingValueOfText(ReadingNumberText(answer.reading.trimmed()));
    // value is in base units and v in the units the screen shows: with a scale of 0.001, 0.0125
    // becomes 12.5. The overload limit is applied to v, but overload_ is given the base value.
    const double v = value / s.ScreenUnitScale;
    r.read = true;
    // Written as "below the limit" so that a reading that is not a number fails the test and is
    // taken as an overload.
    if (std::fabs(v) < kOverloadReading) {
        r.entry = PatternText(v, run_.ReadingPattern);
        process_(r.entry);
    } else {
        // The overload is the reading now: never the earlier one's per cent and verdict.
        r.entry = QStringLiteral("<OVERRANGE>");
        overload_(value);
    }
    entryText_ = r.entry;
    if (const NextStep next = ControlStepOf(answer); next.kind != NextStep::Kind::Stay)
        r.next = next;
    // The view comes last because carrying out a repeat or a jump may close the screen; after it
    // only the local result is used.
    view.showExternalReading(r);
    return r;
}

NextStep MulFormLoops::RunExtAdj() {
    auto& t = run_.CurrentTest;
    run_.PendingNominalText.clear();
    ScreenHooks::ExternalReading answer;
    // The adjustment is due from the limit upwards on either side: with ExtCalPerSpec at 80, a
    // reading at -85 per cent runs the program and one at 79 does not. When it does not run, the
    // answer keeps its default fields and they decide the step.
    if (!t.ExtCalProg.trimmed().isEmpty() && std::fabs(values_.PerSpec) >= t.ExtCalPerSpec)
        common::guard(u"RunExternalCalProgram", [&] {
            answer =
                hooks_.RunExternalCalProgram(t.Function, run_.Scripts.ExternalReadingText, values_.PerSpec);
        });
    return NextStepOf(answer);
}

MulFormLoops::ExternalEnd MulFormLoops::runExternalLoop(int minSamples, MulFormView& view) {
    // The waits below run window events, which can call this method again while it is still
    // active; the second call leaves here without touching the count or the entry.
    const LoopRunning running(externalLooping_);
    if (!running.entered())
        return ExternalEnd::AlreadyRunning;
    auto& s = values_;
    auto& t = run_.CurrentTest;
    const auto stopped = [this] { return leftOrClosed() || run_.StopRequest; };
    const QString proceed = t.ProceedOnPass.trimmed().toUpper();
    // "Y" allows automatic stepping below 100 per cent of specification; other texts get their
    // limit from AutoStepPerSpec, where -1 means no limit.
    const int autoStepLimit = proceed == QLatin1String("Y") ? 100 : AutoStepPerSpec(proceed);

    // The countdown before the first reading, when the run steps on by itself.
    if (t.DelaySeconds > 0 && run_.AutoStep) {
        QString shown;
        const qint64 start = clock_ ? clock_->monotonicMs() : 0;
        // The seconds left are cut, not rounded, so 1.5 s into a 5 s delay the box shows
        // "Delay...3s". It is written only when the text changes, and the short waits let a stop
        // end the countdown early. Without a clock the countdown is skipped.
        while (clock_ && !stopped()) {
            const double left = t.DelaySeconds - static_cast<double>(clock_->monotonicMs() - start) / 1000.0;
            if (left <= 0)
                break;
            const QString text =
                QStringLiteral("Delay...") + QString::number(static_cast<long long>(left)) + QLatin1Char('s');
            if (text != shown)
                view.showDelay(shown = text, false);
            clock_->waitWithEvents(std::min(left, 0.1), stopped);
        }
        if (stopped())
            return ExternalEnd::Stopped;
        view.showDelay(boxes_.nominal, true);
    }

    while (true) {
        // Kept before the reading is taken, because processing it replaces PerSpec; the difference
        // between the two is the measure of settling.
        const double previous = s.PerSpec;
        ++readingCount_;
        RunExtProg(view);
        if (stopped())
            return ExternalEnd::Stopped;
        if (clock_)
            clock_->waitWithEvents(1.0, stopped);
        if (stopped())
            return ExternalEnd::Stopped;
        const double d = std::fabs(s.PerSpec - previous);
        view.setActionText(d >= 5 || readingCount_ < 3 ? QStringLiteral("Settling [Diff=") +
                                                             WholePerCentText(d) + QStringLiteral("%]")
                                                       : QStringLiteral("Settled OK"));
        // A positive minSamples ends the loop by count alone. The count starts at 1 and is raised
        // before each reading, so on the first run a minimum of 3 ends after the third reading,
        // when the count is 4. With 0 the change must be below 5 and the entry no overload.
        if ((minSamples > 0 && minSamples < readingCount_) ||
            (minSamples == 0 && d < 5 &&
             !entryText_.contains(QLatin1String("OVERRANGE"), Qt::CaseInsensitive)))
            break;
    }
    // With "Y" a result at 99.9 per cent steps on and one at 100 does not, unless IgnoreFail is
    // set.
    if (run_.AutoStep && proceed != QLatin1String("N") && !run_.StopReadings &&
        (std::fabs(s.PerSpec) < autoStepLimit || autoStepLimit == -1 || t.IgnoreFail))
        return ExternalEnd::AutoStep;
    return ExternalEnd::Settled;
}

// ---------------------------------------------------------------- readback loop

ReadbackEnd MulFormLoops::runReadback(common::Clock& clock, const ReadbackSetup& setup,
                                      const std::function<void()>& shown) {
    const LoopRunning running(looping_);
    if (!running.entered())
        return ReadbackEnd::AlreadyRunning;

    auto& s = values_;
    auto& t = run_.CurrentTest;
    auto& scripts = run_.Scripts;
    const int minSamples = setup.minSamples;
    const QString proceed = setup.proceedOnPass.trimmed().toUpper();
    const int autoStepLimit = proceed == QLatin1String("Y") ? 100 : AutoStepPerSpec(proceed);
    ReadbackSettler settler(setup.delayField, minSamples,
                            words_.caption("Stabilising", QStringLiteral("Stabilising")) +
                                QStringLiteral("..."));
    // The averager keeps at least one sample, so a minimum of 0 still gives a mean and a noise
    // figure.
    SampleAverager averager(minSamples > 0 ? minSamples : 1);
    bool settled = false;
    int readingCount = 0;
    // Clears a request left from before, which would otherwise end this run at its first check.
    run_.StopRequest = false;
    const qint64 start = clock.monotonicMs();
    // The lambdas capture locals of this method by reference. That holds because RunReadbackLoop
    // calls them only until it returns; they must not be stored beyond it.
    ReadbackPasses passes;
    passes.stopped = [this] { return closed_ || run_.StopRequest || run_.StopReadings; };
    passes.noReading = [&scripts] { return scripts.ScriptMeas.isEmpty(); };
    passes.shown = shown;
    passes.stoppedAfterShown = passes.stopped;
    // Runs after a pass to fetch the reading for the following one, so the first pass works on
    // what ScriptMeas already holds. An empty ScriptMeas ends the loop.
    passes.next = [&] {
        const QString script = setup.readbackScript;
        common::guard(u"RunCommandScript", [&] { hooks_.RunCommandScript(script, values_); });
    };
    passes.pass = [&] {
        QString meas = ReadingNumberText(scripts.ScriptMeas.trimmed());
        // A text ending in a digit carries no unit, so one is added from the nominal before the
        // value is read.
        if (!meas.isEmpty() && meas.back().isDigit())
            meas += text::StripPrefix(s.ScreenNominalUnit);
        const double value = ReadingValueOfText(meas);
        // ScriptMeas is rewritten in screen units and in the reading pattern; this text is also
        // what the averager takes as its sample further down.
        scripts.ScriptMeas = PatternText(value / s.ScreenUnitScale, run_.ReadingPattern);
        // An overload is the pass's reading, judged out of specification, but no sample: it
        // neither settles the readings nor enters their average.
        const bool overload = !(std::fabs(value / s.ScreenUnitScale) < kOverloadReading);
        if (overload) {
            overload_(value);
            entryText_ = QStringLiteral("<OVERRANGE>");
        } else {
            // The mean covers the samples up to the previous pass, as the present one is added
            // only at the end. Settled readings of 10.0, 10.2 and 10.4 therefore show 10.0, 10.0
            // and 10.1.
            entryText_ = settled ? averager.mean(run_.ReadingPattern, s.ReadingValue) : scripts.ScriptMeas;
            process_(entryText_);
        }
        // A nominal delivered by the script replaces the applied value, on an overload as well,
        // since this stands before the early return.
        if (!scripts.ScriptNom.isEmpty()) {
            QString nom = scripts.ScriptNom.trimmed();
            if (!nom.isEmpty() && nom.back().isDigit())
                nom += text::StripPrefix(s.ScreenNominalUnit);
            s.ScreenNominalValue = ValueOfText(nom);
            boxes_.applied = PatternText(s.ScreenNominalValue / s.ScreenUnitScale, run_.ValuePattern) +
                             s.ScreenNominalUnit;
            scripts.ScriptNom = boxes_.applied;
        }
        if (overload)
            return;
        // Once true, settled stays true for the run; later passes only add samples. The settler
        // needs the PerSpec and ReadingValue of this pass, so it must follow process_.
        if (!settled)
            settled = settler.pass(s.PerSpec, s.ReadingValue,
                                   static_cast<double>(clock.monotonicMs() - start) / 1000.0, stabilisation_);
        if (settled) {
            averager.add(scripts.ScriptMeas);
            samples_ = averager.samples();
            if (minSamples > 1)
                stabilisation_ =
                    words_.caption("Averaging", QStringLiteral("Averaging")) + QStringLiteral("...");
            noise_ = averager.noise(s.ReadingUnit, NoiseUnitLetter(t.NominalText));
            ++readingCount;
        }
    };
    passes.stepOn = [&] {
        // With a minimum of 3 the fourth settled pass steps on, and its entry is the mean of the
        // first three. A minimum of 1 needs no mean and steps on at the first settled pass.
        return settled && run_.AutoStep && proceed != QLatin1String("N") &&
               (minSamples < readingCount || minSamples == 1) &&
               (std::fabs(s.PerSpec) < autoStepLimit || autoStepLimit == -1 || t.IgnoreFail);
    };
    return RunReadbackLoop(clock, passes);
}

} // namespace runval
