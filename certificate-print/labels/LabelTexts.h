#pragma once
// What a calibration label says, and the bytes the serial and Zebra label printers receive.

#include "common/repositories/Records.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>

namespace tolmere {

// The values of one label, computed once per label.
struct LabelValues {
    QString serial;
    QString certNo;
    QString systemId;
    QString calDate; // "DD MMM YYYY", empty when the certificate has no date
    QString dueDate; // "DD MMM YYYY", or the blank line when there is no interval
    QString calBy;
    QString labNumber;
    QString certType; // the certificate type letter
};

// The first line of every box of a label that could not be printed.
inline const QString kLabelProblem =
    QStringLiteral("A problem occurred while attempting to print a calibration label :");

// What a label printer that prints Windows-1252 only (the serial text printer, the Zebra) could
// not print of the label, field by field: "The label printer cannot print the characters "東京"
// of the serial number "東京-1"."; empty when it prints every character.
QString CodePageLabelProblem(const LabelValues& label);

// The due line of a certificate without a calibration interval.
inline const QString kNoDueDate = QStringLiteral("________\r\n");

// "DD MMM YYYY" ("05 Mar 2024"): the laboratory's one form of a label's date, whatever the
// desktop's locale. Its bytes are those every label printer takes (plain ASCII: a serial or
// Zebra printer refuses a month written in another script).
QString LabelDate(const QDate& date);
// The calibration date of a stored CAL_DATE text (dots or slashes, day first); invalid when unreadable.
QDate StoredCalDate(const QString& text);

// The longest calibration interval a label dates: 100 years of weeks.
inline constexpr int kMaxIntervalWeeks = 5200;

// Why the stored interval of certificate `certNo` cannot date a label (a number beyond
// kMaxIntervalWeeks, or one that does not fit a number at all, as "1e300" or "1e999"); empty
// when it can (no interval and one not above 0 are valid: the label has no due date).
QString IntervalProblem(const common::repositories::Text& calIntWeeks, const QString& certNo);

// The due date after `calDate` for an interval of `calIntWeeks` (text read as a number).
// No interval, one not above 0 or one beyond kMaxIntervalWeeks: kNoDueDate. With whole months (`exactMonths`,
// the ExactDate.dat marker) an interval of 13, 26, 39, 52, 65, 78, 104, 117, 130, 156 or 208 weeks adds the
// matching number of months; any other adds the weeks as days, rounded half to even.
QString DueDate(const QDate& calDate, const common::repositories::Text& calIntWeeks, bool exactMonths);

// The label of a certificate row: `serial` as the certificate list keeps it.
LabelValues LabelValuesOf(const common::repositories::CalibrationRecord& row, const QString& serial,
                          const QString& certNo, const QString& systemId, bool exactMonths);

// The serial (ASCII) label: byte 15, the four lines each ending CR LF, then two more CR LF.
QByteArray SerialLabelBytes(const LabelValues& label);

// A field's data as the Zebra printer reads it: "^FD" and the text, or, for a text holding
// a caret or a tilde (the printer's command characters), "^FH^FD" and the text with those
// characters and the underscore written as "_5E", "_7E" and "_5F".
QString ZebraFieldData(const QString& text);

// The ZPL of a Zebra label (serial, calibration date and certificate number), sent twice.
// `progress`, when given, hears 40, 60 and 80 as the three fields are added.
QByteArray ZebraLabelBytes(const LabelValues& label, const std::function<void(int)>& progress = {});

} // namespace tolmere
