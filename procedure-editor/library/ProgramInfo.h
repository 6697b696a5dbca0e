/*
 * Supplies the program's name from one inline function, built at compile time.
 */
#pragma once
#include <QString>

namespace programinfo {
inline QString StenrowName() {
    return QStringLiteral("Stenrow");
}
} // namespace programinfo
