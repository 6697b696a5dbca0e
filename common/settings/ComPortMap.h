#pragma once
// COM port numbers and the serial devices they reach, for every program that opens a
// serial port.
//
// The settings file ComPorts.ini in the programs folder maps a port to a device, one
// line per port:
//     ; USB adapter of the pressure controller
//     COM3=/dev/ttyUSB0
//     COM10=/dev/ttyACM0
// Blank lines and lines starting with ';' or '#' are ignored. A port without a line
// reaches /dev/ttyS<n-1> (COM1 is /dev/ttyS0, COM12 is /dev/ttyS11), the usual names of
// the motherboard and plug-in serial ports.

#include <optional>
#include <QMap>
#include <QString>

namespace common::settings {

class ComPortMap {
public:
    static inline const QString FileName = QStringLiteral("ComPorts.ini");

    ComPortMap() = default;
    // Reads ComPorts.ini from the folder (no file: every port takes its default).
    static ComPortMap load(const QString& programsFolder);
    // Parses the text of a settings file.
    static ComPortMap parse(const QString& text);

    void set(int port, const QString& device) { devices_.insert(port, device); }
    // The device of a port; empty for a port below 1.
    QString devicePath(int port) const;

private:
    QMap<int, QString> devices_;
};

// The port number of an address text such as "COM2", "com10" or " COM 12": all the digits
// that follow "COM", up to four (so COM10 to COM12 reach ports 10 to 12). nullopt when the
// text holds no "COM" followed by digits.
std::optional<int> comPortNumber(const QString& text);

} // namespace common::settings
