/*
 * Draws on the painter, turning millimetres into device pixels on the way in. Texts, lines and
 * boxes pass through `applyStyle`, which first starts a page that is due and then updates the font
 * and pen if the style has changed. Texts also go through `drawAt`, which notes characters without
 * a font, and `next_` carries the end of one text to the start of the next in pixels.
 */
#include "common/canvas/PainterCanvas.h"

#include "common/canvas/CanvasFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace common::canvas {

namespace {
constexpr double kMmPerInch = 25.4;
}

PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter) {
    pixelsPerMm_ = painter.device()->logicalDpiX() / kMmPerInch;
}

void PainterCanvas::startPendingPage() {
    if (!pagePending_)
        return;
    pagePending_ = false;
    // On a device without pages the cast gives null, the mark is simply dropped and drawing goes
    // on in the same picture.
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(painter_.device()))
        paged->newPage();
}

void PainterCanvas::applyStyle() {
    startPendingPage();
    const CanvasStyle& s = style();
    // `applied_` starts empty and equals no style, so the first drawing sets everything up. From
    // then on `metrics_` belongs to `applied_`; the two must change together.
    if (applied_ == s)
        return;
    applied_ = s;
    painter_.setFont(canvasFont(s));
    metrics_.emplace(painter_.font(), painter_.device());
    QPen pen(s.colour);
    pen.setWidth(s.lineWidth);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
}

void PainterCanvas::text(QPointF at, const QString& text) {
    next_ = device(at);
    this->text(text);
}

double PainterCanvas::drawAt(QPointF topLeft, const QString& text) {
    applyStyle();
    for (const char32_t c : text.toUcs4()) {
        // ASCII is taken as present. Characters already found missing or in a fallback font are
        // skipped, so each is laid out once per canvas and reported with the first text holding
        // it.
        if (c < 0x80 || fallbackFound_.contains(c) || noFont_.contains(QString::fromUcs4(&c, 1)))
            continue;
        if (drawnAsBox(c, painter_.font(), *metrics_)) {
            noFont_ += QString::fromUcs4(&c, 1);
            noFontPlaces_.append({c, QString(), text});
        } else if (!metrics_->inFontUcs4(c))
            fallbackFound_ << c;
    }
    // drawText places the baseline, so the ascent is added to bring the text's top to `topLeft`.
    painter_.drawText(topLeft + QPointF(0, metrics_->ascent()), text);
    return metrics_->horizontalAdvance(text);
}

void PainterCanvas::text(const QString& text) {
    next_.rx() += drawAt(next_, text);
}

void PainterCanvas::raisedText(const QString& text, double raiseMm) {
    // Only the drawing position is raised; `next_` moves sideways alone, so the following text
    // returns to the line.
    next_.rx() += drawAt(next_ - QPointF(0, raiseMm * pixelsPerMm_), text);
}

double PainterCanvas::textWidth(const QString& text) const {
    // A match means `metrics_` is filled and current. Otherwise the width is measured apart,
    // leaving the painter's font alone.
    if (applied_ == style())
        return metrics_->horizontalAdvance(text) / pixelsPerMm_;
    return textWidthMm(style(), text, *painter_.device());
}

void PainterCanvas::newPage() {
    pagePending_ = true;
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
    startPendingPage();
    painter_.drawImage(QRectF(device(rect.topLeft()), device(rect.bottomRight())), image);
}

} // namespace common::canvas
