/*
 * Runs a test whose standard is the calibrator, from setting the output to the judged result.
 * load() comes first: it sets the output and fills values_ and boxes_. Readings then enter through
 * processReading(), takeOverload() or adjustStep(), which do nothing while the output is not set;
 * each updates the per cent, the pointer and the boxes, marks hasReading_ and calls judge(). The
 * calibrator, the loops, the budget and the look are helper objects built over this object's own
 * state, so a change to values_ or verdict_ here concerns them too.
 */
#include "calibration-run/testing/screens/MulFormLogic.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ReadingText.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ScreenScale.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval {

using common::schema::TestKind;
namespace text = common::text;

namespace {

const QChar kCR(u'\r');

// For these kinds load() shows a waiting text in the nominal box and leaves the test's NominalText
// as it was.
bool currentKind(TestKind kind) {
    return kind == TestKind::PATC1C || kind == TestKind::PATC2C || kind == TestKind::PATLeak;
}

} // namespace

// Members are constructed in the order the header declares them, not the order written here.
// values_, verdict_, boxes_, method_ and closed_ must stay declared above the helpers that are
// handed them.
MulFormLogic::MulFormLogic(TestRun& run, common::DialogService& dialogs, ScreenHooks& hooks,
                           StandardDriver* calibrator, common::Clock* clock)
    : run_(run), dialogs_(dialogs), hooks_(hooks), budget_(run, values_, hooks, verdict_),
      formula_(run, values_, dialogs, hooks),
      calibrator_(run, values_, dialogs, hooks, calibrator, clock, *this, closed_),
      loops_(
          run, values_, hooks, clock, *this, closed_, boxes_,
          [this](const QString& entry) { processReading(entry); },
          [this](double value) { takeOverload(value); }),
      look_(run, values_, *this, verdict_, boxes_, method_) {}

// The order matters: the output is set and ramped before the test's commands run, and the nominal,
// tolerances, formula and budget are in place before the first judging.
bool MulFormLogic::load() {
    auto& t = run_.CurrentTest;
    auto& s = values_;
    method_ = InputMethodOf(t.InputMethod);
    // 3400 is the pointer's place at 0 per cent of specification.
    s.PointerPosition = 3400;
    s.ScopeDeviation = 0;

    // The calibrator's output.
    calibrator_.setOutput();
    if (!calibrator_.rampHighVoltage())
        return false;

    // The before commands; a stop there closes the screen.
    run_.StopRequest = false;
    // StopRequest is cleared just before, so a stop left from an earlier loop cannot close this
    // screen; only one raised while the commands run is seen by the check below.
    common::guard(u"RunTestCommands", [&] { hooks_.RunTestCommands(true, values_); });
    if (run_.StopRequest)
        return false;

    // The nominal as the screen shows it.
    LoadScreenNominal(values_, run_.CurrentTest);
    // The value is kept in base units and divided by the unit's scale for display: 0.1 with a
    // scale of 0.001 is shown as 100, followed by the unit.
    boxes_.applied =
        PatternText(s.ScreenNominalValue / s.ScreenUnitScale, run_.ValuePattern) + s.ScreenNominalUnit;
    if (currentKind(t.kind())) {
        boxes_.nominal = caption("Awaiting Current", QStringLiteral("Awaiting Current..."));
    } else {
        // The test takes over the text as shown, so the "Dev" prompt, which reads NominalText,
        // names the same value as the box.
        t.NominalText = boxes_.applied;
        boxes_.nominal = boxes_.applied;
    }

    ResultRow* row =
        run_.RunResults.hasRow(run_.TestNumber) ? &run_.RunResults.row(run_.TestNumber) : nullptr;
    const bool adjusted = method_ == InputMethod::Dev || method_ == InputMethod::IncDec;
    // Written on each load, so a "1" from an earlier pass in "Dev" does not survive a change of
    // method.
    if (row)
        (*row)[ResultRow::APV_Swap] = method_ == InputMethod::Dev ? QStringLiteral("1") : QStringLiteral("0");
    boxes_.pointerHidden = method_ != InputMethod::Dev;

    // Tolerances and the uncertainty bars.
    LoadUncertaintyBars(values_, run_.CurrentTest);
    // A formula of the nominal replaces it.
    if (const auto shown = formula_.onNominal())
        boxes_.nominal = shown->text;
    // A test without a fixed uncertainty gets its own from the budget.
    budget_.load();
    // The adjusted methods start at the nominal, so a verdict exists before the first step.
    // hasReading_ stays false: nothing counts as taken until the operator adjusts.
    if (adjusted) {
        s.PerSpec = 0;
        judge();
    }
    return true;
}

