#pragma once
// Serial label printers (and the other serial devices of the certificate and setup
// utilities): opened at 9600 baud, no parity, 8 data bits, 1 stop bit, no flow control, on the
// device a COM port reaches (ComPortMap).

#include "common/settings/ComPortMap.h"

#include <QByteArray>
#include <QString>

class QSerialPort;

namespace tolmere {

// Opens `serial` on `device` for reading and writing at 9600 8N1; false with `error`.
bool OpenSerial9600(QSerialPort& serial, const QString& device, QString* error = nullptr);

// Sends the bytes on the COM port named by `portText` ("COM2") and waits until they are
// written; false with `error` when the port cannot be opened or written.
bool SendToComPort(const common::settings::ComPortMap& ports, const QString& portText,
                   const QByteArray& bytes, QString* error = nullptr);

} // namespace tolmere
