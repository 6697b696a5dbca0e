#pragma once
// RS232 exchanges of Runval on the one serial-port control: opening and closing ports,
// sending commands with terminator markers, reading replies, and the command and
// acknowledge exchange with the maker's calibrators and testers (replies end "*0" CR LF).

#include <QString>

namespace common {
class Clock;
class DialogService;
} // namespace common

namespace runval {

class SerialControl;
class StatusSink;
struct RunContext;

// What Rs232Read collected; `failed` when the port was closed or faulted during the read.
struct Rs232Reply {
    QString text;
    bool failed = false;
    QString error;
};

class SerialTransport {
public:
    static inline const QString Acknowledge = QStringLiteral("*0\r\n");
    // Longest time one calibrator attempt keeps collecting a reply that never ends.
    static constexpr double AttemptLimitSeconds = 10.0;

    SerialTransport(RunContext& context, SerialControl& port, common::DialogService& dialogs,
                    common::Clock& clock, StatusSink& status);

    SerialControl& port() { return port_; }

    // Opens the port at "9600,n,8,1" unless it is open there already (port 0 or less keeps
    // the open port). A port that cannot be opened shows the closed picture and a status
    // line naming the port and the reason.
    void OpenComPort(int port);
    // Checks the settings texts (defaults in place of bad ones, with one box listing them),
    // then opens the port.
    void ConfigureComPort(int port, const QString& baud, const QString& parity, const QString& dataBits,
                          const QString& stopBits);
    void CloseComPort();
    // Expands the markers and writes the command to the open port (nothing when closed).
    // `command` holds the expanded text afterwards. False when nothing was written.
    bool Rs232Send(QString& command);
    // Optionally sends a command, then collects the reply: up to the terminator, or until
    // a second passes without new bytes when the terminator is empty, or until
    // StopRequest; asks Retry/Cancel after each 10 s.
    Rs232Reply Rs232Read(const QString& command, const QString& terminator);
    // Sends command + CR to a maker's calibrator and collects the acknowledged reply, with
    // retries; "" when the port is closed or the serial port is disabled.
    QString CalibratorCommand(const QString& command);

    // The serial settings text that ConfigureComPort builds, and the lines of the box.
    static QString checkedSettings(const QString& baud, const QString& parity, const QString& dataBits,
                                   const QString& stopBits, QStringList* invalidLines);

private:
    bool openWithReport(bool showBox);
    bool debugMode() const;
    bool viewMode() const;
    void showSerialError(const QString& description, bool inUse);

    RunContext& context_;
    SerialControl& port_;
    common::DialogService& dialogs_;
    common::Clock& clock_;
    StatusSink& status_;
};

} // namespace runval
