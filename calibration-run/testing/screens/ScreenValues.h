#pragma once
// The values a test screen keeps of its test.

#include <QString>

namespace runval {

// What a test screen holds of its test while it is open: the nominal as it shows it, the
// reading it took (a number in base units, with the unit and scale it was read in), its
// per-cent of specification, the scale's pointer and bars. Each screen's logic owns its own;
// whatever else reads them (the drivers, the uncertainty, the formulas, the stored result) is
// handed them by the screen.
struct ScreenValues {
    double ScreenNominalValue = 0;
    QString ScreenNominalUnit;
    double ScreenUnitScale = 1;
    double ReadingValue = 0;
    QString ReadingUnit;
    double ReadingUnitScale = 1;
    double PerSpec = 0;
    double PointerPosition = 0;
    double UncertaintyHalfWidth = 0;
    double NominalPrefixMultiplier = 1;
    double ScopeDeviation = 0;
};

} // namespace runval
