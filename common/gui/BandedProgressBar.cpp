#include "common/gui/BandedProgressBar.h"

#include <algorithm>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <vector>

namespace common::gui {

namespace {

// Columns per band, and the columns drawn on either side of a band and not copied: the
// engine's own edge at an image's side can shade a shape's edge pixels otherwise than the
// bar's clip does, so no copied pixel lies near an image's side. Band and margins stay under
// the batch of spans the raster engine splits (96).
constexpr int kProgressBandWidth = 64;
constexpr int kProgressBandMargin = 8;

// Everything a bar's bands are drawn from: the part painted, the style and what it reads of
// the bar (its state, palette, value and text), and the screen's pixel ratio.
struct BarLook {
    QRect dirty;
    const QStyle* style = nullptr;
    const char* styleClass = nullptr;
    QStyle::State state;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QRect rect;
    qint64 palette = 0;
    QString font; // only where the text is drawn
    int minimum = 0;
    int maximum = 0;
    int progress = 0;
    QString text;
    Qt::Alignment textAlignment;
    bool textVisible = false;
    bool invertedAppearance = false;
    bool bottomToTop = false;
    qreal ratio = 1.0;

    bool operator==(const BarLook&) const = default;
};

struct DrawnBand {
    QRect band;
    QImage image;
};

struct DrawnBar {
    BarLook look;
    std::vector<DrawnBand> bands;
};

// The bars drawn last, newest first: a window's bar is painted alike at each showing and each
// start of its program (empty, on the same tool bar), and its bands need drawing only once.
std::vector<DrawnBar>& drawnBars() {
    static std::vector<DrawnBar> bars;
    return bars;
}
constexpr std::size_t kDrawnBarsKept = 8;

BarLook lookOf(const QStyleOptionProgressBar& option, const QStyle* style, const QRect& dirty, qreal ratio,
               const QFont& font) {
    BarLook look;
    look.dirty = dirty;
    look.style = style;
    look.styleClass = style->metaObject()->className();
    look.state = option.state;
    look.direction = option.direction;
    look.rect = option.rect;
    look.palette = option.palette.cacheKey();
    if (option.textVisible)
        look.font = font.key();
    look.minimum = option.minimum;
    look.maximum = option.maximum;
    look.progress = option.progress;
    look.text = option.text;
    look.textAlignment = option.textAlignment;
    look.textVisible = option.textVisible;
    look.invertedAppearance = option.invertedAppearance;
    look.bottomToTop = option.bottomToTop;
    look.ratio = ratio;
    return look;
}

// The bands of the bar's part `dirty`, each drawn by the style into an image of its own.
std::vector<DrawnBand> drawBands(const QProgressBar& bar, const QStyleOptionProgressBar& option,
                                 const QRect& dirty, qreal ratio) {
    std::vector<DrawnBand> bands;
    for (int x = dirty.left(); x <= dirty.right(); x += kProgressBandWidth) {
        const QRect band(x, dirty.top(), std::min(kProgressBandWidth, dirty.right() - x + 1), dirty.height());
        const QRect drawn = band.adjusted(-kProgressBandMargin, 0, kProgressBandMargin, 0);
        // The band as the bar's plain background shows it, then the style over it: every
        // pixel blended as on the bar itself, then the band copied.
        QImage image(drawn.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(bar.palette().color(QPalette::Window));
        {
            QPainter painter(&image);
            painter.translate(-drawn.topLeft());
            bar.style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, &bar);
        }
        bands.push_back({band, std::move(image)});
    }
    return bands;
}

} // namespace

void BandedProgressBar::paintEvent(QPaintEvent* event) {
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatio();
    const QRect dirty = event->rect();
    std::vector<DrawnBand> drawn;
    const std::vector<DrawnBand>* bands = &drawn;
    // A busy bar (no range) moves with time, and a style sheet's rules are not all in the
    // option: such a bar is drawn at every paint.
    if (option.minimum < option.maximum && !style()->inherits("QStyleSheetStyle")) {
        const BarLook look = lookOf(option, style(), dirty, ratio, font());
        std::vector<DrawnBar>& kept = drawnBars();
        auto it =
            std::find_if(kept.begin(), kept.end(), [&look](const DrawnBar& bar) { return bar.look == look; });
        if (it == kept.end()) {
            if (kept.size() == kDrawnBarsKept)
                kept.pop_back();
            kept.insert(kept.begin(), DrawnBar{look, drawBands(*this, option, dirty, ratio)});
        } else if (it != kept.begin()) {
            std::rotate(kept.begin(), it, it + 1);
        }
        bands = &kept.front().bands;
    } else {
        drawn = drawBands(*this, option, dirty, ratio);
    }
    QPainter target(this);
    target.setCompositionMode(QPainter::CompositionMode_Source);
    for (const DrawnBand& band : *bands)
        target.drawImage(band.band, band.image,
                         QRectF(QPointF(kProgressBandMargin, 0) * ratio, QSizeF(band.band.size()) * ratio));
}

} // namespace common::gui
