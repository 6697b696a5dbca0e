#pragma once
// The canvas over a QPainter on a printer, a PDF writer or a preview image: millimetres
// become device pixels by the device's resolution. A new page is the paged device's new page,
// started when something is drawn on it: an ended page that nothing follows leaves no empty
// sheet, and two page ends in a row make one. A preview image has one page only.

#include "common/canvas/PageCanvas.h"

#include <optional>
#include <QFontMetricsF>
#include <QList>

class QPainter;

namespace common::canvas {

class PainterCanvas : public PageCanvas {
public:
    // `painter` is active on its device and outlives the canvas.
    explicit PainterCanvas(QPainter& painter);

    void text(QPointF at, const QString& text) override;
    void text(const QString& text) override;
    void line(QPointF from, QPointF to) override;
    void box(const QRectF& rect) override;
    void picture(const QRectF& rect, const QImage& image) override;
    void raisedText(const QString& text, double raiseMm) override;
    double textWidth(const QString& text) const override;
    QPointF nextTextAt() const override { return next_ / pixelsPerMm_; }
    void newPage() override;
    QString charactersNoFontHas() const override { return noFont_; }
    QList<NoFontCharacter> noFontCharacters() const override { return noFontPlaces_; }

    double pixelsPerMm() const { return pixelsPerMm_; }

private:
    void applyStyle();
    void startPendingPage();
    // Draws `text` with its top left at `topLeft` (device pixels); returns its advance.
    double drawAt(QPointF topLeft, const QString& text);
    QPointF device(QPointF mm) const { return mm * pixelsPerMm_; }

    QPainter& painter_;
    double pixelsPerMm_ = 1;
    QPointF next_; // device position where a continuing text starts
    // The style last given to the painter and its font's metrics on the device.
    std::optional<CanvasStyle> applied_;
    std::optional<QFontMetricsF> metrics_;
    bool pagePending_ = false;
    // The characters drawn that no font has, and those found in a font the system falls back on.
    QString noFont_;
    QList<NoFontCharacter> noFontPlaces_;
    QList<char32_t> fallbackFound_;
};

} // namespace common::canvas
