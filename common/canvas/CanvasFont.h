#pragma once
// The font of a canvas style, and text widths measured with it.

#include "common/canvas/PageCanvas.h"

#include <QFont>
#include <QFontMetricsF>

class QPaintDevice;

namespace common::canvas {

// The style's font. Text is drawn without shaping, letter by letter, so that a PDF's text
// reads back exactly as it was drawn (no ligatures).
QFont canvasFont(const CanvasStyle& style);
// The characters of `text` that no installed font has, each once, in their order: drawn, each
// shows as an empty box. `font` is asked first, then the fonts the system falls back on for it;
// blanks, control and format characters draw nothing and are never named.
QString charactersNoFontHas(const QString& text, const QFont& font);
// The characters of `text` that no installed font has, as charactersNoFontHas finds them, each
// with the field (its name, may be empty) and the text it stands in.
QList<NoFontCharacter> noFontCharactersOf(const QString& text, const QFont& font, const QString& field = {});
// "U+4E2D", "U+1F600": a character named by its code point, which shows where its glyph cannot.
QString codePointName(char32_t code);
// The box that names such characters of a printed `what` ("Certificate 1201", "The label of
// certificate 1201") and what mends them; the print goes on. Each character is named by its code
// point, one line for each field or text they stand in: U+4E2D, U+6751 in the serial number
// "..." (the text as it prints, its boxes among its other characters).
inline const QString kNoFontTitle = QStringLiteral("Characters Without A Font");
QString noFontText(const QString& what, const QList<NoFontCharacter>& characters);
// Whether `c` is drawn as a box with `font` and every font the system falls back on (`metrics`:
// the font's, when the caller has them; a character the font itself has is never a box).
bool drawnAsBox(char32_t c, const QFont& font, const QFontMetricsF& metrics);
// The width of `text` in `style` on `device`, in millimetres.
double textWidthMm(const CanvasStyle& style, const QString& text, const QPaintDevice& device);

} // namespace common::canvas
