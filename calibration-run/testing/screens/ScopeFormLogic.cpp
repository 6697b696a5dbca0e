#include "calibration-run/testing/screens/ScopeFormLogic.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval {

namespace text = common::text;

namespace {

// Function 3 and 4 judge the bandwidth: 100 % at the nominal, less above it, never below 0.
double bandwidthPerSpec(double reading, double nominal) {
    if (nominal == 0)
        return 1000;
    const double p = text::ToSingle(100 - (reading - nominal) / nominal * 100);
    return p < 0 ? 0 : p;
}
} // namespace

double RiseTimeBandwidthMHz(double riseTimeNs) {
    const double t = riseTimeNs == 1 ? 1000 : riseTimeNs;
    return 0.35 / ((t - 1) / 1000);
}

bool ScopeCalibratorSupported(const QString& modelCode) {
    return ProfileOf(modelCode.trimmed()).scopeCalibrator;
}

ScopeFormLogic::ScopeFormLogic(TestRun& run, common::DialogService& dialogs, ScreenHooks& hooks,
                               StandardDriver* oscCalibrator)
    : run_(run), dialogs_(dialogs), hooks_(hooks), calibrator_(oscCalibrator),
      reading_(run, values_, ScopeFormScaleGeometry()), budget_(run, values_, hooks, reading_.verdict()),
      formula_(run, values_, dialogs, hooks) {}

void ScopeFormLogic::load() {
    auto& t = run_.CurrentTest;
    auto& s = values_;
    function_ = common::schema::functionNumber(t.Function).value_or(1);
    if (function_ < 1 || function_ > 4)
        function_ = 1;
    dev_ = t.InputMethod.trimmed().compare(QLatin1String("Dev"), Qt::CaseInsensitive) == 0;
    const bool bandwidth = function_ == 3 || function_ == 4;
    nominalBox_ = bandwidth ? t.NominalText : t.NominalText + QStringLiteral("/Div");
    limitBox_ = bandwidth ? QStringLiteral(" ") : t.PlusLimitText;
    s.PointerPosition = 3500;
    s.ScopeDeviation = 0;
    s.PerSpec = 0;
    LoadScreenNominal(values_, run_.CurrentTest);
    if (function_ == 1) {
        const double height = text::ReadStoredNumber(t.GraticuleHeight).value;
        if (height > 0) {
            s.ScreenNominalValue *= height;
            s.ReadingValue = s.ScreenNominalValue;
        }
    } else if (function_ == 4) {
        s.ReadingValue = s.ScreenNominalValue / 4;
        s.PointerPosition /= 4;
        s.ScopeDeviation = -75;
    }

    if (ScopeCalibratorSupported(t.ModelCode)) {
        if (calibrator_)
            common::guard(u"setOutput", [&] {
                SetDriverOutput(*calibrator_, run_, values_, hooks_.instruments(), dialogs_, t.NominalText);
            });
    } else {
        dialogs_.show(
            caption("CalibratorNotSetupMsgTitle", QStringLiteral("Oscilloscope Calibrator Not Set-up")),
            caption(
                "CalibratorNotSetupMsg",
                QStringLiteral("Runval is unable to perform the test correctly.") + kScreenCr + kScreenCr +
                    QStringLiteral("Reason : An Oscilloscope Calibrator has not been set-up on the system.") +
                    kScreenCr + kScreenCr +
                    QStringLiteral("Solution : Check Instrument Traceability Setup Using Bramik.")),
            common::MsgIcon::Information);
    }
    common::guard(u"RunTestCommands", [&] { hooks_.RunTestCommands(true, values_); });

    if (dev_) {
        if (function_ != 4)
            s.ReadingValue = t.NominalNumber;
        if ((function_ == 1 || function_ == 2) && run_.RunResults.hasRow(run_.TestNumber))
            run_.RunResults.row(run_.TestNumber)[ResultRow::APV_Swap] = QStringLiteral("1");
    }
    appliedBox_ =
        function_ == 3 ? QString() : ScreenValueText(values_, s.ScreenNominalValue, run_.ValuePattern);
    if (function_ == 1) {
        // The amplitude's nominal is the full screen from here on: a typed reading of what the
        // oscilloscope shows is judged against it, not against one division.
        t.NominalText = appliedBox_;
        t.NominalNumber = s.ScreenNominalValue;
    }
    LoadUncertaintyBars(values_, run_.CurrentTest);
    // A formula of the nominal replaces it; readings take no formula on this screen. Typed
    // readings are judged against the test's nominal number (the full screen for an amplitude),
    // which follows in the same ratio.
    const double before = s.ScreenNominalValue;
    if (const auto shown = formula_.onNominal()) {
        nominalBox_ = shown->text;
        if (before != 0)
            t.NominalNumber *= s.ScreenNominalValue / before;
        else
            t.NominalNumber = s.ScreenNominalValue;
    }
    budget_.load();
}

