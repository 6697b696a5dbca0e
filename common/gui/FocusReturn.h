#pragma once
// The focus given back after a box: a question shown over a screen takes the keys while it
// is up, and the window manager then hands them to the box's owner (the main window), not
// to the screen the engineer was typing in.

#include <QPointer>
#include <QWidget>

namespace common::gui {

// Marks `box` (a text box, an editable list or a spin box) as a reading: a box whose value the
// next one typed replaces, such as a test screen's reading. Given the keys back, a reading has
// its text selected; any other box keeps its text as it stands, nothing selected, so that a
// key pressed next does not wipe it.
void markAsReading(QWidget* box);
bool isReading(const QWidget* box);

// Remembers the control that has the focus when it is made; when it goes, that control's
// window is brought to the front and made active again, the control takes the focus back,
// and a reading has its text selected, so that what is typed next replaces it. Nothing
// is done when no control had the focus or when the control has gone, is hidden or is
// disabled by then.
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

private:
    QPointer<QWidget> control_;
};

// Gives `control` the focus in its window, the window made active and, for a reading
// (markAsReading), its text selected; the focus follows once the window manager has activated
// the window. While returnKeysAfterWindows() rules, a reading's text is selected again each
// time it takes the keys until the engineer next presses a key or clicks.
void giveFocusBack(QWidget* control);

// The first control of `screen` in the tab order that takes the keys (enabled, not hidden
// within the screen); none when it has none.
QWidget* firstControl(QWidget* screen);

// Gives the keys to `screen`, just shown in its window: the window is made active and,
// unless a control of the screen has the keys already, the control the screen last had them
// in takes them, else its first control in the tab order.
void giveKeysTo(QWidget* screen);

// From now on, for every window of the program (dialogs, screens and boxes; not menus, lists
// dropped down, tips or splash screens):
// - a window that opens shows the focus frame of the control that holds the keys, as it
//   would after Tab;
// - a window that closes while it holds the keys gives them back to the control that held
//   them when it opened, its window made active (giveFocusBack), unless a window opened after
//   it is still open. When that control is gone, hidden or disabled, the window it lay in
//   takes the keys (giveKeysTo), else the closing window's owner.
// Later calls do nothing.
void returnKeysAfterWindows();

} // namespace common::gui
