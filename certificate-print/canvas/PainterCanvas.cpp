/*
 * Draws page items straight through the QPainter, turning millimetres into device pixels and
 * setting font, pen and brush from the current style before texts, lines and boxes. A positioned
 * text stores its start in next_, and each text moves next_ right by its own width, so a following
 * unpositioned text continues the line.
 */
#include "certificate-print/canvas/PainterCanvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace tolmere {

namespace {
constexpr double kMmPerInch = 25.4;
}

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter) {
    // At 254 dpi this gives 10, so 25 mm becomes 250 pixels; the horizontal resolution serves both
    // axes.
    pixelsPerMm_ = painter.device()->logicalDpiX() / kMmPerInch;
}

void PainterCanvas::applyStyle() {
    const CanvasStyle& s = style();
    QFont font(s.family);
    font.setPointSizeF(s.points);
    font.setBold(s.bold);
    font.setItalic(s.italic);
    painter_.setFont(font);
    QPen pen(s.colour);
    pen.setWidth(s.lineWidth);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
}

void PainterCanvas::text(QPointF at, const QString& text) {
    next_ = device(at);
    this->text(text);
}

void PainterCanvas::text(const QString& text) {
    applyStyle();
    const QFontMetricsF metrics(painter_.font(), painter_.device());
    // drawText expects the baseline, so the ascent is added to make next_ the top of the text.
    painter_.drawText(next_ + QPointF(0, metrics.ascent()), text);
    next_.rx() += metrics.horizontalAdvance(text);
}

void PainterCanvas::line(QPointF from, QPointF to) {
    applyStyle();
    painter_.drawLine(device(from), device(to));
}

void PainterCanvas::box(const QRectF& rect) {
    applyStyle();
    painter_.drawRect(QRectF(device(rect.topLeft()), device(rect.bottomRight())));
}

void PainterCanvas::picture(const QRectF& rect, const QImage& image) {
    painter_.drawImage(QRectF(device(rect.topLeft()), device(rect.bottomRight())), image);
}

} // namespace tolmere
