#include "calibration-run/testing/phase/TypedAhead.h"

#include "calibration-run/testing/screens-forms/KeyGate.h"
#include "calibration-run/testing/screens-forms/RunScreen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

namespace runval {

TypedAhead::~TypedAhead() {
    release();
    if (filtering_ && qApp)
        qApp->removeEventFilter(this);
}

void TypedAhead::watch() {
    if (!filtering_ && qApp) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
}

void TypedAhead::hold(QWidget* mainWindow) {
    watch();
    holding_ = true;
    mainWindow_ = mainWindow;
    screen_.clear();
}

void TypedAhead::retire(RunScreen* screen) {
    if (!screen)
        return;
    screen->hide();
    if (holding_) {
        screen->handKeysOnTo([self = QPointer<TypedAhead>(this)](const QKeyEvent& key) {
            if (self)
                self->give(key);
        });
        retired_.append(screen);
    } else {
        screen->deleteLater();
    }
}

void TypedAhead::giveTo(RunScreen* screen, QWidget* mainWindow) {
    watch();
    mainWindow_ = mainWindow;
    screen_ = screen;
    carrying_ = holding_;
    if (!holding_)
        return;
    holding_ = false;
    // Typed before the screen was there: each is given as typed, the screen's rule decides.
    for (const std::unique_ptr<QKeyEvent>& key : std::exchange(held_, {}))
        give(*key);
}

void TypedAhead::give(const QKeyEvent& key) {
    if (screen_ && screen_->isVisible()) {
        screen_->takeTypedAhead(key);
    } else if (holding_) {
        // Repeated or not as it is now, with its release just before it.
        held_.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, key.key(), key.modifiers(), key.text(),
                                                    repeatedKey(key), static_cast<quint16>(key.count())));
    } else {
        beepRefused(sounds_); // typed for no screen
    }
}

void TypedAhead::refuse() {
    if (!holding_)
        return;
    if (!held_.empty())
        beepRefused(sounds_);
    release();
}

void TypedAhead::release() {
    holding_ = false;
    held_.clear();
    for (const QPointer<RunScreen>& closed : std::exchange(retired_, {}))
        if (closed)
            closed->deleteLater();
}

bool TypedAhead::typingAhead() const {
    return holding_ || (carrying_ && screen_ && screen_->isVisible() && !screen_->settled());
}

bool TypedAhead::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate) {
        // The window system gives the new screen the keys: nothing more reaches a closed one.
        if (!holding_ && screen_ && watched == screen_.data())
            release();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !mainWindow_ || widget->window() != mainWindow_.data() || !typingAhead())
        return false;
    // Neither a shortcut nor a menu's access key of the main window: a key for the next screen.
    event->accept();
    if (type == QEvent::KeyPress)
        give(*static_cast<const QKeyEvent*>(event));
    return true;
}

} // namespace runval
