/*
 * Carries commands and replies between the program and instruments on the GPIB bus. GpibSend goes
 * through the driver library or the reader's mailbox according to setup_.IeeeCardType, while
 * reads, queries and clears use the driver directly. A device exchange opens a descriptor with
 * openDevice, does its work and releases it with ibonl before returning. Errors are collected
 * right after the failing call, because the driver keeps the status of the last call alone.
 * GpibSend returns nothing; its outcome stays in lastSend_, where GpibSendInSequence reads it.
 */
#include "calibration-run/instruments/ports/GpibTransport.h"

#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Markers.h"
#include "calibration-run/instruments/ports/PortSetup.h"
#include "calibration-run/instruments/ports/StatusSink.h"
#include "common/text/ControlChars.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <optional>

namespace runval {

namespace {
using common::CR;

// The bus address of an address text: a whole number 0 to 30, blanks around allowed.
std::optional<int> busAddress(const QString& text) {
    // 31 is left out because IEEE 488 uses that code for unlisten and untalk, so no device can
    // have it.
    return common::text::StoredWholeNumber(text, common::text::WholeRange<int>{0, 30});
}
// Leading and trailing blanks removed (line ends stay, as the reader gave them).
QString trimBlanks(const QString& text) {
    // Takes off blanks alone, where QString::trimmed would also remove line ends: "  1.5\n"
    // becomes "1.5\n". A text of nothing but blanks becomes empty, since the second loop stops at
    // `from`.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}
} // namespace

GpibTransport::GpibTransport(const PortSetup& setup, GpibApi& api, const OperatorQuestion& tell,
                             common::Clock& clock, StatusSink& status)
    : setup_(setup), api_(api), tell_(tell), clock_(clock), status_(status),
      mailbox_(setup.ProgramsFolder, clock, status), timeoutCode_(gpib::T10s) {}

GpibMailbox& GpibTransport::mailbox() {
    // Set on each use, so the mailbox follows the folder in setup_ and not the one seen at
    // construction.
    mailbox_.setFolder(setup_.ProgramsFolder);
    return mailbox_;
}

// Must run before any further driver call: an ibonl in between would replace the error code being
// reported.
GpibResult GpibTransport::driverFailure() const {
    const int err = api_.iberr();
    return GpibResult{false, err, gpib::errorDescription(err)};
}

GpibResult GpibTransport::missingLibrary() {
    if (!missingLibraryShown_) {
        // Said once per run; the status line reports every later attempt.
        missingLibraryShown_ = true;
        tellOperator(tell_,
                     {QStringLiteral("GPIB Driver Not Found"),
                      QStringLiteral("Runval could not load the GPIB driver library.") + CR + CR +
                          QStringLiteral("Reason : ") + api_.reason() + CR + CR +
                          QStringLiteral("Solution : Install the Linux GPIB driver (libgpib.so.0) or use "
                                         "Bramik to select another GPIB Interface Card."),
                      common::MsgIcon::Information});
    }
    return GpibResult{false, MissingLibraryError, api_.reason()};
}

// On success the caller owns the descriptor and must release it with ibonl(ud, 0); on failure `ud`
// is -1 and there is nothing to release. The library is checked before the address, so a missing
// driver is reported even for a bad address.
GpibResult GpibTransport::openDevice(const QString& address, int timeoutCode, int eos, int* ud) {
    *ud = -1;
    if (!api_.available())
        return missingLibrary();
    const auto pad = busAddress(address);
    if (!pad)
        return GpibResult{false, BadAddressError, QStringLiteral("Type mismatch")};
    // Board 0, no secondary address, and EOI sent with the last byte written. Address "22" with
    // the ten-second limit and reads ending at LF gives ibdev(0, 22, 0, 13, 1, 0x040A).
    const int descriptor = api_.ibdev(0, *pad, 0, timeoutCode, 1, eos);
    if (descriptor < 0 || (api_.ibsta() & gpib::ERR))
        return driverFailure();
    *ud = descriptor;
    return {};
}

// Expands the markers in the caller's own string, so `command` comes back changed. lastSend_
// starts as a success and is replaced when a driver send ends or the mailbox refuses the command.
void GpibTransport::GpibSend(const QString& address, QString& command) {
    command = expandMarkers(command);
    lastSend_ = GpibResult{};
    switch (setup_.IeeeCardType) {
    case 2: {
        int ud = -1;
        GpibResult result = openDevice(address, timeoutCode_, gpib::ReadStopsAtLf, &ud);
        if (result.ok) {
            const QByteArray bytes = toWire(command);
            if (api_.ibwrt(ud, bytes.constData(), bytes.size()) & gpib::ERR)
                result = driverFailure();
            // The descriptor is released whatever the write did.
            const int onl = api_.ibonl(ud, 0);
            // An error of the write is kept; the release is reported only when the write itself
            // went well.
            if (result.ok && (onl & gpib::ERR))
                result = driverFailure();
        }
        if (result.ok)
            status_.setStatusText(QString());
        else
            status_.showLinkProblem(gpibPlace(address),
                                    QStringLiteral("GPIB Setting Error (%1)").arg(result.error));
        lastSend_ = result;
        return;
    }
    case 1: {
        QString refusal;
        // Success here means the command was handed to the reader's files, not that the instrument
        // took it. The address goes over as text, without the 0 to 30 check of the driver path.
        if (!mailbox().MailboxSendCommand(address, command, &refusal)) {
            tellOperator(tell_,
                         {QStringLiteral("GPIB Command Not Sent"), refusal, common::MsgIcon::Exclamation});
            lastSend_ = GpibResult{false, UnsentCharactersError, refusal};
        }
        return;
    }
    // lastSend_ keeps its initial success here, so GpibSendInSequence carries on without asking
    // for a retry.
    default:
        tellOperator(
            tell_,
            {QStringLiteral("GPIB Interface Card Not Configured"),
             QStringLiteral("Runval has not been configured to control instruments using GPIB.") + CR + CR +
                 QStringLiteral("Reason : A GPIB Interface card has not been selected in Bramik") + CR + CR +
                 QStringLiteral("Solution : Please use Bramik to select a GPIB Interface Card."),
             common::MsgIcon::Information});
        return;
    }
}

// Returns false only when the operator gives up. A missing library, a bad address or characters
// that cannot be sent also return true, because sending again would not cure them, so true does
// not prove that the command arrived.
bool GpibTransport::GpibSendInSequence(const QString& address, QString& command) {
    const QString asWritten = command;
    for (;;) {
        // GpibSend has expanded the markers in place, so a retry starts again from the text as
        // written and does not expand it twice.
        command = asWritten;
        GpibSend(address, command);
        const int error = lastSend_.error;
        if (lastSend_.ok || error == MissingLibraryError || error == BadAddressError ||
            error == UnsentCharactersError)
            return true;
        const auto answer = askOperator(
            tell_,
            {QStringLiteral("A Problem with GPIB Communication has been Detected"),
             QStringLiteral("Problem : The instrument at GPIB address ") + address.trimmed() +
                 QStringLiteral(" did not take a command.") + CR + CR + QStringLiteral("Error ") +
                 QString::number(error) + QStringLiteral(" : ") + lastSend_.description + CR + CR +
                 QStringLiteral("Solution :  > Ensure instrument is connected and switched on.") + CR +
                 QStringLiteral("                 > Check instrument GPIB address is correctly set.") + CR +
                 CR +
                 QStringLiteral("Click Retry to send the command again or Cancel to give up the commands "
                                "still to be sent."),
             common::MsgIcon::Exclamation, common::MsgButtons::RetryCancel});
        if (answer != common::MsgAnswer::Retry)
            return false;
    }
}

GpibResult GpibTransport::GpibRead(const QString& address) {
    int ud = -1;
    GpibResult result = openDevice(address, timeoutCode_, gpib::ReadStopsAtLf, &ud);
    QString reply;
    if (result.ok) {
        QByteArray buffer(ReplyLength, ' ');
        const int sta = api_.ibrd(ud, buffer.data(), ReplyLength);
        // A timeout counts as a failure here even without the ERR bit, unlike in GpibQuery, which
        // may read again.
        if (sta & (gpib::ERR | gpib::TIMO)) {
            result = driverFailure();
        } else {
            // The count decides how much of the buffer is reply, and the clamp keeps it within the
            // buffer: a count of 7 for "+1.234\n" takes those seven bytes and leaves the blank
            // filling out. It must be fetched before ibonl, which is a call with a status of its
            // own.
            const long count = std::clamp<long>(api_.ibcnt(), 0, ReplyLength);
            reply = trimBlanks(fromWire(buffer.left(static_cast<qsizetype>(count))));
        }
        const int onl = api_.ibonl(ud, 0);
        if (result.ok && (onl & gpib::ERR))
            result = driverFailure();
    }
    // Judged after the release, so a failed release also turns the read into a failure and its
    // reply is not passed on.
    if (result.ok) {
        result.reply = reply;
        status_.linkAnswered(gpibPlace(address));
    } else {
        status_.showLinkProblem(gpibPlace(address), QStringLiteral("GPIB Read Error") + CR +
                                                        QStringLiteral("Error = ") +
                                                        QString::number(result.error) +
                                                        QStringLiteral(" : ") + result.description);
    }
    return result;
}

// Optionally clears the device, sends the plan's commands, waits, then reads until a reply is
// accepted or maxReads is used up. Running out of reads is not an error: `ok` stays true and
// `answered` false, so a caller must test both. The buffer is returned at its full length in each
// case, all blanks if nothing was read.
GpibReading GpibTransport::GpibQuery(const QString& address, const GpibQueryPlan& plan,
                                     const CancelToken& cancel) {
    GpibReading reading;
    // At least one byte, so a zero or negative length in the plan still gives ibrd a valid buffer.
    const int length = std::max(1, plan.bufferLength);
    QByteArray buffer(length, ' ');
    const auto fail = [&](const GpibResult& result) {
        reading.ok = false;
        reading.error = result.error;
        reading.description = result.description;
    };
    int ud = -1;
    const GpibResult opened = openDevice(address, plan.timeoutCode, plan.eos, &ud);
    if (!opened.ok) {
        fail(opened);
        reading.buffer = fromWire(buffer);
        return reading;
    }
    const auto stopAsked = [&cancel] { return cancel.cancelled(); };
    bool progressShown = false;
    // The steps run inside a lambda so that their early returns lead to the ibonl below; returning
    // from the method itself would leave the descriptor open.
    [&] {
        if (plan.clearFirst && (api_.ibclr(ud) & gpib::ERR))
            return fail(driverFailure());
        for (const QString& command : plan.writes) {
            const QByteArray bytes = toWire(expandMarkers(command));
            if (api_.ibwrt(ud, bytes.constData(), bytes.size()) & gpib::ERR)
                return fail(driverFailure());
        }
        // A true result means the wait was ended by the stop request, and no read is then made.
        if (plan.waitSeconds > 0 && clock_.waitWithEvents(plan.waitSeconds, stopAsked)) {
            reading.stopped = true;
            return;
        }
        const int maxReads = std::max(1, plan.maxReads);
        while (reading.reads < maxReads) {
            // The first read shows nothing; the text starts with the second, as "read 2 of 5" when
            // maxReads is 5.
            if (reading.reads > 0) {
                progressShown = true;
                status_.setStatusText(
                    QStringLiteral("Waiting for a reading from GPIB address %1 (read %2 of %3)")
                        .arg(address.trimmed())
                        .arg(reading.reads + 1)
                        .arg(maxReads));
            }
            ++reading.reads;
            const int sta = api_.ibrd(ud, buffer.data(), length);
            const bool timedOut = (sta & gpib::TIMO) != 0;
            // A timeout alone does not end the query, even when ERR comes with it: the instrument
            // may need longer, and the next read tries again.
            if ((sta & gpib::ERR) && !timedOut)
                return fail(driverFailure());
            // Bytes past the count keep what the buffer held before this read.
            const QString text = fromWire(buffer);
            // Without a `complete` test any read that did not time out is accepted. The test is
            // given the whole buffer, blank filling included, not just the bytes that arrived.
            reading.answered = !timedOut && (!plan.complete || plan.complete(text));
            if (plan.pauseAfterRead > 0 && clock_.waitWithEvents(plan.pauseAfterRead, stopAsked)) {
                // The pause follows an accepted read too; a stop during it does not spoil an
                // answer already received.
                reading.stopped = !reading.answered;
                return;
            }
            if (reading.answered)
                return;
            // With no pause in the plan this is where a stop is noticed between reads; a read in
            // progress runs to its end or its time limit.
            if (stopAsked()) {
                reading.stopped = true;
                return;
            }
        }
    }();
    const int onl = api_.ibonl(ud, 0);
    if (reading.ok && (onl & gpib::ERR))
        fail(driverFailure());
    reading.buffer = fromWire(buffer);
    // Cleared only if this query wrote progress there, so a message from elsewhere is left alone.
    if (progressShown)
        status_.setStatusText(QString());
    if (reading.ok && reading.answered)
        status_.linkAnswered(gpibPlace(address));
    return reading;
}

// Uses the one-second limit and no end-of-string byte, since nothing is read. Bus errors go to the
// caller alone and do not reach the status line.
GpibResult GpibTransport::GpibClearDevice(const QString& address) {
    int ud = -1;
    GpibResult result = openDevice(address, gpib::T1s, 0, &ud);
    if (!result.ok)
        return result;
    if (api_.ibclr(ud) & gpib::ERR)
        result = driverFailure();
    const int onl = api_.ibonl(ud, 0);
    if (result.ok && (onl & gpib::ERR))
        result = driverFailure();
    return result;
}

// Acts on board 0 itself, so no device is opened or released. A missing library is returned
// without the operator's box that openDevice would bring up.
GpibResult GpibTransport::InterfaceClear() {
    if (!api_.available())
        return GpibResult{false, MissingLibraryError, api_.reason()};
    if (api_.ibsic(0) & gpib::ERR)
        return driverFailure();
    return {};
}

GpibResult GpibTransport::RemoteEnable() {
    if (!api_.available())
        return GpibResult{false, MissingLibraryError, api_.reason()};
    // The 1 switches the remote enable line on, and nothing here switches it off again.
    if (api_.ibsre(0, 1) & gpib::ERR)
        return driverFailure();
    return {};
}

} // namespace runval
