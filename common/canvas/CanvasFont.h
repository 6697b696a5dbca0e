#pragma once
// The font of a canvas style, and text widths measured with it.

#include "common/canvas/PageCanvas.h"

#include <QFont>

class QPaintDevice;

namespace common::canvas {

// The style's font. Text is drawn without shaping, letter by letter, so that a PDF's text
// reads back exactly as it was drawn (no ligatures).
QFont canvasFont(const CanvasStyle& style);
// The width of `text` in `style` on `device`, in millimetres.
double textWidthMm(const CanvasStyle& style, const QString& text, const QPaintDevice& device);

} // namespace common::canvas
