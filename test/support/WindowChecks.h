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

// Where SUITE_SCREENSHOT_DIR names a folder (scripts/screenshots.sh), saves a picture of the
// window's screen (of its top-level window on the offscreen platform) as <name>.png there.
void savePicture(QWidget* window, const QString& name);

} // namespace testsupport
