#pragma once
// What the calibrator-sourced screen's boxes hold and how a reading comes into them.

#include <QString>

namespace runval {

enum class InputMethod { Keyboard, Ieee, Dev, IncDec };
InputMethod InputMethodOf(const QString& text);

// The calibrator-sourced screen's boxes, the reading shown in the test list and whether the
// scale's pointer is hidden (until a reading, unless the calibrator is adjusted).
struct MulFormBoxes {
    QString nominal, applied, number, liveReading;
    bool pointerHidden = true;
};

} // namespace runval
