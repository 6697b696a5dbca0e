/*
 * Drives the calibrator of one test: sets its output, paces the high-voltage ramp, moves the
 * output by a deviation and passes a typed serial command on. setOutput() decides outputSet_,
 * which the owning screen checks before it takes a reading; a failed deviate() clears it, and only
 * a further setOutput() can set it again. rampHighVoltage() belongs after setOutput(): it sends
 * nothing to the driver, it only waits and shows progress. Driver calls run under common::guard
 * with a flag as their last statement, which tells a finished call from a failed one.
 */
#include "calibration-run/testing/screens/MulFormCalibrator.h"

#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ScreenBasics.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "common/services/Clock.h"
#include "common/services/DialogService.h"
#include "common/services/ErrorPolicy.h"

namespace runval {

// closed is held by reference, so the ramp sees the screen close while it waits. The referenced
// objects must outlive this one; the driver and the clock may be null.
MulFormCalibrator::MulFormCalibrator(TestRun& run, ScreenValues& values, common::DialogService& dialogs,
                                     ScreenHooks& hooks, StandardDriver* calibrator, common::Clock* clock,
                                     const ScreenWords& words, const bool& closed)
    : run_(run), values_(values), dialogs_(dialogs), hooks_(hooks), driver_(calibrator), clock_(clock),
      words_(words), closed_(closed) {}

// Without a model only the message is shown; a demo model or a missing driver does nothing;
// otherwise the instrument is driven. outputSet_ is written in that last case alone and elsewhere
// keeps its value, which starts as true.
void MulFormCalibrator::setOutput() {
    const auto& t = run_.CurrentTest;
    if (NoModel(t.ModelCode)) {
        dialogs_.show(
            words_.caption("NoSystemCalibratorMsgTitle",
                           QStringLiteral("System Calibrator Not Configured / Overridden")),
            words_.caption(
                "NoSystemCalibratorMsg",
                QStringLiteral("Runval is unable to perform this test correctly.") + kScreenCr + kScreenCr +
                    QStringLiteral("Reason : A System Calibrator has not been configured on the system") +
                    kScreenCr +
                    QStringLiteral("               Or this test has overridden the System Calibrator.") +
                    kScreenCr + kScreenCr +
                    QStringLiteral("Solution : Check Instrument Traceability Setup Using Bramik") +
                    kScreenCr +
                    QStringLiteral(
                        "                Or Check the Instruments Setting for this test using Stenrow.")),
            common::MsgIcon::Information);
    } else if (!DemoModel(t.ModelCode) && driver_) {
        // Stays false when SetDriverOutput throws, because the assignment behind the call is then
        // skipped.
        bool completed = false;
        common::guard(u"setOutput", [&] {
            SetDriverOutput(*driver_, run_, values_, hooks_.instruments(), dialogs_, t.NominalText);
            completed = true;
        });
        // Both conditions are needed: the driver call can return normally and still leave the test
        // data marked invalid.
        outputSet_ = completed && !run_.TestDataInvalid;
    }
}

// Only asks. After Retry outputSet_ is still false until the caller runs setOutput() again.
bool MulFormCalibrator::offerOutputAgain() {
    const auto answer = dialogs_.show(
        words_.caption("OutputNotSetTitle", QStringLiteral("Output Not Set")),
        words_.caption("OutputNotSetMsg",
                       QStringLiteral("The output of this test has not been set, so no reading of it can be "
                                      "stored: a result must be measured against the output the procedure "
                                      "asks for.") +
                           kScreenCr + kScreenCr +
                           QStringLiteral("Reconnect or check the instrument, then click Retry to set the "
                                          "output again, or Cancel to stay on this test.")),
        common::MsgIcon::Exclamation, common::MsgButtons::RetryCancel);
    return answer == common::MsgAnswer::Retry;
}

QString MulFormCalibrator::outputNotSetCaption() const {
    return words_.caption("OutputNotSet", QStringLiteral("OUTPUT NOT SET"));
}

QString MulFormCalibrator::outputNotSetLine() const {
    return words_.caption("OutputNotSetLine", QStringLiteral("Press Enter to set the output again"));
}

bool MulFormCalibrator::rampHighVoltage() {
    const auto& t = run_.CurrentTest;
    if (!NeedsHighVoltageRamp(t.NominalText, t.ModelCode))
        return true;
    // The wait below lets window events run, so this method can be called again during a ramp.
    // Such a call is not entered and returns true, leaving the ramp window to the first call.
    const LoopRunning running(ramping_);
    if (!running.entered())
        return true;
    // The pace comes from the run's calibrator role, while the need for a ramp was judged by the
    // current test's own model code.
    const double step = RampStepSeconds(run_.Roles.CalibratorModel);
    // Evaluated afresh at each check and inside the wait, since the events handled there can close
    // the screen or stop the readings.
    const auto stopped = [this] { return closed_ || run_.StopReadings; };
    common::guard(u"ShowRampWindow", [&] {
        hooks_.ShowRampWindow(words_.caption("HV Ramping Up", QStringLiteral("High Voltage Ramping Up")));
    });
    // Each step waits before it shows its progress: a step time of 0.5 s gives eleven waits, 5.5 s
    // in all. Without a clock the steps follow one another at once.
    for (int percent = 0; percent <= 100 && !stopped(); percent += 10) {
        if (clock_)
            clock_->waitWithEvents(step, stopped);
        // A stop during the wait ends the loop before the progress is touched again.
        if (stopped())
            break;
        common::guard(u"SetRampProgress", [&] { hooks_.SetRampProgress(percent); });
    }
    // The window is the main window's: it is closed whether the ramp ran out or was cut short.
    common::guard(u"CloseRampWindow", [&] { hooks_.CloseRampWindow(); });
    // A stop that arrives with the last step still gives false, even if 100 per cent was shown.
    return !stopped();
}

// The request is built from values_ as they stand, so the caller must enter the new reading there
// first, as MulFormLogic::adjustStep() does. Success never turns outputSet_ back to true; a throw
// or invalid test data turns it to false.
void MulFormCalibrator::deviate() {
    if (driver_ && !DemoModel(run_.CurrentTest.ModelCode)) {
        bool completed = false;
        common::guard(u"deviate", [&] {
            TakeDriverOutcome(run_, dialogs_, driver_->deviate(DeviationRequestFor(run_, values_)));
            completed = true;
        });
        // A step the instrument did not take leaves the output refused until it is set again.
        if (!completed || run_.TestDataInvalid)
            outputSet_ = false;
    }
}

ScreenHooks::Watches5051 MulFormCalibrator::watches5051() const {
    // Other models get an empty set of watches without the hook being asked.
    if (!DioCardModel(run_.CurrentTest.ModelCode))
        return {};
    return hooks_.watches5051();
}

void MulFormCalibrator::sendManualCommand() {
    const QString title = words_.caption("EnterRS232Title", QStringLiteral("Send Manual RS232 Command"));
    const auto answer = dialogs_.input(common::InputRequest{
        title,
        words_.caption("EnterRS232", QStringLiteral("Enter an RS232 Command, then click OK.") + kScreenCr +
                                         QStringLiteral("(Click Cancel to abort).")),
        {},
        false});
    if (!answer || answer->isEmpty())
        return;
    QString problem;
    // The hook reports a refusal by returning its text, which goes into the box; an empty text
    // shows no box here.
    common::guard(u"SendSerialCommand", [&] { problem = hooks_.SendSerialCommand(*answer + kScreenCr); });
    if (!problem.isEmpty())
        dialogs_.show(title, QStringLiteral("The command was not sent.") + kScreenCr + kScreenCr + problem,
                      common::MsgIcon::Exclamation);
}

// The bound is strict and the sign is ignored: 40V and -40V can ramp, 39V does not. The model's
// profile must allow the ramp as well.
bool NeedsHighVoltageRamp(const QString& nominalText, const QString& modelCode) {
    const double value = text::ReadStoredNumber(nominalText).scaled();
    return std::fabs(value) > 39 && text::UnitOf(nominalText.trimmed()).startsWith(QLatin1Char('V')) &&
           ProfileOf(modelCode.trimmed()).rampsHighVoltage;
}

double RampStepSeconds(const QString& calibratorModel) {
    return ProfileOf(calibratorModel.trimmed()).rampStepSeconds;
}

} // namespace runval
