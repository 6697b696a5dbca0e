#pragma once
// The calibration label on the Zebra printer of the run program: the serial number, the
// calibration date and the certificate number in the printer's label language, sent twice
// to the printer's serial port.

#include "certificate-print/pages/PageOptions.h"
#include "common/services/DialogService.h"

#include <functional>
#include <QByteArray>
#include <QString>

namespace tolmere {

// The label text: the three fields at 80,1, 80,17 and 80,35 between the label's start and end.
QByteArray zebraLabel(const QString& serial, const QString& calDate, const QString& certNo);

// Sends the bytes to a COM port ("COM2"); false with `error` when it cannot.
using SerialSender = std::function<bool(const QString& port, const QByteArray& bytes, QString* error)>;

// Prints one label on the port the label printer's port text names (as the serial label
// printer: COM1 to COM4, any other text COM2): the text written twice, one after the other.
// A failure is told in a box; the status is cleared and the progress set to 0 either way.
bool printZebraLabel(const QString& portText, const QString& serial, const QString& calDate,
                     const QString& certNo, const SerialSender& send, common::DialogService& dialogs,
                     PageProgress* progress = nullptr);

} // namespace tolmere
