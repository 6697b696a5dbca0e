/*
 * Turns a test's input-method text into its enum value, ignoring case and outer blanks; unknown or
 * empty text gives Keyboard.
 */
#include "calibration-run/testing/screens/MulFormBoxes.h"

namespace runval {

InputMethod InputMethodOf(const QString& t) {
    const QString m = t.trimmed().toUpper();
    if (m == QLatin1String("IEEE"))
        return InputMethod::Ieee;
    if (m == QLatin1String("DEV"))
        return InputMethod::Dev;
    if (m == QLatin1String("INCDEC"))
        return InputMethod::IncDec;
    return InputMethod::Keyboard;
}

} // namespace runval
