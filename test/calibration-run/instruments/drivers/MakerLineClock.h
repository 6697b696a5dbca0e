#pragma once
// The maker's serial instrument on the other side of a pseudo-terminal, played on the virtual
// time of a clock: it answers each command once its lateness has passed (answers 9 s late cost
// a test nothing), with what it may add after each answer (a prompt, XON: with the answer or a
// moment after it), losing one command
// on the line when told, and saying a power-on banner when told. A 34401-like meter on another
// port answers by its own peer's rules. Before each wait of the program each peer takes in what
// the program wrote to it: the bytes written since the last wait went to the port open then.
//
// The instrument answers "*0" CR LF, what it measures for "v" (1 V), and for "T" (the electrical
// test calibrator's trip test) the trip current, once, to the first "T" after START was pressed.
// Commands its driver does not wait for (start, abort) get no answer. It keeps a log of the
// commands it received and the answers it gave, in order.

#include "common/services/Clock.h"

#include "PtyPeer.h"

#include <deque>
#include <optional>
#include <QByteArray>
#include <string>
#include <vector>

namespace runval {
class SerialControl;
}

namespace drivertest {

class MakerLineClock : public common::VirtualClock {
public:
    struct Event {
        qint64 ms;
        QByteArray command;
        bool answered;   // false: the command came in
        bool willAnswer; // a command that came in is answered
    };
    static inline const QByteArray MeasuredInput = "1000000*0\r\n"; // 1 V in microvolts
    static inline const QByteArray TripCurrent = "000002500000*0\r\n";

    // The instrument on `instrumentPort` of the control, the meter (if any) on any other.
    void attach(runval::SerialControl& control, int instrumentPort, testsupport::PtyPeer& instrument,
                testsupport::PtyPeer* meter = nullptr);

    qint64 lateMs = 0;
    QByteArray afterEachAnswer;
    // What comes after each answer comes a moment later, apart from it.
    bool afterEachAnswerApart = false;
    // The command (counted from 0 in the order received) lost on the line; -1: none.
    int lostCommand = -1;
    // When START was pressed on the tester; -1: not yet.
    qint64 startPressedMs = -1;
    std::vector<Event> log;
    // False once a peer did not take in or answer in time.
    bool settled = true;

    int commandsReceived() const { return received_; }
    // Each command the instrument received while it still owed an answer to another command
    // (an answer that came then would be taken for the new command's), as a sentence.
    std::vector<std::string> sentWhileOwed() const;
    // Says `bytes` unasked.
    void say(const QByteArray& bytes);

    void pauseSeconds(double seconds) override;
    bool waitWithEvents(double seconds, const std::function<bool()>& stop = {}) override;

private:
    struct Due {
        qint64 ms;
        QByteArray command;
        QByteArray answer;
    };
    void settle();
    void beforeWait();
    void afterWait();
    std::optional<QByteArray> answerOf(const QByteArray& command);

    runval::SerialControl* control_ = nullptr;
    int instrumentPort_ = 0;
    testsupport::PtyPeer* instrument_ = nullptr;
    testsupport::PtyPeer* meter_ = nullptr;
    qint64 written_ = 0;
    qint64 instrumentWritten_ = 0;
    qint64 meterWritten_ = 0;
    qsizetype taken_ = 0;
    int received_ = 0;
    bool tripAnswered_ = false;
    std::deque<Due> due_;
    std::vector<QByteArray> apart_;
};

} // namespace drivertest
