#pragma once
// Window placement shared by every program.

class QWidget;

namespace common::gui {

// Puts a window that is not shown yet on the screen of the window that opens it (`opener`, or
// the window it is in), so that it is sized and placed for that screen, not the first one.
void OpenOnScreenOf(QWidget* window, const QWidget* opener);

// Centres the window on its screen: a window with a parent on its parent's screen, else its own
// (the primary screen when it has none yet).
void CenterForm(QWidget* window);

// How far the screens of a run sit above the middle of the window that owns them.
inline constexpr int kScreenTwipsAboveCentre = 500;

// Shows `screen` as a window owned by `owner` (the main window): a dialog-type window whose
// owner the window manager knows, so it stays in front of its owner and closes with it. It is centred
// horizontally on the owner and `twipsAboveCentre` above the owner's vertical centre, kept inside the owner's
// screen, and brought to the front. Without an owner it is centred on its screen.
void PresentOwnedWindow(QWidget* screen, QWidget* owner, int twipsAboveCentre = kScreenTwipsAboveCentre);

} // namespace common::gui
