/*
 * Runs the logic of a screen on which a value is typed, stepped or read by a program and judged
 * against limits that may differ above and below the nominal. load() prepares the nominal, limits
 * and bars and must succeed before readings are taken. Typed entries go through processReading to
 * takeReading, which sets the reading, its per-cent and the pointer and then has judge() set the
 * letter; external programs and the readback loop feed the same path. All of it shares values_,
 * and boxes_ holds the texts to show.
 */
#include "calibration-run/testing/screens/ValueFormLogic.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/MulFormLogic.h"
#include "calibration-run/testing/screens/ReadingText.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval {

namespace text = common::text;

// Above the nominal the upper tolerance counts, below it the lower one. A zero tolerance never
// reaches PerSpecOf: with nominal 10 and upper 0, a reading of 10.1 gives 999 and one of exactly
// 10 gives 0; with lower 0, 9.9 gives -999.
double AsymmetricPerSpec(double reading, double nominal, double upper, double lower) {
    if (reading >= nominal) {
        if (std::fabs(upper) > 0)
            return PerSpecOf(reading, nominal, upper);
        return reading != nominal ? 999 : 0;
    }
    if (std::fabs(lower) > 0)
        return PerSpecOf(reading, nominal, lower);
    return -999;
}

// reading_ has to be declared before budget_ in the class, because budget_ is handed the verdict
// inside it and members are built in the order of their declaration.
ValueFormLogic::ValueFormLogic(TestRun& run, common::DialogService& dialogs, ScreenHooks& hooks)
    : run_(run), dialogs_(dialogs), hooks_(hooks), reading_(run, values_, ValueFormScaleGeometry()),
      budget_(run, values_, hooks, reading_.verdict()), formula_(run, values_, dialogs, hooks) {}

bool ValueFormLogic::load(const QString& preCom) {
    auto& t = run_.CurrentTest;
    auto& s = values_;
    s.NominalPrefixMultiplier = 1;
    s.ScreenUnitScale = 1;
    s.PointerPosition = 3400;
    s.ScopeDeviation = 0;
    // Cleared before the commands run, so that a stop seen after them was asked for during them
    // and not left by an earlier test. Such a stop ends the load before the nominal and the boxes
    // are set.
    run_.StopRequest = false;
    common::guard(u"RunTestCommands", [&] { hooks_.RunTestCommands(true, values_); });
    if (run_.StopRequest)
        return false;

    LoadScreenNominal(values_, run_.CurrentTest);
    boxes_.nominal = ScreenValueText(values_, s.ScreenNominalValue, run_.ValuePattern);
    // The nominal the before commands read.
    if (preCom.contains(QLatin1String("nom"), Qt::CaseInsensitive))
        showNominal(run_.Scripts.ScriptNom);
    LoadUncertaintyBars(values_, run_.CurrentTest);
    // Comes after the script's nominal, so that a nominal formula works on that one and has the
    // last word.
    showNominal(formula_.onNominal());
    budget_.load();
    boxes_.lo = t.MinusLimitText;
    boxes_.hi = t.PlusLimitText;
    // The lower side is looked at first: when both tolerances are 0, only the low limit shows
    // FAIL.
    if (run_.CurrentTest.Limits.LowerTolerance == 0) {
        boxes_.zeroSide = ZeroSide::Low;
        boxes_.lo = QStringLiteral("FAIL");
    } else if (run_.CurrentTest.Limits.UpperTolerance == 0) {
        boxes_.zeroSide = ZeroSide::High;
        boxes_.hi = QStringLiteral("FAIL");
    }
    s.PerSpec = 0;
    boxes_.applied = boxes_.nominal;
    if (adjusted()) {
        // The stepped value starts at the nominal, judged as it stands.
        QString live = ScreenValueText(values_, s.ReadingValue, run_.ValuePattern);
        // The list adds the unit itself, so it is cut from the end here: "12.50mV" in the unit
        // "mV" leaves "12.50".
        live.chop(s.ScreenNominalUnit.size());
        reading_.take(live);
        judge();
    }
    return true;
}

// Every input method but the keyboard counts as stepped, which makes load() take a first reading
// at once.
bool ValueFormLogic::adjusted() const {
    return InputMethodOf(run_.CurrentTest.InputMethod) != InputMethod::Keyboard;
}

