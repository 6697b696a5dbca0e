/*
 * Turns a pointer position and an uncertainty into places for the pictures of a deviation scale.
 * The geometry functions give the offsets and ends that differ between screens, and ScreenScale
 * applies the one it is handed. UncertaintyHalfWidth makes the half width that ScreenScale takes
 * as w, where 0 stands for no bars.
 */
#include "calibration-run/testing/screens/ScreenScale.h"

#include "calibration-run/testing/screens/ReadingText.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include <cmath>

namespace runval {

ScaleGeometry MulFormScaleGeometry() {
    return {};
}

ScaleGeometry ValueFormScaleGeometry() {
    ScaleGeometry g;
    g.pointerOffset = g.pointerOffsetLeft = g.barOffset = g.barOffsetLeft = 280;
    g.markCentre = 3500;
    return g;
}

ScaleGeometry ScopeFormScaleGeometry() {
    ScaleGeometry g;
    g.pointerOffset = g.barOffset = 300;
    g.pointerOffsetLeft = g.barOffsetLeft = 250;
    g.highInclusive = false;
    return g;
}

ScaleGeometry GenFormScaleGeometry() {
    ScaleGeometry g;
    g.pointerOffset = g.barOffset = 300;
    g.pointerOffsetLeft = 200;
    g.barOffsetLeft = 250;
    g.low = 0;
    g.lowInclusive = false;
    g.high = 7800;
    g.highInclusive = false;
    g.width = 8400;
    g.markCentre = 3480;
    return g;
}

ScaleView ScreenScale(double p, double w, bool pointerHidden, const ScaleGeometry& g) {
    const bool right = !(p < ScaleGeometry::centre);
    ScaleView v;
    // The bars go by the unclamped p, so they can still show while the pointer is off the scale. A
    // p that is not a number fails the last comparison and gets no bars.
    if (w != 0 && w < 5000 && std::fabs(p + w) < 20000) {
        const double o = right ? g.barOffset : g.barOffsetLeft;
        v.barsShown = true;
        v.leftBar = p + o - w;
        v.rightBar = p + o + w;
    }
    // A position that is not a number stands at the low end.
    const bool atLow = g.lowInclusive ? !(p > g.low) : !(p >= g.low);
    // At exactly 6800 an inclusive end shows the right arrow, while the scope geometry still shows
    // the pointer there.
    const bool atHigh = g.highInclusive ? p >= g.high : p > g.high;
    if (atLow) {
        v.position = g.lowStop;
        v.scroll = static_cast<int>(g.lowStop);
        v.leftArrow = true;
    } else if (atHigh) {
        v.position = g.high;
        v.scroll = static_cast<int>(g.high);
        v.rightArrow = true;
    } else {
        v.position = p;
        v.scroll = static_cast<int>(std::lround(p));
        v.pointerShown = !pointerHidden;
        v.pointerLeft = p + (right ? g.pointerOffset : g.pointerOffsetLeft);
    }
    return v;
}

ScaleView MulFormScale(double p, double w, bool pointerHidden) {
    return ScreenScale(p, w, pointerHidden, MulFormScaleGeometry());
}

QString DeviationText(double perSpec) {
    return PerCentOfSpecText(perSpec) + QStringLiteral("% of Spec.");
}

double UncertaintyHalfWidth(const QString& uncertaintyText, const QString& toleranceUnit,
                            double upperTolerance) {
    const QString u = uncertaintyText.trimmed();
    // Only the last letters have to agree, so a text in mV passes against a tolerance in V. The
    // empty checks come first because back() needs a character.
    if (u.isEmpty() || toleranceUnit.isEmpty() || upperTolerance == 0 || u.back() != toleranceUnit.back())
        return 0;
    const double value = common::text::ReadStoredNumber(u).scaled();
    // An uncertainty of a quarter of the tolerance gives 1730 * 0.25 = 432.5 twips to each side.
    const double w = 1730 * value / upperTolerance;
    return std::isfinite(w) ? w : 0;
}

double DeviationStepFactor(double perSpecBefore) {
    const double m = std::fabs(perSpecBefore);
    // The sign does not count, and a bound belongs to the lower band: 150 gives 16.2 and 50 gives
    // 16.4.
    return m > 150 ? 16 : m > 50 ? 16.2 : 16.4;
}

} // namespace runval
