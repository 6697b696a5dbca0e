/*
 * Gives the end-of-run parts a parent widget and menu states; without a main window the parent is
 * null.
 */
#include "calibration-run/end-of-run/phase/EndOfRunBasics.h"

#include "calibration-run/core/mainwindow/IdentForm.h"

namespace runval {

QWidget* EndOfRunBasics::parentWidget() const {
    return mainWindow;
}

void EndOfRunBasics::setMenuState(const QString& word) const {
    if (mainWindow)
        mainWindow->SetMenuState(word);
}

} // namespace runval
