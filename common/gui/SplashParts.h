#pragma once
// Pieces of the programs' splash and about windows: their fonts, coloured texts and
// coloured rules.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace common {
class Clock;
}

namespace common::gui {

// The splash windows' title colour.
inline const QColor kSplashTitleBlue(0, 97, 165);
// The colour of a splash window's start-up log.
inline const QColor kSplashLogDarkRed(128, 0, 0);

// A splash window: borderless, not in the task bar, of a fixed size, white, in the splash
// windows' bold face.
void dressSplashWindow(QWidget* window, const QSize& size);

// The splash window's blue border over its whole size ("Shape1").
QFrame* splashBorder(QWidget* window);

// A font of the family at the point size; a "... Black" family keeps its heavy weight where
// that face is not installed.
QFont splashFont(const QString& family, double points, bool bold);

// The splash windows' bold face, the font of every control that sets none of its own.
QFont splashWindowFont();

// A borderless rule filled with the colour.
QFrame* colouredLine(QWidget* parent, const QString& name, const QRect& geometry,
                     const QColor& colour = kSplashTitleBlue);

// Gives the label's text the colour.
void colourText(QLabel* label, const QColor& colour);

// A title of a splash window: right-aligned text in Arial Black at the point size, in the
// splash windows' blue.
QLabel* splashTitle(QWidget* parent, const QString& name, const QString& text, double points,
                    const QRect& geometry);

// Shows the distributor's logo DLogo.bmp of the folder (found without regard to case) in
// the label, at most `bound` in size. False (the label unchanged) when there is no such
// picture or it cannot be read.
bool showDistributorLogo(QLabel* label, const QString& folder, const QSize& bound);

// Shows a window that a wait letting no events run will follow (a splash), and lets window
// events run until the window system has put it on the screen, for at most `limitSeconds`
// on the clock. A window painted before the window system has mapped it stays blank until
// events run again; a platform that maps at once costs one event pump. A window still not
// on the screen at the limit is painted where it stands. True when it was put on the screen.
bool showOnScreen(QWidget& window, common::Clock& clock, double limitSeconds = 2.0);

} // namespace common::gui
