#include "calibration-run/instruments/ports/SerialTransport.h"

#include "calibration-run/instruments/ports/Markers.h"
#include "calibration-run/instruments/ports/PortSetup.h"
#include "calibration-run/instruments/ports/SerialControl.h"
#include "calibration-run/instruments/ports/StatusSink.h"
#include "common/files/FileLayer.h"
#include "common/services/Clock.h"
#include "common/text/ControlChars.h"

#include <algorithm>
#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QTimer>
#include <stdexcept>
#include <utility>

namespace runval {

namespace {
using common::CR;
const QString kDebugMarker = QStringLiteral("Debug Mode.dat");
const QString kViewMarker = QStringLiteral("RS232View.dat");
const QString kReading = QStringLiteral("Reading RS232...");

// Time between checks of a read that lets window events run.
constexpr double kReadPassSeconds = 0.1;
// The calibrator exchange looks at the port every 0.1 s, and lets window events run between.
constexpr double kCalibratorPollSeconds = 0.1;
constexpr qint64 kCalibratorPollMs = 100;
// A wait of the exchange is said on the status line once it has lasted this long: a prompt
// answer says nothing.
constexpr qint64 kSayWaitMs = 200;
// How much later than foreseen an owed answer may still come: at the instrument's own pace
// (what it owes follows its answer at once), and as late after its attempt as the first answer
// came after the first attempt.
constexpr qint64 kPromptGraceMs = 250;
constexpr qint64 kLateGraceMs = 500;
// Flow-control bytes, which are never part of an answer.
constexpr char16_t kXon = 0x11;
constexpr char16_t kXoff = 0x13;

bool blankText(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c.isNull(); });
}

// Where the first answer of `text` after `from` ends ("*" + digit + CR LF), -1 when none has.
qsizetype answerEnd(const QString& text, qsizetype from = 0) {
    for (qsizetype at = text.indexOf(QLatin1String("\r\n"), from); at >= 0;
         at = text.indexOf(QLatin1String("\r\n"), at + 1))
        if (at >= from + 2 && text[at - 2] == QLatin1Char('*') && text[at - 1].isDigit())
            return at + 2;
    return -1;
}

// The text without what the instrument sends besides its answers: flow-control bytes
// anywhere, and its prompt where it opens the text or follows an answer.
QString withoutExtras(QString text, const QString& prompt) {
    text.remove(QChar(kXon));
    text.remove(QChar(kXoff));
    if (prompt.isEmpty())
        return text;
    const auto dropPromptsAt = [&](qsizetype at) {
        while (QStringView(text).mid(at).startsWith(prompt))
            text.remove(at, prompt.size());
    };
    dropPromptsAt(0);
    for (qsizetype end = answerEnd(text); end >= 0; end = answerEnd(text, end)) {
        dropPromptsAt(end);
        if (end >= text.size())
            break;
    }
    return text;
}

// What an exchange waits for, as the status line says it: the port and the command first (the
// line shows the head of a long text), then the instrument.
QString waitText(int port, const QString& what, const CalibratorExchange& exchange) {
    return QStringLiteral("COM%1: waiting for ").arg(port) + what + QStringLiteral(", the ") +
           (exchange.instrument.isEmpty() ? QStringLiteral("instrument") : exchange.instrument);
}

// How many answers the text holds.
qsizetype answersIn(QString text) {
    qsizetype count = 0;
    for (qsizetype end = answerEnd(text); end >= 0; end = answerEnd(text)) {
        text.remove(0, end);
        ++count;
    }
    return count;
}

bool isOneOf(const QString& value, std::initializer_list<const char*> list) {
    for (const char* item : list)
        if (value == QLatin1String(item))
            return true;
    return false;
}

// The information window's line while a reply comes in.
QString rs232ReadProgress(qint64 taken, bool view) {
    QString label = taken == 0 ? kReading + QStringLiteral("Waiting For Response")
                               : kReading + QString::number(taken) + QStringLiteral(" Bytes Read.");
    if (view)
        label += QStringLiteral(" [5s Delay]");
    return label;
}

// Asked when a read has had nothing for 10 s: Retry waits on.
common::MessageRequest rs232TimeoutQuestion(qint64 portNumber) {
    return {QStringLiteral("Readback Timeout [10s]"),
            QStringLiteral("No data received from COM ") + QString::number(portNumber) +
                QStringLiteral(" for 10s") + CR +
                QStringLiteral("Click Retry to wait for a reading or Cancel to abort read."),
            common::MsgIcon::Exclamation, common::MsgButtons::RetryCancel};
}
} // namespace

