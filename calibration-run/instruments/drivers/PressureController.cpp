/*
 * Runs a pressure controller through start-up, set point, wait and vent with text commands on a
 * line, while a status window shows the progress. Start-up parses the two ranges into a table in
 * the shared instrument state, and a later set point chooses its range from that table, so
 * initialise has to run before setPressure. The set point selects the range, sends unit, slew and
 * pressure, and then switches the output on. The wait polls the pressure, has a stalled set point
 * sent again through a callback, and returns a message box when it gives up. Venting uses the same
 * wait before it switches the output off.
 */
#include "calibration-run/instruments/drivers/PressureController.h"

#include "calibration-run/instruments/drivers/SourceCommands.h"
#include "calibration-run/instruments/drivers/StartupStatusWindow.h"
#include "calibration-run/instruments/ports/ReplyNumbers.h"
#include "calibration-run/instruments/ports/SerialTransport.h"
#include "common/services/Clock.h"
#include "common/services/Messages.h"
#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval {

using common::CR;

namespace {
const QString LF = QStringLiteral("\n");

// Settles two things for a set point: whether the range limits are checked at all, and which slew
// rate is sent. Case is ignored, so "mBar" counts too.
bool isBarUnit(const QString& unit) {
    const QString lower = unit.toLower();
    return lower == QLatin1String("bar") || lower == QLatin1String("mbar");
}

// Ranges are numbered from 1, as in the controller's own queries, so n is 1 or 2; element 0 stays
// unused.
QString rangeName(const DpiRangeTable& ranges, int n) {
    return ranges[1][static_cast<size_t>(n)];
}

// A range serves an input type when the last letter of its name is the type's first letter in
// lower case: a name ending in "g" fits "Gauge". An empty name, as when start-up got no usable
// reply, fits nothing.
bool fits(const DpiRangeTable& ranges, int n, const QString& inputType) {
    const QString name = rangeName(ranges, n);
    return !name.isEmpty() && !inputType.isEmpty() && name.back() == inputType.front().toLower();
}

// Both limits belong to the range. With check false every value passes, because limits in mbar say
// nothing about a set point in a unit such as psi.
bool within(const DpiRangeTable& ranges, int n, double mbar, bool check) {
    if (!check)
        return true;
    const double upper = ReplyValue(ranges[2][static_cast<size_t>(n)]);
    const double lower = ReplyValue(ranges[3][static_cast<size_t>(n)]);
    return mbar >= lower && mbar <= upper;
}

QString outsideText(const DpiRangeTable& ranges, int n) {
    return QStringLiteral("The set point is outside the pressure ranges available -") + CR + CR +
           QStringLiteral("Min = ") + ranges[3][static_cast<size_t>(n)] + CR + QStringLiteral("Max = ") +
           ranges[2][static_cast<size_t>(n)];
}
} // namespace

void SerialPressureLine::send(const QString& command) {
    QString text = command;
    serial_.Rs232Send(text);
}

// Only the text is handed on, not the failed flag or the error, so callers have to recognise a
// lost exchange by a reply that is blank or too short.
QString SerialPressureLine::query(const QString& command) {
    return serial_.Rs232Read(command, QString()).text;
}

// Works through the reply from left to right: the quoted name, then the upper limit after the next
// comma, then the lower limit. Without a pair of quotes it returns with the table and factor
// untouched; without a comma after the name only the name is replaced.
void parseDpiRange(const QString& reply, DpiRangeTable& ranges, int n, double& factor) {
    const auto at = static_cast<size_t>(n);
    const qsizetype q1 = reply.indexOf(QLatin1Char('"'));
    const qsizetype q2 = q1 < 0 ? -1 : reply.indexOf(QLatin1Char('"'), q1 + 1);
    if (q2 < 0)
        return;
    ranges[1][at] = reply.mid(q1 + 1, q2 - q1 - 1).trimmed();
    const qsizetype c1 = reply.indexOf(QLatin1Char(','), q2);
    if (c1 < 0)
        return;
    // Skips the comma and the one character after it; the lower limit is cut out the same way.
    const qsizetype upperStart = c1 + 2;
    const qsizetype c2 = reply.indexOf(QLatin1Char(','), upperStart);
    ranges[2][at] = reply.mid(upperStart, c2 < 0 ? -1 : c2 - upperStart).trimmed();
    if (c2 >= 0) {
        const qsizetype lowerStart = c2 + 2;
        // The lower limit ends at the carriage return, failing that at the line feed, and failing
        // both at the end of the reply.
        qsizetype end = reply.indexOf(QLatin1Char('\r'), lowerStart);
        if (end < 0)
            end = reply.indexOf(QLatin1Char('\n'), lowerStart);
        ranges[3][at] = reply.mid(lowerStart, end < 0 ? -1 : end - lowerStart).trimmed();
    }
    // Brings the limits to the scale of the number in the name. A name reading 2000 with an upper
    // limit of 2 gives a factor of 2 / 2000 = 0.001, so the upper limit becomes 2 / 0.001 = 2000
    // and a lower limit of -1 becomes -1000.
    const double fullScale = ReplyValue(ranges[1][at]);
    if (fullScale != 0)
        factor = ReplyValue(ranges[2][at]) / fullScale;
    // A factor of 0 means no scale is known yet; the limits then stay as read, and nothing is
    // divided by zero.
    if (factor > 0) {
        ranges[2][at] = numberText(ReplyValue(ranges[2][at]) / factor);
        ranges[3][at] = numberText(ReplyValue(ranges[3][at]) / factor);
    }
}

