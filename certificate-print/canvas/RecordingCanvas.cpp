#include "certificate-print/canvas/RecordingCanvas.h"

namespace tolmere {

void RecordingCanvas::text(QPointF at, const QString& text) {
    CanvasItem item;
    item.at = at;
    item.text = text;
    item.style = style();
    items_.push_back(std::move(item));
}

void RecordingCanvas::text(const QString& text) {
    CanvasItem item;
    item.text = text;
    item.style = style();
    items_.push_back(std::move(item));
}

void RecordingCanvas::line(QPointF from, QPointF to) {
    CanvasItem item;
    item.kind = CanvasItem::Kind::Line;
    item.at = from;
    item.to = to;
    item.style = style();
    items_.push_back(std::move(item));
}

void RecordingCanvas::box(const QRectF& rect) {
    CanvasItem item;
    item.kind = CanvasItem::Kind::Box;
    item.rect = rect;
    item.style = style();
    items_.push_back(std::move(item));
}

void RecordingCanvas::picture(const QRectF& rect, const QImage& /*image*/) {
    CanvasItem item;
    item.kind = CanvasItem::Kind::Picture;
    item.rect = rect;
    item.style = style();
    items_.push_back(std::move(item));
}

QString RecordingCanvas::lineAt(QPointF at) const {
    QString out;
    bool inLine = false;
    for (const CanvasItem& item : items_) {
        if (item.kind != CanvasItem::Kind::Text)
            continue;
        if (item.at) {
            if (inLine)
                break;
            inLine = *item.at == at;
        }
        if (inLine)
            out += item.text;
    }
    return out;
}

const CanvasItem* RecordingCanvas::find(const QString& text) const {
    for (const CanvasItem& item : items_)
        if (item.kind == CanvasItem::Kind::Text && item.at && item.text == text)
            return &item;
    return nullptr;
}

bool RecordingCanvas::hasLine(QPointF from, QPointF to) const {
    for (const CanvasItem& item : items_)
        if (item.kind == CanvasItem::Kind::Line && item.at == from && item.to == to)
            return true;
    return false;
}

} // namespace tolmere
