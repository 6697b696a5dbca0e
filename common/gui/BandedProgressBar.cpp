#include "common/gui/BandedProgressBar.h"

#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <optional>

namespace common::gui {

namespace {

// Columns per band, and the columns drawn on either side of a band and not copied: the
// engine's own edge at an image's side can shade a shape's edge pixels otherwise than the
// bar's clip does, so no copied pixel lies near an image's side. Band and margins stay under
// the batch of spans the raster engine splits (96).
constexpr int kProgressBandWidth = 64;
constexpr int kProgressBandMargin = 8;

// Everything the style's drawing of the bar depends on. A bar without a range (the busy bar)
// is animated by the style and has none.
std::optional<QString> drawingKey(const QWidget& bar, const QStyleOptionProgressBar& option,
                                  const QColor& ground, qreal ratio) {
    if (option.minimum == option.maximum)
        return std::nullopt;
    return QStringLiteral("banded-progress-%1-%2x%3@%4-%5-%6-%7-%8-%9")
        .arg(bar.style()->name())
        .arg(option.rect.width())
        .arg(option.rect.height())
        .arg(ratio)
        .arg(static_cast<uint>(option.state))
        .arg(static_cast<int>(option.direction))
        .arg(option.palette.cacheKey())
        .arg(ground.rgba())
        .arg(QStringLiteral("%1-%2-%3-%4-%5-%6-%7-%8")
                 .arg(option.minimum)
                 .arg(option.maximum)
                 .arg(option.progress)
                 .arg(option.textVisible ? 1 : 0)
                 .arg(static_cast<int>(option.textAlignment))
                 .arg(option.invertedAppearance ? 1 : 0)
                 .arg(option.bottomToTop ? 1 : 0)
                 .arg(option.textVisible ? option.text + QLatin1Char('-') + bar.font().key() : QString()));
}

} // namespace

QImage BandedProgressBar::drawnBands(const QStyleOptionProgressBar& option, const QRect& dirty,
                                     qreal ratio) const {
    QImage whole(dirty.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    whole.setDevicePixelRatio(ratio);
    QPainter target(&whole);
    target.setCompositionMode(QPainter::CompositionMode_Source);
    target.translate(-dirty.topLeft());
    for (int x = dirty.left(); x <= dirty.right(); x += kProgressBandWidth) {
        const QRect band(x, dirty.top(), std::min(kProgressBandWidth, dirty.right() - x + 1), dirty.height());
        const QRect drawn = band.adjusted(-kProgressBandMargin, 0, kProgressBandMargin, 0);
        // The band as the bar's plain background shows it, then the style over it: every
        // pixel blended as on the bar itself, then the band copied.
        QImage image(drawn.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(palette().color(QPalette::Window));
        {
            QPainter painter(&image);
            painter.translate(-drawn.topLeft());
            style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
        }
        target.drawImage(band, image,
                         QRectF(QPointF(kProgressBandMargin, 0) * ratio, QSizeF(band.size()) * ratio));
    }
    return whole;
}

void BandedProgressBar::paintEvent(QPaintEvent* event) {
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatio();
    const QRect dirty = event->rect();
    QPainter target(this);
    target.setCompositionMode(QPainter::CompositionMode_Source);
    // The bar as a whole is drawn once per look and kept, as the style keeps its own
    // pictures: a bar shown again unchanged (exposed, or on a window like one before) is
    // copied, not drawn.
    const std::optional<QString> key = drawingKey(*this, option, palette().color(QPalette::Window), ratio);
    if (!key) {
        target.drawImage(dirty, drawnBands(option, dirty, ratio));
        return;
    }
    QPixmap whole;
    if (!QPixmapCache::find(*key, &whole)) {
        whole = QPixmap::fromImage(drawnBands(option, rect(), ratio));
        QPixmapCache::insert(*key, whole);
    }
    target.drawPixmap(dirty, whole, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
}

} // namespace common::gui
