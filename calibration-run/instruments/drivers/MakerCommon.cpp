/*
 * Checks how calibrator replies end, looks up thermocouple limits by function number and writes
 * numbers as plain decimal text. The functions keep no state, so callers may use them in any
 * order.
 */
#include "calibration-run/instruments/drivers/MakerCommon.h"

#include "calibration-run/instruments/ports/SerialTransport.h"
#include "common/text/NumberReading.h"

#include <array>
#include <cmath>

namespace runval {

namespace {
// The lookup takes the function number minus 13 as the index, so the rows must stay in function
// order without gaps.
constexpr std::array<ThermocoupleRange, 8> kThermocoupleRanges{{
    {13, 'K', "L1", -140, 1340},
    {14, 'J', "L2", -180, 750},
    {15, 'B', "L8", 0, 1820},
    {16, 'E', "L6", 0, 800},
    {17, 'N', "L7", -270, 1300},
    {18, 'R', "L4", -50, 1700},
    {19, 'S', "L5", -50, 1700},
    {20, 'T', "L3", -250, 400},
}};
} // namespace

const ThermocoupleRange* thermocoupleRange(int function) {
    if (function < 13 || function > 20)
        return nullptr;
    return &kThermocoupleRanges[static_cast<size_t>(function - 13)];
}

QString thermocoupleLimitText(const ThermocoupleRange& range) {
    return QStringLiteral("Min = %1\u00b0C : Max = %2\u00b0C").arg(range.min).arg(range.max);
}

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
    const double rounded = common::text::Significant15(value);
    if (rounded == 0)
        return QStringLiteral("0");
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
    // For 0.00002 the magnitude is -5, which gives 19 decimals; from 1e14 upwards no decimals are
    // left.
    const int decimals = std::max(0, 14 - magnitude);
    QString text = QString::number(rounded, 'f', decimals);
    // Without a point the trailing zeros belong to the number itself, so stripping them would turn
    // 1e14 into 1.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace runval
