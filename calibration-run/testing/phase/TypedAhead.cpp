#include "calibration-run/testing/phase/TypedAhead.h"

#include "common/gui/FocusReturn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace runval {

namespace {
// Keys that left a screen and were taken by their control, never going on to its parents, are
// forgotten past this many.
constexpr size_t kLeavingKeysKept = 8;
} // namespace

TypedAhead::~TypedAhead() {
    release();
    if (filtering_ && qApp)
        qApp->removeEventFilter(this);
}

void TypedAhead::hold(QWidget* mainWindow) {
    if (!filtering_)
        qApp->installEventFilter(this);
    filtering_ = true;
    holding_ = true;
    mainWindow_ = mainWindow;
    screen_.clear();
    // The key being handled now, if it is the last one the screen was seen to have, left it.
    if (onScreen_.event && onScreen_.at) {
        std::erase_if(leaving_, [](const KeyOnItsWay& k) { return !k.at; });
        if (leaving_.size() >= kLeavingKeysKept)
            leaving_.erase(leaving_.begin());
        leaving_.push_back(std::exchange(onScreen_, {}));
    }
}

void TypedAhead::retire(QWidget* screen) {
    if (!screen)
        return;
    screen->hide();
    if (holding_)
        retired_.append(screen);
    else
        screen->deleteLater();
}

void TypedAhead::giveTo(QWidget* screen, bool typedReading) {
    if (!filtering_ && qApp) {
        // The keys pressed on the screen are followed from now on: one of them may leave it.
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    screen_ = screen;
    screenTakesTyping_ = typedReading;
    onScreen_ = {};
    if (!holding_)
        return;
    if (!typedReading) {
        // Typed before the screen was there: nothing of it is for a screen set or answered on
        // itself.
        if (!held_.empty())
            QApplication::beep();
        held_.clear();
        return;
    }
    // One at a time: a key given may leave this screen too (Enter stores its reading), and
    // what follows it is then held for the next one.
    while (!held_.empty() && screen_ && holding_) {
        const std::unique_ptr<QKeyEvent> key = std::move(held_.front());
        held_.erase(held_.begin());
        deliver(*key);
    }
}

void TypedAhead::refuse() {
    if (!holding_)
        return;
    if (!held_.empty())
        QApplication::beep();
    release();
}

void TypedAhead::release() {
    holding_ = false;
    held_.clear();
    for (const QPointer<QWidget>& closed : std::exchange(retired_, {}))
        if (closed)
            closed->deleteLater();
}

bool TypedAhead::typedAheadFor(const QWidget* window) const {
    if (window == mainWindow_.data())
        return true;
    for (const QPointer<QWidget>& closed : retired_)
        if (closed && window == closed.data())
            return true;
    return false;
}

bool TypedAhead::leftTheScreen(const QEvent* event, const QWidget* widget) {
    const auto it = std::find_if(leaving_.begin(), leaving_.end(),
                                 [event](const KeyOnItsWay& k) { return k.event == event; });
    if (it == leaving_.end())
        return false;
    const QWidget* last = it->at.data();
    leaving_.erase(it);
    // Going on from the control that had it to that control's parent; anywhere else it is a new
    // key made where that one was.
    return last && widget == last->parentWidget();
}

void TypedAhead::deliver(const QKeyEvent& key) {
    // A chord of the window it reached (a menu's access key, a shortcut) means nothing to the
    // next screen's control, and a screen without a typed reading takes only its own keys: it
    // is refused.
    if (!screenTakesTyping_ ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QApplication::beep();
        return;
    }
    QWidget* screen = screen_.data();
    QWidget* target = screen->focusWidget();
    if (!target || !screen->isAncestorOf(target))
        target = common::gui::firstControl(screen);
    if (!target)
        target = screen;
    QKeyEvent press(QEvent::KeyPress, key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                    static_cast<quint16>(key.count()));
    const QEvent* outer = std::exchange(giving_, &press);
    QCoreApplication::sendEvent(target, &press);
    giving_ = outer;
}

bool TypedAhead::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate) {
        // The window system gives the new screen the keys: whatever was typed before has come.
        if (holding_ && screen_ && watched == screen_.data())
            release();
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        onScreen_ = {}; // a screen left now is left by the mouse, not by the last key
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false; // the widget it is meant for sees it next
    if (type == QEvent::KeyPress && leftTheScreen(event, widget)) {
        event->accept(); // its screen is gone with it
        return true;
    }
    QWidget* window = widget->window();
    const bool onScreen = screen_ && window == screen_->window();
    if (type == QEvent::KeyPress && (onScreen || event == giving_))
        onScreen_ = {event, widget};
    if (event == giving_ || !holding_)
        return false;
    if (onScreen) {
        // Keys reach the new screen itself: it has them.
        if (type == QEvent::KeyPress)
            release();
        return false;
    }
    if (!typedAheadFor(window))
        return false; // a box or another window takes its own keys
    if (type == QEvent::ShortcutOverride) {
        // A typed key, not a shortcut of the window it reached: its press comes here next.
        event->accept();
        return true;
    }
    if (type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (screen_)
            deliver(*key);
        else
            held_.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, key->key(), key->modifiers(),
                                                        key->text(), key->isAutoRepeat(),
                                                        static_cast<quint16>(key->count())));
    }
    return true;
}

} // namespace runval
