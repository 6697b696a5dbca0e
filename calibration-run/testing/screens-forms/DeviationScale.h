#pragma once
// The picture of the deviation scale (ScreenScale): the band within the limits, the nominal
// mark, the pointer (above the band, or below it on the unit-sourced screen), the uncertainty
// bars beside it (flashing while the result is probable) and the arrows at the ends when the
// reading is off the scale.

#include "calibration-run/testing/screens/ScreenScale.h"

#include <QWidget>

namespace runval {

class UncertaintyFlash;

class DeviationScale : public QWidget {
public:
    // `pointerBelow`: the pointer points up from below the band.
    DeviationScale(const ScaleGeometry& geometry, bool pointerBelow, QWidget* parent = nullptr);

    void setView(const ScaleView& view);
    const ScaleView& view() const { return view_; }
    // The bandwidth picture: the band fails below the nominal mark and passes above it, with
    // no limit marks (a bandwidth has one limit, the nominal).
    void setBandwidthLook(bool bandwidth);
    bool bandwidthLook() const { return bandwidth_; }
    // The uncertainty bars flash (a probable result) or keep their usual look.
    void flashBars(bool flash);
    // The bars show their alternate look (a flashing pair between two ticks).
    bool barsAlternate() const { return barsAlternate_; }
    // The x in pixels of a position in twips on the scale.
    double pixelX(double twips) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScaleGeometry geometry_;
    bool pointerBelow_;
    ScaleView view_;
    bool barsAlternate_ = false;
    bool bandwidth_ = false;
    UncertaintyFlash* flash_;
};

} // namespace runval
