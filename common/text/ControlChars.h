#pragma once
// Control characters of the older programs' message texts and records.

#include <QChar>

namespace common {

// Carriage return: the line break of message texts, and the end of a record on a line.
inline constexpr QChar CR{u'\r'};
// Line feed: with CR, the line break inside a command script.
inline constexpr QChar LF{u'\n'};

} // namespace common
