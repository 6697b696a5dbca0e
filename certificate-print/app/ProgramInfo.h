/*
 * Supplies the program name with which StartForm's version text begins.
 */
#pragma once
#include <QString>

namespace programinfo {
inline QString TolmereName() {
    return QStringLiteral("Tolmere");
}
} // namespace programinfo
