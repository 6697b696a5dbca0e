#include "common/gui/WindowFit.h"

#include "common/gui/Twips.h"

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

namespace common::gui {

namespace {

QMdiSubWindow* mdiWindowOf(const QWidget* window) {
    if (!window)
        return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(const_cast<QWidget*>(window)))
        return sub;
    return qobject_cast<QMdiSubWindow*>(window->parentWidget());
}

// What is sized and placed for `window`: its MDI frame, or its top-level window.
QWidget* framedWindowOf(QWidget* window) {
    QMdiSubWindow* sub = mdiWindowOf(window);
    return sub ? static_cast<QWidget*>(sub) : window->window();
}

QScreen* screenOf(const QWidget* window) {
    if (QScreen* screen = window->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

// What a window asks for and what it cannot do without, its own explicit limits included.
QSize wantedSize(const QWidget* window) {
    return window->sizeHint().expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
}

QSize neededSize(const QWidget* window) {
    QSize needed = window->minimumSizeHint();
    if (!needed.isValid())
        needed = QSize(0, 0);
    return needed.expandedTo(window->minimumSize());
}

} // namespace

QRect RoomFor(const QWidget* window) {
    if (!window)
        return {};
    if (QMdiSubWindow* sub = mdiWindowOf(window)) {
        if (QMdiArea* area = sub->mdiArea())
            return area->viewport()->rect();
        if (QWidget* parent = sub->parentWidget())
            return parent->rect();
    }
    const QWidget* top = window->window();
    if (QScreen* screen = screenOf(top))
        return screen->availableGeometry();
    return {};
}

QMargins FrameAllowance(const QWidget* window) {
    if (!window || mdiWindowOf(window))
        return {};
    const QWidget* top = window->window();
    const Qt::WindowFlags flags = top->windowFlags();
    if (flags.testFlag(Qt::FramelessWindowHint) || (flags & Qt::WindowType_Mask) == Qt::Popup ||
        (flags & Qt::WindowType_Mask) == Qt::ToolTip || (flags & Qt::WindowType_Mask) == Qt::SplashScreen)
        return {};
    if (top->testAttribute(Qt::WA_WState_Created) && top->isVisible()) {
        const QRect frame = top->frameGeometry();
        const QRect inner = top->geometry();
        const QMargins real(inner.left() - frame.left(), inner.top() - frame.top(),
                            frame.right() - inner.right(), frame.bottom() - inner.bottom());
        if (!real.isNull())
            return real;
    }
    // Before the window manager has framed the window: a title bar as high as the style draws
    // one for this font, and thin borders.
    const int border =
        std::max(1, top->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, top));
    const int title = std::max(top->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, top),
                               top->fontMetrics().height() + 8);
    return {border, title + border, border, border};
}

QWidget* FitToRoom(QWidget* window, QSize designed) {
    if (!window)
        return nullptr;
    QMdiSubWindow* sub = mdiWindowOf(window);
    QWidget* target = framedWindowOf(window);
    target->ensurePolished();
    // A scrolled panel may have changed (controls shown or hidden) since the layouts last
    // asked its area for its size: they ask again.
    for (QScrollArea* area : target->findChildren<QScrollArea*>())
        area->updateGeometry();
    if (sub && sub->widget() && sub->widget()->layout())
        sub->widget()->layout()->activate();
    if (QLayout* layout = target->layout())
        layout->activate();

    const QSize wanted = wantedSize(target);
    const QSize needed = neededSize(target);
    const QMargins frame = FrameAllowance(target);
    const QRect room = RoomFor(target);
    const QSize space(std::max(0, room.width() - frame.left() - frame.right()),
                      std::max(0, room.height() - frame.top() - frame.bottom()));

    QSize size = wanted.boundedTo(space);
    // A window cut in height scrolls: give its vertical scroll bar room beside the contents.
    if (size.height() < wanted.height() && size.width() == wanted.width()) {
        const int bar = target->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, target);
        size.setWidth(std::min(space.width(), size.width() + bar));
    }
    if (designed.isValid())
        size = designed.boundedTo(space).expandedTo(size);
    size = size.expandedTo(needed).boundedTo(target->maximumSize());
    target->resize(size);
    // An MDI area too small for the least its child needs scrolls to the rest of the child.
    if (sub && sub->mdiArea() && (size.width() > space.width() || size.height() > space.height())) {
        sub->mdiArea()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        sub->mdiArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    return target;
}

