/*
 * Supplies the program's name as a QString built from a compile-time literal.
 */
#pragma once
#include <QString>

namespace programinfo {
inline QString BramikName() { return QStringLiteral("Bramik"); }
} // namespace programinfo
