#include "common/gui/KeyboardRules.h"

#include "common/gui/FocusReturn.h"
#include "common/gui/ScreenKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QTimer>

#include <functional>
#include <vector>

namespace common::gui {

namespace {

// One control answering an access key: `focus` takes the focus, `act` does what the key
// does to it (press a button, choose a tab); either may be empty. A push button alone with its
// key is pressed where the focus is, and a tick or choice takes the focus, as Qt's own keys
// do; shared keys move the focus.
struct KeyTarget {
    QWidget* focus = nullptr;
    std::function<void()> act;
    bool focusWhenAlone = true;
};

bool shown(const QWidget* w, const QWidget* child) {
    return w->isVisible() && w->isEnabled() && w->window() == child->window();
}

std::vector<KeyTarget> targetsOf(QWidget* child, QChar letter) {
    std::vector<KeyTarget> targets;
    const auto matches = [letter](const QString& caption) {
        const QChar key = accessKey(caption);
        return !key.isNull() && key.toUpper() == letter;
    };
    for (QWidget* w : child->findChildren<QWidget*>()) {
        if (!shown(w, child))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && matches(button->text())) {
            QPointer<QAbstractButton> pressed(button);
            targets.push_back({button->focusPolicy() != Qt::NoFocus ? button : nullptr,
                               [pressed] {
                                   if (pressed)
                                       pressed->animateClick();
                               },
                               button->isCheckable()});
        } else if (auto* label = qobject_cast<QLabel*>(w);
                   label && label->buddy() && matches(label->text())) {
            targets.push_back({label->buddy(), {}});
        } else if (auto* frame = qobject_cast<QGroupBox*>(w); frame && matches(frame->title())) {
            QPointer<QGroupBox> ticked(frame);
            targets.push_back({frame, [ticked] {
                                   if (ticked && ticked->isCheckable())
                                       ticked->setChecked(!ticked->isChecked());
                               }});
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabEnabled(i) && tabs->isTabVisible(i) && matches(tabs->tabText(i))) {
                    QPointer<QTabBar> bar(tabs);
                    targets.push_back({nullptr, [bar, i] {
                                           if (bar)
                                               bar->setCurrentIndex(i);
                                       }});
                }
        }
    }
    return targets;
}

bool isAccessKeyPress(const QKeyEvent* key) {
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier &&
           ((key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) ||
            (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9));
}

// A chord of Alt or Ctrl that reaches a control as a key press: no access key, menu or
// shortcut answered it.
bool isChordWithText(const QKeyEvent* key) {
    return (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) && !key->text().isEmpty();
}

QMenuBar* menuBarOf(const QMenu* menu) {
    for (QObject* holder : menu->menuAction()->associatedObjects())
        if (auto* bar = qobject_cast<QMenuBar*>(holder))
            return bar;
    return nullptr;
}

class KeyboardRules : public QObject {
public:
    explicit KeyboardRules(QObject* parent) : QObject(parent) {
        // The control that had the keys when a menu bar took them, to give them back to.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (qobject_cast<QMenuBar*>(now) && old && !qobject_cast<QMenuBar*>(old) &&
                !qobject_cast<QMenu*>(old->window()))
                beforeMenus_ = old;
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show) {
            if (QComboBox* box = comboOfList(watched))
                highlightOpenedLine(box);
            return QObject::eventFilter(watched, event);
        }
        if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
            if (enterOnNoLine(comboOfList(watched), event))
                return true;
            const auto* key = static_cast<QKeyEvent*>(event);
            if (isAccessKeyPress(key) && childKey(watched, key, type == QEvent::KeyPress)) {
                event->accept();
                return true;
            }
            if (type == QEvent::KeyPress && isChordWithText(key) && watched->isWidgetType()) {
                withoutText(watched, key);
                event->accept();
                return true;
            }
            if (type == QEvent::KeyPress && key->key() == Qt::Key_Escape)
                leaveMenuBarAfter(watched);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The key goes first as a shortcut override to the control with the focus: taken
    // there, it comes back as a key press instead of going to the menus, and the press
    // does what the child window's own key does.
    static bool childKey(QObject* watched, const QKeyEvent* key, bool press) {
        QWidget* focus = QApplication::focusWidget();
        if (watched != focus || QApplication::activePopupWidget())
            return false;
        QWidget* child = childWindowOf(focus);
        if (!child)
            return false;
        const std::vector<KeyTarget> targets = targetsOf(child, QChar(key->key()));
        if (targets.empty())
            return false;
        if (!press)
            return true;
        if (targets.size() == 1) {
            if (targets.front().focus && targets.front().focusWhenAlone)
                targets.front().focus->setFocus(Qt::ShortcutFocusReason);
            if (targets.front().act)
                targets.front().act();
            return true;
        }
        // Several controls share the key: each press moves the focus to the next of them.
        size_t next = 0;
        for (size_t i = 0; i < targets.size(); ++i)
            if (targets[i].focus && targets[i].focus == focus)
                next = i + 1;
        for (size_t n = 0; n < targets.size(); ++n) {
            const KeyTarget& target = targets[(next + n) % targets.size()];
            if (target.focus) {
                target.focus->setFocus(Qt::ShortcutFocusReason);
                break;
            }
        }
        return true;
    }

    // A chord never types: the control has the key without its text, so that a text box, or a
    // list searched by what is typed, acts on the chord's own meaning alone (Ctrl+C copies,
    // Ctrl+A selects all) and an Alt+letter nothing answers leaves it as it was. The key
    // goes on to the control's parents as any key does.
    static void withoutText(QObject* control, const QKeyEvent* key) {
        QKeyEvent plain(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                        key->nativeVirtualKey(), key->nativeModifiers(), QString(), key->isAutoRepeat(),
                        key->count(), key->device());
        QCoreApplication::sendEvent(control, &plain);
    }

    // Escape closes the menu and leaves the menu bar holding the keys; once the menu is
    // gone, the menu bar is left as a second Escape leaves it, and the control that had the
    // keys before the menu bar took them has them again.
    void leaveMenuBarAfter(QObject* watched) {
        auto* menu = qobject_cast<QMenu*>(watched);
        QMenuBar* bar = menu ? menuBarOf(menu) : nullptr;
        if (!bar)
            return;
        QPointer<QMenuBar> kept(bar);
        QTimer::singleShot(0, bar, [this, kept] {
            if (!kept || !kept->hasFocus() || QApplication::activePopupWidget())
                return;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(kept.data(), &escape);
            QWidget* control = beforeMenus_.data();
            if (control && control->window() == kept->window() && control->isVisible() &&
                control->isEnabled() && QApplication::focusWidget() != control)
                control->setFocus(Qt::MenuBarFocusReason);
        });
    }

    QPointer<QWidget> beforeMenus_;
};

} // namespace

QChar accessKey(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1);
        ++i; // "&&" is an ampersand shown
    }
    return {};
}

QWidget* childWindowOf(QWidget* control) {
    for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(w))
            return w;
        QWidget* parent = w->parentWidget();
        if (parent && (qobject_cast<QMdiArea*>(parent) ||
                       (parent->parentWidget() && qobject_cast<QMdiArea*>(parent->parentWidget()) &&
                        parent == static_cast<QMdiArea*>(parent->parentWidget())->viewport())))
            return w;
    }
    return nullptr;
}

void useKeyboardRules() {
    static QPointer<KeyboardRules> rules;
    if (rules || !qApp)
        return;
    rules = new KeyboardRules(qApp);
    qApp->installEventFilter(rules);
    returnKeysAfterWindows();
}

} // namespace common::gui