bool MulFormLogic::entryProcessed(const QString& entryText) {
    // A box of blanks holds no reading, as an empty one does.
    return !entryText.trimmed().isEmpty() && !entryText.contains(QLatin1String("Enter Reading")) &&
           !entryText.contains(QLatin1String("OVERRANGE"), Qt::CaseInsensitive);
}

// Blanks, the prompt and an overrange text are not refusals, so the operator gets no box for an
// entry not yet typed.
bool MulFormLogic::entryRefused(const QString& entryText) {
    if (!entryProcessed(entryText))
        return false;
    return !TypedReadingText(entryText);
}

bool MulFormLogic::refuseEntry(const QString& entryText) {
    if (!entryRefused(entryText))
        return false;
    dialogs_.show(RefusedReadingTitle(), RefusedReadingText(entryText), common::MsgIcon::Exclamation);
    return true;
}

void MulFormLogic::processReading(const QString& entryText) {
    if (!outputSet())
        return;
    auto& s = values_;
    // Blank text and text that is no number both become "+0", which also keeps t from being empty
    // for t.back() below. refuseEntry() is the check that tells the operator about an unreadable
    // text.
    QString t = entryText.trimmed().isEmpty() ? QStringLiteral("+0")
                                              : TypedReadingText(entryText).value_or(QStringLiteral("+0"));
    // A last character up to '9' means that no unit was typed: with a nominal in mV, "12.5"
    // becomes "12.5mV", while "12.5V" keeps its own unit. A trailing point counts as unitless too.
    if (t.back().unicode() <= '9')
        t += s.ScreenNominalUnit;
    s.ReadingUnit = text::UnitOf(t);
    s.ReadingValue = ReadingValueOfText(t);
    // Runs before the unit scale and the per cent are worked out, so both use whatever the formula
    // leaves in values_.
    formula_.onReading();
    s.ReadingUnitScale = text::PrefixScale(s.ReadingUnit);
    // The scale is a divisor below, so a zero is replaced by 1.
    if (s.ReadingUnitScale == 0)
        s.ReadingUnitScale = 1;
    if (std::fabs(run_.CurrentTest.Limits.UpperTolerance) > 0)
        s.PerSpec = PerSpecOf(s.ReadingValue, s.ScreenNominalValue, run_.CurrentTest.Limits.UpperTolerance);
    // Written as a negation so that a NaN, which fails every comparison, is treated as an overload
    // as well.
    if (!(std::fabs(s.ReadingValue) < kOverloadReading)) // never the earlier reading's per cent
        s.PerSpec =
            OverloadPerSpec(s.ReadingValue, s.ScreenNominalValue, run_.CurrentTest.Limits.UpperTolerance);
    // Per cent to scale position: 0 gives 3400, 100 gives 5090 and -100 gives 1710.
    s.PointerPosition = 3400 + s.PerSpec * 16.9;
    boxes_.pointerHidden = false;
    // A reading of zero is listed as it was entered, so "0.000" keeps its decimals; other readings
    // are listed in the unit's scale with up to 15 digits. A blank entry leaves this text blank,
    // and the number box then keeps what it showed.
    const QString listText = s.ReadingValue == 0
                                 ? QStringLiteral(" ") + entryText
                                 : QString::number(s.ReadingValue / s.ReadingUnitScale, 'g', 15);
    boxes_.liveReading = listText.trimmed();
    if (!listText.trimmed().isEmpty())
        boxes_.number = PatternText(s.ReadingValue / s.ReadingUnitScale, run_.ReadingPattern) + s.ReadingUnit;
    hasReading_ = true;
    judge();
}

