#pragma once
#include <QString>

namespace programinfo {
inline QString RunvalZurivName() { return QStringLiteral("Runval-Zuriv"); }
} // namespace programinfo
