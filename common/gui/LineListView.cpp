/*
 * Shows a single column of equal-height lines by arithmetic: a line's top is its row times one
 * height, measured from the first line and cached. Painting, hit testing, selecting and scrolling
 * turn that into viewport positions by subtracting the scroll bar values, which updateGeometries
 * keeps in pixels. Changes that can alter the measurement clear the cache, and the next lineSize
 * call fills it again. Positions are worked out in 64 bits and narrowed last, because rows times
 * height can exceed an int.
 */
#include "common/gui/LineListView.h"

#include <algorithm>
#include <climits>
#include <QCursor>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace common::gui {

namespace {

// Saturates instead of wrapping: at 20 pixels a line, row 200,000,000 starts at 4,000,000,000,
// which becomes INT_MAX and so stays far below the view.
int clampedToInt(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

} // namespace

LineListView::LineListView(QWidget* parent) : QAbstractItemView(parent) {
    setSelectionBehavior(SelectRows);
    // Both offsets are read straight from the scroll bars as pixels, so the scroll modes have to
    // agree.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
}

void LineListView::setModel(QAbstractItemModel* model) {
    // Cleared first, so that nothing the base class asks for while switching models is answered
    // with the old model's size.
    forgetLineSize();
    QAbstractItemView::setModel(model);
}

int LineListView::rowCount() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QModelIndex LineListView::line(int row) const {
    return model() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

QSize LineListView::lineSize() const {
    if (lineSize_.isValid())
        return lineSize_;
    // Not cached, so the first line to arrive is still measured. The height is at least 1 here and
    // below because rowsWithin, indexAt and moveCursor divide by it.
    if (rowCount() == 0)
        return QSize(0, std::max(1, fontMetrics().height()));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex first = line(0);
    const QAbstractItemDelegate* delegate = itemDelegateForIndex(first);
    const QSize hint = delegate ? delegate->sizeHint(option, first) : QSize();
    // Without a delegate the hint is (-1, -1), which becomes a width of 0 and a height of 1.
    lineSize_ = QSize(std::max(0, hint.width()), std::max(1, hint.height()));
    return lineSize_;
}

void LineListView::forgetLineSize() {
    lineSize_ = QSize();
}

qint64 LineListView::lineTop(int row) const {
    return qint64(row) * lineSize().height();
}

// Both ends are inclusive. With lines of 20 pixels scrolled by 30, viewport 0 to 99 is 30 to 129
// in the list, giving rows 1 to 6.
std::pair<int, int> LineListView::rowsWithin(int top, int bottom) const {
    const qint64 height = lineSize().height();
    const qint64 from = qint64(top) + verticalOffset();
    const qint64 to = qint64(bottom) + verticalOffset();
    // Division rounds towards zero, so a span wholly above the list, such as -5 to -1, would
    // otherwise count as row 0.
    if (to < 0 || from > to)
        return {0, -1};
    const qint64 first = std::max<qint64>(0, from / height);
    // In an empty list this is -1, below `first`, which callers read as no rows.
    const qint64 last = std::min<qint64>(rowCount() - 1, to / height);
    return {clampedToInt(first), clampedToInt(last)};
}

QRect LineListView::visualRect(const QModelIndex& index) const {
    // An index from another model, parent or column has no place here and gets an empty rectangle;
    // scrollTo relies on that to ignore it.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || index.column() != 0 ||
        index.row() >= rowCount())
        return {};
    const QSize size = lineSize();
    return QRect(-horizontalOffset(), clampedToInt(lineTop(index.row()) - verticalOffset()),
                 std::max(size.width(), viewport()->width()), size.height());
}

QModelIndex LineListView::indexAt(const QPoint& point) const {
    const qint64 x = qint64(point.x()) + horizontalOffset();
    const qint64 y = qint64(point.y()) + verticalOffset();
    // The blank part right of a narrow line still belongs to it, as lines reach at least the
    // viewport's width.
    if (x < 0 || y < 0 || x >= std::max(lineSize().width(), viewport()->width()))
        return {};
    const qint64 row = y / lineSize().height();
    return row < rowCount() ? line(static_cast<int>(row)) : QModelIndex();
}

void LineListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!visualRect(index).isValid())
        return;
    // The ranges as they stand now: a list just filled may not have been measured yet.
    updateGeometries();
    const qint64 top = lineTop(index.row());
    const qint64 height = lineSize().height();
    const qint64 view = viewport()->height();
    qint64 value = verticalScrollBar()->value();
    switch (hint) {
    case EnsureVisible:
        // A line taller than the view is aligned by its top. Otherwise the list moves the least it
        // can: with a view of 100 and lines of 20, row 7 ends at 160, so the value goes from 0 to
        // 60.
        if (top < value || height > view)
            value = top;
        else if (top + height > value + view)
            value = top + height - view;
        break;
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = top + height - view;
        break;
    case PositionAtCenter:
        value = top - (view - height) / 2;
        break;
    }
    // The scroll bar holds the value within its range, so centring row 0, which gives a negative
    // value, stops at 0.
    verticalScrollBar()->setValue(clampedToInt(value));
}

