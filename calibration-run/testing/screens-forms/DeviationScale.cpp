/*
 * Paints the deviation scale from stored state: the setters and the flash callback change a member
 * and ask for a repaint, and paintEvent draws the whole picture again. Positions come in twips and
 * go through pixelX, so the picture stretches with the widget. Drawing runs from back to front,
 * with the band first, then the marks, the uncertainty bars, the pointer and the end arrows, so
 * later parts cover earlier ones.
 */
#include "calibration-run/testing/screens-forms/DeviationScale.h"

#include "calibration-run/testing/screens-forms/UncertaintyFlash.h"

#include <QPainter>
#include <QPainterPath>

namespace runval {

DeviationScale::DeviationScale(const ScaleGeometry& geometry, bool pointerBelow, QWidget* parent)
    : QWidget(parent), geometry_(geometry), pointerBelow_(pointerBelow) {
    setObjectName(QStringLiteral("ScalePic"));
    setMinimumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    flash_ = new UncertaintyFlash(this, [this](bool alternate) {
        barsAlternate_ = alternate;
        update();
    });
}

void DeviationScale::setView(const ScaleView& view) {
    view_ = view;
    update();
}

void DeviationScale::setBandwidthLook(bool bandwidth) {
    bandwidth_ = bandwidth;
    update();
}

void DeviationScale::flashBars(bool flash) {
    flash_->follow(flash);
}

// The geometry's width in twips is spread over the widget's width in pixels: on a scale 10000
// twips wide shown 500 pixels wide, 5000 twips is x = 250.
double DeviationScale::pixelX(double twips) const {
    return twips * width() / geometry_.width;
}

QSize DeviationScale::sizeHint() const {
    return {500, 44};
}

// At the usual height of 44 the band runs from about 16.7 to 27.3, which leaves equal room above
// and below it for the pointer.
void DeviationScale::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ScaleGeometry& g = geometry_;
    // The band sits in the middle of the height; the pointer's triangle above or below it.
    const double bandTop = height() * 0.38, bandHeight = height() * 0.24;
    // The marks stand where the pointer's tip stands for a reading at the nominal and at the
    // limits; the tip is drawn at the bars' centre, so the bars frame it on either side.
    const double offset = g.barOffset;
    const double centre = pixelX(g.markCentre + offset);
    // The limits lie 100 per cent either side of the nominal mark.
    const double limit = ScaleGeometry::twipsPerPerCent * 100;
    const double lo = pixelX(g.markCentre - limit + offset);
    const double hi = pixelX(g.markCentre + limit + offset);
    // The full width is painted red first and the passing part is laid over it in green, so
    // whatever is not covered reads as failing.
    p.fillRect(QRectF(0, bandTop, width(), bandHeight), QColor(0xE0, 0x40, 0x40));
    if (bandwidth_)
        p.fillRect(QRectF(centre, bandTop, width() - centre, bandHeight), QColor(0x40, 0xB0, 0x40));
    else
        p.fillRect(QRectF(lo, bandTop, hi - lo, bandHeight), QColor(0x40, 0xB0, 0x40));
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(QRectF(0, bandTop, width() - 1, bandHeight));
    if (!bandwidth_)
        for (double x : {lo, hi})
            p.drawLine(QPointF(x, bandTop - 3), QPointF(x, bandTop + bandHeight + 3));
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(centre, bandTop - 5), QPointF(centre, bandTop + bandHeight + 5));

    // The tip touches the band's edge on the pointer's side. At a height of 44 a pointer from
    // below has its tip at about 27.3 and its base at 43.
    const auto triangle = [&](double x, bool up, const QColor& colour) {
        const double tip = up ? bandTop + bandHeight : bandTop;
        const double base = up ? height() - 1.0 : 1.0;
        QPainterPath path;
        path.moveTo(x, tip);
        path.lineTo(x - 7, base);
        path.lineTo(x + 7, base);
        path.closeSubpath();
        p.fillPath(path, colour);
    };
    if (view_.barsShown) {
        p.setPen(QPen(UncertaintyBarColour(barsAlternate_), 3));
        // The bars are placed as the view gives them; no offset is added here, unlike for the
        // marks and the pointer.
        for (double bar : {view_.leftBar, view_.rightBar}) {
            const double x = pixelX(bar);
            p.drawLine(QPointF(x, bandTop - 4), QPointF(x, bandTop + bandHeight + 4));
        }
    }
    if (view_.pointerShown) {
        // The offset depends on the side of the centre. A reading exactly at the centre takes the
        // right one, and so does one that is not a number, because the comparison is negated.
        const bool right = !(view_.position < ScaleGeometry::centre);
        triangle(pixelX(view_.position + (right ? g.barOffset : g.barOffsetLeft)), pointerBelow_, Qt::black);
    }
    // At a width of 500 the left arrow has its tip at 1 and its back at 15, the right one its tip
    // at 499 and its back at 485.
    const auto arrow = [&](bool left) {
        const double y = bandTop + bandHeight / 2;
        const double tip = left ? 1.0 : width() - 1.0;
        const double back = left ? 15.0 : width() - 15.0;
        QPainterPath path;
        path.moveTo(tip, y);
        path.lineTo(back, y - 9);
        path.lineTo(back, y + 9);
        path.closeSubpath();
        p.fillPath(path, QColor(0xFF, 0xD0, 0x00));
        p.setPen(QPen(Qt::black, 1));
        p.drawPath(path);
    };
    if (view_.leftArrow)
        arrow(true);
    if (view_.rightArrow)
        arrow(false);
}

} // namespace runval