// Range 1 has priority; range 2 is tried only when range 1 has the wrong type or does not hold the
// value. With limits of 0 to 2000 and 0 to 7000 on two gauge ranges, 1.5 bar is 1500 mbar and
// takes range 1, while 3 bar is 3000 mbar and takes range 2. A value outside both is refused with
// the limits of range 2.
DpiRangeChoice chooseDpiRange(const DpiRangeTable& ranges, const QString& inputType, double value,
                              const QString& unit) {
    const bool check = isBarUnit(unit);
    // The limits are in mbar; a set point in bar or mbar is compared in mbar.
    const double mbar = value * 1000;
    DpiRangeChoice choice;
    if (fits(ranges, 1, inputType)) {
        if (within(ranges, 1, mbar, check))
            choice.range = 1;
        else if (fits(ranges, 2, inputType)) {
            if (within(ranges, 2, mbar, check))
                choice.range = 2;
            else
                choice.refusal = outsideText(ranges, 2);
        } else {
            choice.refusal = outsideText(ranges, 1);
        }
    } else if (!fits(ranges, 2, inputType)) {
        choice.refusal = QStringLiteral("A ") + inputType +
                         QStringLiteral(" range is not installed in the pressure calibrator.");
    } else if (within(ranges, 2, mbar, check)) {
        choice.range = 2;
    } else {
        choice.refusal = outsideText(ranges, 2);
    }
    return choice;
}

Dpi515Controller::Dpi515Controller(PressureLine& line, common::Clock& clock, StartupStatusWindow& window,
                                   InstrumentState& state)
    : line_(line), clock_(clock), window_(window), state_(state) {}

// Sets up the state that setPressure relies on. The one-second pauses leave the identity and the
// ranges on screen long enough to be read.
void Dpi515Controller::initialise(int comPort) {
    window_.show(window_.initialisingText() + QStringLiteral(" Druck DP515 [COM ") +
                 QString::number(comPort) + QLatin1Char(']'));
    window_.setProgress(40);
    const QStringList fields = line_.query(QStringLiteral("*IDN?") + LF).split(QLatin1Char(','));
    // A short or missing identity reply gives empty fields instead of an index past the end of the
    // list.
    const auto field = [&](int i) { return i < fields.size() ? fields[i].trimmed() : QString(); };
    // The firmware text may itself contain commas, so everything from the fourth field on is
    // joined again.
    const QString firmware = fields.size() > 3 ? fields.mid(3).join(QLatin1Char(',')).trimmed() : QString();
    QString action = QStringLiteral("Model : ") + field(1) + CR + QStringLiteral("Serial Number : ") +
                     field(2) + CR + QStringLiteral("Firmware : ") + firmware + CR;
    window_.setAction(action);
    clock_.pauseSeconds(1);
    window_.setProgress(60);
    // Declared outside the loop because range 2 may need the factor found for range 1.
    double factor = 0;
    for (int n = 1; n <= 2; ++n)
        parseDpiRange(line_.query(QStringLiteral(":INST:LIM%1?").arg(n) + LF), state_.DpiRanges, n, factor);
    action += QStringLiteral("Ranges : ") + state_.DpiRanges[1][1] + QStringLiteral(" : ") +
              state_.DpiRanges[1][2] + CR;
    window_.setAction(action);
    clock_.pauseSeconds(1);
    line_.send(QStringLiteral("UNIT MBAR") + LF);
    window_.setProgress(70);
    line_.send(QStringLiteral(":SOUR 0.0") + LF);
    window_.setProgress(80);
    line_.send(QStringLiteral(":OUTP 0") + LF);
    window_.setAction(QStringLiteral("Initialised OK"));
    window_.close();
}

