#pragma once
// The rule by which a key acts on a window of a run's tests: a key stores, answers or passes
// the window only when it was pressed (not repeated by the keyboard) after the window had been
// on view for the engineer's reaction time. Any other key is refused with a beep and does
// nothing; a key held down beeps once. Characters are the exception that cannot act: typed
// into the window's reading box (where its reading is typed) they are taken at once, so that a
// reading typed ahead of its screen fills the box, but never its Enter.
//
// The gate watches the window's keys before any of its controls sees them (as the key, as a
// shortcut, or as an access key), so that no control of it can take a key around the rule.

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace common {
class Clock;
class SoundService;
} // namespace common

namespace runval {

// How long a window has been on view before a key may act on it: the time an engineer takes to
// see that a new screen or question is there (a key pressed sooner was meant for the one
// before it).
inline constexpr qint64 kReactionMs = 250;

class KeyGate : public QObject {
public:
    // Gates the keys of `window`; none: of each modal box that opens while the gate lives (the
    // questions asked from a screen or on the way to the next one), the last one opened.
    explicit KeyGate(QWidget* window, QObject* parent = nullptr);
    ~KeyGate() override;
    KeyGate(const KeyGate&) = delete;
    KeyGate& operator=(const KeyGate&) = delete;

    // The clock that times the window on view and the sound of a refused key (none: the window
    // system's beep). The system clock until given; a window on view is timed from the moment
    // the clock is given.
    void useServices(const common::Clock& clock, common::SoundService* sounds);
    // The window's reading box while its reading is typed (none: it takes no typed reading),
    // asked as each key comes.
    void setReadingBox(std::function<QLineEdit*()> box) { readingBox_ = std::move(box); }
    // Keys that reach the window once it is hidden were typed for the window after it: they go
    // to `next` (none: they are refused).
    void setAfterClose(std::function<void(const QKeyEvent&)> next) { afterClose_ = std::move(next); }

    // Whether the window has been on view for the reaction time.
    bool settled() const;
    // A key typed before the window showed, which reached another window: a character goes into
    // the reading box, anything else is refused.
    void takeTypedAhead(const QKeyEvent& key);
    // The key does nothing: a beep, once for a key held down.
    void refuse(const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool passes(const QKeyEvent& key, const QWidget* target) const;
    QLineEdit* readingBox() const;

    QPointer<QWidget> window_;
    bool adoptsBoxes_ = false;
    const common::Clock* clock_;
    common::SoundService* sounds_ = nullptr;
    std::function<QLineEdit*()> readingBox_;
    std::function<void(const QKeyEvent&)> afterClose_;
    qint64 shownAt_ = -1; // on the clock's monotonic time; -1: not on view
    int heldKey_ = 0;     // the key refused last: its repeats, while it is held down, beep no more
    // The key press taken last, on its way from the control that had it to the control's
    // parents (each sees it after the control is done with it).
    const QEvent* onItsWay_ = nullptr;
    QPointer<QWidget> onItsWayAt_;
};

// Whether `key` was repeated by the keyboard, the key held down: marked so by Qt, or pressed at
// the moment the program last saw its key released (as the X server repeats a key).
bool repeatedKey(const QKeyEvent& key);
// Whether `key` types into a text box without acting on anything: a character (no Ctrl, Alt or
// Meta), or a key that moves in the text or deletes from it.
bool typesText(const QKeyEvent& key);
// The refusal's beep through `sounds` (none: the window system's).
void beepRefused(common::SoundService* sounds);

} // namespace runval