void PlaceInArea(QWidget* window, int twipsAboveCentre, QSize designed) {
    QWidget* sized = FitToRoom(window, designed);
    if (!sized)
        return;
    const QRect room = RoomFor(sized);
    sized->move(room.x() + (room.width() - sized->width()) / 2,
                room.y() + (room.height() - sized->height()) / 2 - twipsAboveCentre / kTwipsPerPixel);
    KeepInRoom(sized);
}

void RefitInRoom(QWidget* window) {
    if (!window)
        return;
    QWidget* target = framedWindowOf(window);
    const QSize before = target->size();
    FitToRoom(target);
    const QSize grown = target->size() - before;
    target->move(target->pos() - QPoint(grown.width() / 2, grown.height() / 2));
    KeepInRoom(target);
}

void KeepInRoom(QWidget* window) {
    if (!window)
        return;
    QWidget* target = framedWindowOf(window);
    const QRect room = RoomFor(target);
    if (!room.isValid())
        return;
    const QMargins frame = FrameAllowance(target);
    const QSize outer = target->size().grownBy(frame);
    QPoint at = target->pos();
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
    if (at != target->pos())
        target->move(at);
}

namespace {

// Watches an MDI area's viewport: once it has been resized, its windows are kept in it.
class AreaKeeper : public QObject {
public:
    explicit AreaKeeper(QMdiArea* area) : QObject(area), area_(area) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            keep();
        return false;
    }

private:
    void keep() {
        for (QMdiSubWindow* sub : area_->subWindowList())
            if (sub->isVisible() && !sub->isMinimized() && !sub->isMaximized())
                KeepInRoom(sub);
    }

    QMdiArea* area_;
};

class WindowFitting : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || qobject_cast<QMessageBox*>(window))
            return false;
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
            return false;
        if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return false;
        const QSize before = window->size();
        if (window->testAttribute(Qt::WA_Resized)) {
            const QMargins frame = FrameAllowance(window);
            const QRect room = RoomFor(window);
            const QSize space(std::max(0, room.width() - frame.left() - frame.right()),
                              std::max(0, room.height() - frame.top() - frame.bottom()));
            const QSize bounded = before.boundedTo(space).expandedTo(window->minimumSize());
            if (bounded != before)
                window->resize(bounded);
        } else {
            FitToRoom(window);
            // Sized by its contents, as Qt sizes a window nobody sized.
            window->setAttribute(Qt::WA_Resized, false);
        }
        // A window that grew stays centred where it was placed; one not placed yet is placed
        // as its size now is (a dialog centres itself over its parent as it shows).
        const QSize grown = window->size() - before;
        if (!grown.isNull() && window->parentWidget() && window->testAttribute(Qt::WA_Moved))
            window->move(window->pos() - QPoint(grown.width() / 2, grown.height() / 2));
        KeepInRoom(window);
        return false;
    }
};

} // namespace

void KeepWindowsInArea(QMdiArea* area) {
    if (area)
        area->viewport()->installEventFilter(new AreaKeeper(area));
}

void InstallWindowFitting() {
    static const QString name = QStringLiteral("WindowFitting");
    if (!qApp || qApp->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* fitting = new WindowFitting(qApp);
    fitting->setObjectName(name);
    qApp->installEventFilter(fitting);
}

FittingScrollArea::FittingScrollArea(QWidget* panel, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The area itself is no stop of the Tab key; the controls of its panel are.
    setFocusPolicy(Qt::NoFocus);
    setWidget(panel);
    viewport()->setAutoFillBackground(false);
    // A control reached by the keyboard is scrolled into view, from wherever the focus came.
    QPointer<FittingScrollArea> self(this);
    connect(qApp, &QApplication::focusChanged, this, [self](QWidget*, QWidget* now) {
        if (!self || !now || !self->widget() || !self->widget()->isAncestorOf(now))
            return;
        self->ensureWidgetVisible(now);
    });
}

bool FittingScrollArea::eventFilter(QObject* watched, QEvent* event) {
    const bool taken = QScrollArea::eventFilter(watched, event);
    // The panel's layout changed (a control shown or hidden): the area asks for its new size.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return taken;
}

QSize FittingScrollArea::sizeHint() const {
    const QWidget* panel = widget();
    if (!panel)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    return wantedSize(panel) + QSize(frame, frame);
}

QSize FittingScrollArea::minimumSizeHint() const {
    const QSize whole = sizeHint();
    const int line = fontMetrics().height();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A few lines of the panel and its scroll bars, never more than the whole panel.
    return {std::min(whole.width(), 12 * line + bar), std::min(whole.height(), 4 * line + bar)};
}

} // namespace common::gui
