#pragma once
// The surface a certificate page is drawn on: texts, lines, boxes and pictures placed in
// millimetres from the top left of the printable area. A text given a position starts there
// (its top left corner); a text without one continues the line of the text before it. Line
// widths are in device pixels. One code path draws the screen preview, the printer and PDF
// (PainterCanvas); tests draw on a RecordingCanvas.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace common::canvas {

// A character that no installed font has, and where it stands: `field` names what it is part of
// ("serial number"; empty where only the text is known) and `text` is that field's, or the
// drawn text's, whole text.
struct NoFontCharacter {
    char32_t code = 0;
    QString field;
    QString text;
    bool operator==(const NoFontCharacter&) const = default;
};

// The pen and font of what is drawn next.
struct CanvasStyle {
    QString family = QStringLiteral("ARIAL");
    double points = 10;
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::black;
    int lineWidth = 1; // device pixels

    bool operator==(const CanvasStyle&) const = default;
};

// Colours of the certificate's pages.
inline const QColor kLabelBlue{0, 0, 128};
inline const QColor kHeadingRed{128, 0, 0};

class PageCanvas {
public:
    virtual ~PageCanvas() = default;

    CanvasStyle& style() { return style_; }
    const CanvasStyle& style() const { return style_; }
    void setFont(const QString& family, double points) {
        style_.family = family;
        style_.points = points;
    }
    void setBold(bool on) { style_.bold = on; }
    void setItalic(bool on) { style_.italic = on; }
    void setColour(const QColor& colour) { style_.colour = colour; }
    void setLineWidth(int pixels) { style_.lineWidth = pixels; }

    // A text starting at `at` (mm).
    virtual void text(QPointF at, const QString& text) = 0;
    // A text continuing the line of the last one.
    virtual void text(const QString& text) = 0;
    virtual void line(QPointF from, QPointF to) = 0;
    // The outline of a box.
    virtual void box(const QRectF& rect) = 0;
    // A picture scaled into `rect`.
    virtual void picture(const QRectF& rect, const QImage& image) = 0;
    // A text continuing the line of the last one, drawn `raiseMm` above it; the text after it
    // continues on the line itself.
    virtual void raisedText(const QString& text, double raiseMm) = 0;
    // Where a text continuing the line would start (mm).
    virtual QPointF nextTextAt() const = 0;
    // The width (mm) of `text` in the current style.
    virtual double textWidth(const QString& text) const = 0;
    // Ends the page: what is drawn next goes on a new one.
    virtual void newPage() = 0;
    // The characters drawn so far that no installed font has, each once: they show as empty
    // boxes. A canvas that draws no glyphs has none.
    virtual QString charactersNoFontHas() const { return {}; }
    // The same, each with the first text drawn that holds it.
    virtual QList<NoFontCharacter> noFontCharacters() const { return {}; }

private:
    CanvasStyle style_;
};

} // namespace common::canvas
