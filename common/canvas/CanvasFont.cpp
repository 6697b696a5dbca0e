#include "common/canvas/CanvasFont.h"

#include <QFontMetricsF>
#include <QPaintDevice>

namespace common::canvas {

QFont canvasFont(const CanvasStyle& style) {
    QFont font(style.family);
    font.setPointSizeF(style.points);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

double textWidthMm(const CanvasStyle& style, const QString& text, const QPaintDevice& device) {
    constexpr double kMmPerInch = 25.4;
    // QFontMetricsF takes a non-const device but only reads its resolution.
    const QFontMetricsF metrics(canvasFont(style), const_cast<QPaintDevice*>(&device));
    return metrics.horizontalAdvance(text) * kMmPerInch / device.logicalDpiX();
}

} // namespace common::canvas
