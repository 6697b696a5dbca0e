#pragma once
// A long list filled a page at a time, so that its window shows its first lines at once and
// can be used while the rest comes: the first page at once, each later one after the events
// that came meanwhile, and one at once whenever the view is scrolled to its last lines. The
// window closed or hidden by the program stops the filling; minimised it goes on.

#include <functional>
#include <memory>
#include <QObject>
#include <QString>

class QAbstractScrollArea;
class QWidget;

namespace common {
struct CaughtError;
}

namespace common::gui {

class PagedFill : public QObject {
public:
    // Adds at most `count` more lines to the list; false once the list is whole. A page that
    // throws ends the filling (the error policy's log says why).
    using Page = std::function<bool(int count)>;

    // `view`: the list whose scrolling asks for pages; `window`: the window whose hiding stops
    // them; `step`: the name the error policy logs a failed page under.
    PagedFill(QAbstractScrollArea* view, QWidget* window, QString step);

    // Fills from `page` (another list's filling stopped first); `afterPage` runs after each
    // page, filling() telling whether more are to come.
    void start(Page page, std::function<void()> afterPage = {});
    void stop();
    bool filling() const { return page_ != nullptr; }
    // Lines in the first page and in each later one.
    void setPageSizes(int first, int later);
    // Shows the error of a page that failed (after the error policy has logged it); none set,
    // the log alone says it.
    void setFailureShown(std::function<void(const CaughtError&)> show) { showFailure_ = std::move(show); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillPage(int count);

    QAbstractScrollArea* view_;
    QWidget* window_;
    QString step_;
    // Shared with the call in progress, so that a page that keeps its own place in the list
    // (a mutable lambda) goes on from it however often it is called.
    std::shared_ptr<Page> page_;
    std::function<void()> afterPage_;
    std::function<void(const CaughtError&)> showFailure_;
    int firstPage_ = 200;
    int laterPage_ = 2000;
    bool queued_ = false;
};

// `caption` of a list still being filled: " - still filling..." after it.
QString fillingCaption(const QString& caption);

} // namespace common::gui