QString ScopeFormLogic::promptText(const common::lang::LanguageTable& words) const {
    if (dev_ && (function_ == 1 || function_ == 2)) {
        const QString english = QStringLiteral("Adjust output for oscilloscope reading of");
        return words.text(english, english) + QLatin1Char(' ') + nominalBox_;
    }
    const QString english = function_ == 3 ? QStringLiteral("Enter rise time in nano seconds")
                                           : QStringLiteral("Enter value displayed on oscilloscope");
    return words.text(english, english);
}

QString ScopeFormLogic::readingPanelCaption(const common::lang::LanguageTable& words) const {
    if (function_ == 3)
        return QLatin1Char(' ') + words.text(QStringLiteral("Bandwidth"), QStringLiteral("BandWidth"));
    return words.text(QStringLiteral("Reading"), QStringLiteral("Noise/Flicker"));
}

bool ScopeFormLogic::manualEntry(const QString& typed) {
    auto& s = values_;
    auto& t = run_.CurrentTest;
    // A meter's word for infinity is the overload, as on the other screens; a number typed with
    // the locale's grouping is read without it.
    const std::optional<QString> read =
        typed.trimmed().isEmpty() ? QStringLiteral("0") : TypedReadingText(typed);
    if (!read)
        return false;
    QString entry = *read;
    QString listText = QStringLiteral(" ") + typed.trimmed();
    if (function_ == 3) {
        const double mhz = RiseTimeBandwidthMHz(text::ReadStoredNumber(entry).value);
        if (!std::isfinite(mhz))
            return false;
        QString number = QString::number(mhz, 'g', 15);
        entry = text::FormatLocal(number, run_.ReadingPattern).trimmed() + QStringLiteral("MHz");
        listText = QStringLiteral(" ") + text::FormatLocal(number, run_.ReadingPattern).trimmed();
    }
    if (entry.back().unicode() <= '9')
        entry += t.NominalUnit;
    const double value = text::ReadStoredNumber(entry).scaled();
    if (!std::isfinite(value))
        return false; // a prefix that takes the number past any double
    s.ReadingValue = value;
    const double tolerance =
        run_.CurrentTest.Limits.UpperTolerance == 0 ? 1 : run_.CurrentTest.Limits.UpperTolerance;
    s.PerSpec = PerSpecOf(s.ReadingValue, t.NominalNumber, tolerance);
    s.PointerPosition = 3400 + s.PerSpec * 16.9;
    if (function_ == 3)
        s.PerSpec = bandwidthPerSpec(s.ReadingValue, t.NominalNumber);
    else if (!(std::fabs(s.ReadingValue) < kOverloadReading)) // out of specification, whatever the tolerance
        s.PerSpec = OverloadPerSpec(s.ReadingValue, t.NominalNumber, tolerance);
    QString live = listText.trimmed();
    const QString typedText = typed.trimmed();
    if (function_ != 3 && !typedText.isEmpty() && typedText.back().unicode() > '9') {
        // A reading typed with its unit is listed as a number in the screen's unit, which the
        // list line adds itself.
        live = ScreenValueText(values_, value, run_.ReadingPattern);
        live.chop(s.ScreenNominalUnit.size());
    }
    reading_.take(live);
    judge();
    return true;
}

