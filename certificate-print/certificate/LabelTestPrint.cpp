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

namespace {

// A stored value as the serial label printer receives it: control characters (line breaks,
// escape sequences the printer would obey) each become a blank, so that a value prints on
// its own line and commands nothing.
QString printable(const QString& value) {
    QString out = value;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return out;
}

} // namespace

QByteArray SerialLabel(const QString& serial, const QString& certNo, const QString& calDate,
                       const QString& dueDate) {
    const QString lines[] = {
        QStringLiteral("     Serial No. : ") + printable(serial),
        QStringLiteral("     Cert. No.  : ") + printable(certNo),
        QStringLiteral("     Calibrated : ") + printable(calDate),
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
