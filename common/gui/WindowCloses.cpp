#include "common/gui/WindowCloses.h"

#include "common/services/ErrorPolicy.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace common::gui {

namespace {

// A window's own close, a child of the window.
class OwnClose : public QObject {
public:
    OwnClose(QWidget* window, std::function<void()> leave) : QObject(window), leave_(std::move(leave)) {}
    void leave() const {
        if (leave_)
            leave_();
    }

private:
    std::function<void()> leave_;
};

const OwnClose* ownCloseOf(const QWidget* window) {
    for (QObject* child : window->children())
        if (const auto* own = dynamic_cast<const OwnClose*>(child))
            return own;
    return nullptr;
}

// A window of the program's own that the window manager closes: not a menu, a tip or a splash.
bool closedByWindowManager(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
           type != Qt::Desktop;
}

// Escape pressed where the window's keys are (the control that has them, else the window): true
// when a control or the window took it.
bool pressEscape(QWidget* window) {
    QWidget* target = window->focusWidget();
    if (!target || !window->isAncestorOf(target) || !target->isEnabled())
        target = window;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &escape);
    return escape.isAccepted();
}

class WindowCloses : public QObject {
public:
    explicit WindowCloses(QObject* parent) : QObject(parent) {}

    void use(QWidget* mainWindow, std::function<bool(QWidget*)> fallback) {
        mainWindow_ = mainWindow;
        fallback_ = std::move(fallback);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || !event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!closedByWindowManager(window) || !window->isVisible() || QCoreApplication::closingDown())
            return false;
        // Windows of no rule (no main window of the rule, or the main window itself) close as
        // they close themselves.
        if (!ownCloseOf(window) && (!mainWindow_ || window == mainWindow_.data()))
            return false;
        event->ignore();
        if (!answering_.contains(window)) {
            answering_ << window;
            QTimer::singleShot(0, window, [this, kept = QPointer<QWidget>(window)] { answer(kept); });
        }
        return true;
    }

private:
    void answer(const QPointer<QWidget>& window) {
        common::guard(u"window close", [&] {
            if (!window || !window->isVisible())
                return;
            if (const OwnClose* own = ownCloseOf(window)) {
                own->leave();
                return;
            }
            if (pressEscape(window) || !window)
                return;
            if (fallback_ && mainWindow_ && fallback_(window))
                return;
            if (window)
                window->close();
        });
        answering_.removeAll(window);
        answering_.removeAll(nullptr);
    }

    QPointer<QWidget> mainWindow_;
    std::function<bool(QWidget*)> fallback_;
    // The windows whose close is being answered.
    QList<QPointer<QWidget>> answering_;
};

WindowCloses* windowCloses() {
    static QPointer<WindowCloses> closes;
    if (!closes && qApp) {
        closes = new WindowCloses(qApp);
        qApp->installEventFilter(closes);
    }
    return closes;
}

} // namespace

void closeAs(QWidget* window, std::function<void()> leave) {
    if (!window || !windowCloses())
        return;
    new OwnClose(window, std::move(leave));
}

void useWindowCloses(QWidget* mainWindow, std::function<bool(QWidget*)> fallback) {
    if (WindowCloses* closes = windowCloses())
        closes->use(mainWindow, std::move(fallback));
}

} // namespace common::gui
