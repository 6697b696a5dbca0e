#include "certificate-print/certificate/LabelTestPrint.h"

#include "common/files/FileLayer.h"

#include <QLocale>

namespace tolmere {

QString SerialTestLabelPort(const QString& portText) {
    const QString port = portText.trimmed().toUpper();
    for (int n = 1; n <= 4; ++n)
        if (port == QStringLiteral("COM%1").arg(n))
            return port;
    return QStringLiteral("COM2");
}

QByteArray SerialLabel(const QString& serial, const QString& certNo, const QString& calDate,
                       const QString& dueDate) {
    const QString lines[] = {
        QStringLiteral("     Serial No. : ") + serial,
        QStringLiteral("     Cert. No.  : ") + certNo,
        QStringLiteral("     Calibrated : ") + calDate,
        QStringLiteral("     Cal. Due   : ") + dueDate,
    };
    QByteArray bytes(1, '\x0F');
    for (const QString& line : lines)
        bytes += common::files::toWindows1252(line) + "\r\n";
    bytes += "\r\n\r\n";
    return bytes;
}

QByteArray SerialTestLabel(const QDate& today) {
    const QLocale locale;
    return SerialLabel(QStringLiteral("TEST LABEL"), QStringLiteral("TEST LABEL"),
                       locale.toString(today, QLocale::ShortFormat),
                       locale.toString(today.addDays(52 * 7), QLocale::ShortFormat));
}

} // namespace tolmere
