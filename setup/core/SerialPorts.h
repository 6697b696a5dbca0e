#pragma once
// The setup utility's serial ports: those of the label printers (9600 8N1 on the device a COM
// port reaches).

#include "certificate-print/labels/LabelSerialPort.h"

namespace bramik {

using tolmere::OpenSerial9600;
using tolmere::SendToComPort;

} // namespace bramik
