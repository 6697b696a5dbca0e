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

namespace runval {

namespace {
using common::CR;
const QString kDebugMarker = QStringLiteral("Debug Mode.dat");
const QString kViewMarker = QStringLiteral("RS232View.dat");
const QString kReading = QStringLiteral("Reading RS232...");

// Time between checks of a read that lets window events run.
constexpr double kReadPassSeconds = 0.1;
// The calibrator exchange looks at the port every 0.1 s.
constexpr double kCalibratorPollSeconds = 0.1;

bool blankText(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c.isNull(); });
}

// Where the first answer of `text` ends ("*" + digit + CR LF), -1 when none has.
qsizetype answerEnd(const QString& text) {
    for (qsizetype at = text.indexOf(QLatin1String("\r\n")); at >= 0;
         at = text.indexOf(QLatin1String("\r\n"), at + 1))
        if (at >= 2 && text[at - 2] == QLatin1Char('*') && text[at - 1].isDigit())
            return at + 2;
    return -1;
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

bool SerialTransport::openWithReport(std::optional<DriverBox>* problem) {
    QString error;
    bool inUse = false;
    const bool opened = port_.open(&error, &inUse);
    status_.setPortPicture(opened);
    forgetOwedAnswers();
    if (opened) {
        lost_.clear();
        openError_.clear();
        if (QCoreApplication::instance())
            watch_->start();
        return true;
    }
    openError_ = QStringLiteral("COM%1 could not be opened - %2").arg(port_.commPort()).arg(error);
    if (problem)
        *problem = serialError(error, inUse);
    else if (lost_.isEmpty()) // a lost instrument's line stays until it answers again
        status_.setStatusText(openError_);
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
    lost_ = reason;
    status_.setPortPicture(false);
    status_.showLinkProblem(comPlace(port_.commPort()), lostText(port_.commPort(), lost_));
    return true;
}

bool SerialTransport::reopenIfLost() {
    letGoIfGone();
    if (!port_.portOpen() && !lost_.isEmpty())
        openWithReport(nullptr);
    return port_.portOpen();
}

void SerialTransport::OpenComPort(int port) {
    clock_.pauseSeconds(0.2);
    // A port open on a device that has gone is let go and opened again.
    if (port_.portOpen() && port_.settings() == SerialControl::StandardSettings &&
        (port <= 0 || port == port_.commPort()) && !letGoIfGone())
        return;
    if (port_.portOpen())
        port_.close();
    if (port_.settings() != SerialControl::StandardSettings)
        port_.setSettings(SerialControl::StandardSettings);
    if (port >= 1 && port != port_.commPort()) {
        port_.setCommPort(port);
        lost_.clear(); // what was lost was on the other port
    }
    openWithReport(nullptr);
}

void SerialTransport::usePort(int port) {
    if (port_.portOpen() && port_.commPort() == port && port_.settings() == SerialControl::StandardSettings)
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
    std::vector<DriverBox> boxes;
    lost_.clear();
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
    std::optional<DriverBox> problem;
    if (!openWithReport(&problem) && problem)
        boxes.push_back(*problem);
    return boxes;
}

void SerialTransport::CloseComPort() {
    clock_.pauseSeconds(0.2);
    lost_.clear(); // closed on purpose: the next exchange does not open it
    if (!port_.portOpen())
        return;
    port_.close();
    status_.setPortPicture(false);
}

bool SerialTransport::Rs232Send(QString& command) {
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
    const QScopedValueRollback<bool> exchanging(exchanging_, true); // the watch stays away
    Rs232Reply result;
    status_.showInfoWindow(kReading);
    const auto closedReason = [this] {
        if (!lost_.isEmpty())
            return lostText(port_.commPort(), lost_);
        return openError_.isEmpty() ? QStringLiteral("COM Port Closed") : openError_;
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
    const QScopedValueRollback<bool> exchanging(exchanging_, true); // the watch stays away
    if (!reopenIfLost()) {
        if (lost_.isEmpty()) // a lost instrument is said as it was lost
            status_.setStatusText(QStringLiteral("COM Port Closed"));
        return {};
    }

    const int attempts = exchange.attempts;
    const double replyWait = exchange.replyWaitSeconds;
    const qint64 replyWaitMs = static_cast<qint64>(replyWait * 1000);
    const qint64 limitMs = static_cast<qint64>((replyWait + AttemptLimitSeconds) * 1000);

    settleBetweenExchanges();
    if (!port_.portOpen())
        return {};
    const QByteArray wire = toWire(command + CR);
    QString reply;
    std::vector<qint64> sends;
    // Attempts during which the instrument said something, answer or not.
    qsizetype heard = 0;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const qint64 sent = clock_.monotonicMs();
        sends.push_back(sent);
        const qsizetype before = reply.size();
        port_.output(wire);
        for (;;) {
            // Wait 0.1 s, or less once the acknowledged reply is in.
            port_.waitForInput(kCalibratorPollSeconds, false,
                               [&] { return (reply + fromWire(port_.peek())).endsWith(Acknowledge); });
            if (reply.endsWith(Acknowledge))
                break;
            // A device that has gone answers no attempt: the exchange ends at once.
            if (letGoIfGone())
                return {};
            const qint64 elapsed = clock_.monotonicMs() - sent;
            const qint64 waiting = port_.inBufferCount();
            if (elapsed > replyWaitMs && waiting == 0)
                break;
            reply += fromWire(port_.input());
            // A device that never stops talking ends the attempt too.
            if (elapsed > limitMs)
                break;
        }

        if (exchange.afterAttempt)
            exchange.afterAttempt(reply);

        // Bytes that arrived after the acknowledgement stay in the buffer (the next
        // command discards them); the acknowledged reply is kept.
        if (!reply.endsWith(Acknowledge) && port_.inBufferCount() > 0)
            reply += fromWire(port_.input());
        if (reply.size() > before)
            ++heard;
        if (reply.endsWith(Acknowledge)) {
            status_.linkAnswered(comPlace(port_.commPort()));
            break;
        }
    }
    // Answers come in the order of the sends: the attempts after the answered ones are owed.
    // One that answered after an attempt was given up may be slow rather than deaf: the next
    // exchange waits for its other answers first.
    const qsizetype answered =
        std::min<qsizetype>(std::max(answersIn(reply), heard), static_cast<qsizetype>(sends.size()));
    for (auto sent = sends.begin() + answered; sent != sends.end(); ++sent) {
        if (replyWaitMs > 0)
            lateUntil_.push_back(*sent + replyWaitMs + static_cast<qint64>(LateAnswerSeconds * 1000));
        else
            ++unwaited_;
    }
    if (replyWaitMs > 0 && answered > 0 && answered < static_cast<qsizetype>(sends.size()))
        waitForLate_ = true;
    return reply;
}

void SerialTransport::forgetOwedAnswers() {
    lateUntil_.clear();
    waitForLate_ = false;
    unwaited_ = 0;
}

void SerialTransport::dropLateAnswers(QString& text) {
    const qint64 now = clock_.monotonicMs();
    while (!lateUntil_.empty() && lateUntil_.front() <= now)
        lateUntil_.pop_front();
    while (!lateUntil_.empty()) {
        const qsizetype end = answerEnd(text);
        if (end < 0)
            return;
        text.remove(0, end);
        lateUntil_.pop_front();
    }
}

void SerialTransport::settleBetweenExchanges() {
    QString waiting = fromWire(port_.input());
    dropLateAnswers(waiting);
    // An instrument that answered after attempts were given up may answer those too.
    while (waitForLate_ && !lateUntil_.empty()) {
        port_.waitForInput(kCalibratorPollSeconds, false, [this] { return port_.inBufferCount() > 0; });
        if (letGoIfGone() || !port_.portOpen())
            return;
        waiting += fromWire(port_.input());
        dropLateAnswers(waiting);
    }
    for (qsizetype end = answerEnd(waiting); unwaited_ > 0 && end >= 0; end = answerEnd(waiting)) {
        waiting.remove(0, end);
        --unwaited_;
    }
    forgetOwedAnswers();
    if (waiting.isEmpty())
        return;
    // Said unasked: the instrument started again.
    restartedPort_ = port_.commPort();
    status_.setStatusText(
        QStringLiteral("The instrument on COM%1 restarted: the next output sets it up again")
            .arg(restartedPort_));
}

void SerialTransport::startOver() {
    forgetOwedAnswers();
}

bool SerialTransport::instrumentRestarted() {
    const QScopedValueRollback<bool> exchanging(exchanging_, true); // the watch stays away
    if (port_.portOpen() && !debugMode())
        settleBetweenExchanges();
    if (restartedPort_ == 0 || restartedPort_ != port_.commPort())
        return false;
    restartedPort_ = 0;
    return true;
}

} // namespace runval
