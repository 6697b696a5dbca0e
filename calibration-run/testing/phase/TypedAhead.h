#pragma once
// Keys typed ahead of the next screen of a run. The engineer types on as soon as a screen is
// left, while the program stores the result and builds the next screen: those keys reach the
// window that had the keys when they were pressed, the screen just closed or the run's main
// window, until the window manager gives the new screen the keys. They are the next screen's:
// from the moment a screen is left until the next one has been on view for the reaction time,
// a key reaching the main window or a closed screen goes to the next screen (held while none
// is shown), which takes a character into its reading box and refuses anything else with a
// beep (RunScreen). When the run goes on to no screen, the keys held are refused.
//
// Nothing here decides whether a key acts on a screen: that is the screen's own rule.

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

namespace common {
class SoundService;
}

namespace runval {

class RunScreen;

class TypedAhead : public QObject {
public:
    TypedAhead() = default;
    ~TypedAhead() override;
    TypedAhead(const TypedAhead&) = delete;
    TypedAhead& operator=(const TypedAhead&) = delete;

    // The sound of a key refused here (none: the window system's beep).
    void useSounds(common::SoundService* sounds) { sounds_ = sounds; }
    // A screen is leaving its test: keys typed from now on into `mainWindow` (the run's main
    // window; none: only closed screens hand keys on) are for the next screen.
    void hold(QWidget* mainWindow);
    bool holding() const { return holding_; }
    // A closed screen, hidden: the keys that still reach it go on to the next screen, until
    // the window system gives that one the keys (then it is deleted). Deleted at once when no
    // screen is awaited.
    void retire(RunScreen* screen);
    // The next screen is shown over `mainWindow`: the keys held go to it, and, when it follows
    // a screen left, so do the keys that reach the main window or a closed screen until it has
    // been on view for the reaction time.
    void giveTo(RunScreen* screen, QWidget* mainWindow);
    // A key typed ahead: to the screen shown, held while none is, refused when none is awaited.
    void give(const QKeyEvent& key);
    // The run went on to no screen: the keys held are refused (one beep).
    void refuse();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether a key reaching the main window now was typed for the next screen.
    bool typingAhead() const;
    void watch();
    void release();

    QPointer<QWidget> mainWindow_;
    QPointer<RunScreen> screen_;
    common::SoundService* sounds_ = nullptr;
    QList<QPointer<RunScreen>> retired_;
    std::vector<std::unique_ptr<QKeyEvent>> held_;
    bool filtering_ = false;
    bool holding_ = false;
    bool carrying_ = false; // the screen shown follows one left: keys typed for it may come late
};

} // namespace runval
