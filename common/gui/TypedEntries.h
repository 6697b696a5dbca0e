#pragma once
// What the engineer has typed or chosen on a screen since it was filled: the texts of its
// text boxes, editable lists and number boxes, the entries of its lists and the state of its
// ticks and options, taken when the screen is filled (mark) and compared when a key would
// throw the screen away. A key that leaves a screen holding changes asks first
// (mayDiscardEntries); the screen's own leave button does what it always did.

#include <QPointer>

#include <functional>
#include <QStringList>

class QWidget;

namespace common {
class DialogService;
}

namespace common::gui {

class TypedEntries {
public:
    explicit TypedEntries(QWidget* screen) : screen_(screen) {}
    // The screen as it stands now is its unchanged state.
    void mark();
    // True when any entry differs from the marked state (nothing marked: nothing changed).
    bool changed() const;

private:
    QStringList state() const;
    QPointer<QWidget> screen_;
    QStringList marked_;
    bool isMarked_ = false;
};

// True when the screen may be thrown away: nothing changed, or the engineer agrees to lose
// the changes ("Discard Changes", Yes and No, No the default).
bool mayDiscardEntries(const TypedEntries& entries, common::DialogService& dialogs);

// The question `window` asks before what was typed in it is thrown away (its Escape's or its
// Cancel's "Discard Changes"): `mayDiscard` is true when nothing changed or the user agrees. It
// lives as long as the window.
void askBeforeDiscarding(QWidget* window, std::function<bool()> mayDiscard);
// Asks the question of each shown window within `mainWindow` (its child windows, the windows it
// owns) in turn: true when every one may be thrown away, false at the first that may not. A main
// window asks it before it closes, so that its close loses nothing its windows' own keys keep.
bool mayDiscardOpenWindows(QWidget* mainWindow);

} // namespace common::gui
