#pragma once
// The window manager's close (the title bar's close box, Alt+F4) of a program's windows, from one
// place. A window closed by it does what its Escape does, pressed where its keys are; a window may
// give another way back instead (closeAs: its Back, a question). A window whose Escape does nothing
// is handed to the program's fallback (a run's abort question), and closes as Qt closes it where the
// fallback takes nothing. The window stays up while its close is answered, and the answer comes once
// the window system's event is over; a second close while it is answered is taken by that answer.

#include <functional>

class QWidget;

namespace common::gui {

// What the window manager's close of `window` does instead of its Escape, in any program; lives
// as long as the window.
void closeAs(QWidget* window, std::function<void()> leave);

// Puts the rule in force for every other window of the program (not `mainWindow`, which closes as
// it closes itself) while `mainWindow` lives; a later call takes the place of an earlier one.
// `fallback` is given a window whose Escape did nothing: true when it answered the close (it asked
// a question), false to let the window close as it would have.
void useWindowCloses(QWidget* mainWindow, std::function<bool(QWidget* window)> fallback);

} // namespace common::gui
