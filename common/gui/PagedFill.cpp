#include "common/gui/PagedFill.h"

#include "common/services/ErrorPolicy.h"

#include <algorithm>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

namespace common::gui {

PagedFill::PagedFill(QAbstractScrollArea* view, QWidget* window, QString step)
    : QObject(window), view_(view), window_(window), step_(std::move(step)) {
    window_->installEventFilter(this);
    // A list still filling gets its next page at once when the view reaches its last lines.
    QScrollBar* bar = view_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (filling() && value >= bar->maximum() - bar->pageStep())
            fillPage(laterPage_);
    });
}

void PagedFill::start(Page page, std::function<void()> afterPage) {
    stop();
    page_ = std::make_shared<Page>(std::move(page));
    afterPage_ = std::move(afterPage);
    fillPage(firstPage_);
}

void PagedFill::stop() {
    page_ = nullptr;
}

void PagedFill::setPageSizes(int first, int later) {
    firstPage_ = std::max(first, 1);
    laterPage_ = std::max(later, 1);
}

void PagedFill::fillPage(int count) {
    if (!page_)
        return;
    // Held here: a page may start another list, or stop this one, from its window's hooks.
    const std::shared_ptr<Page> page = page_;
    bool more = false;
    const auto read = [&] { more = (*page)(count); };
    const bool done = showFailure_ ? common::guard(step_, read, showFailure_) : common::guard(step_, read);
    if (!done || !more)
        stop();
    if (afterPage_)
        afterPage_();
    // The rest a page at a time, each after the events that came meanwhile.
    if (filling() && !queued_) {
        queued_ = true;
        QTimer::singleShot(0, this, [this] {
            queued_ = false;
            fillPage(laterPage_);
        });
    }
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
    // Closed or hidden by the program; a window minimised goes on filling.
    if (watched == window_ && event->type() == QEvent::Hide && !event->spontaneous() && !minimised(window_))
        stop();
    return QObject::eventFilter(watched, event);
}

QString fillingCaption(const QString& caption) {
    return caption + QStringLiteral(" - still filling...");
}

} // namespace common::gui
