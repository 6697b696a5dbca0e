/*
 * Drives one QSerialPort: it opens and claims the device, applies the parsed settings, moves bytes
 * and waits for replies. Opening runs in a fixed order, settings text first, then the device and
 * its lock, then the line settings, and a failure at any step leaves no port open. The reading
 * methods go through inBufferCount(), which first takes in what the device holds. Time-out errors
 * left by polling are cleared or ignored, so that a silent line does not pass for a faulty one.
 */
#include "calibration-run/instruments/ports/SerialControl.h"

#include "common/services/Clock.h"
#include "common/text/NumberReading.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <QFileInfo>
#include <QSerialPort>
#include <sys/file.h>

namespace runval {

namespace {

// Expects the upper-case letter that SerialSettings::parse() leaves; N takes the default branch.
QSerialPort::Parity serialParityOf(QChar letter) {
    switch (letter.unicode()) {
    case 'E':
        return QSerialPort::EvenParity;
    case 'O':
        return QSerialPort::OddParity;
    case 'M':
        return QSerialPort::MarkParity;
    case 'S':
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

} // namespace

// Checks the fields from left to right and reports the first bad one. "9600,n,8,1" gives 9600
// baud, parity N, 8 data bits and stop bits "1".
std::optional<SerialSettings> SerialSettings::parse(const QString& text, QString* error) {
    const QStringList fields = text.split(QLatin1Char(','));
    auto fail = [&](const QString& why) -> std::optional<SerialSettings> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (fields.size() != 4)
        return fail(QStringLiteral("Invalid port settings '%1'").arg(text));
    SerialSettings s;
    const std::optional<int> baud = common::text::StoredWholeNumber(fields[0]);
    // Text without a whole number becomes 0, so the range check below refuses it together with
    // zero and negative rates.
    s.baud = baud.value_or(0);
    if (s.baud <= 0)
        return fail(QStringLiteral("Invalid baud rate '%1'").arg(fields[0]));
    const QString parity = fields[1].trimmed().toUpper();
    // The length is tested as well because contains() looks for a substring: an empty field or
    // "MN" would otherwise be accepted.
    if (parity.size() != 1 || !QStringLiteral("EMNOS").contains(parity))
        return fail(QStringLiteral("Invalid parity '%1'").arg(fields[1]));
    s.parity = parity.at(0);
    s.dataBits = common::text::StoredWholeNumber(fields[2]).value_or(0);
    // 4 is a valid setting text here, but applySettings() refuses it once the device is open.
    if (s.dataBits < 4 || s.dataBits > 8)
        return fail(QStringLiteral("Invalid number of data bits '%1'").arg(fields[2]));
    s.stopBits = fields[3].trimmed();
    if (s.stopBits != QLatin1String("1") && s.stopBits != QLatin1String("1.5") &&
        s.stopBits != QLatin1String("2"))
        return fail(QStringLiteral("Invalid stop bits '%1'").arg(fields[3]));
    return s;
}

// Any clock other than a VirtualClock counts as real time; this chooses the branch that
// waitForInput() takes.
SerialControl::SerialControl(common::Clock& clock, ComPortMap ports)
    : clock_(clock), ports_(std::move(ports)), port_(std::make_unique<QSerialPort>()),
      realTime_(dynamic_cast<common::VirtualClock*>(&clock) == nullptr) {}

// Defined here, where QSerialPort is a complete type, as the unique_ptr needs to delete it; the
// header only declares the class.
SerialControl::~SerialControl() {
    if (port_->isOpen())
        port_->close();
}

bool SerialControl::portOpen() const {
    return port_->isOpen();
}

// A port already open is closed first and stays closed if the new opening fails. `inUse` is reset
// at the start, so the caller never sees an old answer.
bool SerialControl::open(QString* error, bool* inUse) {
    if (inUse)
        *inUse = false;
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (port_->isOpen())
        port_->close();
    const QString device = devicePath();
    if (device.isEmpty())
        return fail(QStringLiteral("COM%1 is not a serial port number").arg(commPort_));
    QString why;
    const auto s = SerialSettings::parse(settings_, &why);
    // The steps must stay in this order: each runs only if the one before succeeded, and `why`
    // then holds the reason of the one that failed.
    if (!s || !openDevice(device, why, inUse) || !applySettings(*s, device, why))
        return fail(why);
    return true;
}

bool SerialControl::openDevice(const QString& device, QString& why, bool* inUse) {
    port_->setPortName(device);
    if (!port_->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError code = port_->error();
        why = port_->errorString();
        if (code == QSerialPort::DeviceNotFoundError) {
            why = QStringLiteral("Device %1 not found").arg(device);
        } else if (code == QSerialPort::PermissionError) {
            // When the user may read and write the device file, missing rights do not explain the
            // refusal, so another holder is assumed.
            const QFileInfo info(device);
            if (info.isReadable() && info.isWritable() && inUse)
                *inUse = true;
            why = QStringLiteral("Device %1 is in use or not accessible (%2)")
                      .arg(device, port_->errorString());
        }
        // Cleared only after the messages above have taken their text, because clearing also
        // resets errorString().
        port_->clearError();
        return false;
    }

    // Claim the device, so that a second opening (by this or another program of the suite,
    // or any program that locks its ports) is told the port is in use. The device's own
    // exclusive mode does not hold against a privileged user.
    if (::flock(static_cast<int>(port_->handle()), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        port_->close();
        if (inUse)
            *inUse = true;
        why = QStringLiteral("Device %1 is in use by another program").arg(device);
        return false;
    }
    return true;
}

bool SerialControl::applySettings(const SerialSettings& s, const QString& device, QString& why) {
    bool applied = port_->setBaudRate(s.baud);
    // The setter stands before `&& applied` so that it runs even after an earlier one has failed;
    // the same holds for the setters below.
    applied = port_->setParity(serialParityOf(s.parity)) && applied;
    // QSerialPort has no value below 5 data bits. The device is already open at this point, so it
    // has to be closed before returning.
    if (s.dataBits < 5) {
        port_->close();
        why = QStringLiteral("%1 data bits are not supported by %2").arg(s.dataBits).arg(device);
        return false;
    }
    // The cast relies on the DataBits enumerators having the bit counts 5 to 8 as their values.
    applied = port_->setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) && applied;
    const auto stop = s.stopBits == QLatin1String("2")     ? QSerialPort::TwoStop
                      : s.stopBits == QLatin1String("1.5") ? QSerialPort::OneAndHalfStop
                                                           : QSerialPort::OneStop;
    applied = port_->setStopBits(stop) && applied;
    applied = port_->setFlowControl(QSerialPort::NoFlowControl) && applied;
    if (!applied) {
        why = QStringLiteral("%1 does not take the settings %2 (%3)")
                  .arg(device, settings_, port_->errorString());
        port_->clearError();
        port_->close();
        return false;
    }
    return true;
}

void SerialControl::close() {
    if (port_->isOpen())
        port_->close();
}

qint64 SerialControl::inBufferCount() {
    if (!port_->isOpen())
        return 0;
    // Take in what the device holds; a zero wait only polls.
    while (port_->waitForReadyRead(0)) {
    }
    // The zero wait that ends the loop normally leaves a time-out error; real faults are kept for
    // deviceFault() and goneReason().
    if (port_->error() == QSerialPort::TimeoutError)
        port_->clearError();
    return port_->bytesAvailable();
}

QByteArray SerialControl::input() {
    if (!port_->isOpen())
        return {};
    // Called for its effect: it brings the device's pending bytes into the buffer that readAll()
    // empties.
    inBufferCount();
    return port_->readAll();
}

QByteArray SerialControl::peek() {
    if (!port_->isOpen())
        return {};
    return port_->peek(inBufferCount());
}

bool SerialControl::output(const QByteArray& bytes) {
    if (!port_->isOpen())
        return false;
    if (port_->write(bytes) != bytes.size())
        return false;
    // Counted once the port has accepted the bytes, so they stay counted even if the wait below
    // fails.
    bytesWritten_ += bytes.size();
    // Bytes leave at once on a real port; give a slow line 2 s plus the transfer time.
    const int ms = 2000 + static_cast<int>(bytes.size());
    // One wait may cover only part of the bytes, so it is repeated until none are left. Each wait
    // gets the full limit again, 2010 ms for a 10-byte command.
    while (port_->bytesToWrite() > 0) {
        if (!port_->waitForBytesWritten(ms))
            return false;
    }
    return true;
}

void SerialControl::discardInput() {
    if (!port_->isOpen())
        return;
    // Without this, bytes still held by the device would survive the discard and turn up in the
    // next reply.
    inBufferCount();
    port_->readAll();
}

// Does nothing on a closed port, and the wish is not remembered for the next opening;
// setRtsEnable() behaves the same way.
void SerialControl::setDtrEnable(bool on) {
    if (port_->isOpen())
        port_->setDataTerminalReady(on);
}

void SerialControl::setRtsEnable(bool on) {
    if (port_->isOpen())
        port_->setRequestToSend(on);
}

void SerialControl::waitForInput(double seconds, bool letEventsRun, const std::function<bool()>& done) {
    // Rounds to the nearest millisecond, so 0.1 s becomes 100; zero or negative times become 0.
    const qint64 total = seconds > 0 ? static_cast<qint64>(seconds * 1000.0 + 0.5) : 0;
    // In this branch `done` is used only when events run; otherwise the whole time passes on the
    // clock.
    if (!realTime_) {
        // A virtual clock jumps; the device is only polled.
        if (letEventsRun)
            clock_.waitWithEvents(seconds, [&] { return done && (inBufferCount(), done()); });
        else
            clock_.pauseSeconds(seconds);
        inBufferCount();
        return;
    }
    const qint64 deadline = clock_.monotonicMs() + total;
    // `done` is asked before the time left is checked, so it is asked at least once even for a
    // zero wait, and once more after the last sleep.
    for (;;) {
        if (letEventsRun)
            clock_.processEvents();
        if (done && done())
            return;
        const qint64 left = deadline - clock_.monotonicMs();
        if (left <= 0)
            return;
        // Sleep on the device: a reply wakes the wait at once. With events to serve the
        // sleep is cut into short slices.
        const qint64 slice = letEventsRun ? std::min<qint64>(left, 10) : left;
        if (port_->isOpen() && port_->waitForReadyRead(static_cast<int>(slice))) {
            // Takes in the rest of what has already arrived, so that the next check of `done` sees
            // it together.
            while (port_->waitForReadyRead(0)) {
            }
        }
        // A slice that ends without data is normal; its error is cleared so that the next pass
        // sleeps on the device again.
        const auto code = port_->error();
        if (code == QSerialPort::TimeoutError) {
            port_->clearError();
        } else if (!port_->isOpen() || code != QSerialPort::NoError) {
            // Nothing to sleep on: wait on the clock instead of spinning.
            clock_.pauseSeconds(static_cast<double>(std::min<qint64>(slice, 10)) / 1000.0);
        }
    }
}

// A time-out only means that a wait saw no data, so it is not reported as a fault.
QString SerialControl::deviceFault() const {
    if (!port_->isOpen())
        return {};
    const auto code = port_->error();
    if (code == QSerialPort::NoError || code == QSerialPort::TimeoutError)
        return {};
    return port_->errorString();
}

QString SerialControl::goneReason() const {
    if (!port_->isOpen())
        return {};
    // A line that hung up says so on its descriptor whatever the port made of the failed
    // read (an end of file it may report with an unrelated system error).
    pollfd line{static_cast<int>(port_->handle()), POLLIN, 0};
    // The zero limit makes poll() return at once. Waiting data alone (POLLIN) does not count as
    // gone; the three tested flags are reported without being requested.
    if (::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return QStringLiteral("the device hung up");
    // Catches a loss that the port has noticed but the descriptor does not show.
    if (port_->error() == QSerialPort::ResourceError)
        return port_->errorString();
    return {};
}

} // namespace runval
