#include "calibration-run/testing/screens/MulFormLogic.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ScreenScale.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/EngValue.h"

#include <cmath>

namespace runval {

using common::schema::TestKind;
namespace text = common::text;

namespace {

const QChar kCR(u'\r');

QString formatted(double value, const QString& pattern) {
    QString t = QString::number(value, 'g', 15);
    return text::FormatLocal(t, pattern).trimmed();
}

bool currentKind(TestKind kind) {
    return kind == TestKind::PATC1C || kind == TestKind::PATC2C || kind == TestKind::PATLeak;
}

} // namespace

InputMethod InputMethodOf(const QString& t) {
    const QString m = t.trimmed().toUpper();
    if (m == QLatin1String("IEEE"))
        return InputMethod::Ieee;
    if (m == QLatin1String("DEV"))
        return InputMethod::Dev;
    if (m == QLatin1String("INCDEC"))
        return InputMethod::IncDec;
    return InputMethod::Keyboard;
}

bool NeedsHighVoltageRamp(const QString& nominalText, const QString& modelCode) {
    QString unit;
    const double value = text::ParseEngValue(nominalText.trimmed(), unit);
    return std::fabs(value) > 39 && text::UnitOf(nominalText.trimmed()).startsWith(QLatin1Char('V')) &&
           ProfileOf(modelCode.trimmed()).rampsHighVoltage;
}

double RampStepSeconds(const QString& calibratorModel) {
    return ProfileOf(calibratorModel.trimmed()).rampStepSeconds;
}

MulFormLogic::MulFormLogic(RunContext& run, common::DialogService& dialogs, ScreenHooks& hooks,
                           StandardDriver* calibrator, common::Clock* clock)
    : run_(run), hooks_(hooks), budget_(run, hooks, verdict_), formula_(run, dialogs),
      calibrator_(run, dialogs, hooks, calibrator, clock, *this, closed_),
      loops_(run, hooks, clock, *this, closed_, boxes_,
             [this](const QString& entry) { processReading(entry); }),
      look_(run, *this, verdict_, boxes_, method_) {}

bool MulFormLogic::load() {
    auto& t = run_.CurrentTest;
    auto& s = run_.Screen;
    method_ = InputMethodOf(t.InputMethod);
    s.PointerPosition = 3400;
    s.ScopeDeviation = 0;

    // The calibrator's output.
    calibrator_.setOutput();
    if (!calibrator_.rampHighVoltage())
        return false;

    // The before commands; a stop there closes the screen.
    run_.StopRequest = false;
    common::guard(u"RunTestCommands", [&] { hooks_.RunTestCommands(true); });
    if (run_.StopRequest)
        return false;

    // The nominal as the screen shows it.
    LoadScreenNominal(run_);
    boxes_.applied =
        formatted(s.ScreenNominalValue / s.ScreenUnitScale, run_.ValuePattern) + s.ScreenNominalUnit;
    if (currentKind(t.kind())) {
        boxes_.nominal = caption("Awaiting Current", QStringLiteral("Awaiting Current..."));
    } else {
        t.NominalText = boxes_.applied;
        boxes_.nominal = boxes_.applied;
    }

    ResultRow* row =
        run_.RunResults.hasRow(run_.TestNumber) ? &run_.RunResults.row(run_.TestNumber) : nullptr;
    const bool adjusted = method_ == InputMethod::Dev || method_ == InputMethod::IncDec;
    if (row)
        (*row)[ResultRow::APV_Swap] = method_ == InputMethod::Dev ? QStringLiteral("1") : QStringLiteral("0");
    boxes_.pointerHidden = method_ != InputMethod::Dev;

    // Tolerances and the uncertainty bars.
    LoadScreenTolerances(run_);
    // A formula of the nominal replaces it.
    if (const auto shown = formula_.onNominal())
        boxes_.nominal = shown->text;
    // A test without a fixed uncertainty gets its own from the budget.
    budget_.load();
    if (adjusted) {
        s.PerSpec = 0;
        judge();
    }
    return true;
}

bool MulFormLogic::entryProcessed(const QString& entryText) {
    return !entryText.isEmpty() && !entryText.contains(QLatin1String("Enter Reading")) &&
           !entryText.contains(QLatin1String("OVERRANGE"), Qt::CaseInsensitive);
}

void MulFormLogic::processReading(const QString& entryText) {
    auto& s = run_.Screen;
    QString t = entryText.trimmed().isEmpty() ? QStringLiteral("+0") : entryText.trimmed();
    if (t.back().unicode() <= '9')
        t += s.ScreenNominalUnit;
    s.ReadingUnit = text::UnitOf(t);
    s.ReadingValue = ValueOfText(t);
    formula_.onReading();
    s.ReadingUnitScale = text::PrefixScale(s.ReadingUnit);
    if (s.ReadingUnitScale == 0)
        s.ReadingUnitScale = 1;
    if (std::fabs(s.UpperTolerance) > 0)
        s.PerSpec = PerSpecOf(s.ReadingValue, s.ScreenNominalValue, s.UpperTolerance);
    s.PointerPosition = 3400 + s.PerSpec * 16.9;
    boxes_.pointerHidden = false;
    const QString listText = s.ReadingValue == 0
                                 ? QStringLiteral(" ") + entryText
                                 : QString::number(s.ReadingValue / s.ReadingUnitScale, 'g', 15);
    boxes_.liveReading = listText.trimmed();
    if (!listText.trimmed().isEmpty())
        boxes_.number = formatted(listText.trimmed().toDouble(), run_.ReadingPattern) + s.ReadingUnit;
    hasReading_ = true;
    judge();
}

void MulFormLogic::adjustStep(bool up, bool coarse) {
    auto& s = run_.Screen;
    auto& t = run_.CurrentTest;
    const double before = s.PerSpec;
    if (method_ == InputMethod::Dev) {
        const double step = s.UpperTolerance / (coarse ? 5 : 20);
        s.ReadingValue += up ? step : -step;
        if (std::fabs(s.UpperTolerance) > 0)
            s.PerSpec = PerSpecOf(s.ReadingValue, s.ScreenNominalValue, s.UpperTolerance);
        s.PointerPosition = 3400 + s.PerSpec * DeviationStepFactor(before);
        boxes_.applied =
            formatted(s.ReadingValue / s.ScreenUnitScale, run_.ValuePattern) + s.ScreenNominalUnit;
        calibrator_.deviate();
        boxes_.liveReading = formatted(s.ReadingValue / s.ScreenUnitScale, run_.ValuePattern);
    } else if (method_ == InputMethod::IncDec) {
        const double unitStep = std::pow(10.0, -t.DecimalPlaces) * s.ScreenUnitScale;
        const double step = coarse ? 5 * unitStep : unitStep;
        s.ReadingValue += up ? step : -step;
        boxes_.nominal =
            formatted(s.ReadingValue / s.ScreenUnitScale, run_.ValuePattern) + s.ScreenNominalUnit;
        boxes_.number =
            formatted(s.ReadingValue / s.ScreenUnitScale, run_.ReadingPattern) + s.ScreenNominalUnit;
        if (s.UpperTolerance != 0)
            s.PerSpec = PerSpecOf(s.ReadingValue, s.ScreenNominalValue, s.UpperTolerance);
        s.PointerPosition = 3400 + s.PerSpec * DeviationStepFactor(before);
        boxes_.liveReading = formatted(s.ReadingValue / s.ScreenUnitScale, run_.ValuePattern);
    } else {
        return;
    }
    hasReading_ = true;
    judge();
}

void MulFormLogic::editApplied(const QString& textIn) {
    auto& s = run_.Screen;
    auto& t = run_.CurrentTest;
    if (method_ == InputMethod::Dev)
        return;
    boxes_.applied = textIn;
    t.NominalText = textIn;
    boxes_.nominal = textIn;
    QString unit;
    const double v = text::ParseEngValue(textIn, unit);
    t.NominalNumber = std::isfinite(v) ? v : 0;
    t.NominalUnit = unit;
    QString noPrefix;
    s.NominalPrefixMultiplier = text::PrefixMultiplierOf(unit, noPrefix);
    if (s.UpperTolerance != 0)
        s.PerSpec = PerSpecOf(s.ReadingValue, t.NominalNumber, s.UpperTolerance);
    s.PointerPosition = 3400 + s.PerSpec * 16.9;
}

QString MulFormLogic::recalculate(const QString& noise, bool showBreakdown) {
    return budget_.recalculate(noise, showBreakdown, hasReading_);
}

void MulFormLogic::editUncertainty(const QString& textIn) {
    budget_.edit(textIn, hasReading_);
}

void MulFormLogic::judge() {
    verdict_ = JudgeCurrentReading(run_);
}

void MulFormLogic::requestStop() {
    run_.StopRequest = true;
}

ReadbackSettler::ReadbackSettler(const QString& delayField, int minSamples, QString stabilising, Style style)
    : minSamples_(minSamples), stabilising_(std::move(stabilising)), style_(style) {
    if (style_ == Style::UnitSourced)
        prevPerSpec_ = 55555;
    const QString d = delayField.toUpper();
    const double number = text::LeadingNumberValue(d);
    if (delayField.isNull()) {
        mode_ = Mode::None;
    } else if (d.contains(QLatin1Char('A'))) {
        mode_ = Mode::Automatic;
    } else if (d.contains(QLatin1Char('%'))) {
        mode_ = Mode::Percent;
        f_ = number;
    } else if (d.contains(QLatin1Char('N'))) {
        mode_ = Mode::Count;
        f_ = number;
    } else if (number > 0) {
        mode_ = Mode::Seconds;
        f_ = number;
    }
}

bool ReadbackSettler::pass(double perSpec, double reading, double secondsSinceStart, QString& info) {
    ++passes_;
    const double d1 = std::fabs(perSpec - prevPerSpec_);
    const double d2 = std::fabs(prevPerSpec_ - prevPrevPerSpec_);
    const QString s = QString::number(minSamples_);
    auto whole = [](double v) { return QString::number(static_cast<long long>(std::trunc(v))); };
    bool settled = false;
    switch (mode_) {
    case Mode::None:
        info.clear();
        settled = true;
        break;
    case Mode::Seconds:
        info = stabilising_ + QLatin1Char('[') + whole(secondsSinceStart) +
               (style_ == Style::UnitSourced ? QStringLiteral("s]") : QStringLiteral("]"));
        settled = secondsSinceStart > f_;
        break;
    case Mode::Count:
        info = stabilising_ + QLatin1Char('[') + QString::number(passes_) + QLatin1Char(']');
        settled = passes_ >= f_;
        break;
    case Mode::Percent:
        info = QStringLiteral("%D[1-2]=") + whole(d1) + QStringLiteral(" : %D[1-3]= ") + whole(d2) +
               QStringLiteral(" : S=") + s;
        if (style_ == Style::Readback) {
            settled = passes_ >= 3 && d1 <= f_ && d2 <= f_;
        } else if (passes_ >= 3) {
            // Against each of the two passes before; the texts say which rule held.
            settled = d1 <= f_ && std::fabs(perSpec - prevPrevPerSpec_) <= f_;
            info = settled ? QStringLiteral("%D[1-2]=") + whole(d1) + QStringLiteral(" : %D[2-3]= ") +
                                 whole(d2) + QStringLiteral(" : S=") + s
                           : QStringLiteral("%1=") + whole(std::fabs(perSpec)) + QStringLiteral(" : %2= ") +
                                 whole(std::fabs(prevPerSpec_)) + QStringLiteral(" : %3= ") +
                                 whole(std::fabs(prevPrevPerSpec_)) + QStringLiteral(" : S=") + s;
        }
        break;
    case Mode::Automatic:
        if (passes_ >= 2) {
            if (reading >= previousReading_)
                ++rises_;
            else
                ++falls_;
        }
        info = QStringLiteral("P(2)=") + QString::number(rises_) + QStringLiteral(" : N(2)=") +
               QString::number(falls_) + QStringLiteral(" : S=") + s;
        if (passes_ >= 3 && d1 <= 4 && d2 <= 4) {
            info = QStringLiteral("%1=") + whole(d1) + QStringLiteral(" : %2= ") + whole(d2) +
                   QStringLiteral(" : S=") + s;
            settled = true;
        }
        settled = settled || (rises_ >= 2 && falls_ >= 2);
        break;
    }
    previousReading_ = reading;
    if (passes_ >= 2)
        prevPrevPerSpec_ = prevPerSpec_;
    prevPerSpec_ = perSpec;
    return settled;
}

void SampleAverager::add(const QString& reading) {
    samples_.push_back(reading);
    while (samples_.size() > keep_)
        samples_.pop_front();
}

QChar NoiseUnitLetter(const QString& nominalText) {
    const QString n = nominalText.trimmed();
    const QString letter = n.endsWith(QLatin1Char('4')) ? n.chopped(1).right(1) : n.right(1);
    return letter.isEmpty() ? QChar() : letter.front();
}

QString SampleAverager::mean(const QString& pattern, double fallback) const {
    if (samples_.isEmpty())
        return formatted(fallback, pattern);
    double sum = 0;
    for (const QString& x : samples_)
        sum += text::LeadingNumberValue(x);
    return formatted(sum / static_cast<double>(samples_.size()), pattern);
}

QString SampleAverager::noise(const QString& readingUnit, const QChar unitLetter) const {
    if (samples_.isEmpty())
        return {};
    double sum = 0;
    for (const QString& x : samples_)
        sum += text::LeadingNumberValue(x);
    const double n = static_cast<double>(samples_.size());
    const double mean = sum / n;
    double squares = 0;
    for (const QString& x : samples_) {
        const double d = text::LeadingNumberValue(x) - mean;
        squares += d * d;
    }
    const QString pattern = QStringLiteral("##########0.0##########");
    QString sd = formatted(std::sqrt(squares / n), pattern) + readingUnit;
    const double base = text::LeadingNumberValue(formatted(ValueOfText(sd), pattern));
    if (!(base > 0))
        return QStringLiteral("0.00") + unitLetter;
    static const std::pair<double, const char*> bounds[] = {
        {1e18, "E"}, {1e15, "P"}, {1e12, "T"}, {1e9, "G"},   {1e6, "M"},   {1e3, "k"},   {1, ""},
        {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}, {1e-15, "f"}, {1e-18, "a"},
    };
    const float single = static_cast<float>(base);
    for (const auto& [bound, prefix] : bounds)
        if (single >= static_cast<float>(bound))
            return formatted(base / bound, QStringLiteral("######0.00")) + QString::fromLatin1(prefix) +
                   unitLetter;
    return {};
}

JudgedResult MulFormLogic::result() const {
    return JudgedResultOf(run_.Screen, run_.CurrentTest, verdict_);
}

} // namespace runval
