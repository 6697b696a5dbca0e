#pragma once
// The one serial-port control of the main window: port number, settings text, open flag
// and receive buffer, over QSerialPort. Only one port is open at a time.

#include "calibration-run/instruments/ports/ComPortMap.h"

#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QString>

class QSerialPort;

namespace common {
class Clock;
}

namespace runval {

// Settings text "baud,parity,data bits,stop bits" ("9600,n,8,1"), as read for opening.
struct SerialSettings {
    int baud = 9600;
    QChar parity = QLatin1Char('N'); // E, M, N, O, S
    int dataBits = 8;
    QString stopBits = QStringLiteral("1"); // "1", "1.5", "2"

    // nullopt when a field is not a setting the port can take.
    static std::optional<SerialSettings> parse(const QString& text, QString* error = nullptr);
};

class SerialControl {
public:
    static inline const QString StandardSettings = QStringLiteral("9600,n,8,1");

    explicit SerialControl(common::Clock& clock, ComPortMap ports = {});
    ~SerialControl();
    SerialControl(const SerialControl&) = delete;
    SerialControl& operator=(const SerialControl&) = delete;

    void setPortMap(ComPortMap ports) { ports_ = std::move(ports); }
    const ComPortMap& portMap() const { return ports_; }

    int commPort() const { return commPort_; }
    void setCommPort(int port) { commPort_ = port; }
    const QString& settings() const { return settings_; }
    void setSettings(const QString& settings) { settings_ = settings; }
    bool portOpen() const;
    QString devicePath() const { return ports_.devicePath(commPort_); }

    // Opens the device of commPort() with settings(). On failure `error` says why and
    // `inUse` tells a port held by another program.
    bool open(QString* error = nullptr, bool* inUse = nullptr);
    void close();

    // Bytes waiting in the receive buffer (pending bytes of the device are taken in first).
    qint64 inBufferCount();
    // Takes every waiting byte.
    QByteArray input();
    // The waiting bytes, left in the buffer.
    QByteArray peek();
    // Writes the bytes and waits until they have left. False on a write fault.
    bool output(const QByteArray& bytes);
    // Reads and throws away every waiting byte.
    void discardInput();
    // Every byte written since the control was made (a peer in a test waits for them).
    qint64 bytesWritten() const { return bytesWritten_; }

    void setDtrEnable(bool on);
    void setRtsEnable(bool on);

    // Waits up to `seconds`: on a real clock it sleeps on the device and wakes as soon as
    // bytes arrive, returning once `done` answers true; on a virtual clock it advances the
    // clock. Window events run between checks when `letEventsRun` is set.
    void waitForInput(double seconds, bool letEventsRun, const std::function<bool()>& done = {});

    // A fault of the open device (such as a removed adapter), empty when none.
    QString deviceFault() const;
    // Why the device of the open port is gone, empty while it is there (however silent): the
    // line hung up (an adapter pulled out, a peer that closed its end) or the port reports a
    // resource fault (EIO).
    QString goneReason() const;

private:
    // The steps of open(): the device opened and claimed, then its settings; false with the
    // reason in `why` (the device closed again where it was opened).
    bool openDevice(const QString& device, QString& why, bool* inUse);
    bool applySettings(const SerialSettings& s, const QString& device, QString& why);

    common::Clock& clock_;
    ComPortMap ports_;
    std::unique_ptr<QSerialPort> port_;
    int commPort_ = 1;
    QString settings_ = StandardSettings;
    bool realTime_ = true;
    qint64 bytesWritten_ = 0;
};

} // namespace runval
