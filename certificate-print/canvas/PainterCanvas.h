#pragma once
// The canvas over a QPainter on a printer, a PDF writer or a preview image: millimetres
// become device pixels by the device's resolution.

#include "certificate-print/canvas/PageCanvas.h"

class QPainter;

namespace tolmere {

class PainterCanvas : public PageCanvas {
public:
    // `painter` is active on its device and outlives the canvas.
    explicit PainterCanvas(QPainter& painter);

    void text(QPointF at, const QString& text) override;
    void text(const QString& text) override;
    void line(QPointF from, QPointF to) override;
    void box(const QRectF& rect) override;
    void picture(const QRectF& rect, const QImage& image) override;

    double pixelsPerMm() const { return pixelsPerMm_; }

private:
    void applyStyle();
    QPointF device(QPointF mm) const { return mm * pixelsPerMm_; }

    QPainter& painter_;
    double pixelsPerMm_ = 1;
    QPointF next_; // device position where a continuing text starts
};

} // namespace tolmere