void ValueFormLogic::adjustStep(bool up, bool coarse) {
    auto& s = values_;
    // One step is the last decimal shown, in base units: with 3 decimals and a unit scale of 0.001
    // it is 0.001 * 0.001 = 0.000001, and a coarse step is five of these.
    const double digit = std::pow(10.0, -run_.CurrentTest.DecimalPlaces) * s.ScreenUnitScale;
    const double step = coarse ? 5 * digit : digit;
    s.ReadingValue += up ? step : -step;
    s.PerSpec =
        AsymmetricPerSpec(s.ReadingValue, s.ScreenNominalValue, run_.CurrentTest.Limits.UpperTolerance,
                          run_.CurrentTest.Limits.LowerTolerance);
    s.PointerPosition = 3400 + s.PerSpec * 16.9;
    boxes_.nominal = ScreenValueText(values_, s.ReadingValue, run_.ValuePattern);
    QString live = boxes_.nominal;
    live.chop(s.ScreenNominalUnit.size());
    // The stepped value is shown in the screen's unit, so the reading takes over that unit and
    // scale before it is listed and judged.
    s.ReadingUnit = s.ScreenNominalUnit;
    s.ReadingUnitScale = s.ScreenUnitScale;
    reading_.take(live);
    judge();
}

// Makes a typed applied value the nominal and the reading value at once. Returns false with
// nothing changed for a text that is not wholly a number with its unit, or for a value that is not
// finite. It takes no reading into reading_ and does not judge.
bool ValueFormLogic::editApplied(const QString& typed) {
    auto& s = values_;
    // Read in the operator's locale, a unit after it; a text that is no number of it changes
    // nothing.
    const text::NumberReading read = text::ReadTypedNumber(typed, text::AfterNumber::Unit);
    if (!read.whole())
        return false;
    const QString unit =
        read.unit().isEmpty() ? s.ScreenNominalUnit : read.unit(); // a bare number: the screen's
    const double value = read.value * text::PrefixScale(unit);
    if (!std::isfinite(value))
        return false;
    const double scale = text::PrefixScale(unit);
    s.ScreenNominalValue = value;
    // Readings are divided by this scale later, so it must not be 0. It is set before the
    // nominal's text is made, because ScreenValueText works from values_.
    s.ScreenUnitScale = scale == 0 ? 1 : scale;
    run_.Scripts.ScriptNom = ScreenValueText(values_, value, run_.ValuePattern);
    run_.CurrentTest.NominalText = run_.Scripts.ScriptNom;
    boxes_.nominal = run_.Scripts.ScriptNom;
    boxes_.applied = typed;
    s.ReadingValue = value;
    if (run_.CurrentTest.Limits.UpperTolerance > 0)
        s.PerSpec = 0;
    s.PointerPosition = 3400 + s.PerSpec * 16.9;
    return true;
}

// Tells the caller what became of the entry; for Empty and NotANumber the values stay as they
// were. An entry that only repeats the overload text already standing for the reading is reported
// as Overrange again, without a new judging.
ValueFormLogic::Entry ValueFormLogic::processReading(const QString& entryText) {
    auto& s = values_;
    const QString entry = entryText.trimmed();
    if (entry.isEmpty())
        return Entry::Empty;
    const std::optional<QString> read = TypedReadingText(entry);
    const QString typed = read.value_or(entry);
    if (!read) {
        // The box shows the overload that is the reading: it stands.
        const bool overloadShown = typed == QLatin1String("<OVERRANGE>") && reading_.hasReading() &&
                                   !(std::fabs(s.ReadingValue) < kOverloadReading);
        return overloadShown ? Entry::Overrange : Entry::NotANumber;
    }
    QString t = typed;
    // A last character up to '9' is a digit or a sign such as the point, so no unit was typed and
    // the screen's is added: "12.5" on a screen in mV is read as "12.5mV".
    if (t.back().unicode() <= '9')
        t += s.ScreenNominalUnit;
    const double value = ReadingValueOfText(t);
    takeReading(value, text::UnitOf(t), typed);
    // Goes by the value as entered; the reading formula may have changed s.ReadingValue in the
    // meantime.
    return std::fabs(value) < kOverloadReading ? Entry::Taken : Entry::Overrange;
}

