/*
 * Carries a test's values to a calibrator or pressure controller and turns what happened into a
 * DriverOutcome. For the calibrators, setOutput calls the model's output, which has the command
 * texts built, records the output value in the shared state and sends the texts over GPIB or a
 * serial port. Whether that output was refused is remembered until the next one, and deviation
 * steps check it before they build a command, except on the 9803. makeSafe runs after the test and
 * reports failure by throwing instead of through an outcome. The pressure controller shares none
 * of this sending code: it builds a short-lived session around the serial port for each call that
 * needs its controller.
 */
#include "calibration-run/instruments/drivers/SourceDrivers.h"

#include "calibration-run/instruments/drivers/StartupLists.h"
#include "calibration-run/instruments/drivers/StartupStatusWindow.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/maths/Temperature.h"
#include "common/services/Clock.h"
#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"

#include <stdexcept>

namespace runval {

DriverOutcome TestDataError(const QString& reason) {
    const QString warning =
        QStringLiteral("WARNING - Invalid Test Data - Unable to set output on calibrator.");
    // The reason stands below the warning, parted from it by one empty line (two CRs); without a
    // reason the warning stands alone.
    return DriverOutcome::refusal(QStringLiteral("Test Data Error"),
                                  reason.isEmpty() ? warning : warning + common::CR + common::CR + reason);
}

void ShowHighVoltageRamp(StatusSink& status, common::Clock& clock, double stepSeconds) {
    status.showInfoWindow(QStringLiteral("High Voltage Ramping Down"));
    status.setInfoProgress(100);
    // The pause comes before each update, so 100 stays up for one full step and 0 is followed at
    // once by closing the window. The loop runs eleven times (100, 90 ... 0): a step of 0.5 s
    // holds the caller for 5.5 s.
    for (int n = 100; n >= 0; n -= 10) {
        clock.pauseSeconds(stepSeconds);
        status.setInfoProgress(n);
    }
    status.closeInfoWindow();
}

// A 5500 in the oscilloscope role is reached at the main calibrator's address; any other scope
// model has its own. Fluke5x00Driver::serial() tests this number, so the choice made here also
// decides the transport.
int OtherCalibratorDriver::address() const {
    return role() == StandardRole::OscCal && parts_.roles.OscCalModel != QLatin1String("5500")
               ? parts_.roles.OscCalAddress
               : parts_.roles.CalibratorAddress;
}

DriverOutcome OtherCalibratorDriver::initialise() {
    // A routine name without a start-up list is no error: nothing is sent and the empty outcome is
    // returned.
    if (const StartupList* list = startupList(QString::fromLatin1(routine_)))
        RunStartupList(parts_, *list, address(), roleModel(parts_.roles, role()));
    return {};
}

DriverOutcome OtherCalibratorDriver::setOutput(const OutputRequest& request) {
    const DriverOutcome outcome = noticed(output(request));
    // An outcome that leaves dataInvalid unset counts as not refused. An output given up by the
    // operator arrives here with the flag set to true, so it silences the deviation steps just as
    // bad test data does.
    refused_ = outcome.dataInvalid.value_or(false);
    return outcome;
}

// The two transports report differently: the serial send returns its result, while the GPIB result
// is read from lastSend(), so nothing else may be sent between the two GPIB calls.
bool OtherCalibratorDriver::send(const QString& command) {
    QString text = command;
    if (serial())
        return parts_.ports.serial().Rs232Send(text);
    parts_.ports.gpib().GpibSend(QString::number(address()), text);
    return parts_.ports.gpib().lastSend().ok;
}

OtherCalibratorDriver::Sending OtherCalibratorDriver::sendAll(const QStringList& commands) {
    // A serial calibrator's commands go to its own port, whichever instrument had it before.
    if (serial() && !commands.isEmpty())
        parts_.ports.serial().usePort(address());
    for (const QString& command : commands) {
        if (serial()) {
            // A fault of a live port is not looked at; a port without its instrument is.
            if (!send(command) && !parts_.ports.serialControl().portOpen())
                return Sending::Unreachable;
            continue;
        }
        QString text = command;
        // Stops at the first command given up, with no undoing of the earlier ones: if the second
        // of three is given up, the first has already gone out and the third never does.
        if (!parts_.ports.gpib().GpibSendInSequence(QString::number(address()), text))
            return Sending::GivenUp;
    }
    return Sending::Sent;
}

DriverOutcome OtherCalibratorDriver::sent(Sending sending, DriverOutcome outcome) {
    if (sending == Sending::Sent)
        return outcome;
    if (sending == Sending::GivenUp) {
        // The rest of the outcome is kept, so the nominal and its unit still reach the caller. No
        // box is added, because the operator has already answered one.
        outcome.dataInvalid = true;
        return outcome;
    }
    const SerialTransport& serial = parts_.ports.serial();
    const QString where =
        roleModel(parts_.roles, role()) + QStringLiteral(" calibrator on COM") + QString::number(address());
    // An empty lostDevice() is taken to mean that the port never opened; otherwise the text names
    // the device that was lost.
    const QString text =
        serial.lostDevice().isEmpty()
            ? QStringLiteral("The ") + where +
                  QStringLiteral(" cannot be reached: the port could not be opened.") + common::CR +
                  common::CR +
                  QStringLiteral(
                      "The output has not been set. Check the calibrator's port, then repeat the test.")
            : LostCalibratorText(where, serial.lostDevice());
    DriverOutcome refused =
        DriverOutcome::refusal(roleModel(parts_.roles, role()) + QStringLiteral(" Calibrator Not Responding"),
                               text, common::MsgIcon::Information);
    // The refusal is a new outcome, so whatever the caller still needs from the old one must be
    // carried over by hand. A field added to DriverOutcome for set-outputs has to be considered
    // here too; extraDelaySeconds, for one, is left behind.
    refused.notices = std::move(outcome.notices);
    refused.nominalNumber = outcome.nominalNumber;
    refused.nominalUnit = outcome.nominalUnit;
    refused.coilTurns = outcome.coilTurns;
    return refused;
}

// The nominal, the cold junction and the formula come from the request, the rest from the current
// test. The thermocouple function is made from the same cold junction as the two fields above it,
// so voltage and junction data agree.
SourceInput OtherCalibratorDriver::sourceInput(const OutputRequest& request) const {
    const CurrentTestData& t = test();
    SourceInput in;
    in.nominal = request.nominal;
    in.frequencyText = t.FrequencyText;
    in.function = t.Function;
    in.formulation = t.Formulation;
    in.coilTurns = t.CoilTurns;
    in.fourWire = t.FourWire;
    in.autoColdJunction = request.coldJunction.automatic;
    in.coldJunctionText = request.coldJunction.temperature;
    in.formula = request.formula;
    in.thermocouple = thermocoupleVoltage(request.coldJunction);
    return in;
}

DriverOutcome OtherCalibratorDriver::apply(const SourceCommand& command) {
    // A refused output records 0, so no value from an earlier output is left for later steps to
    // scale. The nominal number and unit are passed on even then.
    state().CalibratorOutputValue = static_cast<float>(command.valid ? command.outputValue : 0);
    DriverOutcome outcome = command.valid ? DriverOutcome::done() : TestDataError(command.reason);
    outcome.nominalNumber = command.nominalNumber;
    outcome.nominalUnit = command.nominalUnit;
    if (!command.valid)
        return outcome;
    if (command.highVoltage) {
        // The screen shows the high voltage before it comes on, and the test waits longer
        // before its first reading (the delay counts seconds).
        repaintBeforeHighVoltage();
        outcome.extraDelaySeconds = 5;
    }
    return sent(sendAll(command.commands), outcome);
}

DriverOutcome OtherCalibratorDriver::deviateAs(DeviationModel model, const DeviationRequest& request) {
    // Returns before the command is built, so a refused output brings up no message box on any of
    // its steps.
    if (refused_)
        return {};
    const DeviationCommand command = DeviationFor(model, deviationInput(request), serial());
    // The message is handled before anything is sent, and does not by itself stop the step: only
    // an empty command does.
    const DriverOutcome outcome =
        noticed(command.message.isEmpty() ? DriverOutcome{}
                                          : DriverOutcome::notice(QStringLiteral("Runval"), command.message));
    if (command.command.isEmpty())
        return outcome;
    // A GPIB step given up keeps the output as it was; a serial one without its instrument is told.
    const Sending sending = sendAll({command.command});
    // Only an unreachable port goes through sent(). Passing GivenUp as well would mark the test's
    // data invalid for a single missed step.
    if (sending == Sending::Unreachable)
        return sent(sending, outcome);
    if (serial())
        parts_.clock.pauseSeconds(0.3);
    return outcome;
}

DriverOutcome OtherCalibratorDriver::makeSafe() {
    SafeInput in;
    in.prefix = test().ModelCode.left(3);
    in.nominal = test().NominalNumber;
    in.unit = test().NominalUnit;
    in.frequency = frequencyValue(test().FrequencyText);
    in.serial = serial();
    const SafePlan plan = SafePlanFor(in);
    if (serial())
        parts_.ports.serial().usePort(address());
    // Every command goes out even when one is not taken: the calibrator may still hear it.
    bool taken = true;
    // send(c) must stay on the left of &&. With the operands swapped, the first failure would
    // short-circuit the rest and the remaining switch-off commands would not go out.
    for (const QString& c : plan.commands)
        taken = send(c) && taken;
    // An empty command list ends the work here, so a plan's ramp and closing commands take effect
    // only when it also has commands.
    if (plan.commands.isEmpty())
        return {};
    parts_.clock.pauseSeconds(0.1);
    // The ramp display blocks until it has run down, which holds the closing commands back while
    // the voltage falls.
    if (plan.rampStepSeconds > 0)
        ShowHighVoltageRamp(parts_.ports.status(), parts_.clock, plan.rampStepSeconds);
    for (const QString& c : plan.closing)
        taken = send(c) && taken;
    // Thrown only after the closing commands have been tried, so a failure early on does not cut
    // the sequence short.
    if (!taken)
        throw std::runtime_error("it did not take the commands that switch its output off");
    return {};
}

DriverOutcome Calibrator982xDriver::output(const OutputRequest& request) {
    // Any variant other than 1 uses the range table of generation 2.
    return apply(Calibrator982xOutput(sourceInput(request), parts_.roles.Calibrator982xVariant == 1 ? 1 : 2));
}

DriverOutcome Datron470xDriver::output(const OutputRequest& request) {
    return apply(Datron470xOutput(sourceInput(request)));
}

DriverOutcome Fluke5100Driver::output(const OutputRequest& request) {
    return apply(Fluke5100Output(sourceInput(request)));
}

DriverOutcome Wavetek9100Driver::output(const OutputRequest& request) {
    return apply(Wavetek9100Output(sourceInput(request)));
}

// Three kinds of output share this entry: scope outputs when in the oscilloscope role, power
// outputs for functions 24 to 27, and the ordinary ones through apply. The role is tested first,
// so a scope test is never taken for a power test by its function code.
DriverOutcome Fluke5x00Driver::output(const OutputRequest& request) {
    // On its serial port the calibrator is reached through the port opened here (again, when
    // its instrument was lost).
    if (serial())
        parts_.ports.serial().OpenComPort(address());
    if (role() == StandardRole::OscCal) {
        const SourceCommand command =
            ScopeFluke5500Output(ScopeInput{request.nominal, test().Function, test().GraticuleHeight,
                                            test().WaveformWord, test().FrequencyText},
                                 serial());
        state().CalibratorOutputValue = static_cast<float>(command.outputValue);
        // A refused scope output marks the test's data invalid like every other refusal:
        // its deviation steps then show the refusal's box instead of moving an output that
        // was never set.
        if (!command.valid)
            return TestDataError();
        return sent(sendAll(command.commands));
    }
    // A function code that is not a number becomes 0 and so takes the ordinary path.
    const int function = common::schema::functionNumber(test().Function).value_or(0);
    if (function >= 24 && function <= 27)
        return setPower(request);
    return apply(
        Fluke5x00Output(sourceInput(request), roleModel(parts_.roles, StandardRole::Calibrator), serial()));
}

DriverOutcome Fluke5x00Driver::setPower(const OutputRequest& request) {
    const CurrentTestData& t = test();
    // Power tests keep their voltage in NoiseText and their phase angle in DelayText. The values
    // are matched to PowerInput by position, so reordering that struct's fields would silently
    // swap them.
    const PowerInput in{
        request.nominal, t.NoiseText.trimmed(), t.DelayText.trimmed(), t.FrequencyText, t.Function,
        t.CoilTurns};
    const PowerCommand command = Fluke5500Power(in, serial(), [&request] {
        // Without an ask callback the answer is no, and the 50-turn coil is not used.
        return request.ask && request.ask(ClampCoilTitle(), ClampCoilText(), common::MsgIcon::Exclamation);
    });
    DriverOutcome outcome =
        command.valid ? DriverOutcome::done()
                      : DriverOutcome::refusal(QStringLiteral("5500 : Test Value Cannot Be Set"),
                                               powerRefusalText(command), common::MsgIcon::Information);
    // Set before the validity check, so the caller learns the coil choice even when the output is
    // refused.
    outcome.coilTurns = command.coilTurns;
    if (!command.valid)
        return outcome;
    outcome.dataInvalid = false;
    if (command.highVoltage)
        repaintBeforeHighVoltage();
    return sent(sendAll(command.commands), outcome);
}

DriverOutcome Fluke5x00Driver::deviate(const DeviationRequest& request) {
    if (role() != StandardRole::OscCal)
        return deviateAs(DeviationModel::Fluke5x00, request);
    // In the scope role a zero nominal is skipped before the refusal is looked at, so it shows no
    // box. Otherwise a refused output brings its box back on each step, where deviateAs would stay
    // silent.
    if (request.nominal == 0)
        return {};
    if (outputRefused())
        return TestDataError();
    const DeviationCommand command =
        DeviationFor(DeviationModel::ScopeFluke5500, deviationInput(request), serial());
    if (command.command.isEmpty())
        return noticed({});
    // As in deviateAs, a step given up on GPIB is not reported as invalid data.
    if (const Sending sending = sendAll({command.command}); sending == Sending::Unreachable)
        return noticed(sent(sending));
    if (serial())
        parts_.clock.pauseSeconds(0.3);
    return noticed({});
}

DriverOutcome OscCal9803Driver::output(const OutputRequest& request) {
    const SourceCommand command = Scope9803Output(ScopeInput{
        request.nominal, test().Function, test().GraticuleHeight, test().WaveformWord, test().FrequencyText});
    state().CalibratorOutputValue = static_cast<float>(command.outputValue);
    if (!command.valid)
        return TestDataError();
    return sent(sendAll(command.commands));
}

// What sendAll returns is not used: the step ends with the same outcome whether or not its command
// was taken.
DriverOutcome OscCal9803Driver::deviate(const DeviationRequest& request) {
    // The scope deviation goes out whatever the test data flag says.
    const DeviationCommand command = DeviationFor(DeviationModel::Scope9803, deviationInput(request));
    if (!command.command.isEmpty())
        sendAll({command.command});
    return noticed({});
}

// The controller on the program's serial port, with start-up's status window (or none).
struct Dpi515Driver::Session {
    explicit Session(const DriverParts& parts)
        : line(parts.ports.serial()),
          controller(line, parts.clock, parts.statusWindow ? *parts.statusWindow : quiet, *parts.state) {}
    // line and quiet must stay above controller: members are initialised in the order they are
    // declared, and controller's constructor is given both.
    SerialPressureLine line;
    StartupStatusWindow quiet;
    Dpi515Controller controller;
};

PressureTest Dpi515Driver::pressureTest(const QString& nominal) const {
    using common::schema::TestKind;
    PressureTest t;
    t.nominal = nominal;
    // For a pressure test WaveformWord holds the input type; makeSafe hands the same trimmed field
    // to vent.
    t.inputType = test().WaveformWord.trimmed();
    t.meterRange = test().MeterRange;
    t.nominalNumber = test().NominalNumber;
    t.transmitterOrSwitch = test().kind() == TestKind::PresTrans || test().kind() == TestKind::PresSwitch;
    return t;
}

DriverOutcome Dpi515Driver::initialise() {
    Session session(parts_);
    Dpi515Controller& controller = session.controller;
    const int port = parts_.roles.Dpi515ComPort;
    parts_.ports.serial().OpenComPort(port);
    controller.initialise(port);
    // The port is open only for the start-up exchange. setOutput and deviate do not open it
    // themselves and rely on it being open already.
    parts_.ports.serial().CloseComPort();
    return {};
}

DriverOutcome Dpi515Driver::setOutput(const OutputRequest& request) {
    Session session(parts_);
    Dpi515Controller& controller = session.controller;
    // The controller lives for this one call, so the stored callback has to be handed over again
    // each time.
    controller.setProgress(progress_);
    return controller.setPressure(pressureTest(request.nominal), true);
}

DriverOutcome Dpi515Driver::deviate(const DeviationRequest& request) {
    DriverOutcome outcome;
    // Stated outright as valid, since a pressure step is never refused. Only the four values
    // filled in below are given; the other DeviationInput fields keep their defaults.
    outcome.dataInvalid = false;
    DeviationInput in;
    in.outputValue = state().CalibratorOutputValue;
    in.nominal = request.nominal;
    in.applied = request.applied;
    in.unitScale = request.unitScale;
    QString command = Dpi515Deviation(in);
    parts_.ports.serial().Rs232Send(command);
    return outcome;
}

DriverOutcome Dpi515Driver::makeSafe() {
    // With the port closed nothing is vented and nothing is thrown, so the caller sees an ordinary
    // empty outcome.
    if (!parts_.ports.serialControl().portOpen())
        return {};
    Session session(parts_);
    Dpi515Controller& controller = session.controller;
    std::optional<DriverBox> problem;
    // Two results come back: the return value says whether the controller answered at all, and
    // problem is filled when it answered but the vent did not finish. Only the first makes this
    // call throw.
    const bool answered = controller.vent(test().WaveformWord.trimmed(), problem);
    if (!answered)
        throw std::runtime_error("it did not answer the question whether its output is on");
    // A vent that gave up is said; the controller answered, so it counts as made safe.
    DriverOutcome outcome;
    if (problem)
        outcome.notices.push_back(*problem);
    return outcome;
}

} // namespace runval
