/*
 * Draws a value ending in R as two texts, the second continuing the first's line.
 */
#include "common/canvas/ValueText.h"

namespace common::canvas {

void drawOhmSign(PageCanvas& canvas) {
    canvas.raisedText(kOhmSign, kOhmRaise);
}

void drawValueText(PageCanvas& canvas, QPointF at, const QString& text) {
    if (!text.endsWith(QLatin1Char('R'))) {
        canvas.text(at, text);
        return;
    }
    // The R is last, so trimming drops only leading blanks: " 4.7R" leaves "4.7".
    canvas.text(at, text.trimmed().chopped(1));
    drawOhmSign(canvas);
}

} // namespace common::canvas
