#pragma once
// A long list filled a page at a time, so that its window shows its first lines at once and
// can be used while the rest comes: the first page at once, each later one after the events
// that came meanwhile, and one at once whenever the view is scrolled to its last lines.
//
// A filling never ends without a word. However it ends, its list is told (Shown, with the
// FillState), so that the caption says whether the list is whole or a part and why; a page
// that fails is also shown by the box of its window, which is given where the fill is made.
// The window closed or hidden by the program stops the filling and keeps the part; hidden by
// the window system (minimised, another desktop shown) it goes on, and comes back whole.
//
// A page source reads each page on its own, from where the last one ended, and keeps no
// statement open between pages: another part of the program may open its connections again,
// and other programs may write, between two pages.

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

// The lists that fill a page at a time, each made with a PagedFill of its kind: a check over
// every paged list walks kPagedLists, so that it meets a new one.
enum class PagedList {
    CertificateList, // the certificate utility's list of the certificates found (ListForm)
    UnitList,        // the run program's lists of units (SELPROC: all units, the incomplete ones)
};
inline constexpr PagedList kPagedLists[] = {PagedList::CertificateList, PagedList::UnitList};

// The name a list's failed pages are reported under ("ListForm list page").
QString pagedListStep(PagedList list);

// Where the filling of a list stands.
enum class FillState {
    Filling, // more pages to come
    Whole,   // every line is listed (also a list that was never paged)
    Stopped, // a part: the window was closed or hidden by the program, or another list shown
    Failed,  // a part: a page could not be read
};

class PagedFill : public QObject {
public:
    // Adds at most `count` more lines to the list; false once the list is whole. A page that
    // throws ends the filling as Failed.
    using Page = std::function<bool(int count)>;
    // Told where the filling stands after each page and when it stops, however it stops.
    using Shown = std::function<void(FillState)>;
    // Shows the error of a page that failed (after the error policy has logged it and the list
    // has been told it is a part).
    using FailureShown = std::function<void(const CaughtError&)>;

    // `view`: the list whose scrolling asks for pages; `window`: the window whose closing or
    // hiding by the program stops them (a class with Q_OBJECT, made by its constructor: the
    // list is not told of the hiding its base class's destructor makes); `list`: which paged
    // list this is; `showFailure`: the box of a page that failed.
    PagedFill(QAbstractScrollArea* view, QWidget* window, PagedList list, FailureShown showFailure);

    // Fills from `page`, another list's filling stopped first (told Stopped).
    void start(Page page, Shown shown);
    // Stops the filling, if any: the list keeps its part and is told Stopped.
    void stop();
    bool filling() const { return state_ == FillState::Filling; }
    FillState state() const { return state_; }
    // Lines in the first page and in each later one.
    void setPageSizes(int first, int later);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillPage(int count);
    void queueNextPage();
    // The filling over in `state`, and the list told so.
    void end(FillState state);

    QAbstractScrollArea* view_;
    QWidget* window_;
    const QMetaObject* windowClass_; // the window's class (with Q_OBJECT) when the fill was made
    PagedList list_;
    FailureShown showFailure_;
    // Shared with the call in progress, so that a page that keeps its own place in the list
    // (a mutable lambda) goes on from it however often it is called.
    std::shared_ptr<Page> page_;
    Shown shown_;
    FillState state_ = FillState::Whole;
    int firstPage_ = 200;
    int laterPage_ = 2000;
    bool queued_ = false;
    bool reading_ = false; // a page is being read
};

// `caption` as a list in `state` shows it: as it is when whole; " - still filling..." after it
// while filling; " - part only, reading stopped" or " - part only, reading failed" after a part.
QString fillCaption(const QString& caption, FillState state);

} // namespace common::gui
