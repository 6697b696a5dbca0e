#pragma once
// Keys typed ahead between two test screens. The engineer types the next reading as soon as
// Enter is pressed, while the program stores the result and builds the next screen: those keys
// reach the window system's focus of that moment (the screen just closed, or the main window
// until the window manager activates the new screen). They are held here and given to the
// next screen once it is shown, in the order they were typed; when the run goes on to no
// screen (the review, the end of the run) they are refused with a beep, as is a chord (a menu's
// access key or a shortcut of the window it reached). Nothing typed is dropped unheard.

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
    // screen.
    void hold(QWidget* mainWindow);
    bool holding() const { return holding_; }
    // A closed screen whose window may still be sent keys typed for it: kept, hidden, until
    // the next screen has the keys (then deleted), so that those keys arrive and are held.
    // Deleted at once when nothing is held.
    void retire(QWidget* screen);
    // The next screen is shown: the keys held go to it, and so do keys that still reach the
    // main window or a closed screen, until the window system gives it the keys.
    void giveTo(QWidget* screen);
    // The run went on to no screen: the keys held are refused (one beep) and holding ends.
    void refuse();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether a key sent to `window` was typed for a screen: the main window, a closed screen.
    bool typedAheadFor(const QWidget* window) const;
    void deliver(const QKeyEvent& key);
    void release();

    QPointer<QWidget> mainWindow_;
    QPointer<QWidget> screen_;
    QList<QPointer<QWidget>> retired_;
    std::vector<std::unique_ptr<QKeyEvent>> held_;
    // The key being given to the screen, which the filter lets pass.
    const QEvent* giving_ = nullptr;
    bool holding_ = false;
};

} // namespace runval
