#pragma once
// RS232 exchanges of Runval on the one serial-port control: opening and closing ports,
// sending commands with terminator markers, reading replies, and the command and
// acknowledge exchange with the maker's calibrators and testers (replies end "*0" CR LF).
// Which commands of those instruments take one attempt or no reply wait, and what their
// screens show meanwhile, is their drivers' business: they pass it in a CalibratorExchange.

#include "calibration-run/instruments/ports/CancelToken.h"
#include "calibration-run/instruments/ports/OperatorBoxes.h"

#include <functional>
#include <optional>
#include <QString>
#include <vector>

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
};

class SerialTransport {
public:
    static inline const QString Acknowledge = QStringLiteral("*0\r\n");
    // Longest time one calibrator attempt keeps collecting a reply that never ends.
    static constexpr double AttemptLimitSeconds = 10.0;

    // `ask` puts the read's Retry/Cancel question to the operator.
    SerialTransport(const PortSetup& setup, SerialControl& port, const OperatorQuestion& ask,
                    common::Clock& clock, StatusSink& status);

    SerialControl& port() { return port_; }

    // Opens the port at "9600,n,8,1" unless it is open there already (port 0 or less keeps
    // the open port). A port that cannot be opened shows the closed picture and a status
    // line naming the port and the reason.
    void OpenComPort(int port);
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
    QString CalibratorCommand(const QString& command, const CalibratorExchange& exchange = {});

    // The marker file "Debug Mode.dat" disables every calibrator exchange.
    bool serialDisabled() const { return debugMode(); }

    // Why the instrument on the port was lost, while it stays lost; empty otherwise. A
    // device that hangs up or reports a resource fault during an exchange is let go at
    // once: the port is closed (no descriptor of the device is kept), its picture shows it
    // closed and the status line says so. The next exchange, or OpenComPort, opens the port
    // again by its number, so that the instrument plugged back under the same name is used
    // without a restart; the loss ends once the port opens.
    const QString& lostDevice() const { return lost_; }
    // The status line's words for a lost instrument.
    static QString lostText(int port, const QString& reason);

    // The serial settings text that ConfigureComPort builds, and the lines of the box.
    static QString checkedSettings(const QString& baud, const QString& parity, const QString& dataBits,
                                   const QString& stopBits, QStringList* invalidLines);

private:
    // Opens the port and shows its picture; a port that cannot be opened is said on the
    // status line, or given back as the box (`problem` set).
    bool openWithReport(std::optional<DriverBox>* problem);
    // Lets go of the device when it is gone (lostDevice); true when it was.
    bool letGoIfGone();
    // Opens again the port of a lost device; true when the port is open.
    bool reopenIfLost();
    bool debugMode() const;
    bool viewMode() const;
    DriverBox serialError(const QString& description, bool inUse) const;

    const PortSetup& setup_;
    SerialControl& port_;
    const OperatorQuestion& ask_;
    common::Clock& clock_;
    StatusSink& status_;
    QString lost_;
};

} // namespace runval
