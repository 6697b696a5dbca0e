/*
 * Appends each drawing call to items_ with a copy of the style then in force and the coordinates
 * as given. The queries rely on that order: lineAt joins a positioned text with the unpositioned
 * ones recorded after it, while find and hasLine stop at the first match.
 */
#include "certificate-print/canvas/RecordingCanvas.h"

namespace tolmere {

CanvasItem& RecordingCanvas::record(CanvasItem::Kind kind) {
    // The reference holds only until the next record(), as emplace_back may move the vector's
    // items.
    CanvasItem& item = items_.emplace_back();
    item.kind = kind;
    item.style = style();
    return item;
}

void RecordingCanvas::text(QPointF at, const QString& text) {
    CanvasItem& item = record(CanvasItem::Kind::Text);
    item.at = at;
    item.text = text;
}

void RecordingCanvas::text(const QString& text) {
    record(CanvasItem::Kind::Text).text = text;
}

void RecordingCanvas::line(QPointF from, QPointF to) {
    CanvasItem& item = record(CanvasItem::Kind::Line);
    item.at = from;
    item.to = to;
}

void RecordingCanvas::box(const QRectF& rect) {
    record(CanvasItem::Kind::Box).rect = rect;
}

void RecordingCanvas::picture(const QRectF& rect, const QImage& /*image*/) {
    record(CanvasItem::Kind::Picture).rect = rect;
}

QString RecordingCanvas::lineAt(QPointF at) const {
    QString out;
    bool inLine = false;
    for (const CanvasItem& item : items_) {
        if (item.kind != CanvasItem::Kind::Text)
            continue;
        // A positioned text either ends the wanted line or is compared with `at`. "Page " at (10,
        // 20) followed by an unpositioned "1" yields "Page 1"; lines and boxes recorded in between
        // do not end it.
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
    // Direction counts: a line drawn from B to A is not found as A to B.
    for (const CanvasItem& item : items_)
        if (item.kind == CanvasItem::Kind::Line && item.at == from && item.to == to)
            return true;
    return false;
}

} // namespace tolmere
