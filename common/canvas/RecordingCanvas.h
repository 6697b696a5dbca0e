#pragma once
// A canvas that keeps what is drawn on it, with the style of each item: for tests and for
// checking a page's layout without a device. Texts are measured as a 1200 dpi device would
// measure them, so that each text's extent on the page is known.

#include "common/canvas/PageCanvas.h"

#include <optional>
#include <vector>

namespace common::canvas {

struct CanvasItem {
    enum class Kind { Text, Line, Box, Picture, NewPage };
    Kind kind = Kind::Text;
    std::optional<QPointF> at; // texts: nullopt when continuing the line
    QPointF to;                // lines: the end point
    QRectF rect;               // boxes and pictures
    QString text;
    CanvasStyle style;
    int page = 0;     // pages ended before this item
    QPointF pos;      // texts: where it starts (mm), continuing texts included
    double width = 0; // texts: its width (mm)
    double raise = 0; // texts: drawn this far above the line (mm)
};

class RecordingCanvas : public PageCanvas {
public:
    void text(QPointF at, const QString& text) override;
    void text(const QString& text) override;
    void line(QPointF from, QPointF to) override;
    void box(const QRectF& rect) override;
    void picture(const QRectF& rect, const QImage& image) override;
    void raisedText(const QString& text, double raiseMm) override;
    double textWidth(const QString& text) const override;
    QPointF nextTextAt() const override { return next_; }
    void newPage() override;

    const std::vector<CanvasItem>& items() const { return items_; }
    // The items of page `page` (0-based), the page's end not included.
    std::vector<CanvasItem> page(int page) const;
    // Pages ended so far.
    int pagesEnded() const { return page_; }
    // The texts of the line that starts at `at`: the positioned text and those that continue it.
    QString lineAt(QPointF at) const;
    // The first positioned text whose text is `text`; nullptr when none.
    const CanvasItem* find(const QString& text) const;
    bool hasLine(QPointF from, QPointF to) const;
    void clear() {
        items_.clear();
        page_ = 0;
    }

private:
    CanvasItem& record(CanvasItem::Kind kind);
    CanvasItem& recordText(const QString& text);

    std::vector<CanvasItem> items_;
    int page_ = 0;
    QPointF next_; // where a continuing text starts
};

} // namespace common::canvas