void LineListView::reset() {
    forgetLineSize();
    QAbstractItemView::reset();
}

void LineListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    // A row inserted at 0 becomes the line the size is measured from, and an empty list gets its
    // first one.
    forgetLineSize();
    QAbstractItemView::rowsInserted(parent, start, end);
    // A list that grows while it is shown: its scroll range, and the new lines in view.
    updateGeometries();
    viewport()->update();
}

void LineListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
    if (topLeft.row() == 0)
        forgetLineSize();
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

// Only works out the target index; the base class moves the current line and the selection. With
// no current line, any of these keys leads to the first.
QModelIndex LineListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int rows = rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return line(0);
    // A page moves the current line by the lines in view less one, as a list does.
    const int page = std::max(1, viewport()->height() / lineSize().height() - 1);
    int row = current.row();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        return current; // one column
    }
    // Steps past either end stop there: with 10 rows, a page of four down from row 8 gives row 9.
    return line(std::clamp(row, 0, rows - 1));
}

int LineListView::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int LineListView::verticalOffset() const {
    return verticalScrollBar()->value();
}

// A hidden row would break the rule that row times height is a line's position.
bool LineListView::isIndexHidden(const QModelIndex&) const {
    return false;
}

void LineListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel())
        return;
    const QRect area = rect.normalized();
    const auto [first, last] = rowsWithin(area.top(), area.bottom());
    const qint64 left = qint64(area.left()) + horizontalOffset();
    const qint64 right = qint64(area.right()) + horizontalOffset();
    QItemSelection selection;
    // One range made from its two end lines keeps the cost the same however many rows it spans.
    if (first <= last && right >= 0 && left < std::max(lineSize().width(), viewport()->width()))
        selection.select(line(first), line(last));
    // Nothing under the rectangle: a click below the last line clears the selection.
    selectionModel()->select(selection, command);
}

QRegion LineListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const QRect view = viewport()->rect();
    const int width = std::max(lineSize().width(), view.width());
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex() || range.left() > 0 || range.right() < 0)
            continue;
        // Only the part in view: a selection of a million lines is one rectangle.
        const qint64 top = std::max<qint64>(lineTop(range.top()) - verticalOffset(), view.top() - 1);
        // The top of the line after the range serves as an exclusive bottom. Both edges are held
        // to a pixel around the view, so the casts to int below cannot overflow.
        const qint64 bottom = std::min<qint64>(lineTop(range.bottom() + 1) - verticalOffset(), view.bottom() + 1);
        if (bottom > top)
            region += QRect(-horizontalOffset(), int(top), width, int(bottom - top));
    }
    return region;
}

void LineListView::initViewItemOption(QStyleOptionViewItem* option) const {
    QAbstractItemView::initViewItemOption(option);
    // lineSize and paintEvent both start from this option, so lines are measured with the icon
    // size they are drawn with.
    if (!iconSize().isValid()) {
        const int icon = style()->pixelMetric(QStyle::PM_ListViewIconSize, nullptr, this);
        option->decorationSize = QSize(icon, icon);
    }
}

void LineListView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // One option serves all the lines, so each starts again from this state and flags of the line
    // before do not carry over.
    const QStyle::State state = option.state;
    const bool enabled = state.testFlag(QStyle::State_Enabled);
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QModelIndex hover =
        viewport()->underMouse() ? indexAt(viewport()->mapFromGlobal(QCursor::pos())) : QModelIndex();
    const QItemSelectionModel* selections = selectionModel();
    const auto [first, last] = rowsWithin(event->rect().top(), event->rect().bottom());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = line(row);
        option.rect = visualRect(index);
        option.state = state;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            const bool itemEnabled = model()->flags(index).testFlag(Qt::ItemIsEnabled);
            option.state.setFlag(QStyle::State_Enabled, itemEnabled);
            // Set for enabled lines too, or the colours of a disabled line would stay for those
            // after it.
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        option.state.setFlag(QStyle::State_HasFocus, focus && index == current);
        option.state.setFlag(QStyle::State_MouseOver, index == hover);
        if (QAbstractItemDelegate* delegate = itemDelegateForIndex(index))
            delegate->paint(&painter, option, index);
    }
}

void LineListView::updateGeometries() {
    const QSize size = lineSize();
    const QSize view = viewport()->size();
    const qint64 height = qint64(rowCount()) * size.height();
    verticalScrollBar()->setSingleStep(size.height());
    verticalScrollBar()->setPageStep(view.height());
    // 1000 lines of 20 pixels in a view of 500 give a range of 0 to 19500; a list shorter than the
    // view gets 0 and cannot scroll.
    verticalScrollBar()->setRange(0, clampedToInt(std::max<qint64>(0, height - view.height())));
    horizontalScrollBar()->setSingleStep(size.height());
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - view.width()));
    QAbstractItemView::updateGeometries();
}

void LineListView::changeEvent(QEvent* event) {
    // Font and style both feed the delegate's size hint, so the cached height is cleared before
    // the base class reacts.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetLineSize();
    QAbstractItemView::changeEvent(event);
}

} // namespace common::gui
