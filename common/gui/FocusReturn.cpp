#include "common/gui/FocusReturn.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace common::gui {

namespace {

void selectText(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        spin->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
    }
}

bool canTakeFocus(const QWidget* control) {
    return control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

// Once the window is active again, the control takes the focus if nothing else did in
// between (the engineer may have clicked elsewhere first).
class FocusOnActivation : public QObject {
public:
    FocusOnActivation(QWidget* window, QWidget* control) : QObject(window), control_(control) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            QWidget* control = control_.data();
            const QWidget* kept = control ? control->window()->focusWidget() : nullptr;
            if (canTakeFocus(control) && (!kept || kept == control)) {
                control->setFocus(Qt::ActiveWindowFocusReason);
                selectText(control);
            }
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> control_;
};

} // namespace

FocusReturn::FocusReturn() : control_(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn() {
    giveFocusBack(control_.data());
}

void giveFocusBack(QWidget* control) {
    if (!canTakeFocus(control))
        return;
    QWidget* window = control->window();
    control->setFocus(Qt::OtherFocusReason);
    selectText(control);
    if (window->isActiveWindow())
        return;
    new FocusOnActivation(window, control);
    window->raise();
    window->activateWindow();
}

void giveKeysTo(QWidget* screen) {
    if (!screen || !screen->isVisible())
        return;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && screen->isAncestorOf(focus) && screen->isActiveWindow())
        return;
    QWidget* control = screen->focusWidget();
    if (!control || !screen->isAncestorOf(control) || !canTakeFocus(control))
        control = firstControl(screen);
    giveFocusBack(control);
}

QWidget* firstControl(QWidget* screen) {
    if (!screen)
        return nullptr;
    for (QWidget* w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain())
        if (screen->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(screen) &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

} // namespace common::gui
