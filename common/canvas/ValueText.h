#pragma once
// Value texts on a page: ohms are written with an "R" ("10kR", "4.7R") and printed with the
// ohm sign in its place, slightly raised. Every page that prints stored values (the
// certificate's results, the procedure summary) draws them here.

#include "common/canvas/PageCanvas.h"

#include <QString>

namespace common::canvas {

inline const QString kOhmSign = QStringLiteral("\u03A9");
// The ohm sign stands this much above the line (mm).
inline constexpr double kOhmRaise = 0.3;

// The ohm sign, continuing the line.
void drawOhmSign(PageCanvas& canvas);
// A cell value at `at`: a value ending in "R" is drawn trimmed, without it, followed by the
// ohm sign; any other as it stands.
void drawValueText(PageCanvas& canvas, QPointF at, const QString& text);

} // namespace common::canvas
