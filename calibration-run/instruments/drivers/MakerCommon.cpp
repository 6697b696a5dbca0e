#include "calibration-run/instruments/drivers/MakerCommon.h"

#include "calibration-run/instruments/ports/SerialTransport.h"

#include <cmath>

namespace runval {

bool acknowledged(const QString& reply) {
    return reply.endsWith(SerialTransport::Acknowledge);
}

bool refused(const QString& reply) {
    return reply == QLatin1String("*1\r\n");
}

QString plainNumber(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Fifteen significant digits take away the binary noise of scaled values (1000 x 0.0019).
    const double rounded = QString::number(value, 'g', 15).toDouble();
    if (rounded == 0)
        return QStringLiteral("0");
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
    const int decimals = std::max(0, 14 - magnitude);
    QString text = QString::number(rounded, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace runval