// Unlike processReading(), this applies no formula and sets the per cent even when the tolerance
// is zero. The value carries no unit, so the nominal's is used.
void MulFormLogic::takeOverload(double value) {
    if (!outputSet())
        return;
    auto& s = values_;
    s.ReadingUnit = s.ScreenNominalUnit;
    s.ReadingUnitScale = text::PrefixScale(s.ReadingUnit);
    if (s.ReadingUnitScale == 0)
        s.ReadingUnitScale = 1;
    s.ReadingValue = value;
    s.PerSpec = OverloadPerSpec(value, s.ScreenNominalValue, run_.CurrentTest.Limits.UpperTolerance);
    s.PointerPosition = 3400 + s.PerSpec * 16.9; // off the scale: its side's arrow
    boxes_.pointerHidden = false;
    boxes_.liveReading = QStringLiteral("-");
    boxes_.number = PatternText(value / s.ReadingUnitScale, run_.ReadingPattern) + s.ReadingUnit;
    hasReading_ = true;
    judge();
}

void MulFormLogic::adjustStep(bool up, bool coarse) {
    if (!outputSet())
        return;
    auto& s = values_;
    auto& t = run_.CurrentTest;
    // DeviationStepFactor() takes the per cent from before the step, so it is saved before PerSpec
    // is overwritten.
    const double before = s.PerSpec;
    if (method_ == InputMethod::Dev) {
        // A fine step is a twentieth of the tolerance and a coarse one a fifth: a tolerance of 0.1
        // gives 0.005 and 0.02.
        const double step = run_.CurrentTest.Limits.UpperTolerance / (coarse ? 5 : 20);
        s.ReadingValue += up ? step : -step;
        if (std::fabs(run_.CurrentTest.Limits.UpperTolerance) > 0)
            s.PerSpec =
                PerSpecOf(s.ReadingValue, s.ScreenNominalValue, run_.CurrentTest.Limits.UpperTolerance);
        s.PointerPosition = 3400 + s.PerSpec * DeviationStepFactor(before);
        boxes_.applied =
            PatternText(s.ReadingValue / s.ScreenUnitScale, run_.ValuePattern) + s.ScreenNominalUnit;
        // Must follow the update of ReadingValue and PerSpec, since the deviation request is built
        // from values_.
        calibrator_.deviate();
        // On a refusal the live reading, hasReading_ and the verdict stay as they were before the
        // step.
        if (!outputSet())
            return; // the step was not taken: the output stands refused
        boxes_.liveReading = PatternText(s.ReadingValue / s.ScreenUnitScale, run_.ValuePattern);
    } else if (method_ == InputMethod::IncDec) {
        // One unit of the last decimal shown: 2 places and a scale of 0.001 give 0.00001, or
        // 0.00005 for a coarse step. The calibrator is not moved; only the shown value changes,
        // while ScreenNominalValue stays the reference.
        const double unitStep = std::pow(10.0, -t.DecimalPlaces) * s.ScreenUnitScale;
        const double step = coarse ? 5 * unitStep : unitStep;
        s.ReadingValue += up ? step : -step;
        boxes_.nominal =
            PatternText(s.ReadingValue / s.ScreenUnitScale, run_.ValuePattern) + s.ScreenNominalUnit;
        boxes_.number =
            PatternText(s.ReadingValue / s.ScreenUnitScale, run_.ReadingPattern) + s.ScreenNominalUnit;
        if (run_.CurrentTest.Limits.UpperTolerance != 0)
            s.PerSpec =
                PerSpecOf(s.ReadingValue, s.ScreenNominalValue, run_.CurrentTest.Limits.UpperTolerance);
        s.PointerPosition = 3400 + s.PerSpec * DeviationStepFactor(before);
        boxes_.liveReading = PatternText(s.ReadingValue / s.ScreenUnitScale, run_.ValuePattern);
    } else {
        // Keyboard and Ieee have no adjust step, so nothing is marked as read or judged.
        return;
    }
    hasReading_ = true;
    judge();
}

