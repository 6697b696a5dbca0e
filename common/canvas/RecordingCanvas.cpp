/*
 * Keeps each drawing call as an item with its style and page instead of painting it. Texts go
 * through `recordText`, which measures them and moves `next_`, so a continuing text gets a
 * position as on a real canvas. The queries walk the items in the order drawn, with positions in
 * millimetres.
 */
#include "common/canvas/RecordingCanvas.h"

#include "common/canvas/CanvasFont.h"

#include <QImage>

namespace common::canvas {

namespace {
// The device texts are measured on: 1200 dpi, as a good printer.
const QImage& measuringDevice() {
    // 47244 dots per metre * 0.0254 gives about 1200 dpi. One pixel is enough, as only the
    // resolution counts for measuring.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(47244);
        image.setDotsPerMeterY(47244);
        return image;
    }();
    return device;
}
} // namespace

// The reference points into `items_`; callers fill in the rest before anything else is recorded.
CanvasItem& RecordingCanvas::record(CanvasItem::Kind kind) {
    CanvasItem& item = items_.emplace_back();
    item.kind = kind;
    item.style = style();
    item.page = page_;
    return item;
}

CanvasItem& RecordingCanvas::recordText(const QString& text) {
    CanvasItem& item = record(CanvasItem::Kind::Text);
    item.text = text;
    // Taken before `next_` moves on, so it is the text's start. `at` is left unset here, and only
    // the overload with a position fills it, which is how `lineAt` and `find` tell placed texts
    // from continuing ones.
    item.pos = next_;
    item.width = textWidth(text);
    next_.rx() += item.width;
    return item;
}

void RecordingCanvas::text(QPointF at, const QString& text) {
    next_ = at;
    recordText(text).at = at;
}

void RecordingCanvas::text(const QString& text) {
    recordText(text);
}

void RecordingCanvas::raisedText(const QString& text, double raiseMm) {
    recordText(text).raise = raiseMm;
}

double RecordingCanvas::textWidth(const QString& text) const {
    return textWidthMm(style(), text, measuringDevice());
}

void RecordingCanvas::newPage() {
    // Recorded before the count rises, so the mark belongs to the page it ends.
    record(CanvasItem::Kind::NewPage);
    ++page_;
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

std::vector<CanvasItem> RecordingCanvas::page(int page) const {
    std::vector<CanvasItem> out;
    for (const CanvasItem& item : items_)
        if (item.page == page && item.kind != CanvasItem::Kind::NewPage)
            out.push_back(item);
    return out;
}

// A placed text opens a line and the unplaced ones after it extend it: "A" placed at `at`, "B"
// continuing and "C" placed anywhere give "AB". Only the first line starting there is read,
// whatever its page; the result is empty if there is none.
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

// Finds only texts drawn with a position of their own; a continuing text with the same words is
// passed over. The item stays the canvas's, and null means no match.
const CanvasItem* RecordingCanvas::find(const QString& text) const {
    for (const CanvasItem& item : items_)
        if (item.kind == CanvasItem::Kind::Text && item.at && item.text == text)
            return &item;
    return nullptr;
}

// The direction counts: a line drawn from `to` to `from` does not match. QPointF compares with a
// small tolerance, so rounding in the last digits does no harm.
bool RecordingCanvas::hasLine(QPointF from, QPointF to) const {
    for (const CanvasItem& item : items_)
        if (item.kind == CanvasItem::Kind::Line && item.at == from && item.to == to)
            return true;
    return false;
}

} // namespace common::canvas
