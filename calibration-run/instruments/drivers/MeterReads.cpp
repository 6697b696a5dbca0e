/*
 * Takes one reading from a reference meter and turns the raw reply into reading text. readMeter
 * picks the path: a serial conversation for the 1906 and for a 34401 at a low address, the mailbox
 * reader for card type 1, or the GPIB bus for card type 2. On the bus, meterBusPlan says what to
 * send and when a reply is complete, and meterBusReading then cuts, scales and checks the buffer.
 * Both go by the model code, so a model added to the first may need its own rule in the second. A
 * failure comes back as a Reading with a message.
 */
#include "calibration-run/instruments/drivers/MeterReads.h"

#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/instruments/ports/ReplyNumbers.h"
#include "common/services/Clock.h"
#include "common/text/ControlChars.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>
#include <QFileInfo>
#include <QRandomGenerator>

namespace runval {

namespace {

using common::CR;

// Limit for the plans that read repeatedly. With a 1 s time limit and a 0.4 s pause, eleven reads
// come to about 15 s before a silent meter is given up.
constexpr int kMeterMaxReads = 11;
const QString kMeterNoReply = QStringLiteral("The meter did not answer within its time limit.");

bool replyNotBlank(const QString& buffer) {
    return !blankReply(buffer);
}
// Asks for five characters or more after trimming: "+1.2" is not yet complete, "+1.23" is. For the
// B905 this also leaves something behind the three characters that meterBusReading cuts off.
bool replyLongerThanFour(const QString& buffer) {
    return buffer.trimmed().size() > 4;
}

// The settling wait of the 3245 and the 1061/1071 by resolution digits.
double settlingSeconds(int digits) {
    // Digits outside 1 to 8 get no wait. The result goes only into the bus plan, so it has no
    // effect on the mailbox path.
    if (digits >= 1 && digits <= 4)
        return 0.1;
    switch (digits) {
    case 5:
        return 0.2;
    case 6:
        return 0.3;
    case 7:
        return 0.4;
    case 8:
        return 0.7;
    default:
        return 0;
    }
}

// The models that the mailbox reader serves, with their letters.
struct MailboxLetter {
    const char* model;
    const char* letter;
};
// Models may share a letter (34401 and 2000K, 1281 and 1061), so a letter does not lead back to
// one model. With card type 1, readMeter refuses a model that is not listed here.
constexpr MailboxLetter kMailboxLetters[] = {{"3458", "H"}, {"34401", "A"}, {"2000K", "A"}, {"1281", "W"},
                                             {"8840", "F"}, {"5075", "T"},  {"B905", "C"},  {"3245", "I"},
                                             {"4503", "B"}, {"1061", "W"}};

// The 1061/1071 answers AC readings after a sign position and currents in microamperes.
QString datronRules(QString reply, const QString& functionCode) {
    // The character has to go before the conversion below, because F4 takes both steps and the
    // number is parsed from the cut text.
    if (functionCode == QLatin1String("F2") || functionCode == QLatin1String("F4"))
        reply = reply.mid(1);
    // The sign is dropped along with the change of unit: a reply of 2500 under F5 becomes 0.0025.
    if (functionCode == QLatin1String("F4") || functionCode == QLatin1String("F5"))
        reply = numberText(std::fabs(ReplyValue(reply)) / 1e6);
    return reply;
}

// For text that was cut or trimmed: it can be blank now although the buffer it came from was not.
Reading readingOrNone(const QString& text) {
    return blankReply(text) ? Reading::none(kMeterNoReply) : Reading::of(text);
}

// A reply that is no number is no reading, as a silent meter's is.
Reading numberOrNone(const QString& text) {
    if (blankReply(text))
        return Reading::none(kMeterNoReply);
    // The parse must cover the text as a whole. The message quotes at most 40 characters, so a
    // long garbled reply does not flood it.
    if (!common::text::ReadStoredNumber(text, common::text::AfterNumber::Nothing).whole())
        return Reading::none(QStringLiteral("The meter's reply was not a reading: ") +
                             text.trimmed().left(40));
    return Reading::of(text);
}

Reading readOverSerial34401(Ports& ports, int port, const CancelToken& cancel) {
    SerialTransport& serial = ports.serial();
    // The meter is read through its own port, whichever instrument had the port before.
    serial.usePort(port);
    // *CLS clears old status and errors, and SYST:REM puts the meter in remote mode, which a 34401
    // needs for measuring over RS232. Both therefore go out before READ?.
    for (QString command : {QStringLiteral("*CLS\n"), QStringLiteral("SYST:REM\n")})
        serial.Rs232Send(command);
    const Rs232Reply reply = serial.Rs232Read(QStringLiteral("READ?\n"), QStringLiteral("\n"), cancel);
    if (reply.failed)
        return Reading::none(reply.error);
    // Has to come before numberOrNone, which would refuse the word as not being a number. An
    // overload is a valid reading with a very large value.
    if (reply.text.contains(QLatin1String("OVERLOAD")))
        return Reading::of(QStringLiteral("1E+15"));
    // Tells a cancelled read from a silent meter. A reply that arrived before the cancel is still
    // used.
    if (blankReply(reply.text) && cancel.cancelled())
        return Reading::stop();
    return numberOrNone(reply.text);
}

// Asks the 1906 for a reading and loops until the reply ends in a line feed, the operator declines
// a retry, the port fails or the run is cancelled. The text is then cut at its first blank and
// scaled by the test's function.
Reading readThurlby1906(Ports& ports, const OperatorQuestion& ask, common::Clock& clock, int port,
                        const MeterReadContext& test, const CancelToken& cancel) {
    SerialTransport& serial = ports.serial();
    serial.usePort(port);
    if (!ports.serialControl().portOpen())
        return Reading::none(QStringLiteral("COM Port Closed"));
    QString command = QStringLiteral("READ?\r\n");
    QString reply;
    for (;;) {
        // The meter has 5 s to end its reply with a line feed.
        const qint64 start = clock.monotonicMs();
        // This token ends the read on a cancel as well as on the time limit, so `cancel` itself is
        // asked again below to tell the two apart. `start` is taken anew in each round, which
        // gives each retry its full 5 s.
        const CancelToken limit([&] { return cancel.cancelled() || clock.monotonicMs() - start > 5000; });
        const Rs232Reply part = serial.Rs232Read(command, QStringLiteral("\n"), limit);
        if (part.failed)
            return Reading::none(part.error);
        // Appended, not assigned: a part received before the time limit stays available for the
        // next round, or for use when the operator declines a retry.
        reply += part.text;
        if (reply.endsWith(QLatin1Char('\n')))
            break;
        // Must stand before the question, or a cancelled run would still put the time-out box in
        // front of the operator.
        if (cancel.cancelled())
            return Reading::stop();
        const auto answer = askOperator(
            ask,
            {QStringLiteral("RS232 readback problem - TIME OUT"),
             QStringLiteral("Problem : No response has been received from the instrument.") + CR + CR +
                 QStringLiteral("Solution :  > Ensure instrument is connected and switched on.") + CR +
                 QStringLiteral("                 > Check instrument COM port is correctly set (COM ") +
                 QString::number(port) + QStringLiteral(" Currently selected).") + CR + CR +
                 QStringLiteral("Click Retry to retry communication or Cancel to continue without readback."),
             common::MsgIcon::Exclamation, common::MsgButtons::RetryCancel});
        // Without a retry, an empty reply counts as a stop, while a partial one leaves the loop
        // and is evaluated like a full reply.
        if (answer != common::MsgAnswer::Retry) {
            if (blankReply(reply))
                return Reading::stop();
            break;
        }
        command = QStringLiteral("READ?\n");
    }
    if (blankReply(reply))
        return Reading::none(kMeterNoReply);
    if (reply.contains(QLatin1String("OVERLOAD")))
        return Reading::of(QStringLiteral("1E+15"));
    // Keeps what stands before the first blank, so "1.2345 kOhm" becomes "1.2345". A reply without
    // a blank goes on whole, line end included.
    const qsizetype blank = reply.indexOf(QLatin1Char(' '));
    const QString cut = blank < 0 ? reply : reply.left(blank);
    // Resistances are multiplied by 1000 and currents divided by it: 1.5 under OHMS gives 1500,
    // 250 under DCI gives 0.25. For other functions the cut text is passed on without conversion.
    if (oneOfWords(test.function, {"OHMS", "OHMS4"}))
        return Reading::of(numberText(ReplyValue(cut) * 1000));
    if (oneOfWords(test.function, {"DCI", "ACI"}))
        return Reading::of(numberText(ReplyValue(cut) / 1000));
    return Reading::of(cut);
}

Reading readOverMailbox(const QString& model, const MeterReadContext& test, Ports& ports,
                        common::Clock& clock) {
    GpibMailbox& mailbox = ports.mailbox();
    if (model == QLatin1String("4503"))
        clock.pauseSeconds(0.2);
    // Tested before the fetch, so that a missing file gets its own message and is not taken for a
    // blank reading.
    if (!QFileInfo::exists(mailbox.sampDataPath()))
        return Reading::none(QStringLiteral("The reader's reading file Sampdata.dat is missing."));
    return meterMailboxReading(model, mailbox.MailboxFetchReading(meterMailboxLetter(model)), test);
}

Reading readOverBus(const QString& model, int address, const MeterReadContext& test, Ports& ports,
                    common::Clock& clock, const CancelToken& cancel) {
    // Dereferenced directly because readMeter has already turned away models without a plan.
    // Another caller would have to make the same test first.
    const GpibQueryPlan plan = *meterBusPlan(model, test.digits);
    const GpibReading got = ports.gpib().GpibQuery(QString::number(address), plan, cancel);
    const QString silent = plan.maxReads > 1
                               ? QStringLiteral("The meter did not answer in %1 reads.").arg(got.reads)
                               : kMeterNoReply;
    if (const auto none = unanswered(got, silent))
        return *none;
    // The wait below depends on the exact text "1.0E20". If overloads came to be written
    // differently in the reading, the wait would no longer happen.
    Reading reading = meterBusReading(model, got.buffer, test);
    // The 1271/1281 and the 4950 settle after an overload before they are read again.
    if (reading.text == QLatin1String("1.0E20") && oneOfWords(model, {"1281", "4950"}))
        clock.pauseSeconds(0.5);
    return reading;
}

} // namespace

// Two patterns recur: one read with a long time limit, or repeated 1 s reads until a completion
// rule accepts the buffer. The helper `plan` gives the first, and `retried` adds the second to it.
// readMeter also calls this merely to learn whether a model is known, so it must stay free of side
// effects.
std::optional<GpibQueryPlan> meterBusPlan(const QString& model, int digits) {
    using namespace gpib;
    const auto plan = [](int timeout, int eos, QStringList writes) {
        GpibQueryPlan p;
        p.timeoutCode = timeout;
        p.eos = eos;
        p.writes = std::move(writes);
        return p;
    };
    const auto retried = [](GpibQueryPlan p, std::function<bool(const QString&)> rule, double pause) {
        p.maxReads = kMeterMaxReads;
        p.complete = std::move(rule);
        p.pauseAfterRead = pause;
        return p;
    };
    // The longest time limit here: a single 3458 measurement can take many seconds at long
    // integration times.
    if (model == QLatin1String("3458"))
        return plan(T30s, ReadStopsAtLf, {"TRIG SGL"});
    if (model == QLatin1String("34401"))
        return plan(T10s, ReadStopsAtLf, {"READ?\n"});
    if (model == QLatin1String("2000K")) {
        GpibQueryPlan p = retried(plan(T1s, 0, {"READ?\n"}), replyNotBlank, 0.4);
        p.clearFirst = true;
        return p;
    }
    if (model == QLatin1String("1281"))
        return plan(T10s, ReadStopsAtLf, {"RDG?"});
    if (model == QLatin1String("8840"))
        return retried(plan(T1s, 0, {"?\r\n"}), replyNotBlank, 0.4);
    if (model == QLatin1String("5075"))
        return retried(plan(T1s, 0, {"T\r\n", "D\r\n"}), replyNotBlank, 0);
    if (model == QLatin1String("B905"))
        return retried(plan(T1s, 0, {"M\r\n"}), replyLongerThanFour, 0.4);
    // The two share the wait by digits (0.3 s at 6 digits) and differ in the trigger text and in
    // the pause after a read.
    if (model == QLatin1String("3245") || model == QLatin1String("1061")) {
        const bool datron = model == QLatin1String("1061");
        GpibQueryPlan p =
            retried(plan(T1s, 0, {datron ? "T2@=\n" : "TRG\r\n"}), replyNotBlank, datron ? 0.5 : 0.4);
        p.waitSeconds = settlingSeconds(digits);
        return p;
    }
    if (model == QLatin1String("4503"))
        return retried(plan(T1s, 0, {"S\r\n"}), replyLongerThanFour, 0.4);
    if (model == QLatin1String("4950")) {
        GpibQueryPlan p = plan(T10s, 0, {"*TRG; RDG?"});
        p.bufferLength = 20;
        return p;
    }
    if (model == QLatin1String("1992")) {
        GpibQueryPlan p = retried(plan(T1s, 0, {"T0,RF\n"}), replyNotBlank, 0.4);
        p.clearFirst = true;
        return p;
    }
    // In SCPI, FETCH? returns data already taken and starts no measurement, so the configuring
    // command has to precede it.
    if (model == QLatin1String("6517")) {
        GpibQueryPlan p = retried(plan(T1s, 0, {":CONF:CURR\n", ":FETCH?\n"}), replyNotBlank, 0.4);
        p.waitSeconds = 2;
        return p;
    }
    // The 3700 runs these as script lines: the first stores the measurement in a variable, and
    // only print puts it on the bus, so their order matters.
    if (model == QLatin1String("3700"))
        return plan(T10s, ReadStopsAtLf, {"reading = dmm.measure()\n", "print(reading)\n"});
    return std::nullopt;
}

QString meterMailboxLetter(const QString& model) {
    for (const MailboxLetter& entry : kMailboxLetters)
        if (model == QLatin1String(entry.model))
            return QLatin1String(entry.letter);
    return {};
}

QString scale4503(const QString& text, const MeterReadContext& test) {
    if (oneOfWords(test.function, {"DCI", "ACI"})) {
        // On these ranges the reply text is returned untouched. Other current ranges are divided
        // by 1000, so 250 on "300mA" gives 0.25.
        if (oneOfWords(test.range, {"1A", "2A", "3A", "10A"}))
            return text;
        return numberText(ReplyValue(text) / 1000);
    }
    // A reply of 9.99 becomes 9990000 on "10MR" and 9990 on "10kR". The range name must match
    // exactly, which relies on the four-wire fold having taken the "4" off its end.
    if (oneOfWords(test.function, {"OHMS", "OHMS4"}))
        return numberText(ReplyValue(text) * (test.range == QLatin1String("10MR") ? 1e6 : 1000));
    return text;
}

// Applies the model's rule to a bus buffer. The branches differ in strictness: Reading::of takes
// the text as it is, readingOrNone refuses a blank remainder, and numberOrNone also refuses text
// that is no number. The blank test at the top covers the branches without a check of their own.
Reading meterBusReading(const QString& model, const QString& buffer, const MeterReadContext& test) {
    if (blankReply(buffer))
        return Reading::none(kMeterNoReply);
    if (oneOfWords(model, {"3458", "2000K", "1281", "3245"}))
        return Reading::of(overloadChecked(buffer));
    if (model == QLatin1String("34401"))
        return numberOrNone(overloadChecked(buffer.trimmed()));
    if (oneOfWords(model, {"4950", "3700"}))
        return readingOrNone(overloadChecked(buffer.trimmed()));
    if (oneOfWords(model, {"8840", "5075"}))
        return Reading::of(buffer);
    // Drops three leading characters: "ABC1.234" gives "1.234". A reply of three characters or
    // fewer leaves nothing and becomes no reading.
    if (model == QLatin1String("B905"))
        return readingOrNone(buffer.mid(3));
    if (model == QLatin1String("1061"))
        return readingOrNone(overloadChecked(datronRules(buffer, test.functionCode)));
    if (model == QLatin1String("4503"))
        return Reading::of(scale4503(overloadChecked(buffer), test));
    if (model == QLatin1String("1992")) {
        const qsizetype cr = buffer.indexOf(QLatin1Char('\r'));
        // Covers a missing carriage return (-1) and one inside the two-character prefix. Either
        // would give mid a negative length, which it does not treat as empty. For "FA1.25" and a
        // return at index 6, mid(2, 4) gives "1.25".
        if (cr < 2)
            return Reading::none(QStringLiteral("The counter's reply did not end in a carriage return."));
        return readingOrNone(overloadChecked(buffer.mid(2, cr - 2)));
    }
    if (model == QLatin1String("6517")) {
        // The number ends where the status letters begin: "+1.25E-09NDCA" is cut to "+1.25E-09".
        const qsizetype n = buffer.indexOf(QLatin1Char('N'));
        if (n < 0)
            return Reading::none(QStringLiteral("The electrometer's reply did not hold its status letters."));
        return readingOrNone(overloadChecked(buffer.left(n)));
    }
    return Reading::of(buffer);
}

Reading meterMailboxReading(const QString& model, const QString& record, const MeterReadContext& test) {
    if (blankReply(record))
        return Reading::none(QStringLiteral("The mailbox reader gave a blank reading."));
    const QString text = overloadChecked(record);
    return Reading::of(model == QLatin1String("4503") ? scale4503(text, test) : text);
}

// The order of the tests matters: the serial meters are served before the card type is looked at,
// so they need no GPIB card, and an unknown model is reported before any card problem.
Reading readMeter(const QString& model, int address, const MeterReadContext& test, Ports& ports,
                  const OperatorQuestion& ask, common::Clock& clock, const CancelToken& cancel) {
    if (model == QLatin1String("1906"))
        return readThurlby1906(ports, ask, clock, address, test, cancel);
    // Up to 6 the address is a COM port, from 7 on a GPIB address. The 34401's row in
    // ModelProfile.cpp holds the same limit as serialBelowAddress = 7, so the two must change
    // together.
    if (model == QLatin1String("34401") && address <= 6)
        return readOverSerial34401(ports, address, cancel);
    if (!meterBusPlan(model, test.digits))
        return Reading::none(QStringLiteral("Runval cannot read this model of meter."));
    const int card = ports.setup().IeeeCardType;
    if (card == 1) {
        // The 4950, 1992, 6517 and 3700 have a bus plan but no letter, so they end here with card
        // type 1.
        if (meterMailboxLetter(model).isEmpty())
            return Reading::none(
                QStringLiteral("The mailbox reader cannot read this meter: it needs the NI-488.2 "
                               "GPIB interface (select it in Bramik)."));
        return readOverMailbox(model, test, ports, clock);
    }
    if (card != 2)
        return Reading::none(QStringLiteral("A GPIB Interface card has not been selected in Bramik."));
    return readOverBus(model, address, test, ports, clock, cancel);
}

Reading ReadDemoMeter(double nominal, double tolerance, common::Clock& clock,
                      const std::function<double()>& random) {
    const double r = random ? random() : QRandomGenerator::global()->generateDouble();
    // For nominal 10 and tolerance 1, r = 0 gives 9.8 and r = 0.5 gives 9.75. With a positive
    // tolerance the value lies 20 to 30 % of it below nominal, hence within limits. A fixed
    // `random` makes it repeatable.
    const double value = nominal - tolerance / 5 - (tolerance / 10) * r;
    clock.pauseSeconds(0.5);
    return Reading::of(numberText(value));
}

} // namespace runval
