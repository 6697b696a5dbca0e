#include "calibration-run/testing/phase/TypedAhead.h"

#include "common/gui/FocusReturn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

namespace runval {

TypedAhead::~TypedAhead() {
    release();
}

void TypedAhead::hold(QWidget* mainWindow) {
    if (!holding_)
        qApp->installEventFilter(this);
    holding_ = true;
    mainWindow_ = mainWindow;
    screen_.clear();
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

void TypedAhead::giveTo(QWidget* screen) {
    if (!holding_)
        return;
    screen_ = screen;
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
    if (holding_)
        qApp->removeEventFilter(this);
    holding_ = false;
    held_.clear();
    screen_.clear();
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

void TypedAhead::deliver(const QKeyEvent& key) {
    // A chord of the window it reached (a menu's access key, a shortcut) means nothing to the
    // next screen's control: it is refused.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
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
    if (event == giving_)
        return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate) {
        // The window system gives the new screen the keys: whatever was typed before has come.
        if (screen_ && watched == screen_.data())
            release();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false; // the widget it is meant for sees it next
    QWidget* window = widget->window();
    if (screen_ && window == screen_->window()) {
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
            held_.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, key->key(), key->modifiers(), key->text(),
                                                        key->isAutoRepeat(), static_cast<quint16>(key->count())));
    }
    return true;
}

} // namespace runval