// What an exchange waits for, as the status line says it while it waits (and window events run).
class SerialTransport::WaitNotice {
public:
    WaitNotice(StatusSink& status, common::Clock& clock) : status_(status), clock_(clock) {
        status_.beginInstrumentWait();
    }
    ~WaitNotice() {
        unsay();
        status_.endInstrumentWait();
    }
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;

    // The wait that began at `sinceMs` is for `what`: said once it has lasted a moment.
    void waitingFor(const QString& what, qint64 sinceMs) {
        if (what == said_ || clock_.monotonicMs() - sinceMs < kSayWaitMs)
            return;
        if (said_.isEmpty() || status_.statusText() != said_)
            before_ = status_.statusText();
        said_ = what;
        status_.setStatusText(what);
    }

    // The wait is over: the line as it was, unless something else was said meanwhile.
    void unsay() {
        if (!said_.isEmpty() && status_.statusText() == said_)
            status_.setStatusText(before_);
        said_.clear();
    }

private:
    StatusSink& status_;
    common::Clock& clock_;
    QString said_;
    QString before_;
};

SerialTransport::SerialTransport(const PortSetup& setup, SerialControl& port, const OperatorQuestion& ask,
                                 common::Clock& clock, StatusSink& status)
    : setup_(setup), port_(port), ask_(ask), clock_(clock), status_(status),
      watch_(std::make_unique<QTimer>()) {
    watch_->setInterval(static_cast<int>(WatchSeconds * 1000));
    QObject::connect(watch_.get(), &QTimer::timeout, watch_.get(), [this] { watch(); });
}

SerialTransport::~SerialTransport() = default;

void SerialTransport::watch() {
    if (exchanging_)
        return;
    if (!port_.portOpen()) {
        watch_->stop();
        return;
    }
    letGoIfGone();
}

void SerialTransport::refuseWhileWaiting(const char* what) const {
    // Only an event served during the exchange's waits can get here: the exchange owns the
    // control until it ends, and the caller must wait for it.
    if (calibratorExchange_)
        throw std::logic_error(std::string(what) + " was asked while an exchange with COM" +
                               std::to_string(port_.commPort()) + " waited for its answer");
}

bool SerialTransport::debugMode() const {
    return common::files::markerPresent(setup_.ProgramsFolder, kDebugMarker);
}

bool SerialTransport::viewMode() const {
    return common::files::markerPresent(setup_.ProgramsFolder, kViewMarker);
}

DriverBox SerialTransport::serialError(const QString& description, bool inUse) const {
    QString text = QStringLiteral("Serial communication error :") + CR + CR + description + CR + CR +
                   QStringLiteral("Occurred while attempting to open comm port ") +
                   QString::number(port_.commPort());
    if (inUse)
        text += CR + QStringLiteral("Another device or program is currently using this port.") + CR + CR;
    else
        text += QString(CR) + CR;
    text += QStringLiteral("Click OK to continue");
    return DriverBox{QStringLiteral("Serial Communication Error"), text, common::MsgIcon::Information};
}

SerialTransport::PortState& SerialTransport::here() {
    return ports_[port_.commPort()];
}

QString SerialTransport::lostDevice() const {
    const auto at = ports_.find(port_.commPort());
    return at == ports_.end() ? QString() : at->second.lost;
}

void SerialTransport::sayClosed(const QString& text) {
    here().closedSaid = text;
    status_.setStatusText(text);
}

void SerialTransport::unsayClosed(PortState& state) {
    if (!state.closedSaid.isEmpty() && status_.statusText() == state.closedSaid)
        status_.setStatusText(QString());
    state.closedSaid.clear();
}

bool SerialTransport::openWithReport(std::optional<DriverBox>* problem) {
    QString error;
    bool inUse = false;
    const bool opened = port_.open(&error, &inUse);
    status_.setPortPicture(opened);
    PortState& state = here();
    if (opened) {
        state.lost.clear();
        state.openError.clear();
        // The line said the port was closed: it is open now.
        unsayClosed(state);
        if (QCoreApplication::instance())
            watch_->start();
        return true;
    }
    state.openError = QStringLiteral("COM%1 could not be opened - %2").arg(port_.commPort()).arg(error);
    if (problem)
        *problem = serialError(error, inUse);
    else if (state.lost.isEmpty()) // a lost instrument's line stays until it answers again
        sayClosed(state.openError);
    return false;
}