void ValueFormLogic::takeReading(double value, const QString& unit, const QString& typed) {
    auto& s = values_;
    // Written as a negation so that a value that is not a number counts as an overload too.
    const bool overload = !(std::fabs(value) < kOverloadReading);
    s.ReadingUnit = unit;
    s.ReadingValue = value;
    // The formula works on the values, so the unit and reading are set before it, and the scale is
    // worked out after it from the unit that then stands. An overload is no figure to calculate
    // with and skips it.
    if (!overload)
        formula_.onReading();
    s.ReadingUnitScale = text::PrefixScale(s.ReadingUnit);
    if (s.ReadingUnitScale == 0)
        s.ReadingUnitScale = 1;
    const auto& limits = run_.CurrentTest.Limits;
    s.PerSpec = overload ? OverloadPerSpec(value, s.ScreenNominalValue,
                                           value < s.ScreenNominalValue ? limits.LowerTolerance
                                                                        : limits.UpperTolerance)
                         : AsymmetricPerSpec(s.ReadingValue, s.ScreenNominalValue, limits.UpperTolerance,
                                             limits.LowerTolerance);
    // The zero point is this screen's nominal mark at 3500. A reading at 50 % stands at 3500 + 50
    // * 16.9 = 4345.
    s.PointerPosition = 3500 + s.PerSpec * 16.9;
    // An overload is listed as "-".
    reading_.take(overload              ? QStringLiteral("-")
                  : s.ReadingValue == 0 ? typed
                                        : QString::number(s.ReadingValue / s.ReadingUnitScale, 'g', 15));
    judge();
}

QString ValueFormLogic::autoStepText() const {
    return ScreenWords::autoStepText(run_.AutoStep);
}

QString ValueFormLogic::outOfSpecText() const {
    return outOfSpecQuestion(values_.PerSpec, "WithinSpecMsg1", "WithinSpecMsg2", QStringLiteral(" "));
}

// Runs the adjustment program when one is named and the reading is further off than ExtCalPerSpec,
// or nothing was entered. With a bound of 70, -80 % runs it and exactly 70 % does not. If it does
// not run, the next step is decided from an empty answer.
NextStep ValueFormLogic::RunExtAdj(bool entryEmpty) {
    const auto& t = run_.CurrentTest;
    // Cleared at each call, so that a nominal answered earlier cannot reach the next test.
    run_.PendingNominalText.clear();
    ScreenHooks::ExternalReading answer;
    if (!t.ExtCalProg.trimmed().isEmpty() && (std::fabs(values_.PerSpec) > t.ExtCalPerSpec || entryEmpty))
        common::guard(u"RunExternalCalProgram", [&] {
            answer =
                hooks_.RunExternalCalProgram(t.Function, run_.Scripts.ExternalReadingText, values_.PerSpec);
        });
    // A nominal the program answers is the next test's.
    if (!answer.answer.isEmpty())
        run_.PendingNominalText = answer.answer;
    const NextStep next = NextStepOf(answer);
    if (next.kind == NextStep::Kind::Store && !reading_.hasReading())
        return NextStep{}; // nothing to store yet: the reading is still to be entered
    return next;
}

bool ValueFormLogic::adjustsWithoutReading() const {
    return !run_.CurrentTest.ExtCalProg.trimmed().isEmpty();
}

bool ValueFormLogic::hasControlProgram() const {
    return !run_.CurrentTest.ExtConProg.trimmed().isEmpty();
}

bool ValueFormLogic::controlProgramReads() const {
    return run_.CurrentTest.ExtConProg.contains(QLatin1String("read"), Qt::CaseInsensitive);
}

