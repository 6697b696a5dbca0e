#include "common/gui/FocusReturn.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace common::gui {

namespace {

// The property that marks a reading.
constexpr const char* kReadingProperty = "suiteReading";

// A reading's text selected; any other control is left as it stands.
void selectText(QWidget* control) {
    if (!isReading(control))
        return;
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

// The control that has the keys, or is to have them once its window is active: while no
// window of the program is active (between a window that closed and the next one), the
// focus itself names none.
QPointer<QWidget>& keysHolder() {
    static QPointer<QWidget> holder;
    return holder;
}

// The control that had the keys before they went into the keys holder's window.
QPointer<QWidget>& holderBefore() {
    static QPointer<QWidget> before;
    return before;
}

void holdKeys(QWidget* control) {
    QPointer<QWidget>& holder = keysHolder();
    if (holder && control && holder->window() != control->window())
        holderBefore() = holder;
    holder = control;
}

// The reading given the keys back whose text stays selected until the engineer types or
// clicks: a window manager may take the keys away and give them back more than once while the
// windows settle, and a box losing the keys to another window can lose its selection too.
QPointer<QWidget>& selectedUntilUsed() {
    static QPointer<QWidget> control;
    return control;
}

// How many times the keys were handed to a control (giveFocusBack).
int& handOvers() {
    static int count = 0;
    return count;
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

void markAsReading(QWidget* box) {
    box->setProperty(kReadingProperty, true);
}

bool isReading(const QWidget* box) {
    return box && box->property(kReadingProperty).toBool();
}

FocusReturn::FocusReturn() : control_(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn() {
    giveFocusBack(control_.data());
}

void giveFocusBack(QWidget* control) {
    if (!canTakeFocus(control))
        return;
    holdKeys(control);
    ++handOvers();
    QWidget* window = control->window();
    control->setFocus(Qt::OtherFocusReason);
    selectText(control);
    selectedUntilUsed() = isReading(control) ? control : nullptr;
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

namespace {

// The windows the keys go through: a window that closes while it has them gives them back
// where they were when it opened.
class WindowKeys : public QObject {
public:
    explicit WindowKeys(QObject* parent) : QObject(parent) {
        connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
            if (now)
                holdKeys(now);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && event->spontaneous()) {
            correction_ = {}; // the engineer chose where to work
            selectedUntilUsed() = nullptr;
            return false;
        }
        if (type == QEvent::FocusIn) {
            if (watched == selectedUntilUsed().data())
                selectText(static_cast<QWidget*>(watched));
            return false;
        }
        if ((type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate) ||
            !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!isProgramWindow(window))
            return false;
        if (type == QEvent::WindowActivate) {
            if (QApplication::activeWindow() == window) {
                lastActive_ = window;
                activated(window);
            }
        } else if (!event->spontaneous()) { // not a window minimised or brought back
            if (type == QEvent::Show)
                opened(window);
            else
                closed(window);
        }
        return false;
    }

private:
    // A window opened over `control` (in `under`), the control that had the keys then.
    struct Opened {
        QPointer<QWidget> window;
        QPointer<QWidget> control;
        QPointer<QWidget> under;
    };

    static bool isProgramWindow(const QWidget* w) {
        if (!w->isWindow())
            return false;
        const Qt::WindowType type = w->windowType();
        return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
    }

    // A window that takes the keys when it opens.
    static bool takesKeys(const QWidget* w) {
        return w && w->isVisible() && !w->testAttribute(Qt::WA_ShowWithoutActivating) &&
               !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
    }

    void opened(QWidget* window) {
        // The frame round the control with the keys shows from the start, not only after Tab.
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        correction_ = {};
        forget(window);
        // A window given the keys before it shows (a screen shown again as a window of its
        // own) gives them back where they were before it took them.
        QWidget* control = keysHolder().data();
        if (control && control->window() == window)
            control = holderBefore().data();
        if (control && control->window() == window)
            control = nullptr;
        QWidget* under = control ? control->window() : QApplication::activeWindow();
        if (under == window)
            under = nullptr;
        open_.push_back({window, control, under});
    }

    void closed(QWidget* window) {
        const auto it = std::find_if(open_.begin(), open_.end(),
                                     [window](const Opened& o) { return o.window == window; });
        if (it == open_.end())
            return;
        const Opened was = *it;
        const auto at = open_.erase(it) - open_.begin();
        // The windows opened over this one go back where it went back when they close.
        bool laterOpen = false;
        for (auto i = static_cast<size_t>(at); i < open_.size(); ++i) {
            Opened& later = open_[i];
            if (later.under == window) {
                later.control = was.control;
                later.under = was.under;
            }
            laterOpen = laterOpen || takesKeys(later.window.data());
        }
        // The window had the keys, or was handed them last: a box that closed over it gave them
        // back to it, and it goes before the window system has made it active again (a side
        // window's "Discard Changes" answered Yes).
        QWidget* active = QApplication::activeWindow();
        const QWidget* handed = keysHolder().data();
        const bool hadKeys =
            active == window || (!active && lastActive_ == window) || (handed && handed->window() == window);
        if (!hadKeys || laterOpen || QCoreApplication::closingDown())
            return;
        QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        QWidget* control = was.control.data();
        if (canTakeFocus(control)) {
            giveFocusBack(control);
        } else {
            control = nullptr;
            for (QWidget* beneath : {was.under.data(), owner})
                if (beneath && beneath != window && beneath->isVisible()) {
                    giveKeysTo(beneath);
                    control = beneath->focusWidget();
                    break;
                }
        }
        // A window manager gives the keys of a closing window to its owner, and may do so after
        // the program asked for them elsewhere: the request is made again, once, when the owner
        // takes them before the engineer did anything.
        if (control && owner && owner != control->window()) {
            correction_ = {control, owner, handOvers(), {}};
            correction_.since.start();
        }
    }

    void activated(QWidget* window) {
        Correction due = correction_;
        correction_ = {};
        if (!due.control || window != due.owner || due.handOvers != handOvers() || due.since.hasExpired(2000))
            return;
        giveFocusBack(due.control.data());
    }

    void forget(QWidget* window) {
        open_.erase(std::remove_if(open_.begin(), open_.end(),
                                   [window](const Opened& o) { return !o.window || o.window == window; }),
                    open_.end());
    }

    // The keys given back as a window closed, to ask for again when its owner takes them.
    struct Correction {
        QPointer<QWidget> control;
        QPointer<QWidget> owner;
        int handOvers = 0;
        QElapsedTimer since;
    };

    std::vector<Opened> open_;
    QPointer<QWidget> lastActive_;
    Correction correction_;
};

} // namespace

void returnKeysAfterWindows() {
    static QPointer<WindowKeys> keys;
    if (keys || !qApp)
        return;
    keys = new WindowKeys(qApp);
    qApp->installEventFilter(keys);
}

} // namespace common::gui
