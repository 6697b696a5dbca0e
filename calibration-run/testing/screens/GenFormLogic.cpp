/*
 * Runs a unit-sourced test from loading to its judged result. load prepares the instrument,
 * nominal and uncertainty budget, and runLoop then makes timed passes, each of which reads,
 * converts, settles, averages and judges, until a stop, a close or an automatic step. The helper
 * objects work on the same values_, view_, verdict_ and closed_, so the order of the steps within
 * a pass decides what each one sees. act_ holds the state of the present settling, which
 * startActivation begins anew. Window events run during the waits, so the closed and stop flags
 * are tested again after them.
 */
#include "calibration-run/testing/screens/GenFormLogic.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/MeterRanges.h"
#include "calibration-run/instruments/drivers/MeterReads.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/instruments/ports/GpibMailbox.h"
#include "calibration-run/maths/DisplayPatterns.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/ScreenScale.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <QScopeGuard>

#include <cmath>
#include <utility>

namespace runval {

using common::schema::TestKind;
namespace text = common::text;

namespace {

// For these kinds averageSettled keeps the latest reading alone instead of a mean.
bool testerOutputKind(TestKind k) {
    return k == TestKind::TestVolt || k == TestKind::BondCurrent || k == TestKind::ContCurr ||
           k == TestKind::TripCurrent;
}

} // namespace

// The helpers receive references to this object's own values, view, verdict and closed flag. They
// see each other's changes at once and must not be used after this object is gone.
GenFormLogic::GenFormLogic(TestRun& run, common::DialogService& dialogs, ScreenHooks& hooks,
                           common::Clock& clock, StandardDriver* meter, GpibMailbox* mailbox)
    : run_(run), dialogs_(dialogs), hooks_(hooks), clock_(clock), budget_(run, values_, hooks, verdict_),
      formula_(run, values_, dialogs, hooks), programs_(run, values_, hooks, view_, closed_),
      look_(run, values_, view_, verdict_, *this),
      instrument_(run, values_, dialogs, hooks, clock, meter, mailbox, view_, closed_) {}

bool GenFormLogic::load(const GenFormRecord& record) {
    record_ = record;
    auto& t = run_.CurrentTest;
    auto& s = values_;
    run_.StopRequest = false;
    // Far from any usual per-cent, so the first reading cannot look steady: against 100 the
    // difference is 55455, where settleAndStep asks for less than 25.
    act_.prevPerSpec = 55555;
    act_.sampleCount = 0;
    instrument_.clearTesterPanel();

    // The instrument's function and range, unless the before commands set it up themselves.
    if (!record.preCom.contains(QLatin1String("DOR")))
        instrument_.setUp();
    common::guard(u"RunTestCommands", [&] { hooks_.RunTestCommands(true, values_); });
    // The commands just run may have asked for a stop; the load then ends before any settling
    // starts or a nominal is shown.
    if (run_.StopRequest)
        return false;
    // Comes after the commands, so the unit prefix and the settling clock are taken from the state
    // they leave, and their running time does not count as settling time.
    startActivation();

    LoadUncertaintyBars(values_, run_.CurrentTest);
    budget_.load();
    LoadScreenNominal(values_, run_.CurrentTest);
    view_.nominalBox = ScreenValueText(values_, s.ScreenNominalValue, run_.ValuePattern);
    // This match ignores case, unlike the "DOR" one above. A script nominal that gives a finite
    // number replaces the loaded nominal in the values, the test and the box together; otherwise
    // the loaded one stays.
    if (record.preCom.contains(QLatin1String("nom"), Qt::CaseInsensitive) &&
        !run_.Scripts.ScriptNom.isEmpty()) {
        const double v = ValueOfText(run_.Scripts.ScriptNom);
        if (std::isfinite(v)) {
            s.ScreenNominalValue = v;
            s.ReadingValue = v;
            run_.Scripts.ScriptNom = ScreenValueText(values_, v, run_.ValuePattern);
            t.NominalText = run_.Scripts.ScriptNom;
            view_.nominalBox = t.NominalText;
        }
    }
    // Last, so the formula works from the final nominal, whether it was loaded or came from the
    // script.
    view_.showNominal(formula_.onNominal());
    return true;
}

// Tells the operator which kind of instrument is lacking, then leaves a reading of 0 at 1000 per
// cent with verdict F, so that result() has a failed outcome to give without any measurement.
void GenFormLogic::notConfigured() {
    const bool tester = TripOrBondTest(run_.CurrentTest.kind());
    const QString what =
        tester ? QStringLiteral("An Electrical Test Calibrator") : QStringLiteral("A System Multimeter");
    const QString which =
        tester ? QStringLiteral("the Electrical Test Calibrator.") : QStringLiteral("the System Multimeter.");
    const QString english =
        QStringLiteral("Runval is unable to perform this test correctly.") + kScreenCr + kScreenCr +
        QStringLiteral("Reason : ") + what + QStringLiteral(" has not been configured on the system") +
        kScreenCr + QStringLiteral("               Or this test has overridden ") + which + kScreenCr +
        kScreenCr + QStringLiteral("Solution : Check Instrument Traceability Setup Using Bramik") +
        kScreenCr +
        QStringLiteral("                Or Check the Instruments Setting for this test using Stenrow.");
    if (tester)
        dialogs_.show(caption("NotConfig1Title",
                              QStringLiteral("Electrical Test Calibrator Not Configured / Overridden")),
                      caption("NotConfig1", english), common::MsgIcon::Information);
    else
        dialogs_.show(
            caption("NotConfig2Title", QStringLiteral("System Multimeter Not Configured / Overridden")),
            caption("NotConfig2", english), common::MsgIcon::Information);
    values_.ReadingValue = 0;
    values_.PerSpec = 1000;
    view_.hasReading = true; // the test fails when it is stored
    verdict_ = QStringLiteral("F");
}

GenFormLogic::LoopEnd GenFormLogic::runLoop(const std::function<void()>& shown) {
    // Waiting with window events can lead back into this method; the guard turns such a nested
    // call away before it can restart the settling of the loop already running.
    const LoopRunning running(looping_);
    if (!running.entered())
        return LoopEnd::AlreadyRunning;
    shown_ = shown;
    // Clears the stored callback on every way out, so a later pass cannot call into a caller that
    // has returned.
    const auto forget = qScopeGuard([this] { shown_ = nullptr; });
    // Settling starts afresh at each entry, also straight after load, so time spent between the
    // two is not counted.
    startActivation();
    if (!ProfileOf(run_.CurrentTest.ModelCode.trimmed()).readingScreen) {
        notConfigured();
        return LoopEnd::NotConfigured;
    }
    while (!closed_ && !run_.StopRequest) {
        // Sleeps between passes with window events running; a stop ends the loop here.
        clock_.waitWithEvents(kPassSeconds, [&] { return closed_ || run_.StopRequest; });
        if (closed_ || run_.StopRequest)
            break;
        const bool step = pass();
        // A closed screen is left before the read mark or the callback is touched, while a plain
        // stop still shows the last pass.
        if (closed_)
            return LoopEnd::Stopped;
        if (!run_.StopRequest)
            view_.readMark = !view_.readMark;
        // When pass() already called the callback for a lost reading, this turn is skipped and the
        // flag cleared, so the next pass shows again.
        if (shown && !std::exchange(shownEarly_, false))
            shown();
        if (step)
            return LoopEnd::AutoStep;
    }
    return LoopEnd::Stopped;
}

// Starts settling and averaging from nothing for the present test. The held peaks and the previous
// per-cent are not touched; forgetReading resets those itself.
void GenFormLogic::startActivation() {
    auto& t = run_.CurrentTest;
    QString noPrefix;
    values_.NominalPrefixMultiplier = text::PrefixMultiplierOf(t.NominalUnit, noPrefix);
    // A negative count becomes 0. The settler is given that 0, but the averager gets room for at
    // least one sample: 0 gives 1, and 5 stays 5.
    act_.minSamples = std::max(0, MinSamplesOf(record_.minNoSamp));
    t.MinSamples = act_.minSamples;
    act_.averager = SampleAverager(act_.minSamples == 0 ? 1 : act_.minSamples);
    act_.settler.emplace(record_.delayField, act_.minSamples,
                         caption("Stabilising", QStringLiteral("Stabilising...")),
                         ReadbackSettler::Style::UnitSourced);
    act_.passCount = act_.sampleCount = 0;
    view_.averageLines.clear();
    act_.averagedTexts.clear();
    act_.settled = false;
    act_.startMs = clock_.monotonicMs();
}

void GenFormLogic::forgetReading() {
    // After the first loss all three conditions are clear, so further lost passes return at once
    // instead of restarting the settling each time.
    if (!view_.hasReading && !view_.checkConnections && act_.passCount == 0)
        return;
    // Nothing read before the instrument stopped giving readings stands for the unit now: the
    // readings settle anew once it reads again.
    view_.hasReading = false;
    view_.checkConnections = false;
    view_.readPanel.clear();
    view_.liveReading.clear();
    view_.peakHold = false;
    if (!TripOrBondTest(run_.CurrentTest.kind()))
        view_.sampleText.clear(); // the tester's own state stands there otherwise
    verdict_.clear();
    act_.heldOutput.reset();
    act_.peak.reset();
    act_.prevPerSpec = 55555;
    startActivation();
}

// Makes one reading and carries it through to the judgement. True means that the test may step on
// by itself; a reading not yet due, lost, not understood or overloaded gives false, and the loop
// goes on.
bool GenFormLogic::pass() {
    const TestKind kind = run_.CurrentTest.kind();
    if (!instrument_.readNow())
        return false;
    const std::optional<QString> got = instrument_.takeReading();
    if (TripOrBondTest(kind))
        instrument_.showTesterState();
    // The screen may have closed while the instrument was read or its pace was waited for; nothing
    // more is shown then.
    if (closed_)
        return false;
    if (!got) {
        if (instrument_.readingLost()) {
            forgetReading();
            // The screen shows that it has no reading before the box says why.
            if (shown_) {
                shown_();
                shownEarly_ = true;
            }
        }
        instrument_.tellLoss();
        return false;
    }
    instrument_.tellLoss(); // a load current that did not come
    double rawValue = 0;
    const std::optional<double> value = readingValue(*got, rawValue);
    if (!value)
        return false;
    values_.ReadingValue = *value;
    // An overload ends the pass before averaging and settling, so it cannot shift the mean or
    // count as a sample.
    if (showOverload(*value, kind))
        return false;
    view_.checkConnections = false;
    formula_.onReading();
    // Taken after the formula and in the reading's unit: 0.012 with a unit scale of 0.001 gives
    // "12".
    const QString r = QString::number(values_.ReadingValue / values_.ReadingUnitScale, 'g', 15);
    // Averaging must come before showReading: it puts the mean into ReadingValue, from which the
    // per-cent and verdict are worked out, while r keeps the single reading for the panel.
    averageSettled(r, kind);
    showReading(r, rawValue, kind);
    return settleAndStep(kind);
}

// Turns the instrument's text into a value, or gives none with the text in the status if it is not
// wholly a number. The raw number goes back to the caller separately, before any peak is applied.
std::optional<double> GenFormLogic::readingValue(const QString& reading, double& rawValue) {
    const auto& s = values_;
    // A bare number is in the nominal's base unit; a meter's infinity is an overload.
    QString raw = ReadingNumberText(reading.trimmed());
    const text::NumberReading read = text::ReadStoredNumber(raw);
    if (!read.whole()) {
        view_.status = QStringLiteral("Reading not understood: ") + raw;
        return std::nullopt;
    }
    rawValue = read.value;
    raw = QString::number(rawValue, 'g', 15);
    // A number ending in a digit gets the unit without its prefix: "0.012" on an mV nominal
    // becomes "0.012V", not 0.012 mV. Infinity prints as letters and so gets no unit.
    if (raw.back().isDigit())
        raw += text::StripPrefix(s.ScreenNominalUnit);
    double value = ReadingValueOfText(raw);
    if (ProfileOf(run_.CurrentTest.ModelCode.trimmed()).peakHold) {
        // Peak hold: the output never falls below its highest reading.
        if (act_.heldOutput && *act_.heldOutput > value) {
            value = *act_.heldOutput;
            view_.peakHold = true;
        }
        act_.heldOutput = value;
    }
    // A second hold, asked for by the record and not by the model. It compares with sign, so after
    // -3 a reading of -5 stays at -3.
    if (record_.noise.trimmed() == QLatin1String("1")) {
        if (act_.peak && *act_.peak > value)
            value = *act_.peak;
        act_.peak = value;
    }
    return value;
}

bool GenFormLogic::showOverload(double value, TestKind kind) {
    auto& s = values_;
    // The magnitude is compared, so a large negative reading is an overload too.
    if (std::fabs(value) < kOverloadReading)
        return false;
    const double tolerance = run_.CurrentTest.Limits.UpperTolerance;
    // Out of specification on its side of the nominal, with a tolerance or without one: the
    // per-cent and the verdict of an earlier reading never stand for an overload.
    s.PerSpec = OverloadPerSpec(value, s.ScreenNominalValue, tolerance);
    // Judged after PerSpec is set, since the judgement is handed these values.
    verdict_ = JudgeScreenReading(value, tolerance, values_, run_.CurrentTest, run_.MarginalPass);
    view_.readPanel = s.PerSpec < 0 ? QStringLiteral(" UNDERRANGE") : QStringLiteral(" OVERRANGE");
    view_.liveReading = QStringLiteral("-");
    // Never a sample, but the screen's reading all the same: Enter asks its question and
    // stores it failed, as leaving the test for another does.
    view_.hasReading = true;
    // A trip or bond test asks for the connections to be checked only once the tester reports
    // completion; other tests ask at every overload.
    view_.checkConnections = !TripOrBondTest(kind) || view_.sampleText == QLatin1String("Test Completed");
    view_.checkRed = !view_.checkRed;
    // Fixed pointer ends for an overload, in place of the position that showReading derives from
    // the per-cent.
    s.PointerPosition = s.PerSpec < 0 ? -1 : 7000;
    return true;
}

void GenFormLogic::averageSettled(const QString& r, TestKind kind) {
    // The pass that completes settling comes through here while settled is still false, so its
    // reading is not averaged; the mean starts with the next one.
    if (!act_.settled)
        return;
    auto& s = values_;
    if (testerOutputKind(kind)) {
        act_.averager = SampleAverager(1);
        act_.averager.add(r);
        act_.averagedTexts.clear();
        return;
    }
    const double value = s.ReadingValue;
    view_.stabilisation = caption("Averaging", QStringLiteral("Averaging..."));
    act_.averager.add(r);
    // The mean is in the screen's unit, as its samples are: scaled back as they were scaled, never
    // read again with the unit (whose "K" a value text reads as kilo).
    s.ReadingValue =
        text::ReadStoredNumber(act_.averager.mean(run_.ReadingPattern, value / s.ReadingUnitScale)).value *
        s.ReadingUnitScale;
    // Each sample is formatted once, as it comes; the lines are numbered again at each pass.
    QString sample = r;
    act_.averagedTexts << text::FormatLocal(sample, run_.ReadingPattern).trimmed();
    // The oldest texts go first until there are as many as the averager has samples, so each
    // numbered line stands for a sample still in the mean.
    while (act_.averagedTexts.size() > act_.averager.samples().size())
        act_.averagedTexts.pop_front();
    view_.averageLines.clear();
    for (qsizetype i = 0; i < act_.averagedTexts.size(); ++i)
        view_.averageLines << QString::number(i + 1) + QStringLiteral(" : ") + act_.averagedTexts[i] +
                                  s.ReadingUnit;
}

void GenFormLogic::showReading(const QString& r, double rawValue, TestKind kind) {
    auto& s = values_;
    // Without a tolerance above zero PerSpec is left as it stands, which also avoids a division by
    // zero.
    if (run_.CurrentTest.Limits.UpperTolerance > 0)
        s.PerSpec = PerSpecOf(s.ReadingValue, s.ScreenNominalValue, run_.CurrentTest.Limits.UpperTolerance);
    // 3480 is the pointer's place for 0 per cent: 100 gives 5170 and -50 gives 2635. Rounding
    // first makes it move in whole per-cent steps.
    s.PointerPosition = 3480 + std::round(s.PerSpec) * 16.9;
    // In the test's unit a reading below the drivers' overload may be of its size (1E+13 V on a
    // 10 mV test): written in the scientific form then, as an overload's number is.
    const QString readingText = PatternTextOf(r, run_.ReadingPattern);
    if (kind == TestKind::PresTrans) {
        QString rawText = QString::number(rawValue, 'g', 15);
        QString tail;
        const QString range = record_.meterRange.trimmed();
        // The tail is the unit of the raw meter reading in the brackets: "25mA" gives "mA]" and
        // "135mV" gives "mV]".
        if (range == QLatin1String("25mA") || range == QLatin1String("135mV"))
            tail = range.right(2) + QStringLiteral("]");
        else if (range == QLatin1String("11V"))
            tail = QStringLiteral("V]");
        view_.readPanel = QStringLiteral(" Reading : ") + readingText + run_.CurrentTest.NominalUnit +
                          QStringLiteral(" [") + text::FormatLocal(rawText, run_.ReadingPattern).trimmed() +
                          tail;
    } else {
        view_.readPanel = QStringLiteral(" ") + readingText + s.ScreenNominalUnit;
    }
    view_.liveReading = r;
    view_.hasReading = true;
    verdict_ = JudgeScreenReading(values_.ReadingValue, run_.CurrentTest.Limits.UpperTolerance, values_,
                                  run_.CurrentTest, run_.MarginalPass);
}

bool GenFormLogic::settleAndStep(TestKind kind) {
    const auto& t = run_.CurrentTest;
    const auto& s = values_;
    // Kept before prevPerSpec is overwritten below, as the steadiness test needs the per-cent of
    // the pass before this one.
    const double previous = act_.prevPerSpec;
    if (!act_.settled) {
        ++act_.passCount;
        const double seconds = static_cast<double>(clock_.monotonicMs() - act_.startMs) / 1000.0;
        act_.settled = act_.settler->pass(s.PerSpec, s.ReadingValue, seconds, view_.stabilisation);
    }
    act_.prevPerSpec = s.PerSpec;
    // The sample check matters on the pass that completes settling, when the averager is still
    // empty.
    if (act_.settled && !run_.StopRequest && budget_.shown() && !act_.averager.samples().isEmpty())
        view_.settledNoise = AutoCalcNoise();
    if (!act_.settled)
        return false;
    // Counts the settling pass too, so for an averaged test the count runs one ahead of the
    // readings added to the mean.
    ++act_.sampleCount;
    if (!TripOrBondTest(kind)) {
        view_.sampleText = QStringLiteral(" Samples : ") + QString::number(act_.sampleCount);
        if (record_.noise.trimmed() == QLatin1String("1"))
            view_.sampleText += QStringLiteral(" (Peak)");
        if (view_.peakHold)
            view_.sampleText +=
                QStringLiteral(" (") + caption("Peak Hold", QStringLiteral("Peak Hold")) + QLatin1Char(')');
    }

    // Auto-step once enough settled readings agree.
    const QString pop = t.ProceedOnPass.trimmed().toUpper();
    if (!run_.AutoStep || !canAutoStep())
        return false;
    // -1 stands for no per-cent limit: "Y" steps on at any per-cent, other settings use the limit
    // that AutoStepPerSpec gives.
    const int limit = pop == QLatin1String("Y") ? -1 : AutoStepPerSpec(pop);
    // Steady means less than 25 per cent of change: 40 to 60 passes, 40 to 70 does not. "Y" with
    // failures ignored does not wait for steadiness.
    const bool steady = std::fabs(s.PerSpec - previous) < 25 || (t.IgnoreFail && pop == QLatin1String("Y"));
    const bool within = limit == -1 || std::fabs(s.PerSpec) < limit;
    // The count must exceed the minimum: with 5 samples asked for, the step comes at count 6 at
    // the earliest, when five readings have been averaged. The external adjustment runs before the
    // loop is told to step.
    if (steady && act_.sampleCount > act_.minSamples && within) {
        programs_.RunExtAdj();
        return true;
    }
    return false;
}

QString GenFormLogic::AutoCalcNoise() const {
    return act_.averager.noise(values_.ReadingUnit, NoiseUnitLetter(run_.CurrentTest.NominalText));
}

bool GenFormLogic::canAutoStep() const {
    // Only "N" forbids the step, in either case and with spaces around it; an empty setting allows
    // it.
    return run_.CurrentTest.ProceedOnPass.trimmed().toUpper() != QLatin1String("N");
}

void GenFormLogic::close() {
    if (closed_)
        return;
    // Set before the reader is released: the loop and the instrument's waits watch this flag and
    // end by it. A second call does nothing.
    closed_ = true;
    instrument_.idle();
}

JudgedResult GenFormLogic::result() const {
    return JudgedResultOf(values_, run_.CurrentTest, verdict_);
}

} // namespace runval
