#include "common/gui/PagedFill.h"

#include "common/services/ErrorPolicy.h"

#include <algorithm>
#include <optional>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

namespace common::gui {

QString pagedListStep(PagedList list) {
    switch (list) {
    case PagedList::CertificateList:
        return QStringLiteral("ListForm list page");
    case PagedList::UnitList:
        return QStringLiteral("SELPROC list page");
    }
    return QStringLiteral("list page");
}

PagedFill::PagedFill(QAbstractScrollArea* view, QWidget* window, PagedList list, FailureShown showFailure)
    : QObject(window), view_(view), window_(window), windowClass_(window->metaObject()), list_(list),
      showFailure_(std::move(showFailure)) {
    Q_ASSERT_X(showFailure_, "PagedFill", "a paged list shows a page that fails");
    window_->installEventFilter(this);
    // A list still filling gets its next page at once when the view reaches its last lines.
    QScrollBar* bar = view_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (filling() && value >= bar->maximum() - bar->pageStep())
            fillPage(laterPage_);
    });
}

void PagedFill::start(Page page, Shown shown) {
    stop();
    page_ = std::make_shared<Page>(std::move(page));
    shown_ = std::move(shown);
    state_ = FillState::Filling;
    fillPage(firstPage_);
}

void PagedFill::stop() {
    if (filling())
        end(FillState::Stopped);
}

void PagedFill::end(FillState state) {
    page_ = nullptr;
    state_ = state;
    // Held here: the list may start another filling when it is told.
    const Shown shown = shown_;
    if (shown)
        shown(state);
}

void PagedFill::setPageSizes(int first, int later) {
    firstPage_ = std::max(first, 1);
    laterPage_ = std::max(later, 1);
}

void PagedFill::fillPage(int count) {
    if (!page_)
        return;
    // A page asked for while one is read (its lines moved the view, or its window's hooks
    // started another list) comes at the next turn.
    if (reading_) {
        queueNextPage();
        return;
    }
    // Held here: a page may start another list, or stop this one, from its window's hooks.
    const std::shared_ptr<Page> page = page_;
    bool more = false;
    std::optional<CaughtError> failure;
    reading_ = true;
    common::guard(
        pagedListStep(list_), [&] { more = (*page)(count); },
        [&](const CaughtError& error) { failure = error; });
    reading_ = false;
    if (page_ != page)
        return; // stopped or replaced meanwhile, and told so then
    if (failure) {
        // The caption says the list is a part before the box says why.
        end(FillState::Failed);
        common::guard(pagedListStep(list_), [&] { showFailure_(*failure); });
        return;
    }
    if (!more) {
        end(FillState::Whole);
        return;
    }
    if (const Shown shown = shown_)
        shown(FillState::Filling);
    // The rest a page at a time, each after the events that came meanwhile.
    if (filling())
        queueNextPage();
}

void PagedFill::queueNextPage() {
    if (queued_)
        return;
    queued_ = true;
    QTimer::singleShot(0, this, [this] {
        queued_ = false;
        fillPage(laterPage_);
    });
}

namespace {

// `widget` or a window it stands in is minimised (a child window of the program's window is
// hidden by the program when it is minimised there).
bool minimised(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget())
        if (widget->isMinimized())
            return true;
    return false;
}

} // namespace

bool PagedFill::eventFilter(QObject* watched, QEvent* event) {
    // Closed or hidden by the program: the list keeps its part. Hidden by the window system
    // (a spontaneous hide: minimised, another desktop shown), or minimised inside the
    // program's window, it goes on filling and is whole when it is seen again. A window that
    // is being destroyed (its own class gone: a base class's destructor hides it) has no list
    // left to tell.
    if (watched == window_ && event->type() == QEvent::Hide && !event->spontaneous() && !minimised(window_) &&
        window_->metaObject()->inherits(windowClass_))
        stop();
    return QObject::eventFilter(watched, event);
}

QString fillCaption(const QString& caption, FillState state) {
    switch (state) {
    case FillState::Filling:
        return caption + QStringLiteral(" - still filling...");
    case FillState::Stopped:
        return caption + QStringLiteral(" - part only, reading stopped");
    case FillState::Failed:
        return caption + QStringLiteral(" - part only, reading failed");
    case FillState::Whole:
        break;
    }
    return caption;
}

} // namespace common::gui