// Runs the control program and treats what it answers as a reading, a next step and a nominal, in
// that order. The result tells whether a reading came and what was put in the entry box.
ExternalRead ValueFormLogic::RunExtProg() {
    ExternalRead r;
    if (!hasControlProgram() || closed_)
        return r;
    ScreenHooks::ExternalReading answer;
    common::guard(u"RunExternalControlProgram", [&] {
        answer = hooks_.RunExternalControlProgram(ExternalFunctionWord(run_.CurrentTest.Function), QString(),
                                                  values_.PerSpec);
    });
    // Looked at again because the screen may have been closed while the program ran; its answer is
    // then dropped.
    if (closed_)
        return r;
    if (const QString reading = ReadingNumberText(answer.reading.trimmed());
        !reading.isEmpty() && !IsReading(reading)) {
        // Never read as 0: the operator is told and types the reading.
        dialogs_.show(refusedTitle(),
                      QStringLiteral("The control program answered \"") + reading +
                          QStringLiteral("\", which is not a reading."),
                      common::MsgIcon::Exclamation);
    } else if (!reading.isEmpty()) {
        const auto& s = values_;
        const double value = ReadingValueOfText(reading);
        const double v = value / s.ScreenUnitScale;
        if (std::fabs(v) < kOverloadReading) {
            r.read = true;
            // The reading is brought to the screen's unit and then taken as if typed: 0.0125 at a
            // scale of 0.001 is entered as 12.5, and processReading adds the screen's unit.
            r.entry = PatternText(v, run_.ReadingPattern);
            processReading(r.entry);
        } else {
            r.read = true;
            r.entry = QStringLiteral("<OVERRANGE>");
            takeReading(value, s.ScreenNominalUnit);
        }
        boxes_.entry = r.entry;
    }
    if (const NextStep next = ControlStepOf(answer); next.kind != NextStep::Kind::Stay) {
        r.next = next;
        // A jump leaves this test, so the answered nominal is not shown on it.
        if (next.kind == NextStep::Kind::Jump)
            return r;
    }
    // A text the program answers is the nominal (also before a repeat).
    if (!answer.answer.isEmpty())
        showNominal(answer.answer);
    return r;
}

// ProceedOnPass decides: N never steps on, Y does at any per-cent, and other texts give a limit
// through AutoStepPerSpec. The per-cent must be below that limit on either side, so with 70 a
// reading at -69 % goes on and one at 70 % stays. IgnoreFail lifts the limit but not the other
// conditions.
bool ValueFormLogic::autoStepAfterControlProgram() const {
    const auto& t = run_.CurrentTest;
    const QString pop = t.ProceedOnPass.trimmed().toUpper();
    if (!run_.AutoStep || pop == QLatin1String("N") || run_.StopRequest || !reading_.hasReading() || closed_)
        return false;
    const int limit = pop == QLatin1String("Y") ? -1 : AutoStepPerSpec(pop);
    return limit == -1 || std::fabs(values_.PerSpec) < limit || t.IgnoreFail;
}

QString ValueFormLogic::deviationText() const {
    return DeviationText(values_.PerSpec).replace(QStringLiteral("% of Spec."), QStringLiteral("% Of Spec."));
}

QString ValueFormLogic::refusedTitle() {
    return RefusedReadingTitle();
}

QString ValueFormLogic::refusedText(const QString& entryText) {
    return RefusedReadingText(entryText);
}

void ValueFormLogic::judge() {
    // A reading below the nominal is judged against the lower tolerance, as its per-cent is;
    // with an uncertainty the bands of the upper one would pass a reading on a zero side. A
    // reading above a zero upper side is judged as far below the nominal, where the bands of
    // a zero tolerance fail it (probably, within the uncertainty).
    const auto& s = values_;
    // With nominal 10 and a zero upper tolerance, a reading of 10.2 is judged as 10 - 0.2 = 9.8.
    const double r = s.ReadingValue, c = s.ScreenNominalValue;
    if (r < c)
        reading_.judged(JudgeScreenReading(r, run_.CurrentTest.Limits.LowerTolerance, values_,
                                           run_.CurrentTest, run_.MarginalPass));
    else if (run_.CurrentTest.Limits.UpperTolerance != 0)
        reading_.judged(JudgeScreenReading(r, run_.CurrentTest.Limits.UpperTolerance, values_,
                                           run_.CurrentTest, run_.MarginalPass));
    else
        reading_.judged(JudgeScreenReading(c - (r - c), 0, values_, run_.CurrentTest, run_.MarginalPass));
}