QString SerialTransport::lostText(int port, const QString& reason) {
    return QStringLiteral("COM%1 lost (%2): reconnect the instrument").arg(port).arg(reason);
}

bool SerialTransport::letGoIfGone() {
    const QString reason = port_.goneReason();
    if (reason.isEmpty())
        return false;
    port_.close();
    PortState& state = here();
    state.lost = reason;
    // Whatever the device owed went with it.
    forgetOwedAnswers(state);
    status_.setPortPicture(false);
    status_.showLinkProblem(comPlace(port_.commPort()), lostText(port_.commPort(), reason));
    return true;
}

bool SerialTransport::reopenIfLost() {
    letGoIfGone();
    if (!port_.portOpen() && !here().lost.isEmpty())
        openWithReport(nullptr);
    return port_.portOpen();
}

void SerialTransport::OpenComPort(int port) {
    refuseWhileWaiting("OpenComPort");
    clock_.pauseSeconds(0.2);
    // A port open on a device that has gone is let go and opened again.
    if (port_.portOpen() && port_.settings() == SerialControl::StandardSettings &&
        (port <= 0 || port == port_.commPort()) && !letGoIfGone())
        return;
    if (port_.portOpen())
        port_.close();
    if (port_.settings() != SerialControl::StandardSettings)
        port_.setSettings(SerialControl::StandardSettings);
    // The port left keeps its state (what its instrument owes, its loss) for its next use.
    if (port >= 1 && port != port_.commPort())
        port_.setCommPort(port);
    openWithReport(nullptr);
}

void SerialTransport::usePort(int port) {
    refuseWhileWaiting("usePort");
    if (port_.portOpen() && (port <= 0 || port_.commPort() == port) &&
        port_.settings() == SerialControl::StandardSettings)
        return;
    OpenComPort(port);
}

QString SerialTransport::checkedSettings(const QString& baud, const QString& parity, const QString& dataBits,
                                         const QString& stopBits, QStringList* invalidLines) {
    struct Field {
        const QString& value;
        std::initializer_list<const char*> accepted;
        const char* fallback;
        const char* complaint;
    };
    const Field fields[] = {
        {baud,
         {"110", "300", "600", "1200", "2400", "9600", "14400", "19200"},
         "9600",
         "' is not a valid baud rate - defaulting to 9600"},
        {parity, {"E", "M", "N", "O", "S"}, "N", "' is not a valid parity setting - defaulting to N"},
        {dataBits, {"4", "5", "6", "7", "8"}, "8", "' is not a valid number of data bits - defaulting to 8"},
        {stopBits, {"1", "1.5", "2"}, "1", "' is not a valid stop bit - defaulting to 1"},
    };
    QStringList parts;
    for (const Field& field : fields) {
        if (isOneOf(field.value, field.accepted)) {
            parts << field.value;
            continue;
        }
        parts << QLatin1String(field.fallback);
        if (!field.value.isEmpty() && invalidLines)
            *invalidLines << QStringLiteral("> '") + field.value + QLatin1String(field.complaint);
    }
    return parts.join(QLatin1Char(','));
}

std::vector<DriverBox> SerialTransport::ConfigureComPort(int port, const QString& baud, const QString& parity,
                                                         const QString& dataBits, const QString& stopBits) {
    refuseWhileWaiting("ConfigureComPort");
    std::vector<DriverBox> boxes;
    here().lost.clear();
    if (port_.portOpen()) {
        port_.close();
        status_.setPortPicture(false);
    }
    QStringList invalid;
    const QString settings = checkedSettings(baud, parity, dataBits, stopBits, &invalid);
    if (!invalid.isEmpty()) {
        QString text = QStringLiteral("The following settings are not valid :") + CR + CR;
        for (const QString& line : invalid)
            text += line + CR;
        text += CR + QStringLiteral("Click OK to continue");
        boxes.push_back(
            DriverBox{QStringLiteral("COM Port Settings Invalid"), text, common::MsgIcon::Information});
    }
    port_.setSettings(settings);
    if (port >= 1)
        port_.setCommPort(port);
    // Opened with settings of its own for another use: nothing owed from before is looked for.
    forgetOwedAnswers(here());
    here().lost.clear();
    std::optional<DriverBox> problem;
    if (!openWithReport(&problem) && problem)
        boxes.push_back(*problem);
    return boxes;
}

