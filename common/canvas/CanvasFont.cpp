/*
 * Builds the font of a canvas style, measures text with it and finds the characters that would
 * print as empty boxes. `drawnAsBox` judges one character, `charactersNoFontHas` applies it to a
 * text, and `noFontCharactersOf` adds where each one stands. `noFontText` then groups such
 * findings by place into one message. Nothing is remembered between calls.
 */
#include "common/canvas/CanvasFont.h"

#include <algorithm>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QTextLayout>

namespace common::canvas {

QFont canvasFont(const CanvasStyle& style) {
    QFont font(style.family);
    font.setPointSizeF(style.points);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

bool drawnAsBox(char32_t c, const QFont& font, const QFontMetricsF& metrics) {
    // Blanks, control and format characters leave no mark, so a missing glyph for them must not be
    // reported.
    if (QChar::isSpace(c))
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
        return false;
    default:
        break;
    }
    // Settles the usual case cheaply; only a character the font lacks goes through the much slower
    // layout below.
    if (metrics.inFontUcs4(c))
        return false;
    // Laid out, the character goes to whichever installed font has it; glyph 0 is the box
    // of a font that has not.
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // A layout without runs, or a run without glyphs, counts as a box as well as one holding glyph
    // 0.
    return runs.isEmpty() || std::any_of(runs.begin(), runs.end(), [](const QGlyphRun& run) {
               const QList<quint32> glyphs = run.glyphIndexes();
               return glyphs.isEmpty() || glyphs.contains(0U);
           });
}

QString charactersNoFontHas(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    QList<char32_t> missing;
    // toUcs4 joins surrogate pairs, so a character beyond U+FFFF is tested whole. `contains` comes
    // first to spare a second layout for one already found missing.
    for (const char32_t c : text.toUcs4())
        if (!missing.contains(c) && drawnAsBox(c, font, metrics))
            missing << c;
    return QString::fromUcs4(missing.constData(), missing.size());
}

QList<NoFontCharacter> noFontCharactersOf(const QString& text, const QFont& font, const QString& field) {
    QList<NoFontCharacter> out;
    for (const char32_t c : charactersNoFontHas(text, font).toUcs4())
        out.append({c, field, text});
    return out;
}

QString codePointName(char32_t code) {
    // Pads to at least four hex digits: 0x41 gives "U+0041", while 0x1F600 keeps its five.
    return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
}

QString noFontText(const QString& what, const QList<NoFontCharacter>& characters) {
    // One line for each place, its characters in their order, each once.
    QList<std::pair<QString, QStringList>> places;
    for (const NoFontCharacter& c : characters) {
        const QString place = (c.field.isEmpty() ? QString() : c.field + QLatin1Char(' ')) +
                              QLatin1Char('"') + c.text.trimmed() + QLatin1Char('"');
        // A linear search over a list keeps the places in the order they were first met, which a
        // sorted map would lose.
        auto at = std::find_if(places.begin(), places.end(), [&](const auto& p) { return p.first == place; });
        if (at == places.end())
            at = places.insert(places.end(), {place, {}});
        if (!at->second.contains(codePointName(c.code)))
            at->second << codePointName(c.code);
    }
    QString lines;
    for (const auto& [place, codes] : places)
        lines += QStringLiteral("\r    ") + codes.join(QStringLiteral(", ")) + QStringLiteral(" in ") + place;
    return what + QStringLiteral(" holds characters that no font on this computer has:") + lines +
           QStringLiteral(
               "\r\rThey print as empty boxes. Install a font that has them (for Chinese, Japanese "
               "and Korean names the Debian package fonts-noto-cjk) and print it again.");
}

double textWidthMm(const CanvasStyle& style, const QString& text, const QPaintDevice& device) {
    constexpr double kMmPerInch = 25.4;
    // QFontMetricsF takes a non-const device but only reads its resolution.
    const QFontMetricsF metrics(canvasFont(style), const_cast<QPaintDevice*>(&device));
    // The advance is in device pixels: at 1200 dpi, 600 pixels are 600 * 25.4 / 1200 = 12.7 mm.
    return metrics.horizontalAdvance(text) * kMmPerInch / device.logicalDpiX();
}

} // namespace common::canvas
