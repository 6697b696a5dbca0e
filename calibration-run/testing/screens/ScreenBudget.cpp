/*
 * Keeps three things in step whenever a test's uncertainty changes: the text in the run's current
 * test, the bar half width in the screen values and the screen's verdict letter. The budget's
 * result and the operator's typing arrive by different methods, but both end in take(), which does
 * the writing. The run, values, hooks and verdict are held by reference and must outlive this
 * object.
 */
#include "calibration-run/testing/screens/ScreenBudget.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ScreenScale.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/NumberReading.h"

namespace runval {

void ScreenBudget::load() {
    const auto& t = run_.CurrentTest;
    // Decided before recalculate() fills in the text: a second load() of the same test would find
    // a computed uncertainty there and take it for a fixed one.
    shown_ = t.UncertaintyText.trimmed().isEmpty() && !DemoModel(t.ModelCode);
    if (shown_)
        recalculate(QString(), false, false);
}

const QString& ScreenBudget::text() const {
    return run_.CurrentTest.UncertaintyText;
}

QStringList ScreenBudget::noiseChoices(QString* selected) {
    QStringList choices;
    common::guard(u"FillNoiseCombo", [&] { choices = hooks_.NoiseChoices(selected); });
    return choices;
}

QString ScreenBudget::recalculate(const QString& noise, bool showBreakdown, bool judged) {
    QString computed;
    common::guard(u"CalcTestUncertainty", [&] {
        computed = hooks_.CalcTestUncertainty(noise, showBreakdown, values_.ScreenNominalValue);
    });
    // An empty result changes nothing: the former uncertainty, its bars, the verdict and any
    // refusal stay.
    if (!computed.isEmpty()) {
        refusal_.clear();
        // The budget writes its number in the locale's decimal sign: kept in the one form.
        const common::text::NumberReading read = common::text::ReadStoredNumber(computed);
        take(read.whole() ? read.stored() : computed, judged);
    }
    return text();
}

void ScreenBudget::edit(const QString& text, bool judged) {
    const common::text::NumberReading read =
        common::text::ReadTypedNumber(text, common::text::AfterNumber::Unit);
    // An empty box is not refused, though it clears the uncertainty just as an unreadable text
    // does.
    refusal_ =
        read.whole() || read.text.isEmpty() ? QString() : QStringLiteral("The uncertainty ") + read.refusal();
    // A text that is no number keeps no uncertainty: nothing judges by it.
    take(read.whole() ? read.stored() : QString(), judged);
}

void ScreenBudget::take(const QString& text, bool judged) {
    const CurrentTestData& t = run_.CurrentTest;
    // Stored first, because the bars and the verdict both read the text back through `t`. PerSpec
    // stays, since the uncertainty does not move the deviation.
    run_.CurrentTest.UncertaintyText = text;
    LoadUncertaintyBars(values_, t);
    if (judged)
        verdict_ =
            JudgeScreenReading(values_.ReadingValue, t.Limits.UpperTolerance, values_, t, run_.MarginalPass);
}

} // namespace runval
