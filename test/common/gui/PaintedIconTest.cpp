// Pictures drawn at run time for the scale they are shown at: a picture drawn for 1.5x or 2x has
// that many device pixels and is drawn there, not enlarged from 1x; an icon of such pictures
// gives each mode's picture at the scale asked for, as an icon holding all of them would.
#include "common/gui/PaintedIcon.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>

namespace {

// A one-pixel diagonal line and a frame, which an enlarged picture shows two device pixels wide
// and blurred.
void lines(QPainter& p, const QColor& ink) {
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(2, 2), QPointF(16, 16));
    p.drawRect(QRectF(0.5, 0.5, 17, 17));
}

QPixmap picture(bool enabled, qreal scale) {
    return common::gui::paintedPicture(QStringLiteral("painted test %1").arg(enabled), 18, scale,
                                       [enabled](QPainter& p) { lines(p, enabled ? Qt::blue : Qt::gray); });
}

TEST(PaintedIcon, APictureIsDrawnForTheScaleItIsShownAt) {
    QPixmapCache::clear();
    const QImage once = picture(true, 1).toImage();
    const struct {
        qreal scale;
        int pixels;
    } cases[] = {{1, 18}, {1.5, 27}, {2, 36}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const QPixmap drawn = picture(true, c.scale);
        EXPECT_EQ(drawn.size(), QSize(c.pixels, c.pixels));
        EXPECT_EQ(drawn.devicePixelRatio(), c.scale);
        EXPECT_EQ(drawn.deviceIndependentSize(), QSizeF(18, 18));
        if (c.scale > 1) {
            const QImage enlarged = once.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_NE(drawn.toImage().convertToFormat(enlarged.format()), enlarged) << "not the 1x picture enlarged";
        }
        EXPECT_EQ(picture(true, c.scale).cacheKey(), drawn.cacheKey()) << "drawn once per scale";
    }
}

TEST(PaintedIcon, AnIconGivesEachModesPictureAtTheScaleAskedFor) {
    const QIcon icon = common::gui::paintedIcon(picture);
    for (const qreal scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled}) {
            SCOPED_TRACE(mode);
            const QPixmap shown = icon.pixmap(QSize(18, 18), scale, mode);
            EXPECT_EQ(shown.devicePixelRatio(), scale);
            EXPECT_EQ(shown.toImage(), picture(mode != QIcon::Disabled, scale).toImage());
        }
    }
    EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(18, 18));
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(18, 18)});
}

} // namespace
