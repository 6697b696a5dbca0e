#include "certificate-print/app/BandedToolBar.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionToolBar>
#include <QToolButton>

namespace tolmere {

namespace {

// Columns per band: fewer than the batch of spans the raster engine splits (96).
constexpr int kPaintBandWidth = 80;

// Calls `draw` once per band of `area`, with the painter clipped to that band within the clip
// it already has.
template <typename Draw> void paintInBands(QPainter& painter, const QRect& area, Draw&& draw) {
    for (int x = area.left(); x <= area.right(); x += kPaintBandWidth) {
        painter.save();
        painter.setClipRect(QRect(x, area.top(), kPaintBandWidth, area.height()), Qt::IntersectClip);
        draw();
        painter.restore();
    }
}

} // namespace

void BandedToolBar::paintEvent(QPaintEvent* event) {
    // Overflowing, expanded or floating, QToolBar adds a fill and a frame of its own.
    const auto* extension =
        findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
    if (isWindow() || !extension || extension->isVisible()) {
        QToolBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionToolBar option;
    initStyleOption(&option);
    const QRect dirty = event->rect();
    paintInBands(painter, dirty, [&] { style()->drawControl(QStyle::CE_ToolBar, &option, &painter, this); });
    option.rect = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
    if (option.rect.isValid())
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
}

} // namespace tolmere
