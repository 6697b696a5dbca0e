#pragma once
// What must hold of a window under any font and on any screen, checked from its widgets'
// geometry and the font's own metrics, never from one font's pixels:
// - the window (its frame included) lies within the room its screen or MDI area gives;
// - every visible control lies within the window: in view, or in a scroll area's panel that
//   scrolls to it;
// - no control is cut: its text fits it, and no control is squeezed below what it needs;
// - no two visible controls overlap.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// The faults found, one line each naming the control; empty when the window holds.
QStringList windowFaults(QWidget* window);

// For EXPECT_TRUE: a failure lists every fault.
::testing::AssertionResult HoldsItsContents(QWidget* window);

// The buttons of `window` (shown with an icon) whose icon, asked for at `scale` device pixels
// to one (1.5, 2), gives a picture of fewer device pixels than the button's icon size takes
// there: a picture drawn at a lower scale that the screen would enlarge, blurred. One line
// each naming the button and the picture's size.
QStringList iconsEnlargedAt(QWidget* window, qreal scale);

// Where SUITE_SCREENSHOT_DIR names a folder (scripts/screenshots.sh), saves a picture of the
// window's screen (of its top-level window on the offscreen platform) as <name>.png there.
void savePicture(QWidget* window, const QString& name);

} // namespace testsupport
