#pragma once
// Windows are designed in twips, as the older programs laid them out.

namespace common {

inline constexpr int kTwipsPerPixel = 15;

} // namespace common
