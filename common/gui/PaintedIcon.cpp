#include "common/gui/PaintedIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace common::gui {

namespace {

// The scale a picture is drawn at: at least 1, in steps of a quarter.
qreal drawnScale(qreal scale) {
    return std::max(1.0, std::ceil(scale * 4.0) / 4.0);
}

// An icon whose pictures are added to the icon it answers from as each mode is first asked for
// at each scale.
class PaintedIconEngine final : public QIconEngine {
public:
    explicit PaintedIconEngine(std::function<QPixmap(bool, qreal)> picture) : picture_(std::move(picture)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        withPicture(mode, scale).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return withPicture(mode, 1.0).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return withPicture(mode, 1.0).pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return withPicture(mode, scale).pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return withPicture(mode, 1.0).availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("PaintedIconEngine"); }
    QIconEngine* clone() const override { return new PaintedIconEngine(*this); }

private:
    // The icon of the pictures drawn at `scale`, holding the mode's.
    const QIcon& withPicture(QIcon::Mode mode, qreal scale) {
        const bool enabled = mode != QIcon::Disabled;
        const qreal drawn = drawnScale(scale);
        auto at = std::find_if(icons_.begin(), icons_.end(), [drawn](const Scaled& s) { return s.scale == drawn; });
        if (at == icons_.end())
            at = icons_.insert(icons_.end(), Scaled{drawn, {}, {false, false}});
        bool& added = at->added[enabled ? 0 : 1];
        if (!added) {
            at->icon.addPixmap(picture_(enabled, drawn), enabled ? QIcon::Normal : QIcon::Disabled);
            added = true;
        }
        return at->icon;
    }

    struct Scaled {
        qreal scale;
        QIcon icon;
        std::array<bool, 2> added; // the enabled and the disabled picture
    };
    std::function<QPixmap(bool, qreal)> picture_;
    std::vector<Scaled> icons_;
};

} // namespace

QPixmap paintedPicture(const QString& key, int size, qreal scale, const std::function<void(QPainter&)>& paint) {
    const qreal ratio = drawnScale(scale > 0 ? scale : pictureScale());
    const QString cached = key + QStringLiteral(" @") + QString::number(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(cached, &pixmap))
        return pixmap;
    const int pixels = static_cast<int>(std::ceil(size * ratio));
    pixmap = QPixmap(pixels, pixels);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        // The painter draws in device-independent pixels on a pixmap of `ratio` device pixels each.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    QPixmapCache::insert(cached, pixmap);
    return pixmap;
}

qreal pictureScale(const QWidget* widget) {
    if (widget)
        return widget->devicePixelRatioF();
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

QIcon paintedIcon(std::function<QPixmap(bool enabled, qreal scale)> picture) {
    return QIcon(new PaintedIconEngine(std::move(picture)));
}

} // namespace common::gui
