#pragma once
// A canvas that keeps what is drawn on it, with the style of each item: for tests and for
// checking a page's layout without a device.

#include "certificate-print/canvas/PageCanvas.h"

#include <optional>
#include <vector>

namespace tolmere {

struct CanvasItem {
    enum class Kind { Text, Line, Box, Picture };
    Kind kind = Kind::Text;
    std::optional<QPointF> at; // texts: nullopt when continuing the line
    QPointF to;                // lines: the end point
    QRectF rect;               // boxes and pictures
    QString text;
    CanvasStyle style;
};

class RecordingCanvas : public PageCanvas {
public:
    void text(QPointF at, const QString& text) override;
    void text(const QString& text) override;
    void line(QPointF from, QPointF to) override;
    void box(const QRectF& rect) override;
    void picture(const QRectF& rect, const QImage& image) override;

    const std::vector<CanvasItem>& items() const { return items_; }
    // The texts of the line that starts at `at`: the positioned text and those that continue it.
    QString lineAt(QPointF at) const;
    // The first positioned text whose text is `text`; nullptr when none.
    const CanvasItem* find(const QString& text) const;
    bool hasLine(QPointF from, QPointF to) const;
    void clear() { items_.clear(); }

private:
    CanvasItem& record(CanvasItem::Kind kind);

    std::vector<CanvasItem> items_;
};

} // namespace tolmere
