#pragma once
// The keys of a screen as the engineer knows them from dialogs, for screens that are plain
// widgets (a default button is pressed by Enter only inside a dialog), the keys of the
// lists a screen acts on, the menus its controls open, and where the keys start among a
// screen's options.

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QAction;
class QComboBox;
class QEvent;
class QMenu;
class QModelIndex;
class QWidget;

namespace common::gui {

// Enter presses the button that has the focus, else the screen's default button (a push
// button of the screen made default, shown and enabled); Escape presses `cancel`, the
// button that gives the screen up (its Cancel, Exit or Close), when given, shown and
// enabled. A control that takes Enter or Escape itself (a text area, an open drop-down
// list, a list chosen from with the keys) keeps it, as in a dialog. The rule lives as long
// as the screen. `mayCancel`, when given, is asked before Escape presses `cancel` (a screen
// holding what the engineer typed asks before it is thrown away); false keeps the screen.
void useDialogKeys(QWidget* screen, QAbstractButton* cancel = nullptr, std::function<bool()> mayCancel = {});

// A list that acts on a click on a line acts on the keys too: Enter, or Space, on the
// current line calls `choose` with it, as a click on it does.
void chooseWithKeys(QAbstractItemView* list, std::function<void(const QModelIndex&)> choose);

// The line a list shows current is its selected line: when a line becomes current where
// none was (the list took the focus, or was filled) and no line is selected, that line is
// selected, so that the button that acts on the selection acts on what the engineer sees.
// `when`, if given, says whether the rule holds for what the list shows now.
void selectCurrentLine(QAbstractItemView* list, std::function<bool()> when = {});

// The screen's tab order follows its layouts: the controls of each layout in the order it
// places them (a grid row by row, left to right, the rows an item spans read as one band
// column by column), a frame's or a stack's controls where the frame or stack stands.
void tabOrderFromLayout(QWidget* screen);

// A menu a control opens (a button's pop-up) opens at the control: below it, or above it where
// the screen has no room below; its first item that can be chosen highlighted, so that the
// arrow keys, Enter and Escape act on it at once. openMenuAt returns once the menu is up;
// chooseFromMenuAt waits for the choice: the item chosen, none when the menu closed without one.
void openMenuAt(QMenu* menu, QWidget* control);
QAction* chooseFromMenuAt(QMenu* menu, QWidget* control);

// The drop-down list of `box`, however it opens (Alt+Down, F4, a click), shows highlighted the
// line that Enter takes: the line of the value the box shows (its chosen entry, else the line
// that holds its text, however the text was set). An editable box whose text no line holds opens
// with no line highlighted, and Enter then shuts the list keeping the text; a box that cannot be
// typed in opens on its chosen entry, else its first line. Down goes to the line after the one
// seen (the first where none is), never past one unseen. The rule lives as long as the box.
// useKeyboardRules puts it in force for every drop-down list of the program; highlightOpenedLine
// is the rule applied once, to a list as it opens, and enterOnNoLine the rule of Enter, for an
// event that reaches the box's list: true when it took the event.
void highlightLineOnOpen(QComboBox* box);
void highlightOpenedLine(QComboBox* box);
bool enterOnNoLine(QComboBox* box, QEvent* event);
// The box whose drop-down list `list` is; none for any other object.
QComboBox* comboOfList(const QObject* list);

// The keys of `screen` start on its chosen option: when the control that takes them first
// (the one given them already, else the first in the tab order) is an option that is not
// chosen, of a set of which only one can be (an exclusive button group, or options that
// uncheck each other), the set's chosen option takes them, so that the focus frame stands
// on the choice the screen goes on with. Nothing changes when none is chosen. Call once
// the options show the screen's choice, before or after the screen shows.
void keysOnChosenOption(QWidget* screen);

} // namespace common::gui