// The order of the commands matters: range first, then the unit in which the set point is
// expressed, then slew and sensing mode, then the pressure, and the output last, so that it comes
// on with the new set point already sent.
DriverOutcome Dpi515Controller::setPressure(const PressureTest& test, bool wait) {
    QString unit;
    const double value = common::text::ReadStoredNumber(test.nominal).scaled(unit);
    QString noPrefix;
    const double multiplier = common::text::PrefixMultiplierOf(unit, noPrefix);
    // Turns the base value back into the nominal's own unit, which is the unit sent to the
    // controller: 500mbar has the value 0.5 and the multiplier 0.001, so 500 is sent. A multiplier
    // of 0 leaves the value as it is.
    const double sp = multiplier == 0 ? value : value / multiplier;
    state_.CalibratorOutputValue = static_cast<float>(test.nominalNumber);

    const DpiRangeChoice choice = chooseDpiRange(state_.DpiRanges, test.inputType, value, unit);
    if (choice.range == 0) {
        DriverOutcome refused =
            DriverOutcome::refusal(QStringLiteral("DPI 515 : Cannot Set Output"),
                                   QStringLiteral("The following output cannot be set :") + CR + CR +
                                       QStringLiteral("Set Point : ") + numberText(sp) + unit + CR +
                                       QStringLiteral("Input Type : ") + test.inputType + CR + CR +
                                       choice.refusal + CR + CR + QStringLiteral("Click OK to continue."),
                                   common::MsgIcon::Information);
        refused.nominalUnit = unit;
        return refused;
    }
    const QString chosen = rangeName(state_.DpiRanges, choice.range);
    // The range name starts at character 17 of the reply and runs to the closing quote. A shorter
    // reply gives an empty text, which differs from the chosen name and so leads to a range
    // change.
    const auto currentRange = [&] {
        const QString reply = line_.query(QStringLiteral(":SOUR:RANG?") + LF);
        return reply.size() > 12 ? reply.mid(17).section(QLatin1Char('"'), 0, 0) : QString();
    };
    const qint64 start = clock_.monotonicMs();
    QString current = currentRange();
    window_.show(QStringLiteral("Pressure Range"));
    QString action = QStringLiteral("Checking Pressure Range...");
    window_.setAction(action);
    if (current != chosen) {
        action = QStringLiteral("Changing Pressure Range...");
        window_.setAction(action);
        line_.send(QStringLiteral(":SOUR:RANG \"") + chosen + QStringLiteral("\"") + LF);
        // Asks until the controller names the new range. The 5 s count from before the first range
        // query; when they are over, the remaining commands are sent all the same.
        while ((current = currentRange()) != chosen) {
            if (clock_.monotonicMs() - start > 5000) {
                window_.setAction(QStringLiteral("Range change timeout - proceeding anyway"));
                break;
            }
            action += QLatin1Char('.');
            window_.setAction(action);
        }
        clock_.pauseSeconds(1);
    }
    // The superscript two is replaced by a plain 2 for the command; other units go out in upper
    // case.
    line_.send(unit.toUpper() == QStringLiteral("LB/FT²") ? QStringLiteral(":UNIT LB/FT2") + LF
                                                          : QStringLiteral(":UNIT ") + unit.toUpper() + LF);
    line_.send(isBarUnit(unit) ? QStringLiteral(":SOUR:SLEW 0.1") + LF : QStringLiteral(":SOUR:SLEW 1") + LF);
    if (test.transmitterOrSwitch) {
        const QString& r = test.meterRange;
        const QString code = r == QLatin1String("135mV")      ? QStringLiteral("MVA")
                             : r == QLatin1String("135mV(C)") ? QStringLiteral("MVC")
                             : r == QLatin1String("11V")      ? QStringLiteral("V")
                                                              : QStringLiteral("MA");
        line_.send(QStringLiteral(":SENS:SCM:MODE ") + code + LF);
    }
    line_.send(QStringLiteral(":SOUR ") + numberText(sp) + LF);
    line_.send(QStringLiteral(":OUTP 1") + LF);
    DriverOutcome outcome;
    // Without the wait the outcome has no notice. A wait that gave up still counts as a set point
    // made, so the data flag and the unit are filled in below either way.
    if (wait)
        if (const std::optional<DriverBox> problem = waitPressure(sp, test))
            outcome = DriverOutcome::notice(problem->title, problem->message, problem->icon);
    outcome.dataInvalid = false;
    outcome.nominalUnit = unit;
    return outcome;
}

// The number starts at character 11, after the echoed start of the reply.
double Dpi515Controller::pressure() {
    const QString reply = line_.query(QStringLiteral(":SENS?") + LF);
    return reply.size() < 13 ? 0 : ReplyValue(QStringView(reply).mid(11));
}

