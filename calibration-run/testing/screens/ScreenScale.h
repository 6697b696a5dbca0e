#pragma once
// The deviation scale of the measuring screens: the nominal in the middle, the limits to both
// sides (100 % of specification is 1690 twips from the centre at 3400), the pointer at the
// reading's position p, the uncertainty bars to either side of it and the arrows at the ends
// when the pointer is off the scale. Each screen places its pictures with its own offsets
// and clamps p at its own ends.

#include <QString>

namespace runval {

// Where the pointer, the uncertainty bars and the end arrows stand on the scale (twips).
struct ScaleView {
    double position = 3400; // p, clamped to 1..6800
    bool pointerShown = false;
    double pointerLeft = 0;
    bool barsShown = false;
    double leftBar = 0;
    double rightBar = 0;
    bool leftArrow = false;
    bool rightArrow = false;
    int scroll = 3400; // the adjust bar's value
};
// The scale of the screen for pointer position `p` and bar half width `w`.
ScaleView MulFormScale(double p, double w, bool pointerHidden);
// "12% of Spec." or ">999% of Spec.".
QString DeviationText(double perSpec);
// The half width of the uncertainty bars for an uncertainty text against the tolerance.
double UncertaintyHalfWidth(const QString& uncertaintyText, const QString& toleranceUnit,
                            double upperTolerance);
// The step factor of the pointer for a deviation step, by the per-cent before the step.
double DeviationStepFactor(double perSpecBefore);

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