void SerialTransport::CloseComPort() {
    refuseWhileWaiting("CloseComPort");
    clock_.pauseSeconds(0.2);
    here().lost.clear(); // closed on purpose: the next exchange does not open it
    if (!port_.portOpen())
        return;
    port_.close();
    status_.setPortPicture(false);
}

bool SerialTransport::Rs232Send(QString& command) {
    refuseWhileWaiting("Rs232Send");
    if (!reopenIfLost())
        return false;
    command = expandMarkers(command);
    port_.discardInput();
    const bool written = port_.output(toWire(command));
    if (letGoIfGone() || !written)
        return false;
    // The instrument took the command: a loss said of its port is over.
    status_.linkAnswered(comPlace(port_.commPort()));
    return true;
}

Rs232Reply SerialTransport::Rs232Read(const QString& command, const QString& terminator,
                                      const CancelToken& cancel) {
    refuseWhileWaiting("Rs232Read");
    const QScopedValueRollback<bool> exchanging(exchanging_, true); // the watch stays away
    Rs232Reply result;
    status_.showInfoWindow(kReading);
    const auto closedReason = [this] {
        const PortState& state = here();
        if (!state.lost.isEmpty())
            return lostText(port_.commPort(), state.lost);
        return state.openError.isEmpty() ? QStringLiteral("COM Port Closed") : state.openError;
    };
    if (!reopenIfLost()) {
        status_.closeInfoWindow();
        result.failed = true;
        result.error = closedReason();
        return result;
    }
    if (!command.isEmpty()) {
        QString sent = command;
        Rs232Send(sent);
    }
    const bool view = viewMode();
    qint64 start = clock_.monotonicMs();
    qint64 tick = start;
    qint64 taken = 0;
    qint64 snapshot = port_.inBufferCount();
    QString& reply = result.text;
    bool complete = false;
    const qint64 portNumber = port_.commPort();

    do {
        // Let window events run; sleep until bytes arrive, a stop is asked or the pass ends.
        port_.waitForInput(kReadPassSeconds, true, [&] {
            return cancel.cancelled() || port_.inBufferCount() > 0 ||
                   (!terminator.isEmpty() && !reply.isEmpty() && reply.endsWith(terminator));
        });
        const qint64 now = clock_.monotonicMs();
        if (terminator.isEmpty()) {
            if (now - tick > 1000) {
                const qint64 total = taken + port_.inBufferCount();
                if (total == snapshot)
                    complete = true;
                else
                    snapshot = total;
                tick = now;
            }
        } else {
            complete = !reply.isEmpty() && reply.endsWith(terminator);
        }

        status_.setInfoText(rs232ReadProgress(taken, view));

        const QByteArray chunk = port_.input();
        taken += chunk.size();
        reply += fromWire(chunk);

        letGoIfGone();
        const QString fault = port_.portOpen() ? port_.deviceFault() : closedReason();
        if (!fault.isEmpty()) {
            result.failed = true;
            result.error = fault;
            break;
        }

        if (!complete && clock_.monotonicMs() - start > 10000) {
            if (askOperator(ask_, rs232TimeoutQuestion(portNumber)) != common::MsgAnswer::Retry)
                break;
            start = clock_.monotonicMs();
        }
    } while (!cancel.cancelled() && !complete);

    if (!result.failed) {
        reply += fromWire(port_.input());
        if (!blankText(reply))
            status_.linkAnswered(comPlace(portNumber));
    }
    status_.setInfoText(status_.infoText() + CR + reply);
    clock_.processEvents();
    if (view)
        clock_.waitWithEvents(5.0);
    status_.closeInfoWindow();
    return result;
}