// Character 11 holds the state. A reply that is not blank but too short to reach it counts as off,
// not as unanswered.
std::optional<bool> Dpi515Controller::outputOn() {
    const QString reply = line_.query(QStringLiteral(":OUTP?") + LF);
    if (reply.trimmed().isEmpty())
        return std::nullopt;
    return reply.size() >= 12 && reply[11] == QLatin1Char('1');
}

// The re-send repeats the whole set point sequence, with wait false so that it does not start a
// second wait inside this one.
std::optional<DriverBox> Dpi515Controller::waitPressure(double setPoint, const PressureTest& test) {
    return waitPressure(setPoint, [&] { setPressure(test, false); });
}

std::optional<DriverBox> Dpi515Controller::waitPressure(double setPoint,
                                                        const std::function<void()>& resend) {
    double p = pressure();
    if (std::abs(p - setPoint) <= Band) {
        window_.close();
        return std::nullopt;
    }
    // The direction is the side of the set point the pressure starts on.
    const bool up = p < setPoint;
    QString caption =
        up ? QStringLiteral(">> Increasing Pressure...") : QStringLiteral("<< Decreasing Pressure...");
    window_.show(caption);
    window_.setAction(QString());
    const double startPressure = p;
    // The last pressure that counted as movement. It changes only when a reading differs from it
    // by more than Band, so a slow creep adds up over several readings and still counts.
    double lastValue = p;
    qint64 lastMove = clock_.monotonicMs();
    int retries = 0;
    std::optional<DriverBox> problem;
    const auto showProgress = [&] {
        const double travel = setPoint - startPressure;
        // The share of the way covered: from 1.0 towards 3.0, a reading of 2.5 gives 1.5 / 2 = 75
        // percent. Readings before the start or past the set point are held to 0 and 100.
        const double share = travel == 0 ? 1 : (p - startPressure) / travel;
        window_.setProgress(static_cast<int>(std::clamp(share, 0.0, 1.0) * 100));
        if (progress_)
            progress_(setPoint, p);
    };
    showProgress();
    for (;;) {
        clock_.waitWithEvents(ReadInterval);
        p = pressure();
        if (std::abs(p - lastValue) > Band) {
            lastValue = p;
            lastMove = clock_.monotonicMs();
        }
        showProgress();
        // Only the side matters here, so a pressure that overshoots between two readings also ends
        // the wait.
        if (up ? p >= setPoint - Band : p <= setPoint + Band)
            break;
        if (clock_.monotonicMs() - lastMove > StallSeconds * 1000) {
            // Retries are counted over the whole wait and movement does not reset them. The first
            // three stalls send the set point again; the fourth ends the wait.
            if (retries > 2) {
                problem =
                    DriverBox{QStringLiteral("Pressure Setting Problem"),
                              QStringLiteral("Problem  : Pressure could not be set") + CR +
                                  (up ? QStringLiteral("Reason  : Pressure too high for range or")
                                      : QStringLiteral("Reason  : Pressure too low for range or")) +
                                  CR + QStringLiteral("                communication with calibrator lost.") +
                                  CR + CR + QStringLiteral("Click OK to proceed."),
                              common::MsgIcon::Exclamation};
                break;
            }
            caption += QLatin1Char('!');
            // The re-send may put its own title on the status window, so the caption is shown
            // again after it, with one more exclamation mark per retry.
            resend();
            window_.show(caption);
            ++retries;
            // Restarts the stall time after the re-send, so the time that took is not counted as a
            // stall.
            lastMove = clock_.monotonicMs();
        }
    }
    window_.close();
    return problem;
}

// With the output already off there is nothing to vent: the result is true and problem keeps what
// the caller put in it.
bool Dpi515Controller::vent(const QString& inputType, std::optional<DriverBox>& problem) {
    const std::optional<bool> on = outputOn();
    if (!on)
        return false;
    if (!*on)
        return true;
    const bool gauge = inputType == QLatin1String("Gauge");
    const QString command =
        QStringLiteral(":SOUR ") + (gauge ? QStringLiteral("0.0") : QStringLiteral("1.0")) + LF;
    line_.send(command);
    // Only the pressure command is repeated on a stall; range, unit and slew stay as the test left
    // them.
    problem = waitPressure(gauge ? 0.0 : 1.0, [&] { line_.send(command); });
    // Sent even when the wait gave up, so the output does not stay on after a failed vent.
    line_.send(QStringLiteral("OUTP 0") + LF);
    return true;
}

} // namespace runval
