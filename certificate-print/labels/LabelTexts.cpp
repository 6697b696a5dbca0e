/*
 * Turns a stored calibration row into the texts of a label, and those texts into the bytes for the
 * serial and Zebra printers. `LabelValuesOf` does the first step, with `DueDate` working out the
 * due line. `IntervalProblem` and `CodePageLabelProblem` only return messages: neither
 * `LabelValuesOf` nor the byte builders call them, so a caller has to ask them itself to learn why
 * a label cannot be printed properly.
 */
#include "certificate-print/labels/LabelTexts.h"

#include "certificate-print/certificate/LabelTestPrint.h"
#include "certificate-print/certificate/PageHeader.h"
#include "common/db/Database.h"
#include "common/files/FileLayer.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"
#include "common/text/StoredText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <QLocale>

namespace tolmere {

using common::repositories::text;

QString LabelDate(const QDate& date) {
    return QLocale::c().toString(date, QStringLiteral("dd MMM yyyy"));
}

QDate StoredCalDate(const QString& text) {
    return common::text::ReadStoredDate(text);
}

QString IntervalProblem(const common::repositories::Text& calIntWeeks, const QString& certNo) {
    if (!calIntWeeks)
        return QString();
    // A number past any double is refused by the reader, and is no interval either.
    const common::text::NumberReading weeks = common::text::ReadStoredNumber(*calIntWeeks);
    // Only the upper limit is tested: "6000" is reported, while "-4" passes and simply gets no due
    // date.
    if (!weeks.refused() && weeks.value <= kMaxIntervalWeeks)
        return QString();
    return QStringLiteral("The calibration interval \"%1\" of certificate %2 is not a number of weeks up to "
                          "%3: correct the certificate's interval and print its label again.")
        .arg(calIntWeeks->trimmed(), certNo.trimmed())
        .arg(kMaxIntervalWeeks);
}

QString DueDate(const QDate& calDate, const common::repositories::Text& calIntWeeks, bool exactMonths) {
    if (!calIntWeeks)
        return kNoDueDate;
    const double weeks = common::text::ReadStoredNumber(*calIntWeeks).value;
    // An interval beyond any real one has no date to print (IntervalProblem tells the user).
    if (!(weeks > 0) || !(weeks <= kMaxIntervalWeeks))
        return kNoDueDate;
    static constexpr std::array<int, 11> kWholeMonthWeeks{13, 26, 39, 52, 65, 78, 104, 117, 130, 156, 208};
    // The match is exact: 52 is found, 52.5 is not and is counted in days.
    const bool wholeMonths =
        std::find(kWholeMonthWeeks.begin(), kWholeMonthWeeks.end(), weeks) != kWholeMonthWeeks.end();
    // The divisor lies just below 13/3, so the quotient lands just above the whole month and the
    // cast cuts it correctly: 13 weeks give 3, 52 give 12, 208 give 48. A divisor slightly above
    // 13/3 would turn 3 into 2. `addMonths` keeps to the month's end: 30 Nov 2023 plus 3 months is
    // 29 Feb 2024. In the other branch 1.5 weeks are 10.5 days, rounded to 10.
    if (exactMonths && wholeMonths)
        return LabelDate(calDate.addMonths(static_cast<int>(weeks / 4.3333333)));
    // nearbyint rounds halves to even in the default rounding mode.
    return LabelDate(calDate.addDays(static_cast<qint64>(std::nearbyint(weeks * 7.0))));
}

LabelValues LabelValuesOf(const common::repositories::CalibrationRecord& row, const QString& serial,
                          const QString& certNo, const QString& systemId, bool exactMonths) {
    LabelValues label;
    label.serial = serial.trimmed();
    label.certNo = certNo;
    label.systemId = systemId;
    const QDate calDate = row.Cal_Date ? StoredCalDate(*row.Cal_Date) : QDate();
    // A date that cannot be read is printed as stored, and the due line stays blank because there
    // is no day to count from.
    label.calDate = calDate.isValid() ? LabelDate(calDate) : text(row.Cal_Date).trimmed();
    label.dueDate = calDate.isValid() ? DueDate(calDate, row.Cal_Int, exactMonths) : kNoDueDate;
    label.calBy = text(row.Cal_By).trimmed();
    label.labNumber = text(row.Lab_Number).trimmed();
    label.certType = text(row.Calibration_Required);
    return label;
}

QString CodePageLabelProblem(const LabelValues& label) {
    // Just the texts that go into the serial or Zebra bytes are checked; the other values do not
    // reach those printers.
    const std::pair<const QString*, const char*> fields[] = {{&label.serial, "serial number"},
                                                             {&label.certNo, "certificate number"},
                                                             {&label.calDate, "calibration date"},
                                                             {&label.dueDate, "due date"}};
    QStringList problems;
    for (const auto& [value, what] : fields)
        if (const QString outside = common::text::outsideWindows1252(*value); !outside.isEmpty())
            problems << QStringLiteral(
                            "The label printer cannot print the characters \"%1\" of the %2 \"%3\".")
                            .arg(outside, QLatin1String(what), *value);
    return problems.join(QLatin1Char('\n'));
}

QByteArray SerialLabelBytes(const LabelValues& label) {
    return SerialLabel(label.serial, label.certNo, label.calDate, label.dueDate);
}

QString ZebraFieldData(const QString& text) {
    // Without `^FH` an underscore is ordinary text, so "A_1" goes out unchanged as "^FDA_1".
    if (!text.contains(QLatin1Char('^')) && !text.contains(QLatin1Char('~')))
        return QStringLiteral("^FD") + text;
    // The printer reads "_" and two hexadecimal digits after ^FH as that byte, so that a
    // caret or a tilde in stored text is printed instead of read as a command.
    QString escaped = QStringLiteral("^FH^FD");
    for (const QChar c : text) {
        // Once `^FH` is on, the underscore itself must be escaped too, or it would swallow the two
        // characters after it: "A^_1" becomes "^FH^FDA_5E_5F1".
        if (c == QLatin1Char('^') || c == QLatin1Char('~') || c == QLatin1Char('_'))
            escaped += QStringLiteral("_%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            escaped += c;
    }
    return escaped;
}

QByteArray ZebraLabelBytes(const LabelValues& label, const std::function<void(int)>& progress) {
    // Calling an empty `std::function` throws, so the default argument needs this test.
    const auto step = [&progress](int percent) {
        if (progress)
            progress(percent);
    };
    QString zpl =
        QStringLiteral("^XA^CF^FWN^AD^FO80,1") + ZebraFieldData(label.serial) + QStringLiteral("^FS");
    step(40);
    zpl += QStringLiteral("^CF^FWN^AD^FO80,17") + ZebraFieldData(label.calDate) + QStringLiteral("^FS");
    step(60);
    zpl += QStringLiteral("^CF^FWN^AD^FO80,35") + ZebraFieldData(label.certNo) + QStringLiteral("^FS");
    step(80);
    zpl += QStringLiteral("^XZ");
    const QByteArray once = common::files::toWindows1252(zpl);
    // Each half is a complete format from `^XA` to `^XZ`, so the printer receives two identical
    // labels.
    return once + once;
}

} // namespace tolmere
