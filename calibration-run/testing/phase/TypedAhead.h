#pragma once
// Keys typed ahead between two test screens. The engineer types the next reading as soon as
// Enter is pressed, while the program stores the result and builds the next screen: those keys
// reach the window system's focus of that moment (the screen just closed, or the main window
// until the window manager activates the new screen). They are held here and given to the
// next screen once it is shown, in the order they were typed; when the run goes on to no
// screen (the review, the end of the run), or to a screen that takes no typed reading (its
// result is set or answered on it), they are refused with a beep, as is a chord (a menu's
// access key or a shortcut of the window it reached). Nothing typed is dropped unheard.
//
// The key that leaves a screen (the Enter that stores its reading) is that screen's alone:
// Qt hands a key its control did not take on to the control's parents once the control is
// done with it, by then after the next screen was built, and that rest of its way is ended here
// instead of reaching the next screen.

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

namespace runval {

class TypedAhead : public QObject {
public:
    TypedAhead() = default;
    ~TypedAhead() override;
    TypedAhead(const TypedAhead&) = delete;
    TypedAhead& operator=(const TypedAhead&) = delete;

    // A screen is leaving its test: keys typed from now on into `mainWindow` (the run's main
    // window; none: only closed screens are watched) or a closed screen are held for the next
    // screen. The key being handled as it leaves goes no further.
    void hold(QWidget* mainWindow);
    bool holding() const { return holding_; }
    // A closed screen whose window may still be sent keys typed for it: kept, hidden, until
    // the next screen has the keys (then deleted), so that those keys arrive and are held.
    // Deleted at once when nothing is held.
    void retire(QWidget* screen);
    // The next screen is shown. `typedReading`: it takes a reading typed on it; the keys
    // held go to it, and so do keys that still reach the main window or a closed screen, until
    // the window system gives it the keys. A screen without one takes only the keys pressed on
    // it: the others are refused.
    void giveTo(QWidget* screen, bool typedReading);
    // The run went on to no screen: the keys held are refused (one beep) and holding ends.
    void refuse();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key press on its way through a window's controls: where it was seen last.
    struct KeyOnItsWay {
        const QEvent* event = nullptr;
        QPointer<QWidget> at;
    };
    // Whether a key sent to `window` was typed for a screen: the main window, a closed screen.
    bool typedAheadFor(const QWidget* window) const;
    // Whether `event`, reaching `widget`, is the key that left the last screen, going on to the
    // parents of the control that took it.
    bool leftTheScreen(const QEvent* event, const QWidget* widget);
    void deliver(const QKeyEvent& key);
    void release();

    QPointer<QWidget> mainWindow_;
    QPointer<QWidget> screen_;
    bool screenTakesTyping_ = false;
    QList<QPointer<QWidget>> retired_;
    std::vector<std::unique_ptr<QKeyEvent>> held_;
    // The key being given to the screen, which the filter lets pass.
    const QEvent* giving_ = nullptr;
    // The last key press seen on the shown screen, and the keys being handled as their
    // screens left (a key given to a screen may leave it while the key that left the screen
    // before is still on its way).
    KeyOnItsWay onScreen_;
    std::vector<KeyOnItsWay> leaving_;
    bool filtering_ = false;
    bool holding_ = false;
};

} // namespace runval