// Repeats the before commands and takes the measurement they leave in ScriptMeas, until the loop
// is stopped or may step on. The functions given to RunReadbackLoop share this method's local
// variables by reference, so they are valid only while it runs.
ValueFormLogic::ReadbackEnd ValueFormLogic::runReadback(common::Clock& clock, int minSamples,
                                                        const std::function<void()>& shown) {
    // Marks the loop as running through looping_, so that a second call made meanwhile returns at
    // once.
    const LoopRunning running(looping_);
    if (!running.entered())
        return ReadbackEnd::AlreadyRunning;
    auto& s = values_;
    auto& t = run_.CurrentTest;
    // The measurement present on entry counts as the first: with minSamples at 3, the commands
    // must run twice more before the loop may step on.
    int readingCount = 1;
    double prevPerSpec = 0;
    const bool autoStepAllowed = t.ProceedOnPass.trimmed().toUpper() != QLatin1String("N");
    const int limit =
        t.ProceedOnPass.trimmed().toUpper() == QLatin1String("Y") ? -1 : AutoStepPerSpec(t.ProceedOnPass);
    ReadbackPasses passes;
    passes.stopped = [this] { return closed_ || run_.StopRequest; };
    passes.noReading = [this] { return run_.Scripts.ScriptMeas.isEmpty(); };
    passes.shown = shown;
    passes.stoppedAfterShown = [this] { return closed_; };
    passes.next = [&] {
        // Kept before the commands change anything, for the comparison in stepOn. ScriptMeas is
        // emptied so that a run which measures nothing shows as no reading and the old figure is
        // not taken again.
        prevPerSpec = s.PerSpec;
        run_.Scripts.ScriptMeas.clear();
        common::guard(u"RunTestCommands", [&] { hooks_.RunTestCommands(true, values_); });
        ++readingCount;
    };
    bool taken = false;
    passes.pass = [&] {
        QString meas = ReadingNumberText(run_.Scripts.ScriptMeas.trimmed());
        taken = IsReading(meas);
        if (taken) {
            // A bare number from the script is in base units, so the unit is added without its
            // prefix, unlike a typed entry. On a screen in mV, "0.0125" is read as 0.0125 V and
            // shown as 12.5.
            if (meas.back().unicode() <= '9')
                meas += text::StripPrefix(s.ScreenNominalUnit);
            const double v = ReadingValueOfText(meas);
            if (std::fabs(v) >= kOverloadReading) {
                boxes_.entry = QStringLiteral("<OVERRANGE>");
                takeReading(v, text::UnitOf(meas));
            } else {
                boxes_.entry = PatternText(v / s.ScreenUnitScale, run_.ReadingPattern);
                // The reading is taken from the text in the box, so what is judged agrees with
                // what the operator sees.
                processReading(boxes_.entry);
            }
            // A nominal the readback script read from a standard.
            if (!run_.Scripts.ScriptNom.isEmpty())
                showNominal(run_.Scripts.ScriptNom);
        } else {
            boxes_.entry.clear();
        }
    };
    passes.stepOn = [&] {
        if (!(taken && reading_.hasReading() && run_.AutoStep && autoStepAllowed))
            return false;
        // Settled means that the per-cent moved by less than 25 since the pass before: from -10 to
        // 20 is 30 and waits for another. The first pass is compared with 0. IgnoreFail waives
        // this and the limit, but not the number of samples.
        const bool settled = std::fabs(s.PerSpec - prevPerSpec) < 25 || t.IgnoreFail;
        const bool within = t.IgnoreFail || limit == -1 || std::fabs(s.PerSpec) < limit;
        return settled && readingCount >= minSamples && within;
    };
    return RunReadbackLoop(clock, passes);
}

// A blank text is ignored, so callers may pass a script's nominal without checking that there is
// one.
void ValueFormLogic::showNominal(const QString& nominalText) {
    if (!nominalText.trimmed().isEmpty())
        showNominal(ShowScreenNominal(run_, values_, nominalText));
}

// An empty result means that no nominal was changed, and both boxes keep their texts.
void ValueFormLogic::showNominal(const std::optional<ShownNominal>& shown) {
    // This screen shows a new nominal in its nominal box and its applied-value box.
    if (shown) {
        boxes_.nominal = shown->text;
        boxes_.applied = shown->text;
    }
}

} // namespace runval
