#include "calibration-run/testing/screens-forms/KeyGate.h"

#include "common/services/Clock.h"
#include "common/services/SoundService.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace runval {

namespace {

const common::Clock& systemClock() {
    static const common::SystemClock clock;
    return clock;
}

// The key released last in the program, and when by the window system's clock (0: a key that
// carries no time).
struct KeyRelease {
    int key = 0;
    quint64 timestamp = 0;
};
KeyRelease& lastRelease() {
    static KeyRelease release;
    return release;
}

bool textBox(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// A key the keyboard may repeat on a window the engineer sees: it only changes what a control
// shows (text typed, a bar stepped), never stores, answers or leaves.
bool repeatsHarmlessly(const QKeyEvent& key, const QWidget* target) {
    if (textBox(target))
        return typesText(key);
    if (qobject_cast<const QAbstractSlider*>(target) &&
        !(key.modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
        switch (key.key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
        }
    }
    return false;
}

} // namespace

bool repeatedKey(const QKeyEvent& key) {
    // The X server repeats a key held down as a release and a press of one moment, which Qt
    // marks as repeated only when both are waiting together: a press at the very moment its key
    // was released is the keyboard's, not the engineer's.
    const KeyRelease& last = lastRelease();
    return key.isAutoRepeat() ||
           (key.timestamp() != 0 && key.key() == last.key && key.timestamp() == last.timestamp);
}

bool typesText(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        break;
    }
    const QString text = key.text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

void beepRefused(common::SoundService* sounds) {
    if (sounds)
        sounds->beep();
    else
        QApplication::beep();
}

KeyGate::KeyGate(QWidget* window, QObject* parent)
    : QObject(parent), window_(window), adoptsBoxes_(!window), clock_(&systemClock()) {
    qApp->installEventFilter(this);
}

KeyGate::~KeyGate() {
    if (qApp)
        qApp->removeEventFilter(this);
}

void KeyGate::useServices(const common::Clock& clock, common::SoundService* sounds) {
    clock_ = &clock;
    sounds_ = sounds;
    if (shownAt_ >= 0)
        shownAt_ = clock.monotonicMs(); // on view from now, on this clock
}

bool KeyGate::settled() const {
    return window_ && window_->isVisible() && shownAt_ >= 0 &&
           clock_->monotonicMs() - shownAt_ >= kReactionMs;
}

QLineEdit* KeyGate::readingBox() const {
    return readingBox_ ? readingBox_() : nullptr;
}

bool KeyGate::passes(const QKeyEvent& key, const QWidget* target) const {
    const QLineEdit* box = readingBox();
    if (box && target == box && typesText(key))
        return true; // typing the reading acts on nothing, typed ahead or not
    if (!settled())
        return false;
    return !repeatedKey(key) || repeatsHarmlessly(key, target);
}

void KeyGate::takeTypedAhead(const QKeyEvent& key) {
    QLineEdit* box = readingBox();
    if (!box || !window_ || !window_->isVisible() || !box->isEnabled() || !typesText(key)) {
        refuse(key);
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key.key(), key.modifiers(), key.text(), repeatedKey(key),
                    static_cast<quint16>(key.count()));
    QCoreApplication::sendEvent(box, &press);
}

void KeyGate::refuse(const QKeyEvent& key) {
    const bool held = repeatedKey(key) && key.key() == heldKey_;
    heldKey_ = key.key();
    if (!held)
        beepRefused(sounds_);
}

bool KeyGate::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow())
            return false;
        if (adoptsBoxes_ && type == QEvent::Show && w->isModal())
            window_ = w; // the box that has the keys now
        if (w == window_.data())
            shownAt_ = type == QEvent::Show ? clock_->monotonicMs() : -1;
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (type == QEvent::KeyRelease) // wherever it goes: the press that follows it may be its repeat
        lastRelease() = {key->key(), key->timestamp()};
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !window_ || widget->window() != window_.data())
        return false;
    if (type == QEvent::KeyRelease) {
        if (!key->isAutoRepeat())
            onItsWay_ = nullptr; // the press is done with
        return false;
    }
    if (type == QEvent::KeyPress && event == onItsWay_ && onItsWayAt_ &&
        widget == onItsWayAt_->parentWidget()) {
        // The key taken, going on to the parents of the control that had it.
        onItsWayAt_ = widget;
        if (window_->isVisible())
            return false;
        event->accept(); // it left the window, which is gone with it
        return true;
    }
    if (!window_->isVisible()) {
        // The window has gone: keys still reaching it were typed for the one after it.
        event->accept();
        if (type == QEvent::KeyPress) {
            if (afterClose_)
                afterClose_(*key);
            else
                refuse(*key);
        }
        return true;
    }
    if (passes(*key, widget)) {
        if (type == QEvent::KeyPress) {
            onItsWay_ = event;
            onItsWayAt_ = widget;
            if (!repeatedKey(*key))
                heldKey_ = 0; // a key pressed anew
        }
        return false;
    }
    // Refused: as a shortcut it is kept from acting, and its press, which comes next, beeps.
    event->accept();
    if (type == QEvent::KeyPress)
        refuse(*key);
    return true;
}

} // namespace runval
