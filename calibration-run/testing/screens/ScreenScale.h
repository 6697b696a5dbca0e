#pragma once
// The deviation scale of the measuring screens: the nominal in the middle, the limits to both
// sides (100 % of specification is 1690 twips from the centre at 3400), the pointer at the
// reading's position p, the uncertainty bars to either side of it and the arrows at the ends
// when the pointer is off the scale. Each screen places its pictures with its own offsets
// and clamps p at its own ends.

#include "calibration-run/testing/screens/MulFormLogic.h"

namespace runval {

struct ScaleGeometry {
    double pointerOffset = 380;     // pointer left = p + this, for p at or above the centre
    double pointerOffsetLeft = 380; // ... for p below it
    double barOffset = 380;         // bars at p + this -/+ the half width, p at or above the centre
    double barOffsetLeft = 380;
    double low = 1;           // p at (or below) this stands at `lowStop` with the left arrow
    bool lowInclusive = true; // false: only below `low`
    double lowStop = 1;
    double high = 6800;        // p at (or above) this stands here with the right arrow
    bool highInclusive = true; // false: only above `high`
    double width = 7600;       // the scale picture's width in twips
    double markCentre = 3400;  // p of a reading at the nominal (the nominal mark)
    static constexpr double centre = 3400;
    static constexpr double twipsPerPerCent = 16.9;
};

ScaleGeometry MulFormScaleGeometry();
ScaleGeometry ValueFormScaleGeometry();
ScaleGeometry ScopeFormScaleGeometry();
ScaleGeometry GenFormScaleGeometry();

// Where the pictures stand for pointer position `p` and bar half width `w`.
ScaleView ScreenScale(double p, double w, bool pointerHidden, const ScaleGeometry& g);

} // namespace runval
