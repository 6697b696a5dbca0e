/*
 * Splits a procedure's stored trace text into slots, derives the register key for each, and words
 * the message for a slot that cannot be found.
 */
#include "calibration-run/uncertainty/standards/TraceSlots.h"

namespace runval {

std::array<QString, 10> traceSlots(const QString& ieeeTrace) {
    // The last argument also cuts longer text, so every group below gets three characters; "0125"
    // gives "012", "500", then eight "000".
    const QString full = ieeeTrace.leftJustified(30, QLatin1Char('0'), true);
    std::array<QString, 10> groups;
    for (int i = 0; i < 10; ++i)
        groups[static_cast<size_t>(i)] = full.mid(3 * i, 3);
    return groups;
}

QString slotRegisterKey(const QString& slot) {
    if (slot == QLatin1String("000"))
        return {};
    // Drops one zero at most: "001" becomes "01".
    return slot.startsWith(QLatin1Char('0')) ? slot.mid(1) : slot;
}

QString traceabilityErrorText(const QString& slot) {
    const QChar CR = QLatin1Char('\r');
    return QStringLiteral("A problem occurred while loading the traceable instruments : ") + CR + CR +
           QStringLiteral("Instrument ") + slot + QStringLiteral(" could not be found.") + CR + CR +
           QStringLiteral("The selected procedure may have been created on a system") + CR +
           QStringLiteral("with different traceable instruments.");
}

} // namespace runval
