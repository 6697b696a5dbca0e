/*
 * Runs the maker's serial calibrators through detection, output, deviation and reading. Detection
 * fills the shared InstrumentState with flags, firmware and downloaded tables; outputs are refused
 * while the flag is unset, unless serial traffic is disabled. Setting an output plans a list of
 * tokens from the current test, and sendTokens sends them in order, stopping at the first failure.
 * The range code in the state tells the next plan what the calibrator is set to, so it is recorded
 * once an output succeeds and cleared when a token fails or the instrument restarted.
 */
#include "calibration-run/instruments/drivers/MakerDrivers.h"

#include "calibration-run/instruments/drivers/ElectricalTestCommands.h"
#include "calibration-run/instruments/drivers/ModelProfile.h"
#include "calibration-run/instruments/drivers/MultiProductCommands.h"
#include "calibration-run/instruments/drivers/Readbacks.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/instruments/ports/StatusSink.h"
#include "common/helpers/SharedHelpers.h"
#include "common/lang/LanguageTable.h"
#include "common/text/CheckedNumbers.h"
#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <QStringList>

namespace runval {

using common::CR;

namespace {
const QString kPressStart = QStringLiteral("Press START on Tester...");
const QString kTestCompleted = QStringLiteral("Test Completed");
// Commands in this list go out once, without the repeat attempts that other commands may get when
// no proper answer comes.
const QStringList kSingleAttempt = {"P", "F21", "F85", "F80", "A", "T", "F12", "t"};
// sendTokens does not ask for an acknowledgement of a command whose reply wait is zero, so adding
// one here also removes that check.
const QStringList kNotWaitedFor = {"P", "F80", "F21", "A"};
const QString kStatusTable = QStringLiteral("RVScreen 13");
constexpr double kDetectionSettleSeconds = 0.5;

QString retryQuestion(const char* what) {
    return QStringLiteral("The %1 was not received correctly").arg(QLatin1String(what)) + CR + CR +
           QStringLiteral(" Would You Like To Try Again?");
}
} // namespace

// Starts from the default exchange and narrows it by exact command text: "P" gets one attempt and
// no wait, "T" one attempt with the default wait, and "R1" keeps both defaults.
CalibratorExchange makerExchange(const QString& command) {
    CalibratorExchange exchange;
    if (kSingleAttempt.contains(command))
        exchange.attempts = 1;
    if (kNotWaitedFor.contains(command))
        exchange.replyWaitSeconds = 0.0;
    return exchange;
}

// ---- the frame shared by the maker's instruments ----

MakerSerialDriver::MakerSerialDriver(const DriverParts& parts, StandardRole role)
    : StandardDriver(parts, role) {}

// Each command goes through exchange(), so a driver that overrides it changes the attempts and
// waits of detection, output and reading alike.
QString MakerSerialDriver::CalibratorCommand(const QString& command) {
    return parts_.ports.serial().CalibratorCommand(command, exchange(command));
}

// Without a real window the driver's own stand-by object is returned, so callers need no null
// check.
StartupStatusWindow& MakerSerialDriver::statusWindow() {
    return parts_.statusWindow ? *parts_.statusWindow : noWindow_;
}

void MakerSerialDriver::setAction(const QString& text) {
    action_ = text;
    statusWindow().setAction(action_);
}

// The window takes the whole text at once, so action_ keeps what has been shown so far and the
// addition is joined to it.
void MakerSerialDriver::appendAction(const QString& text) {
    setAction(action_ + text);
}

// Returns the identification reply with the port and the window still open, and the caller then
// has to end with finishDetection. When the operator cancels, the window is closed here and the
// result is empty, so the caller just returns.
std::optional<QString> MakerSerialDriver::identify(MakerFamily family, int port) {
    const MakerFamilyInfo& f = makerFamily(family);
    StartupStatusWindow& window = statusWindow();
    const ProgramPaths paths = parts_.paths ? *parts_.paths : ProgramPaths{};
    parts_.ports.serial().OpenComPort(port);
    window.show(DetectionCaption(family, window.initialisingText(), paths.DistributorName, port));
    window.showPortPicture(0);
    action_.clear();
    appendAction(QStringLiteral("Detecting..."));

    // The family's commands go out in order and each reply overwrites the one before, so the last
    // one is judged. The electrical test calibrator gets "F80" and then "T" twice.
    QString reply;
    for (const QString& command : f.detection)
        reply = CalibratorCommand(command);
    // Both conditions are needed: the acknowledgement shows that the reply is complete, and its
    // length tells the families apart. An acknowledged reply of 18 characters where 58 are
    // expected therefore still brings up the box.
    while (!(acknowledged(reply) && reply.size() == f.expectedLength)) {
        const auto language =
            common::lang::LanguageTable::load(paths.LanguageDatabasePath, paths.LanguageName, kStatusTable);
        const auto answer =
            askOperator(parts_.ask, {f.boxTitle, NotDetectedText(family, reply, port, language),
                                     common::MsgIcon::Exclamation, common::MsgButtons::RetryCancel});
        if (answer != common::MsgAnswer::Retry) {
            window.close();
            return std::nullopt;
        }
        // The operator starts over: a port that could not be opened (the adapter was out) is
        // opened again for the retry.
        parts_.ports.serial().usePort(port);
        parts_.ports.serial().startOver();
        // A retry repeats only the identification command, not the family's whole list.
        reply = CalibratorCommand(QStringLiteral("T"));
    }
    window.showPortPicture(1);
    return reply;
}

// Repeats the command for as long as the reply lacks its acknowledgement and the operator answers
// Yes. After another answer the incomplete reply is returned, so callers must check it again
// before they parse it.
QString MakerSerialDriver::download(const QString& command, const QString& title, const QString& text) {
    QString reply = CalibratorCommand(command);
    while (!acknowledged(reply) &&
           askOperator(parts_.ask, {title, text, common::MsgIcon::Question, common::MsgButtons::YesNo}) ==
               common::MsgAnswer::Yes)
        reply = CalibratorCommand(command);
    return reply;
}

// The pause comes either after the port is closed or before it, as the caller chooses; the window
// closes last in both cases, so it stays visible during the half second.
void MakerSerialDriver::finishDetection(bool portClosedFirst) {
    if (portClosedFirst)
        parts_.ports.serial().CloseComPort();
    common::helpers::PauseSeconds(parts_.clock, kDetectionSettleSeconds);
    if (!portClosedFirst)
        parts_.ports.serial().CloseComPort();
    statusWindow().close();
}

DriverOutcome MakerSerialDriver::refusal(const QString& title, const QString& text) {
    return DriverOutcome::refusal(title, text, common::MsgIcon::Information);
}

// An empty result means that the output may go ahead. With serial traffic disabled the check is
// passed over, so tests can run without a calibrator; otherwise the operator gets a box naming the
// port.
std::optional<DriverOutcome> MakerSerialDriver::refusedUndetected(bool detected, MakerFamily family,
                                                                  int port) {
    if (detected || parts_.ports.serial().serialDisabled())
        return std::nullopt;
    const MakerFamilyInfo& f = makerFamily(family);
    return refusal(f.boxTitle,
                   QStringLiteral("The ") + f.expectedPhrase + QStringLiteral(" on COM") +
                       QString::number(port) + QStringLiteral(" was not detected when Runval started.") + CR +
                       CR +
                       QStringLiteral("No output has been set for this test. Connect the calibrator and "
                                      "restart Runval to run it."));
}

// Has to run before the plan is made, because the plan is given the range code. After a restart
// the calibrator no longer has the range it was left in, and an old code would make the plan rely
// on it.
void MakerSerialDriver::openForOutput(int port) {
    SerialTransport& serial = parts_.ports.serial();
    serial.OpenComPort(port);
    if (serial.port().portOpen() && serial.instrumentRestarted())
        state().CalibratorRangeCode.clear();
}

// Returns an outcome without a refusal when the tokens have gone out and been answered as
// required. The first failure ends the sequence, so a later token cannot act on a range or value
// that was not accepted. Callers that have already opened the port pass false for reopen and
// merely select it.
DriverOutcome MakerSerialDriver::sendTokens(const QStringList& tokens, MakerFamily family, int port,
                                            bool reopen) {
    SerialTransport& serial = parts_.ports.serial();
    if (reopen)
        serial.OpenComPort(port);
    else
        serial.usePort(port);
    const MakerFamilyInfo& f = makerFamily(family);
    const QString where = f.expectedPhrase + QStringLiteral(" on COM") + QString::number(port);
    const QString title = f.name + QStringLiteral(" Calibrator Not Responding");
    // The calibrator's port let go of it during an exchange (pulled out, switched off).
    const auto lost = [&] {
        // What the calibrator is set to is unknown once the link is gone, so the next plan has to
        // start without a range.
        state().CalibratorRangeCode.clear();
        return refusal(title, LostCalibratorText(where, serial.lostDevice()));
    };
    // A closed port has two causes with different messages: the device was lost during an earlier
    // exchange, or the port could not be opened at all. With serial traffic disabled a closed port
    // is no error.
    if (!serial.port().portOpen() && !serial.serialDisabled()) {
        // The commands would go nowhere while the test went on as if the output were set.
        if (!serial.lostDevice().isEmpty())
            return lost();
        parts_.ports.status().setStatusText(QStringLiteral("COM Port Closed"));
        return refusal(title, QStringLiteral("The ") + where +
                                  QStringLiteral(" cannot be reached: the port could not be opened.") + CR +
                                  CR +
                                  QStringLiteral("The output has not been set. Check the port settings, then "
                                                 "repeat the test."));
    }
    for (const QString& token : tokens) {
        const QString reply = CalibratorCommand(token);
        // No reply is expected in this mode, so the token counts as sent.
        if (serial.serialDisabled())
            continue;
        if (!serial.lostDevice().isEmpty())
            return lost();
        // Only the acknowledgement answers a command: nothing, line noise or the calibrator's
        // refusal all leave the output unset, and what follows would go to nothing.
        if (exchange(token).replyWaitSeconds <= 0 || acknowledged(reply))
            continue;
        // Each attempt adds to the reply: the calibrator's refusal is its last answer.
        const bool refusedIt = reply.endsWith(QLatin1String("*1\r\n"));
        // The status display gets a short notice with the port, while the box returned below names
        // the exact token that failed.
        parts_.ports.status().showLinkProblem(
            comPlace(port),
            (refusedIt ? QStringLiteral("Command refused by the ") : QStringLiteral("No reply from the ")) +
                where);
        // Earlier tokens of the sequence may already have changed the range, so the stored code
        // can no longer be relied on.
        state().CalibratorRangeCode.clear();
        const QString what = refusedIt ? QStringLiteral(" refused the command \"")
                                       : QStringLiteral(" did not answer the command \"");
        return refusal(title,
                       QStringLiteral("The ") + where + what + token + QStringLiteral("\".") + CR + CR +
                           QStringLiteral("The output has not been set and no further command was sent. "
                                          "Check the calibrator and its RS232 lead, then repeat the "
                                          "test."));
    }
    return {};
}

// Adds to the common deviation input what the maker's calibrators need: the upper tolerance and
// the percentage of specification for a zero nominal, and the firmware for the levelled sine's
// band.
MakerDeviationInput MakerSerialDriver::makerDeviationInput(const DeviationRequest& request) {
    MakerDeviationInput in;
    in.step = deviationInput(request);
    in.tolerance = request.upperTolerance;
    in.specPercent = request.perSpec;
    in.firmware = state().CalibratorFirmware;
    return in;
}

// Handles the three possible results of a step: a token alone, a box alone, or both. An empty
// token sends nothing, and the port is selected without being opened again.
DriverOutcome MakerSerialDriver::sendDeviation(const MakerDeviation& step, MakerFamily family, int port) {
    DriverOutcome outcome =
        step.token.isEmpty() ? DriverOutcome{} : sendTokens({step.token}, family, port, false);
    // The step's own box goes in front of notices that sending produced, so the operator reads it
    // first.
    if (!step.title.isEmpty())
        outcome.notices.insert(outcome.notices.begin(),
                               DriverBox{step.title, step.message, common::MsgIcon::Information});
    return noticed(std::move(outcome));
}

// ---- 8400/7400 multi-product calibrator ----

bool& MultiProductCalibratorDriver::detectedFlag() {
    return state().CalibratorDetected;
}

int MultiProductCalibratorDriver::port() const {
    return parts_.roles.CalibratorComPort;
}

// Serves both the multi-product and the 8600 calibrator; family(), port() and detectedFlag()
// supply the differences. The firmware has to be read before the download and the display texts,
// because both depend on it.
void MultiProductCalibratorDriver::detectFamily() {
    const MakerFamily f = family();
    const int com = port();
    const auto reply = identify(f, com);
    if (!reply)
        return;
    InstrumentState& state = this->state();
    StartupStatusWindow& window = statusWindow();
    window.setProgress(20);
    setAction(QStringLiteral("Downloading Calibrator Information..."));
    if (reply->size() < 51) {
        appendAction(CR);
    } else if (const auto number = FirmwareNumber(*reply)) {
        // Only the multi-product calibrator reads a number below 2 as the 7400 family.
        state.CalibratorFirmware = f == MakerFamily::MultiProduct ? MultiProductFirmware(*number) : *number;
        // The flag is set only once the firmware number could be read. A reply of the right length
        // with garbled leading characters leaves it unset, and later outputs are then refused.
        detectedFlag() = true;
        appendAction(QStringLiteral("OK") + CR + CR + QStringLiteral("FirmWare : V ") + reply->left(4) + CR +
                     CR);
    } else {
        parts_.ports.status().setStatusText(QStringLiteral("No firmware reading from the ") +
                                            makerFamily(f).name + QStringLiteral(" on COM") +
                                            QString::number(com));
        appendAction(CR);
    }

    if (f == MakerFamily::MultiProduct) {
        appendAction(QStringLiteral("Downloading RCL Values..."));
        const QString rcl = download(QStringLiteral("W"), QStringLiteral("Problem Receiving RCL Data"),
                                     retryQuestion("RCL Data"));
        // Only a whole download replaces the table: a part of one would give wrong standards.
        if (acknowledged(rcl) && !refused(rcl)) {
            // The firmware decided just above sets how many entries are expected: 37 below 5,
            // otherwise 46.
            ParseRclValues(rcl, state.CalibratorFirmware, state.PassiveStandards);
            appendAction(QStringLiteral("OK."));
        }
    }

    window.setProgress(40);
    CalibratorCommand(QStringLiteral("R1"));
    common::helpers::PauseSeconds(parts_.clock, 0.5);
    window.setProgress(60);
    CalibratorCommand(QStringLiteral("O0"));
    window.setProgress(80);
    for (const QString& command : DisplayTextCommands(f, state.CalibratorFirmware))
        CalibratorCommand(command);
    window.setProgress(100);
    finishDetection(false);
}

// The role decides first, so a scope test goes to the scope commands whatever its function number.
// Otherwise functions 24 to 27 take the power path and the rest, including text that gives no
// whole number and so counts as 0, take the source path.
DriverOutcome MultiProductCalibratorDriver::setOutput(const OutputRequest& request) {
    if (role() == StandardRole::OscCal)
        return SetMultiProductScope(request);
    // A function code no whole number can hold is refused by the source output's plan.
    const int function = common::text::ReadStoredNumber(test().Function).truncated<int>().value_or(0);
    if (function >= 24 && function <= 27)
        return SetMultiProductPower(request);
    return SetMultiProductOutput(request);
}

// Called once before the operator's yes/no question and once after it. The first call sends the
// check's set-up, the second sends "S1"; a check not in the table, or a model whose profile has no
// such set-ups, sends nothing.
DriverOutcome MultiProductCalibratorDriver::prepareYesNoCheck(YesNoCheck check, bool before) {
    struct SetUp {
        YesNoCheck check;
        const char* command;
        const char* range;
    };
    static constexpr SetUp setUps[] = {
        {YesNoCheck::ContinuityBeeper, "R23/I0/S0", "R23"},
        {YesNoCheck::DiodeTest, "R2/O0.6/S0", "R2"},
    };
    if (!ProfileOf(roleModel(parts_.roles, role())).yesNoSetUps)
        return {};
    for (const SetUp& s : setUps) {
        if (s.check != check)
            continue;
        parts_.ports.serial().OpenComPort(port());
        if (before) {
            CalibratorCommand(QString::fromLatin1(s.command));
            // The set-up changes the range outside a plan, so it is recorded here for the next
            // output to start from the right one.
            state().CalibratorRangeCode = QString::fromLatin1(s.range);
        } else {
            CalibratorCommand(QStringLiteral("S1"));
        }
    }
    return {};
}

DriverOutcome MultiProductCalibratorDriver::deviate(const DeviationRequest& request) {
    // The output was refused with its box when the instrument was not detected.
    if (!detectedFlag())
        return {};
    const MakerDeviationInput in = makerDeviationInput(request);
    // The oscilloscope role has its own token rules, and its outcome is returned as it is.
    if (role() == StandardRole::OscCal)
        return sendDeviation(DeviateMultiProductScope(in), family(), port());
    // A source deviation goes on whatever an earlier refusal left.
    DriverOutcome outcome = sendDeviation(DeviateMultiProduct(in), family(), port());
    if (!outcome.dataInvalid)
        outcome.dataInvalid = false;
    return outcome;
}

// Selects the port again because another instrument may have used the serial link since the output
// was set. The command function is passed in, so the readback follows this driver's exchange
// rules.
Reading MultiProductCalibratorDriver::takeReading(const CancelToken&) {
    parts_.ports.serial().usePort(port());
    return ReadMultiProductInput([this](const QString& command) { return CalibratorCommand(command); },
                                 parts_.ports.status(), test().Function, test().NominalText);
}

// The repaint has to finish before the first token goes out, since the tokens are what switch the
// output.
template <typename Plan> DriverOutcome MultiProductCalibratorDriver::sendTokensFor(const Plan& plan) {
    if (plan.repaintFirst)
        repaintBeforeHighVoltage();
    // The port was opened when the output was planned.
    return sendTokens(plan.tokens, family(), port(), false);
}

// Checks detection, opens the port, applies the test's formula, plans and then sends, in that
// order. The caller's frequencyToken is written only when the output succeeded and the plan has
// such a token, so it should be given a starting value.
DriverOutcome MultiProductCalibratorDriver::SetMultiProductOutput(const OutputRequest& output,
                                                                  QString* frequencyToken) {
    InstrumentState& state = this->state();
    if (auto refused = refusedUndetected(detectedFlag(), family(), port()))
        return *refused;
    openForOutput(port());
    const QString& nominal = output.nominal;
    const CurrentTestData& test = this->test();
    MultiProductRequest request{nominal,
                                test.Function,
                                test.FrequencyText,
                                test.CoilTurns,
                                test.FourWire,
                                test.OriginalNominalText,
                                state.CalibratorFirmware,
                                state.CalibratorRangeCode,
                                output.coldJunction.automatic};
    // The test's formula scales the value sent (a formula of the reading, "N=...", does not).
    QString unit;
    double value = common::text::ReadStoredNumber(nominal).scaled(unit);
    const QString formulation = test.Formulation.trimmed();
    // A formula that cannot be applied refuses the output rather than sending the unscaled
    // nominal, which would be a wrong value for this test.
    if (!formulation.isEmpty() && !formulation.contains(QLatin1String("N="))) {
        if (!output.formula)
            return refusal(kMultiProductRefusalTitle,
                           MultiProductRefusalText(nominal, QStringLiteral("The test's formula ") +
                                                                formulation +
                                                                QStringLiteral(" cannot be applied here.")));
        value = output.formula(value, formulation);
    }
    const MultiProductPlan plan = PlanMultiProductOutput(request, value);
    // Stored before anything is sent, so it holds the planned value even if the plan is refused or
    // a token fails.
    state.CalibratorOutputValue = plan.outputValue;
    DriverOutcome outcome =
        plan.valid ? sendTokensFor(plan)
                   : refusal(kMultiProductRefusalTitle, MultiProductRefusalText(nominal, plan.reason));
    // The number and unit are handed back for refused outputs too.
    outcome.nominalNumber = plan.value;
    outcome.nominalUnit = plan.unit;
    if (outcome.refused())
        return outcome;
    outcome.dataInvalid = false;
    // Reached only after every token was accepted; recording the range earlier would let the next
    // plan skip a range that was never set.
    state.CalibratorRangeCode = plan.range;
    if (frequencyToken && !plan.frequencyToken.isEmpty())
        *frequencyToken = plan.frequencyToken;
    return outcome;
}

DriverOutcome MultiProductCalibratorDriver::SetMultiProductPower(const OutputRequest& output) {
    InstrumentState& state = this->state();
    if (auto refused = refusedUndetected(detectedFlag(), family(), port()))
        return *refused;
    openForOutput(port());
    const CurrentTestData& test = this->test();
    MultiProductPowerRequest request{
        test.NominalText,         test.Function,  test.FrequencyText,       test.NoiseText.trimmed(),
        test.DelayText.trimmed(), test.CoilTurns, state.CalibratorFirmware, state.CalibratorRangeCode};
    // The plan calls this back if it needs the operator's decision on the clamp coil. Without a
    // way to ask, the answer is no.
    const auto useCoil = [&output] {
        return output.ask && output.ask(ClampCoilTitle(), ClampCoilText(), common::MsgIcon::Exclamation);
    };
    const MultiProductPowerPlan plan = PlanMultiProductPower(request, useCoil);
    DriverOutcome outcome =
        plan.valid ? sendTokensFor(plan) : refusal(kMultiProductRefusalTitle, plan.refusalText);
    // The turns come from the plan, not from the test, because the answer about the coil can
    // affect them, and they are returned even when the output is refused.
    outcome.coilTurns = plan.coilTurns;
    if (outcome.refused())
        return outcome;
    outcome.dataInvalid = false;
    // Power outputs record "B1" in place of a range taken from the plan.
    state.CalibratorRangeCode = QStringLiteral("B1");
    return outcome;
}

// Plans from the nominal shown on the screen, while a refusal quotes the nominal text of the test.
DriverOutcome MultiProductCalibratorDriver::SetMultiProductScope(const OutputRequest& output) {
    InstrumentState& state = this->state();
    if (auto refused = refusedUndetected(detectedFlag(), family(), port()))
        return *refused;
    openForOutput(port());
    const CurrentTestData& test = this->test();
    const MultiProductScopePlan plan =
        PlanMultiProductScope({test.Function, output.screenNominal, test.GraticuleHeight, test.WaveformWord,
                               state.CalibratorFirmware, state.CalibratorRangeCode});
    if (!plan.valid) {
        // The scope's refusal leaves the test data flag alone (its deviations never look at
        // it); the next output sends its range again.
        state.CalibratorRangeCode.clear();
        return DriverOutcome::notice(kMultiProductRefusalTitle,
                                     MultiProductRefusalText(test.NominalText, plan.reason),
                                     common::MsgIcon::Information);
    }
    DriverOutcome outcome = sendTokens(plan.tokens, family(), port(), false);
    // On failure sendTokens has dealt with the stored range itself, so it is left alone here.
    if (!outcome.refused())
        state.CalibratorRangeCode = plan.range;
    return outcome;
}

// ---- 8600 oscilloscope calibrator ----

bool& OscCalibrator8600Driver::detectedFlag() {
    // Separate from the multi-product flag, so each calibrator can be detected or absent on its
    // own.
    return state().OscCalDetected;
}

int OscCalibrator8600Driver::port() const {
    return parts_.roles.OscCalComPort;
}

// ---- 8500/7500 electrical test calibrator ----

void ElectricalTestCalibratorDriver::DetectElectricalTestCalibrator() {
    const int com = parts_.roles.TesterComPort;
    const auto reply = identify(MakerFamily::ElectricalTest, com);
    if (!reply)
        return;
    InstrumentState& state = this->state();
    StartupStatusWindow& window = statusWindow();
    // Here the identification alone is enough, unlike the other families, where the firmware must
    // be readable too. A failed firmware reading below still leaves outputs allowed.
    state.ElecTestCalDetected = true;
    window.setProgress(30);
    const QString version = CalibratorCommand(QStringLiteral("V"));
    // The version reply has had no length check yet, so a short one is treated as giving no
    // firmware and the stored number stays as it was.
    if (version.size() < 51) {
        appendAction(CR);
    } else if (const auto number = FirmwareNumber(version)) {
        state.ElecTestCalFirmware = *number;
        // Seven significant digits hide the float's binary remainder: 8.1 is shown as "8.1", not
        // as 8.100000381.
        appendAction(QStringLiteral("OK") + CR + CR + QStringLiteral("FirmWare : V ") +
                     QString::number(static_cast<double>(*number), 'g', 7) + CR);
    } else {
        parts_.ports.status().setStatusText(QStringLiteral("No firmware reading from the 8500/7500 on COM") +
                                            QString::number(com));
        appendAction(CR);
    }
    for (const QString& command : DisplayTextCommands(MakerFamily::ElectricalTest, state.ElecTestCalFirmware))
        CalibratorCommand(command);

    appendAction(QStringLiteral("Downloading Calibration Data..."));
    window.setProgress(50);
    const QString data = download(QStringLiteral("U"), QStringLiteral("Problem Receiving Calibration Data"),
                                  retryQuestion("Calibration Data"));
    window.setProgress(70);
    // Only a whole download replaces the table: a part of one would give wrong standards.
    if (acknowledged(data) && !refused(data)) {
        ParseElecTestCalData(data, state.ElecTestCalData);
        appendAction(QStringLiteral("OK."));
    }
    window.setProgress(100);
    // This calibrator's port is closed before the settling pause; the other families pause first.
    finishDetection(true);
}

// Clears the information window, plans from the test kind and the downloaded data, shows the
// plan's caption and then sends the tokens. The mode is handed back through the pointer, which may
// be null, even when the sending was refused.
DriverOutcome ElectricalTestCalibratorDriver::SetElectricalTestOutput(const QString& nominal, QString* mode) {
    const int com = parts_.roles.TesterComPort;
    if (auto refused = refusedUndetected(state().ElecTestCalDetected, MakerFamily::ElectricalTest, com))
        return *refused;
    const CurrentTestData& test = this->test();
    StatusSink& status = parts_.ports.status();
    status.showInfoWindow(QString());
    // The loop value falls back to the nominal when the test has no original text. The calibration
    // data is passed as a pointer into the state, so it must not be replaced while the plan is
    // being made.
    ElectricalTestRequest request{test.kind(), nominal, test.MeterRange,
                                  test.OriginalNominalText.isEmpty() ? nominal : test.OriginalNominalText,
                                  &state().ElecTestCalData};
    const ElectricalTestPlan plan = PlanElectricalTestOutput(request);
    if (!plan.caption.isEmpty())
        status.setInfoText(plan.caption);
    DriverOutcome outcome = sendTokens(plan.tokens, MakerFamily::ElectricalTest, com);
    state().CalibratorOutputValue = plan.outputValue;
    // Some tests go on to read the tester and still need the window, so the plan decides whether
    // it closes here.
    if (!plan.keepStatusWindow)
        statusWindow().close();
    if (mode)
        *mode = plan.mode;
    return outcome;
}

DriverOutcome ElectricalTestCalibratorDriver::deviate(const DeviationRequest& request) {
    // Unlike the source deviation, this one also stops when the request is marked invalid, so no
    // value is sent on top of an output that was refused.
    if (request.dataInvalid || !state().ElecTestCalDetected)
        return {};
    DeviationRequest step = request;
    // A scope step has no meaning for this calibrator, so it is cleared in a copy and the caller's
    // request stays unchanged.
    step.scopeStep = 0;
    return sendDeviation(DeviateElectricalTest(makerDeviationInput(step)), MakerFamily::ElectricalTest,
                         parts_.roles.TesterComPort);
}

Reading ElectricalTestCalibratorDriver::takeReading(const CancelToken&) {
    parts_.ports.serial().usePort(parts_.roles.TesterComPort);
    return ReadElectricalTestCalibrator([this](const QString& command) { return CalibratorCommand(command); },
                                        parts_.ports.status(), parts_.clock, test().TestKind,
                                        state().ElecTestCalFirmware);
}

// Adapts the common rules to the test that is running, so the same command can behave differently:
// "T" waits for its reply in most tests but not in a trip current test. The rules are worked out
// again for every command.
CalibratorExchange ElectricalTestCalibratorDriver::exchange(const QString& command) {
    CalibratorExchange exchange = makerExchange(command);
    const auto kind = test().kind();
    const bool tripCurrent = kind == common::schema::TestKind::TripCurrent;
    const bool bondCurrent = kind == common::schema::TestKind::BondCurrent;
    if (bondCurrent && command.startsWith(QLatin1Char('R')))
        exchange.attempts = 1;
    if (tripCurrent && command == QLatin1String("T"))
        exchange.replyWaitSeconds = 0.0;
    // The callback holds a pointer to this driver, which must therefore outlive the exchange. It
    // runs after each attempt and keeps the operator informed while the tester works.
    if (command == QLatin1String("T") && (tripCurrent || bondCurrent))
        exchange.afterAttempt = [this, tripCurrent](const QString& reply) {
            showProgress(tripCurrent, reply);
        };
    return exchange;
}

void ElectricalTestCalibratorDriver::showProgress(bool tripCurrent, const QString& reply) {
    StatusSink& status = parts_.ports.status();
    QString text;
    QColor color = status.samplePanelColor();
    if (tripCurrent) {
        if (!reply.isEmpty()) {
            text = kTestCompleted;
            color = Qt::black;
        } else {
            // Each empty reply swaps the prompt with an empty text, so repeated polling makes it
            // blink until the tester answers.
            text = status.samplePanelText() == kPressStart ? QString() : kPressStart;
            color = QColor(128, 0, 0);
        }
    } else {
        // A bond current test keeps the panel's present colour and changes only the text.
        text = reply.isEmpty() ? QStringLiteral("Test in progress...") : kTestCompleted;
    }
    // The panel is touched only on a real change, which spares it a redraw for every poll.
    if (text != status.samplePanelText() || color != status.samplePanelColor())
        status.setSamplePanel(text, color);
}

} // namespace runval
