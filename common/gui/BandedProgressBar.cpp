#include "common/gui/BandedProgressBar.h"

#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionProgressBar>

namespace common::gui {

namespace {

// Columns per band, and the columns drawn on either side of a band and not copied: the
// engine's own edge at an image's side can shade a shape's edge pixels otherwise than the
// bar's clip does, so no copied pixel lies near an image's side. Band and margins stay under
// the batch of spans the raster engine splits (96).
constexpr int kProgressBandWidth = 64;
constexpr int kProgressBandMargin = 8;

} // namespace

void BandedProgressBar::paintEvent(QPaintEvent* event) {
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatio();
    const QRect dirty = event->rect();
    QPainter target(this);
    target.setCompositionMode(QPainter::CompositionMode_Source);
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
}

} // namespace common::gui
