/*
 * Opens a serial device with the label printers' fixed line settings and sends bytes over it.
 * `SendToComPort` opens and closes the port for each call, so nothing stays open between labels.
 */
#include "certificate-print/labels/LabelSerialPort.h"

#include <QSerialPort>

namespace tolmere {

bool OpenSerial9600(QSerialPort& serial, const QString& device, QString* error) {
    serial.setPortName(device);
    if (device.isEmpty() || !serial.open(QIODevice::ReadWrite)) {
        if (error)
            *error = device.isEmpty() ? QStringLiteral("No such port.") : serial.errorString();
        return false;
    }
    serial.setBaudRate(QSerialPort::Baud9600);
    serial.setParity(QSerialPort::NoParity);
    serial.setDataBits(QSerialPort::Data8);
    serial.setStopBits(QSerialPort::OneStop);
    serial.setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

bool SendToComPort(const common::settings::ComPortMap& ports, const QString& portText,
                   const QByteArray& bytes, QString* error) {
    const auto number = common::settings::comPortNumber(portText);
    // A text without a port number leaves the device empty; `OpenSerial9600` then refuses it, and
    // the message says that the port reaches no device.
    const QString device = number ? ports.devicePath(*number) : QString();
    QSerialPort serial;
    QString why;
    if (!OpenSerial9600(serial, device, &why)) {
        if (error)
            *error =
                device.isEmpty()
                    ? QStringLiteral("The port %1 reaches no serial device.").arg(portText)
                    : QStringLiteral("The port %1 (%2) could not be opened: %3").arg(portText, device, why);
        return false;
    }
    serial.write(bytes);
    // `waitForBytesWritten` also returns false when nothing is waiting to be written, so an empty
    // buffer counts as success, as it does for empty `bytes`.
    const bool written = serial.waitForBytesWritten(5000) || serial.bytesToWrite() == 0;
    if (!written && error)
        *error = serial.errorString();
    serial.close();
    return written;
}

} // namespace tolmere