bool ScopeFormLogic::editApplied(const QString& typed) {
    auto& s = values_;
    auto& t = run_.CurrentTest;
    // Read in the operator's locale, a unit after it; a text that is no number of it changes
    // nothing.
    const text::NumberReading read = text::ReadTypedNumber(typed, text::AfterNumber::Unit);
    if (dev_ || !read.whole())
        return false;
    const QString unit =
        read.unit().isEmpty() ? s.ScreenNominalUnit : read.unit(); // a bare number: the screen's
    const QString entry = read.unit().isEmpty() ? read.number + unit : read.stored();
    const double value = read.value * text::PrefixScale(unit);
    if (!std::isfinite(value))
        return false;
    appliedBox_ = typed;
    t.NominalText = entry;
    t.NominalNumber = value;
    t.NominalUnit = unit;
    nominalBox_ = entry;
    QString noPrefix;
    s.NominalPrefixMultiplier = text::PrefixMultiplierOf(unit, noPrefix);
    // The screen's nominal stays; a reading taken is judged again against the new one.
    if (run_.CurrentTest.Limits.UpperTolerance != 0)
        s.PerSpec = PerSpecOf(s.ReadingValue, value, run_.CurrentTest.Limits.UpperTolerance);
    s.PointerPosition = 3400 + s.PerSpec * 16.9;
    if (function_ == 3)
        s.PerSpec = bandwidthPerSpec(s.ReadingValue, value);
    if (reading_.hasReading())
        judge();
    return true;
}

double ScopeStepFactor(double perSpecBefore) {
    const double p = perSpecBefore;
    return p > 150 ? 15.7 : p > 50 ? 15.5 : p > 0 ? 14 : p >= -100 ? 17 : 16.5;
}

void ScopeFormLogic::adjustStep(bool up, bool coarse) {
    auto& s = values_;
    const double before = s.PerSpec;
    // The levelled sweep moves the frequency by 1 or 10 %, the others the output by 0.1 or 1 %.
    const double step = function_ == 4 ? (coarse ? 10 : 1) : (coarse ? 1 : 0.1);
    s.ScopeDeviation += up ? step : -step;
    s.ReadingValue = s.ScreenNominalValue * (1 + s.ScopeDeviation / 100);
    if (function_ == 4) {
        // The sweep's tolerance is no amplitude: the pointer follows the deviation from its
        // start a quarter down, and the per-cent is the deviation from the nominal.
        s.PointerPosition = 3500 + s.ScopeDeviation * 35;
        s.PerSpec = std::fabs(s.ScopeDeviation);
    } else if (run_.CurrentTest.Limits.UpperTolerance != 0) {
        s.PerSpec = PerSpecOf(s.ReadingValue, s.ScreenNominalValue, run_.CurrentTest.Limits.UpperTolerance);
        s.PointerPosition = 3500 + s.PerSpec * ScopeStepFactor(before);
    }
    if (function_ != 4)
        appliedBox_ = ScreenValueText(values_, s.ReadingValue, run_.ValuePattern);
    QString live = ScreenValueText(values_, s.ReadingValue, run_.ValuePattern);
    live.chop(values_.ScreenNominalUnit.size());
    reading_.take(live);
    if (calibrator_)
        common::guard(u"deviate", [&] {
            TakeDriverOutcome(run_, dialogs_, calibrator_->deviate(DeviationRequestFor(run_, values_)));
        });
    judge();
}

bool ScopeFormLogic::adjustBarShown() const {
    return dev_ && function_ != 3;
}

bool ScopeFormLogic::entryShown() const {
    return !dev_ || function_ == 3;
}

bool ScopeFormLogic::failColour() const {
    return std::fabs(values_.PerSpec) >= 100;
}

QString ScopeFormLogic::outOfSpecText() const {
    return outOfSpecQuestion(values_.PerSpec, "WithinSpecMsg", "WithinSpecMsgTitle");
}

void ScopeFormLogic::finish() {
    auto& s = values_;
    if (dev_) {
        s.ReadingValue = s.ScreenNominalValue * (1 + s.ScopeDeviation / 100);
        if (function_ == 3 || function_ == 4)
            s.PerSpec = bandwidthPerSpec(s.ReadingValue, s.ScreenNominalValue);
        else if (run_.CurrentTest.Limits.UpperTolerance != 0)
            s.PerSpec =
                PerSpecOf(s.ReadingValue, s.ScreenNominalValue, run_.CurrentTest.Limits.UpperTolerance);
        judge();
    }
    if (function_ == 3 || function_ == 4)
        run_.CurrentTest.PlusLimitText = QStringLiteral(" ");
}

void ScopeFormLogic::judge() {
    reading_.judged(JudgeScreenReading(values_.ReadingValue, run_.CurrentTest.Limits.UpperTolerance, values_,
                                       run_.CurrentTest, run_.MarginalPass));
}

} // namespace runval
