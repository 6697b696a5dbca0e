#pragma once
// The standard slots of a procedure's IEEE_TRACE text and the box shown when a slot names a
// standard the laboratory's register does not hold.

#include <array>
#include <QString>

namespace runval {

// The ten three-character slots of an IEEE_TRACE text (Null counts as empty): padded with
// "0" to 30 characters and cut there; index 0 is slot 1.
std::array<QString, 10> traceSlots(const QString& ieeeTrace);
// The register number a slot names: "005" gives "05", "012" gives "12"; "" for "000".
QString slotRegisterKey(const QString& slot);

inline const QString kTraceErrorTitle = QStringLiteral("Error Loading Traceable Instruments");
// "A problem occurred while loading the traceable instruments : ..." naming `slot`.
QString traceabilityErrorText(const QString& slot);

} // namespace runval
