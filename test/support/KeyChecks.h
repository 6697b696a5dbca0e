#pragma once
// What must hold of a window's keys, from its widgets alone (any font, any screen):
// - Tab walks the controls as the window lays them out: top to bottom, a row left to right, a
//   frame's controls together where the frame stands;
// - no access key is given twice among the captions shown together (a window's controls, a
//   menu's items), and a window's buttons each have one.

#include <QList>
#include <QStringList>

class QAction;
class QMainWindow;
class QWidget;

namespace testsupport {

// Presses Tab (QTest, on the control that has the keyboard) until the keyboard is back on the
// control it started on, at most `limit` times: the controls it reached, the first one first.
QList<QWidget*> tabWalk(int limit = 100);

// The steps of a walk of `window`'s controls that go against its layout, one line each naming
// both controls; empty when the walk follows it. Each step goes down (to a later row) or to
// the right (along the row, or to the next column), never back up or to the left on its row.
// A control inside a frame (a group box) is taken with its frame: each frame is walked through
// at once, and between frames and the controls outside them the steps go as between controls.
QStringList tabOrderFaults(QWidget* window, const QList<QWidget*>& walk);

// The access keys given twice: among the shown captions of `window` (buttons, frames, labels
// of a box, tabs; a control hidden only because the window is not shown yet counts, one that
// the window's mode hides does not: check each mode), or among the items of a menu or menu
// bar, hidden ones too (a menu shows some only in some states); one line each naming the key
// and both captions.
QStringList repeatedAccessKeys(QWidget* window);
QStringList repeatedAccessKeys(const QList<QAction*>& items);
// The access keys that a window shown inside a main window gives its controls (the enabled
// ones it shows) and that a menu of the main window's menu bar, open to the user now, takes
// too: Alt with that key would press the control and leave the menu out of reach. One line
// each naming the key, the menu and the control.
QStringList keysSharedWithMenuBar(QWidget* window);
// The access keys given twice on `window`'s menu bar or within any one of its menus (sub-menus
// and menus made late included, once they exist), each line naming the menu.
QStringList repeatedMenuAccessKeys(QMainWindow* window);

// The push buttons `window` shows (as repeatedAccessKeys counts them) whose caption has no
// access key, one line each naming the button and its caption.
QStringList buttonsWithoutAccessKey(QWidget* window);

// The drop-down lists of `window` (its combo boxes shown, enabled and not empty) that do not
// open on Alt+Down with the line of the value they show highlighted: the chosen entry where the
// box shows it, else the line holding the box's text (set by setEditText too); a text no line
// holds shows no line in a box that can be typed in, and the chosen entry, else the first line,
// in one that cannot. Each box is given the focus, opened by its key and shut again as it stands.
// A box that can be typed in is given a text of no line, then its shortest line's text, and each
// time Enter at once after Alt+Down must keep the text and shut the list; the box's own text is
// given back, the window told of none of these texts. One line each naming the box, what it
// shows, the line expected and the line highlighted, or the text Enter left. `window` is shown
// and active.
QStringList listsOpeningWithoutTheLineEnterTakes(QWidget* window);

// Closes `window` as the window manager does (Alt+F4, the title bar's close): the close comes
// through the window's native window as a spontaneous event. True when the window accepted it.
bool closeAsTheWindowManager(QWidget* window);

} // namespace testsupport
