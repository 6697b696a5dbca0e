#pragma once
// The test label of the label printer set-up on a serial (ASCII) label printer: the port it
// goes to and the bytes sent.

#include <QByteArray>
#include <QDate>
#include <QString>

namespace tolmere {

// "COM1" to "COM4" go to their port; any other port text ("USB", blank) to COM2.
QString SerialTestLabelPort(const QString& portText);

// The serial printer's label: one byte 15, then "     Serial No. : " + serial,
// "     Cert. No.  : " + certificate number, "     Calibrated : " + calibration date and
// "     Cal. Due   : " + due date, each ending in CR LF, then two more CR LF.
QByteArray SerialLabel(const QString& serial, const QString& certNo, const QString& calDate,
                       const QString& dueDate);

// One byte 15, then the four lines "     Serial No. : TEST LABEL", "     Cert. No.  : TEST LABEL",
// "     Calibrated : " + today and "     Cal. Due   : " + today plus 52 weeks (dates in the
// short date format of the locale), each ending in CR LF, then two more CR LF.
QByteArray SerialTestLabel(const QDate& today);

} // namespace tolmere
