#pragma once
// RS232 exchanges of Runval on the one serial-port control: opening and closing ports,
// sending commands with terminator markers, reading replies, and the command and
// acknowledge exchange with the maker's calibrators and testers (replies end "*0" CR LF).
// Which commands of those instruments take one attempt or no reply wait, and what their
// screens show meanwhile, is their drivers' business: they pass it in a CalibratorExchange.

#include "calibration-run/instruments/ports/CancelToken.h"
#include "calibration-run/instruments/ports/OperatorBoxes.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QString>
#include <vector>

class QTimer;

namespace common {
class Clock;
} // namespace common

namespace runval {

class SerialControl;
class StatusSink;
struct PortSetup;

// What Rs232Read collected; `failed` when the port was closed or faulted during the read.
struct Rs232Reply {
    QString text;
    bool failed = false;
    QString error;
};

// How one calibrator command is exchanged.
struct CalibratorExchange {
    int attempts = 5;
    // How long an attempt waits for the first byte of a reply.
    double replyWaitSeconds = 2.0;
    // Called after each attempt with the reply collected so far.
    std::function<void(const QString& reply)> afterAttempt;
    // The instrument as the status line names it while the exchange waits for it ("8400/7400
    // Series Multi-Product Calibrator"); empty: "the instrument".
    QString instrument;
    // What the instrument may send after an answer that is neither an answer nor a word said
    // unasked (its prompt, ">"); XON and XOFF never are either.
    QString prompt;
    // The command asks for a result that comes when it comes (not waited for): an answer that
    // arrives after one poll was given up on is the answer of the next same poll, which then
    // takes it without sending again.
    bool poll = false;
};

class SerialTransport {
public:
    static inline const QString Acknowledge = QStringLiteral("*0\r\n");
    // Longest time one calibrator attempt keeps collecting a reply that never ends.
    static constexpr double AttemptLimitSeconds = 10.0;
    // How long after an abandoned attempt its answer is still waited for before the next
    // command (on top of the attempt's reply wait).
    static constexpr double LateAnswerSeconds = AttemptLimitSeconds;
    static constexpr double WatchSeconds = 0.25;

    // `ask` puts the read's Retry/Cancel question to the operator.
    SerialTransport(const PortSetup& setup, SerialControl& port, const OperatorQuestion& ask,
                    common::Clock& clock, StatusSink& status);
    ~SerialTransport();
    SerialTransport(const SerialTransport&) = delete;
    SerialTransport& operator=(const SerialTransport&) = delete;

    SerialControl& port() { return port_; }

    // Opens the port at "9600,n,8,1" unless it is open there already (port 0 or less keeps
    // the open port). A port that cannot be opened shows the closed picture and a status
    // line naming the port and the reason.
    void OpenComPort(int port);
    // The port of an instrument about to be used: OpenComPort(port) unless the control is
    // open on that port at the standard settings already (an instrument that shares the
    // control with others is reached on its own port, and one that keeps it pays no pause;
    // port 0 or less keeps the open port). A port left for another keeps what its instrument owes: opening it
    // again for a switch is not opening it again after a loss.
    void usePort(int port);
    // Checks the settings texts (defaults in place of bad ones), then opens the port. Gives
    // back the boxes for the caller to show: one listing the bad settings, one saying why the
    // port could not be opened.
    [[nodiscard]] std::vector<DriverBox> ConfigureComPort(int port, const QString& baud,
                                                          const QString& parity, const QString& dataBits,
                                                          const QString& stopBits);
    void CloseComPort();
    // Expands the markers and writes the command to the open port (nothing when closed).
    // `command` holds the expanded text afterwards. False when nothing was written.
    bool Rs232Send(QString& command);
    // Optionally sends a command, then collects the reply: up to the terminator, or until
    // a second passes without new bytes when the terminator is empty, or until `cancel`
    // says stop; asks Retry/Cancel after each 10 s.
    Rs232Reply Rs232Read(const QString& command, const QString& terminator, const CancelToken& cancel = {});
    // Sends command + CR to a maker's calibrator and collects the acknowledged reply, with
    // the attempts and reply wait of `exchange`; "" when the port is closed or the serial
    // port is disabled. A device lost during the exchange ends it at once with "".
    //
    // An answer ends "*" + digit + CR LF, and the instrument answers its commands in order.
    // XON, XOFF and the instrument's prompt are neither part of an answer nor words said
    // unasked. What each port's instrument still owes is kept with the port, whatever other
    // port the control serves meanwhile:
    // - An attempt given up on may still be answered later. When an exchange got its answer
    //   only after giving up an attempt, the next exchange on that port first waits for the
    //   answers still owed and throws them away, so that an answer to an abandoned attempt is
    //   never taken for a later command's. Each owed answer is looked for until it is due: at
    //   the instrument's own pace when its answer came as promptly after the last attempt as
    //   its first-attempt answers come (the earlier attempts were lost on the line: what is
    //   owed, if anything, follows at once), else as late after its attempt as the first
    //   answer came after the first attempt.
    // - After an exchange in which the instrument said nothing at all (it is off) the next
    //   one does not wait; answers owed that have come by then are thrown away, as are those
    //   of commands that are not waited for, except that a poll takes the answer of the same
    //   poll given up on before.
    // - Anything else the instrument sent between two exchanges was said unasked (a power-on
    //   banner): see instrumentRestarted.
    // Every wait lets window events run between polls of 0.1 s, and the status line says
    // what is awaited once the wait lasts (StatusSink::beginInstrumentWait). An exchange
    // started while another waits (from an event served meanwhile) is a fault of the caller:
    // it throws std::logic_error and sends nothing.
    QString CalibratorCommand(const QString& command, const CalibratorExchange& exchange = {});
    // True once after the instrument on the open port said something unasked between two
    // exchanges (it was switched off and on): whatever it was set to is unknown, and its
    // driver sends the whole state again. Looks at the port first (waiting for the late
    // answers still owed); the status line says that the instrument restarted. `instrument`
    // names the instrument and its prompt as a CalibratorExchange does.
    bool instrumentRestarted(const CalibratorExchange& instrument = {});
    // The operator starts over with the instrument on the open port (it was switched on, or
    // its lead put right): answers owed from before are no longer looked for.
    void startOver();