QString SerialTransport::CalibratorCommand(const QString& command, const CalibratorExchange& exchange) {
    if (debugMode()) {
        if (!status_.infoPanelVisible()) {
            const QString mark = QStringLiteral(" *** SERIAL PORT DISABLED ***");
            if (!status_.windowCaption().contains(mark))
                status_.setWindowCaption(status_.windowCaption() + mark);
            status_.showInfoPanel(QStringLiteral("*** DEBUG MODE - SERIAL PORT DISABLED ***"));
        }
        return {};
    }
    refuseWhileWaiting("CalibratorCommand");
    const QScopedValueRollback<bool> exchanging(exchanging_, true); // the watch stays away
    const QScopedValueRollback<bool> calibrator(calibratorExchange_, true);
    if (!reopenIfLost()) {
        if (here().lost.isEmpty()) // a lost instrument is said as it was lost
            sayClosed(QStringLiteral("COM Port Closed"));
        return {};
    }

    const int port = port_.commPort();
    const int attempts = exchange.attempts;
    const double replyWait = exchange.replyWaitSeconds;
    const qint64 replyWaitMs = static_cast<qint64>(replyWait * 1000);
    const qint64 limitMs = static_cast<qint64>((replyWait + AttemptLimitSeconds) * 1000);

    WaitNotice notice(status_, clock_);
    settleBetweenExchanges(command, exchange, &notice);
    if (!port_.portOpen())
        return {};
    if (const std::optional<PolledAnswer> polled = std::exchange(here().polled, std::nullopt);
        polled && exchange.poll && polled->command == command) {
        // The same poll given up on before was answered meanwhile: that is this poll's answer.
        if (exchange.afterAttempt)
            exchange.afterAttempt(polled->answer);
        notice.unsay();
        status_.linkAnswered(comPlace(port));
        return polled->answer;
    }
    const QByteArray wire = toWire(command + CR);
    // Every byte since the first attempt, and the reply it makes.
    QString heardBytes;
    const auto reply = [&] { return withoutExtras(heardBytes, exchange.prompt); };
    std::vector<qint64> sends;
    // Attempts during which the instrument said something, answer or not.
    qsizetype heard = 0;
    qint64 answeredMs = -1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const qint64 sent = clock_.monotonicMs();
        sends.push_back(sent);
        const qsizetype before = reply().size();
        port_.output(wire);
        const QString awaited =
            waitText(port,
                     QLatin1Char('"') + command + QLatin1Char('"') +
                         (attempt > 0 ? QStringLiteral(" (attempt %1 of %2)").arg(attempt + 1).arg(attempts)
                                      : QString()),
                     exchange);
        for (;;) {
            // Wait 0.1 s, or less once the acknowledged reply is in; then the window's events.
            port_.waitForInput(kCalibratorPollSeconds, false, [&] {
                return withoutExtras(heardBytes + fromWire(port_.peek()), exchange.prompt)
                    .endsWith(Acknowledge);
            });
            clock_.processEvents();
            if (reply().endsWith(Acknowledge))
                break;
            notice.waitingFor(awaited, sent);
            // A device that has gone answers no attempt: the exchange ends at once.
            if (letGoIfGone())
                return {};
            const qint64 elapsed = clock_.monotonicMs() - sent;
            const qint64 waiting = port_.inBufferCount();
            if (elapsed > replyWaitMs && waiting == 0)
                break;
            heardBytes += fromWire(port_.input());
            // A device that never stops talking ends the attempt too.
            if (elapsed > limitMs)
                break;
        }

        if (exchange.afterAttempt)
            exchange.afterAttempt(reply());

        // Bytes that arrived after the acknowledgement stay in the buffer (the next
        // command discards them); the acknowledged reply is kept.
        if (!reply().endsWith(Acknowledge) && port_.inBufferCount() > 0)
            heardBytes += fromWire(port_.input());
        if (reply().size() > before)
            ++heard;
        if (reply().endsWith(Acknowledge)) {
            answeredMs = clock_.monotonicMs();
            notice.unsay();
            status_.linkAnswered(comPlace(port));
            break;
        }
    }
    const QString answer = reply();
    // Answers come in the order of the sends: the attempts after the answered ones are owed.
    const qsizetype answered =
        std::min<qsizetype>(std::max(answersIn(answer), heard), static_cast<qsizetype>(sends.size()));
    noteOwedAnswers(command, exchange, sends, answered, answeredMs < 0 ? clock_.monotonicMs() : answeredMs);
    return answer;
}