void MulFormLogic::editApplied(const QString& textIn) {
    auto& s = values_;
    auto& t = run_.CurrentTest;
    // In "Dev" the applied box is written by adjustStep(), not by the operator.
    if (method_ == InputMethod::Dev)
        return;
    boxes_.applied = textIn;
    // Read in the operator's locale; a text that is no number of it leaves the nominal as it
    // was, and is refused before the test's result is stored.
    const text::NumberReading read = text::ReadTypedNumber(textIn, text::AfterNumber::Unit);
    // A text can be a whole number and still overflow to infinity; it gets its own message, while
    // other refusals come from the number reader. The box keeps the refused text.
    if (!read.whole() || !std::isfinite(read.scaled())) {
        appliedRefusal_ =
            QStringLiteral("The applied value ") +
            (read.whole() ? QLatin1Char('"') + read.text + QStringLiteral("\" is too large a number.")
                          : read.refusal());
        return;
    }
    // Clearing the refusal is what lets refuseTypedBoxes() pass again after a corrected entry.
    appliedRefusal_.clear();
    t.NominalText = read.stored();
    boxes_.nominal = t.NominalText;
    const QString unit = read.unit();
    t.NominalNumber = read.scaled();
    t.NominalUnit = unit;
    QString noPrefix;
    s.NominalPrefixMultiplier = text::PrefixMultiplierOf(unit, noPrefix);
    // The reading already held is measured against the new nominal; with a zero tolerance the per
    // cent stays as it is.
    if (run_.CurrentTest.Limits.UpperTolerance != 0)
        s.PerSpec = PerSpecOf(s.ReadingValue, t.NominalNumber, run_.CurrentTest.Limits.UpperTolerance);
    s.PointerPosition = 3400 + s.PerSpec * 16.9;
}

// hasReading_ goes along because the budget object has no access to it otherwise; the verdict it
// was given at construction.
QString MulFormLogic::recalculate(const QString& noise, bool showBreakdown) {
    return budget_.recalculate(noise, showBreakdown, hasReading_);
}

void MulFormLogic::editUncertainty(const QString& textIn) {
    budget_.edit(textIn, hasReading_);
}

QString MulFormLogic::typedBoxRefusal() const {
    if (!appliedRefusal_.isEmpty())
        return appliedRefusal_;
    return budget_.refusal();
}

// The applied value is named first: if both boxes are refused, the first call returns Applied, and
// the uncertainty is named only once that value is corrected.
MulFormLogic::TypedBox MulFormLogic::refuseTypedBoxes() {
    const QString refusal = typedBoxRefusal();
    if (refusal.isEmpty())
        return TypedBox::None;
    dialogs_.show(RefusedReadingTitle(), refusal, common::MsgIcon::Exclamation);
    return appliedRefusal_.isEmpty() ? TypedBox::Uncertainty : TypedBox::Applied;
}

// Needs ReadingValue and PerSpec brought up to date first, so callers run it as their last step.
void MulFormLogic::judge() {
    verdict_ = JudgeScreenReading(values_.ReadingValue, run_.CurrentTest.Limits.UpperTolerance, values_,
                                  run_.CurrentTest, run_.MarginalPass);
}

void MulFormLogic::requestStop() {
    run_.StopRequest = true;
}

// Uses the letter of the last judge() call and does not judge again.
JudgedResult MulFormLogic::result() const {
    return JudgedResultOf(values_, run_.CurrentTest, verdict_);
}

} // namespace runval
