/*
 * Plays a serial instrument on virtual time by hooking both kinds of wait. Before a wait, newly
 * written bytes are credited to the port open then, complete commands are logged and their answers
 * are queued with a due time. After the wait, answers that have fallen due are sent and logged.
 * The peers are settled on both sides, so a command is read only after it has arrived. Until
 * attach is called, the clock behaves as a plain virtual clock.
 */
#include "MakerLineClock.h"

#include "calibration-run/instruments/drivers/MakerDrivers.h"
#include "calibration-run/instruments/ports/SerialControl.h"

#include <utility>

namespace drivertest {

void MakerLineClock::attach(runval::SerialControl& control, int instrumentPort,
                            testsupport::PtyPeer& instrument, testsupport::PtyPeer* meter) {
    control_ = &control;
    instrumentPort_ = instrumentPort;
    instrument_ = &instrument;
    meter_ = meter;
    instrument.confirmDelivery(true);
    if (meter)
        meter->confirmDelivery(true);
}

// Replays the log with a queue of owed answers, oldest first. A repeat of the same command is not
// reported, and a command is reported once even if several answers are owed.
std::vector<std::string> MakerLineClock::sentWhileOwed() const {
    std::vector<std::string> found;
    std::deque<QByteArray> owed;
    for (const Event& e : log) {
        if (e.answered) {
            owed.pop_front();
            continue;
        }
        for (const QByteArray& earlier : owed)
            if (earlier != e.command) {
                found.push_back("\"" + e.command.toStdString() + "\" sent at " + std::to_string(e.ms) +
                                " ms while the answer to \"" + earlier.toStdString() + "\" was owed");
                break;
            }
        if (e.willAnswer)
            owed.push_back(e.command);
    }
    return found;
}

void MakerLineClock::say(const QByteArray& bytes) {
    instrument_->send(bytes);
    settle();
}

void MakerLineClock::pauseSeconds(double seconds) {
    beforeWait();
    VirtualClock::pauseSeconds(seconds);
    afterWait();
}

bool MakerLineClock::waitWithEvents(double seconds, const std::function<bool()>& stop) {
    beforeWait();
    const bool stopped = VirtualClock::waitWithEvents(seconds, stop);
    afterWait();
    return stopped;
}

void MakerLineClock::settle() {
    // Once a peer failed to settle the test has failed: later waits do not wait for it again.
    if (settled && !instrument_->settle(instrumentWritten_))
        settled = false;
    if (settled && meter_ && !meter_->settle(meterWritten_))
        settled = false;
}

void MakerLineClock::beforeWait() {
    if (!control_)
        return;
    // The control gives a running total, so the growth since the last wait is what counts: 6
    // before and 10 now credits 4 bytes to the port open now. Switching ports without a wait
    // between would credit them to the wrong peer.
    const qint64 total = control_->bytesWritten();
    (control_->commPort() == instrumentPort_ || !meter_ ? instrumentWritten_ : meterWritten_) +=
        total - written_;
    written_ = total;
    settle();
    const QByteArray all = instrument_->received();
    // A command ends at its carriage return, and an unfinished one stays for the next wait. The
    // offset runs over everything received, so the peer's record must not be cleared meanwhile.
    for (qsizetype end = all.indexOf('\r', taken_); end >= 0; end = all.indexOf('\r', taken_)) {
        const QByteArray command = all.mid(taken_, end - taken_);
        taken_ = end + 1;
        log.push_back({monotonicMs(), command, false, false});
        // A lost command is still logged and counted, but skips answerOf, so a lost "T" does not
        // use up the single trip answer.
        if (received_++ == lostCommand)
            continue;
        if (const auto answer = answerOf(command)) {
            due_.push_back({monotonicMs() + lateMs, command, *answer});
            log.back().willAnswer = true;
        }
    }
}

void MakerLineClock::afterWait() {
    bool sent = false;
    // What follows the answers of the last wait apart from them comes now, once the program
    // has had them.
    for (const QByteArray& bytes : std::exchange(apart_, {})) {
        instrument_->send(bytes);
        sent = true;
    }
    // Only the front is checked, so answers keep the order of their commands even if lateMs is
    // lowered in between. With 9000 late, a command at 1000 is answered after the first wait that
    // reaches 10000.
    while (!due_.empty() && due_.front().ms <= monotonicMs()) {
        const Due due = due_.front();
        due_.pop_front();
        sent = true;
        log.push_back({due.ms, due.command, true, false});
        if (afterEachAnswerApart && !afterEachAnswer.isEmpty()) {
            instrument_->send(due.answer);
            apart_.push_back(afterEachAnswer);
        } else {
            instrument_->send(due.answer + afterEachAnswer);
        }
    }
    if (sent)
        settle();
}

std::optional<QByteArray> MakerLineClock::answerOf(const QByteArray& command) {
    if (command == "v")
        return MeasuredInput;
    if (command == "T") {
        if (startPressedMs < 0 || monotonicMs() < startPressedMs || tripAnswered_)
            return std::nullopt;
        // Asking has an effect: the trip current is given once, so this must be called once per
        // received command.
        tripAnswered_ = true;
        return TripCurrent;
    }
    if (runval::makerExchange(QString::fromLatin1(command)).replyWaitSeconds <= 0)
        return std::nullopt;
    return QByteArray("*0\r\n");
}

} // namespace drivertest