void SerialTransport::noteOwedAnswers(const QString& command, const CalibratorExchange& exchange,
                                      const std::vector<qint64>& sends, qsizetype answered,
                                      qint64 answeredMs) {
    PortState& state = here();
    const qint64 replyWaitMs = static_cast<qint64>(exchange.replyWaitSeconds * 1000);
    const qint64 lateMs = static_cast<qint64>(LateAnswerSeconds * 1000);
    const auto n = static_cast<qsizetype>(sends.size());
    if (answered == n) {
        // Answered at its first attempt: how long the instrument takes.
        if (n == 1 && replyWaitMs > 0)
            state.replyMs = answeredMs - sends.front();
        return;
    }
    // How late each owed answer may come: the exchange's own limit at most.
    const auto latest = [&](qsizetype k) { return sends[static_cast<size_t>(k)] + replyWaitMs + lateMs; };
    if (replyWaitMs <= 0 || answered == 0) {
        // Not waited for, or the instrument said nothing at all (it is off): the next exchange
        // does not wait; what has come by then is thrown away.
        for (qsizetype k = answered; k < n; ++k)
            state.owed.push_back({latest(k), command, replyWaitMs > 0, exchange.poll});
        return;
    }
    // Answered after giving up attempts: the instrument was slow, or lost those attempts. It
    // lost them when its answer came as soon after the last attempt as its answers come: what
    // it may still owe (if it was only busy) follows at once, at its pace. Else it is slow, and
    // answers each attempt as late as it answered the first.
    const qint64 pace = std::max(state.replyMs, kCalibratorPollMs);
    const bool lostOnTheLine =
        state.replyMs >= 0 && answeredMs - sends.back() <= state.replyMs + kPromptGraceMs;
    const qint64 lateness = answeredMs - sends[static_cast<size_t>(answered - 1)];
    for (qsizetype k = answered; k < n; ++k) {
        const qint64 due = lostOnTheLine ? answeredMs + (k - answered + 1) * pace + kPromptGraceMs
                                         : sends[static_cast<size_t>(k)] + lateness + kLateGraceMs;
        state.owed.push_back({std::min(due, latest(k)), command, true, false});
    }
    state.waitForOwed = true;
    if (!lostOnTheLine)
        state.replyMs = -1; // slow now: its pace is no longer known
}

void SerialTransport::forgetOwedAnswers(PortState& state) {
    state.owed.clear();
    state.waitForOwed = false;
    state.polled.reset();
}

void SerialTransport::dropLateAnswers(QString& text) {
    PortState& state = here();
    while (!state.owed.empty()) {
        const qsizetype end = answerEnd(text);
        if (end < 0)
            return;
        const OwedAnswer answered = state.owed.front();
        state.owed.pop_front();
        if (answered.poll)
            state.polled = PolledAnswer{answered.command, text.left(end)};
        text.remove(0, end);
    }
}

void SerialTransport::settleBetweenExchanges(const QString& command, const CalibratorExchange& exchange,
                                             WaitNotice* notice) {
    PortState& state = here();
    QString waiting = withoutExtras(fromWire(port_.input()), exchange.prompt);
    dropLateAnswers(waiting);
    // An instrument that answered after attempts were given up may answer those too.
    const qint64 since = clock_.monotonicMs();
    const auto stillOwed = [&] {
        const qint64 now = clock_.monotonicMs();
        return std::any_of(state.owed.begin(), state.owed.end(),
                           [now](const OwedAnswer& o) { return o.waited && o.untilMs > now; });
    };
    while (state.waitForOwed && stillOwed()) {
        if (notice)
            notice->waitingFor(
                waitText(port_.commPort(),
                         QStringLiteral("late answers to \"") + state.owed.front().command +
                             QLatin1Char('"') +
                             (command.isEmpty() ? QString()
                                                : QStringLiteral(" before \"") + command + QLatin1Char('"')),
                         exchange),
                since);
        port_.waitForInput(kCalibratorPollSeconds, false, [this] { return port_.inBufferCount() > 0; });
        clock_.processEvents();
        if (letGoIfGone() || !port_.portOpen())
            return;
        waiting = withoutExtras(waiting + fromWire(port_.input()), exchange.prompt);
        dropLateAnswers(waiting);
    }
    // What is still owed is no longer looked for; a poll's answer stays for the next exchange.
    std::optional<PolledAnswer> polled = std::move(state.polled);
    forgetOwedAnswers(state);
    state.polled = std::move(polled);
    if (waiting.isEmpty())
        return;
    // Said unasked: the instrument started again.
    state.restarted = true;
    status_.setStatusText(
        QStringLiteral("The instrument on COM%1 restarted: it is set up again before its next command")
            .arg(port_.commPort()));
}

void SerialTransport::startOver() {
    refuseWhileWaiting("startOver");
    forgetOwedAnswers(here());
}

bool SerialTransport::instrumentRestarted(const CalibratorExchange& instrument) {
    refuseWhileWaiting("instrumentRestarted");
    const QScopedValueRollback<bool> exchanging(exchanging_, true); // the watch stays away
    const QScopedValueRollback<bool> calibrator(calibratorExchange_, true);
    if (port_.portOpen() && !debugMode()) {
        WaitNotice notice(status_, clock_);
        settleBetweenExchanges(QString(), instrument, &notice);
    }
    PortState& state = here();
    if (!state.restarted)
        return false;
    state.restarted = false;
    return true;
}

} // namespace runval
