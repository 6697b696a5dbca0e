#pragma once
// Rules of the keyboard that hold in the whole of a program, where Qt alone gets them wrong
// for a main window with child windows in it:
// - While the focus is in a child window (a window of the main window's work area), the
//   child's own access keys (Alt and the underlined letter of its buttons, labelled boxes,
//   frames and tabs) win over the menus of the main window. Qt counts both as matches and
//   hands the key to the menu first.
// - Escape that closes a menu of the main window's menu bar gives the focus back to the
//   control that had it before the menu opened; Qt leaves it on the menu bar, from where Tab
//   goes on to the tool bar.
// - A chord of Alt or Ctrl never types text: an Alt+letter that no access key, menu or
//   shortcut answers leaves a text box as it was, while the chords a box acts on (Ctrl+C,
//   Ctrl+V, Ctrl+Z, ...) keep their meaning.
// - The windows open with the focus frame shown and give the keys back as they close
//   (returnKeysAfterWindows).
// - Every drop-down list opens with the line Enter takes highlighted (highlightLineOnOpen):
//   with none highlighted Qt's first Down goes to the second line. An editable box's text that
//   no line holds opens the list on no line, and Enter keeps the text (Qt takes a line).

class QWidget;

namespace common::gui {

// Puts the rules in force for the program; later calls do nothing. Each program's main calls
// it before its first window opens (and a main window as it is made).
void useKeyboardRules();

// The child window that holds `control`: the window of a main window's work area (a
// sub-window, or a screen placed straight in the work area) it lies in; none when it lies
// in no such window.
QWidget* childWindowOf(QWidget* control);

// The letter of a caption's access key ("As &Found" gives 'F'); none (a null character)
// when the caption has none ("&&" shows an ampersand).
QChar accessKey(const QString& caption);

} // namespace common::gui