    // The marker file "Debug Mode.dat" disables every calibrator exchange.
    bool serialDisabled() const { return debugMode(); }

    // Why the instrument on the port was lost, while it stays lost; empty otherwise (each port
    // keeps its own loss while the control serves another). A
    // device that hangs up or reports a resource fault during an exchange is let go at
    // once, and so is one that hangs up between exchanges (the open port is looked at every
    // WatchSeconds while window events run): the port is closed (no descriptor of the device is kept), its
    // picture shows it closed and the status line says so. The next exchange, or OpenComPort, opens the port
    // again by its number, so that the instrument plugged back under the same name is used
    // without a restart; the loss ends once the port opens.
    QString lostDevice() const;
    // The status line's words for a lost instrument.
    static QString lostText(int port, const QString& reason);

    // The serial settings text that ConfigureComPort builds, and the lines of the box.
    static QString checkedSettings(const QString& baud, const QString& parity, const QString& dataBits,
                                   const QString& stopBits, QStringList* invalidLines);

private:
    // An answer still owed by the instrument on a port, in the order of the commands.
    struct OwedAnswer {
        qint64 untilMs = 0; // looked for until then (monotonic ms)
        QString command;
        bool waited = true; // its exchange waited for answers (a poll or start command did not)
        bool poll = false;
    };
    // The answer of a poll given up on that came since, for the next same poll.
    struct PolledAnswer {
        QString command;
        QString answer;
    };
    // What the serial control knows of the instrument on one port, kept while it serves others.
    struct PortState {
        std::deque<OwedAnswer> owed;
        // The next exchange waits for the owed answers of waited-for commands before it sends.
        bool waitForOwed = false;
        // It said something unasked, until its driver asks.
        bool restarted = false;
        // How long it took to answer the first attempt of its last exchange answered at once
        // (ms); -1: not known, or it has been slow since.
        qint64 replyMs = -1;
        // Why its device was lost, while it stays lost.
        QString lost;
        // Why the port could not be opened the last time, while it stays closed.
        QString openError;
        // What the status line was told of this port being closed, until it opens.
        QString closedSaid;
        // Kept until the next exchange, which takes it when it is the same poll.
        std::optional<PolledAnswer> polled;
    };
    // The state of the port the control is set to.
    PortState& here();
    // What an exchange waits for, on the status line while it waits.
    class WaitNotice;

    // Opens the port and shows its picture; a port that cannot be opened is said on the
    // status line, or given back as the box (`problem` set).
    bool openWithReport(std::optional<DriverBox>* problem);
    // Lets go of the device when it is gone (lostDevice); true when it was.
    bool letGoIfGone();
    // Opens again the port of a lost device; true when the port is open.
    bool reopenIfLost();
    // Between two calibrator exchanges: throws away the answers owed (waiting for them when
    // the last exchange said to) but a poll's, and notes anything else as said unasked.
    // `command` is the exchange's to come (empty: none yet).
    void settleBetweenExchanges(const QString& command, const CalibratorExchange& exchange,
                                WaitNotice* notice);
    // Takes the answers still owed to abandoned attempts off the front of `text`, as far as
    // it holds them; the answer of a poll is kept for the next same poll.
    void dropLateAnswers(QString& text);
    // The answers `sends` left owed after an exchange answered by `answered` of them, the
    // last at `answeredMs`.
    void noteOwedAnswers(const QString& command, const CalibratorExchange& exchange,
                         const std::vector<qint64>& sends, qsizetype answered, qint64 answeredMs);
    // The port's instrument is no longer looked to for anything owed.
    void forgetOwedAnswers(PortState& state);
    // "COM Port Closed" (or why) on the status line for the port, and its end once it opens.
    void sayClosed(const QString& text);
    void unsayClosed(PortState& state);
    // Looks at the open port between exchanges.
    void watch();
    // Throws std::logic_error while a calibrator exchange waits: `what` was asked from an event
    // it served.
    void refuseWhileWaiting(const char* what) const;
    bool debugMode() const;
    bool viewMode() const;
    DriverBox serialError(const QString& description, bool inUse) const;

    const PortSetup& setup_;
    SerialControl& port_;
    const OperatorQuestion& ask_;
    common::Clock& clock_;
    StatusSink& status_;
    std::map<int, PortState> ports_;
    std::unique_ptr<QTimer> watch_;
    // While an exchange runs the watch leaves the port to it.
    bool exchanging_ = false;
    // A calibrator exchange runs (its waits let events run).
    bool calibratorExchange_ = false;
};

} // namespace runval
