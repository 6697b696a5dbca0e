/*
 * Supplies the program's name as text to whatever includes it.
 */
#pragma once
#include <QString>

namespace programinfo {
inline QString RunvalName() {
    return QStringLiteral("Runval");
}
} // namespace programinfo
