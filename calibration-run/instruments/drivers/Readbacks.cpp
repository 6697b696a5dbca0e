/*
 * Asks calibrators and the pressure controller for what they measure or put out, and turns the raw
 * replies into readings with the right scale and unit. The read functions return a Reading that
 * holds either a text or the reason there is none. Two of them talk through a command callback and
 * show their progress in the status line; the other two use the GPIB or serial ports directly and
 * can be cancelled. The driver methods at the end wrap the port-based ones in readingFrom, which
 * reports the state of the link and adds the message box when no reading came.
 */
#include "calibration-run/instruments/drivers/Readbacks.h"

#include "calibration-run/instruments/drivers/SourceDrivers.h"

#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/instruments/ports/ReplyNumbers.h"
#include "common/services/Clock.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <QLocale>

namespace runval {

namespace {

using common::text::FormatNumber;

const QString kSentNothing = QStringLiteral("The instrument sent nothing.");

// The reply without the maker's acknowledgement.
QString withoutAcknowledge(QString reply) {
    if (reply.endsWith(SerialTransport::Acknowledge))
        reply.chop(SerialTransport::Acknowledge.size());
    return reply;
}

// The number of the first `count` characters of the reply (all of it for -1), from `from`.
double replyNumber(const QString& reply, qsizetype from = 0, qsizetype count = -1) {
    return ReplyValue(reply.mid(from, count));
}

// A number in a format pattern of the system's locale, with a unit after it.
QString formattedReading(double value, const char* pattern, const char* unit = "") {
    return FormatNumber(value, QLatin1String(pattern), QLocale()) + QLatin1String(unit);
}

} // namespace

// Starts from "no reading" and replaces it only when a usable reply arrives, so both branches
// share the same failure result. For "v", a reply of 1500000 becomes 1.5.
Reading ReadMultiProductInput(const MakerCommand& command, StatusSink& status, const QString& function,
                              const QString& nominal) {
    status.setStatusText(QStringLiteral("R"));
    Reading reading = Reading::none(kSentNothing);
    if (function != QLatin1String("21") && function != QLatin1String("22")) {
        const QString reply = withoutAcknowledge(command(QStringLiteral("v")));
        if (!blankReply(reply))
            reading = Reading::of(numberText(ReplyValue(reply) / 1e6));
    } else {
        const QString reply = withoutAcknowledge(command(QStringLiteral("X")));
        // The temperature is the text up to and including the first C; whatever follows is
        // dropped. Without a C the text stays empty, which leaves the result at no reading.
        const qsizetype c = reply.indexOf(QLatin1Char('C'));
        QString text = c < 0 ? QString() : reply.left(c + 1);
        const qsizetype apostrophe = text.indexOf(QLatin1Char('\''));
        // The apostrophe stands where the degree sign belongs: "100.2'C" becomes 100.2 followed by
        // the degree sign and C.
        if (apostrophe >= 0)
            text = text.left(apostrophe) + QStringLiteral("\u00B0C");
        if (!blankReply(text))
            reading = Reading::of(nominal.startsWith(QLatin1Char('-')) ? QStringLiteral("-") + text : text);
    }
    status.setStatusText(QString());
    return reading;
}

// Sends "T", then cuts and scales the reply by the kind of test. The words are compared exactly,
// including case, and a kind not listed gets the plain number without scale or unit.
Reading ReadElectricalTestCalibrator(const MakerCommand& command, StatusSink& status, common::Clock& clock,
                                     const QString& kind, float firmware) {
    const QString t = QStringLiteral("T");
    status.setStatusText(QStringLiteral("Reading..."));
    QString reply = withoutAcknowledge(command(t));
    // An empty first reply gets one second chance before the reading is given up.
    if (reply.trimmed().isEmpty())
        reply = withoutAcknowledge(command(t));
    // Returns go through here so that the status text is cleared on failure as well as on success.
    const auto done = [&status](Reading reading) {
        status.setStatusText(QString());
        return reading;
    };
    if (blankReply(reply))
        return done(Reading::none(kSentNothing));
    // Holds the reply by reference, so after a repeated command it reads the new reply and not the
    // first one.
    const auto first12 = [&reply] { return replyNumber(reply, 0, 12); };
    const auto is = [&kind](std::initializer_list<const char*> words) { return oneOfWords(kind, words); };
    QString text;
    if (is({"VoltMeasure"})) {
        // The meter needs a moment before its first measurement: up to four more tries.
        for (int extra = 0; extra < 4 && replyNumber(reply) == 0; ++extra) {
            reply = withoutAcknowledge(command(t));
            status.setStatusText(status.statusText() + QLatin1Char('.'));
            clock.pauseSeconds(0.5);
        }
        // The first four characters are cut off before scaling; a remaining number of 2301 gives
        // 230.1V.
        if (reply.size() > 4)
            reply = reply.mid(4);
        text = formattedReading(replyNumber(reply) / 10, "###0.0", "V");
    } else if (is({"TestVolt"})) {
        text = formattedReading(first12() / 10, "###0.0");
    } else if (is({"ContCurr"})) {
        text = formattedReading(replyNumber(reply, 0, 11) / 10000, "###0.0###");
    } else if (is({"BondCurrent"})) {
        text = formattedReading(replyNumber(reply) / 1000, "#0.000#");
    } else if (is({"PATC1V", "PATC1VL", "PATC2V", "PATC2VL"})) {
        // The voltage is taken from 12 characters starting at character 14, whereas the current
        // kinds below read the first 12 characters of the same kind of reply.
        text = formattedReading(replyNumber(reply, 14, 12), "####0", "V");
    } else if (is({"PATC1C", "PATC2C"})) {
        text = formattedReading(first12() / 1000, "###0.0#", "mA");
    } else if (is({"TripCurrent"})) {
        text = formattedReading(first12() / 100000, "##0.######");
    } else if (is({"RCDMains", "LoopMains"})) {
        // A zero is asked for once more before it is accepted as the mains voltage.
        if (first12() == 0)
            reply = withoutAcknowledge(command(t));
        text = formattedReading(first12() / 10, "##0.0", "V");
    } else if (is({"LoopBond"})) {
        // The scale depends on the firmware: below 4.2 the whole reply is divided by 1000, from
        // 4.2 on its first 12 characters by 1000000, with one more decimal shown. So 0.5R arrives
        // as 500 or as 500000.
        text = firmware < 4.2f ? formattedReading(replyNumber(reply) / 1000, "##0.000", "R")
                               : formattedReading(first12() / 1e6, "##0.0000", "R");
    } else if (is({"PATLeak"})) {
        text = formattedReading(first12() / 1000, "###0.0###", "mA");
    } else {
        if (replyNumber(reply) == 0)
            reply = withoutAcknowledge(command(t));
        // Checked again because the repeated command may have replaced a usable zero with a blank
        // reply.
        if (blankReply(reply))
            return done(Reading::none(kSentNothing));
        text = numberText(replyNumber(reply));
    }
    return done(Reading::of(text));
}

// The address chooses the link: 5 and above is a GPIB address, below that the serial port is used.
// Both links yield a text in the base unit, which is then scaled to the unit of the nominal.
Reading ReadFluke5700Output(Ports& ports, int address, const QString& nominal, QString* unitText,
                            const CancelToken& cancel) {
    const QString unit = common::text::UnitOf(nominal).trimmed();
    // Set before anything is sent, so the caller has the unit even when no reading comes back.
    if (unitText)
        *unitText = unit;
    QString text;
    if (address >= 5) {
        GpibQueryPlan plan;
        plan.timeoutCode = gpib::T3s;
        plan.eos = gpib::ReadStopsAtLf;
        plan.writes = QStringList{QStringLiteral("OUT?")};
        plan.waitSeconds = 1;
        const GpibReading got = ports.gpib().GpibQuery(QString::number(address), plan, cancel);
        if (const auto none = unanswered(got, kSentNothing))
            return *none;
        text = numberText(ReplyValue(got.buffer));
    } else {
        const Rs232Reply reply = ports.serial().Rs232Read(QStringLiteral("OUT?\r"), QString(), cancel);
        if (reply.failed)
            return Reading::none(reply.error);
        // A blank reply after a cancel is reported as a stop, so that the user does not get a box
        // about a silent instrument.
        if (blankReply(reply.text))
            return cancel.cancelled() ? Reading::stop() : Reading::none(kSentNothing);
        // The overload word becomes the same text that numberText writes for 1e15, so the test
        // below recognises that value from either link.
        text = reply.text.contains(QLatin1String("OVERLOAD")) ? QStringLiteral("1E+15") : reply.text;
    }
    // An overload keeps its marker whatever the unit: scaled down it would pass as a reading.
    const bool overload = text == QLatin1String("1E+15");
    const struct {
        const char* unit;
        double divisor;
    } units[] = {{"R", 1}, {"kR", 1e3}, {"MR", 1e6}, {"GR", 1e9}};
    // A nominal in kR with a reply of 10000 gives 10000 / 1000 = 10 and the text "10kR". A unit
    // that is not in the table returns the text unscaled and without a unit.
    for (const auto& u : units) {
        if (unit != QLatin1String(u.unit))
            continue;
        if (u.divisor != 1 && !overload)
            text = numberText(ReplyValue(text) / u.divisor);
        return Reading::of(text + unit);
    }
    return Reading::of(text);
}

// The number starts at character 9, and a reply under 13 characters is rejected with its text
// quoted in the reason. A cancel counts as a stop only when nothing at all was received.
Reading ReadDpi515(Ports& ports, const CancelToken& cancel) {
    const Rs232Reply reply = ports.serial().Rs232Read(QStringLiteral(":SENS:SCM?\n"), QString(), cancel);
    if (reply.failed)
        return Reading::none(reply.error);
    if (reply.text.size() < 13)
        return cancel.cancelled() && reply.text.isEmpty()
                   ? Reading::stop()
                   : Reading::none(QStringLiteral("The pressure controller's reply was too short: \"") +
                                   reply.text.trimmed() + QStringLiteral("\"."));
    return Reading::of(numberText(ReplyValue(QStringView(reply.text).mid(9))));
}

// For another model the reason is returned directly, without readingFrom, so the link status is
// left alone and no box is attached: nothing was asked of the instrument.
Reading Fluke5x00Driver::takeReading(const CancelToken& cancel) {
    if (parts_.roles.CalibratorModel != QLatin1String("5700"))
        return Reading::none(QStringLiteral("Only the 5700 reports its actual output."));
    const int address = parts_.roles.CalibratorAddress;
    // Uses the same limit of 5 as ReadFluke5700Output, so the place named in a message is the link
    // that was really used.
    return readingFrom(parts_.ports.status(), QStringLiteral("Fluke 5700"),
                       address >= 5 ? gpibPlace(address) : comPlace(address),
                       ReadFluke5700Output(parts_.ports, address, test().NominalText, nullptr, cancel));
}

Reading Dpi515Driver::takeReading(const CancelToken& cancel) {
    return readingFrom(parts_.ports.status(), QStringLiteral("Druck DPI 515"),
                       comPlace(parts_.roles.Dpi515ComPort), ReadDpi515(parts_.ports, cancel));
}

} // namespace runval
