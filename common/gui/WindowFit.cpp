#include "common/gui/WindowFit.h"

#include "common/gui/Twips.h"

#include <algorithm>
#include <functional>
#include <vector>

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

// Moves `target` (a sized window, its frame allowed for) inside `room` as little as it takes.
void keepWithin(QWidget* target, const QRect& room) {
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

// The space inside `room` for the window itself, its frame taken off.
QSize spaceIn(const QRect& room, const QMargins& frame) {
    return {std::max(0, room.width() - frame.left() - frame.right()),
            std::max(0, room.height() - frame.top() - frame.bottom())};
}

// A window that was given a size of its own no larger than `space`, never below its minimum.
void boundWithin(QWidget* window, QSize space) {
    const QSize before = window->size();
    const QSize bounded = before.boundedTo(space).expandedTo(window->minimumSize());
    if (bounded != before)
        window->resize(bounded);
}

} // namespace

QScreen* ScreenFor(const QWidget* window) {
    if (!window)
        return QGuiApplication::primaryScreen();
    const QWidget* top = window->window();
    // A window not placed yet opens where its owner is.
    const QWidget* placed = top;
    const auto hasPlace = [](const QWidget* w) { return w->isVisible() || w->testAttribute(Qt::WA_Moved); };
    if (!hasPlace(top) && top->parentWidget())
        placed = top->parentWidget()->window();
    if (hasPlace(placed))
        if (QScreen* screen = QGuiApplication::screenAt(placed->frameGeometry().center()))
            return screen;
    if (QScreen* screen = placed->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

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
    if (QScreen* screen = ScreenFor(top))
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
    const QSize space = spaceIn(room, frame);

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
    keepWithin(target, RoomFor(target));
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
            boundWithin(window, spaceIn(RoomFor(window), FrameAllowance(window)));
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

std::function<std::vector<ScreenArea>()>& fittingScreensSeam() {
    static std::function<std::vector<ScreenArea>()> seam;
    return seam;
}

std::vector<ScreenArea> fittingScreens() {
    if (const auto& seam = fittingScreensSeam())
        return seam();
    std::vector<ScreenArea> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.push_back({screen, screen->geometry(), screen->availableGeometry()});
    return screens;
}

// Brings every shown window back whole onto a screen that is there once a screen has gone or its
// work area has changed (a monitor unplugged, a panel added, the resolution lowered).
class ScreenWatch : public QObject {
public:
    explicit ScreenWatch(QObject* parent) : QObject(parent) {
        for (QScreen* screen : QGuiApplication::screens())
            watch(screen);
        connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watch(screen);
            later();
        });
        // Qt moves the windows of a screen that goes to the primary screen after this signal:
        // the windows are looked at once it has.
        connect(qApp, &QGuiApplication::screenRemoved, this, [this] { later(); });
        connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { later(); });
    }

private:
    void watch(QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { later(); });
        connect(screen, &QScreen::geometryChanged, this, [this] { later(); });
    }
    // One look for a burst of changes (a screen removed changes the others' places too).
    void later() {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                pending_ = false;
                bringWindowsOntoScreens();
            },
            Qt::QueuedConnection);
    }

    // The screen whose work area holds `outer` whole, else the one with most of it; none when
    // no screen has any of it.
    static const ScreenArea* screenFor(const std::vector<ScreenArea>& screens, const QRect& outer) {
        const ScreenArea* found = nullptr;
        qint64 most = 0;
        for (const ScreenArea& screen : screens) {
            if (screen.available.contains(outer))
                return &screen;
            const QRect shared = screen.available & outer;
            const qint64 area = qint64(shared.width()) * shared.height();
            if (!shared.isEmpty() && area > most) {
                most = area;
                found = &screen;
            }
        }
        return found;
    }

    static void bringWindowsOntoScreens() {
        // The windows that own others first, so that an owned window is placed over its owner
        // where the owner now is.
        QList<QWidget*> windows;
        QList<QWidget*> owned;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = window->windowType();
            if (!window->isVisible() || window->isMinimized() || type == Qt::Desktop || type == Qt::Popup ||
                type == Qt::ToolTip)
                continue;
            (window->parentWidget() ? owned : windows).append(window);
        }
        windows.append(owned);
        for (QWidget* window : windows)
            bringOntoScreen(window);
    }

    static void bringOntoScreen(QWidget* window) {
        const std::vector<ScreenArea> screens = fittingScreens();
        if (screens.empty())
            return;
        QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        const Qt::WindowStates state = window->windowState();
        if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            const QRect inner = window->geometry();
            if (std::any_of(screens.begin(), screens.end(),
                            [&](const ScreenArea& screen) { return screen.geometry.contains(inner); }))
                return;
            // Filled anew on the screen with most of it, else the first.
            const ScreenArea* found = screenFor(screens, inner);
            QScreen* screen = found ? found->screen : screens.front().screen;
            if (screen && window->screen() != screen)
                window->setScreen(screen);
            window->setWindowState(state & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
            window->setWindowState(state);
            return;
        }
        const QMargins frame = FrameAllowance(window);
        const QRect outer = window->geometry().marginsAdded(frame);
        const ScreenArea* found = screenFor(screens, outer);
        if (found && found->available.contains(outer))
            return;
        // Out of sight: onto its owner's screen (where it was opened), else the first.
        const bool outOfSight = !found;
        QRect room = found ? found->available : screens.front().available;
        if (outOfSight && owner && owner->isVisible()) {
            if (const ScreenArea* ownerOn = screenFor(screens, owner->frameGeometry()))
                room = ownerOn->available;
        }
        if (!qobject_cast<QMessageBox*>(window))
            boundWithin(window, spaceIn(room, frame));
        if (outOfSight && owner && owner->isVisible() && room.intersects(owner->frameGeometry())) {
            // Over its owner, as it was placed when it opened.
            const QRect over = owner->frameGeometry();
            window->move(over.x() + (over.width() - window->width()) / 2,
                         over.y() + (over.height() - window->height()) / 2);
        }
        keepWithin(window, room);
    }

    bool pending_ = false;
};

} // namespace

void KeepWindowsInArea(QMdiArea* area) {
    if (area)
        area->viewport()->installEventFilter(new AreaKeeper(area));
}

void SetFittingScreens(std::function<std::vector<ScreenArea>()> screens) {
    fittingScreensSeam() = std::move(screens);
}

void InstallWindowFitting() {
    static const QString name = QStringLiteral("WindowFitting");
    if (!qApp || qApp->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* fitting = new WindowFitting(qApp);
    fitting->setObjectName(name);
    qApp->installEventFilter(fitting);
    new ScreenWatch(fitting);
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
