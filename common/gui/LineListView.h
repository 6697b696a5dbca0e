#pragma once
// A list of one-line items of one height, for lists that may hold a million lines: each line's
// place is worked out from its row, so the view keeps nothing per line, asks the model only for
// the lines it draws, and selecting or showing a line costs the same in a list of ten lines as in
// one of a million (QListView lays the whole list out first, keeping every line's position).
// The lines are as wide as the first line, and at least as wide as the view.
//
// It behaves as a single-column list: Up, Down, Page Up, Page Down, Home and End move the
// current line (with Shift extending the selection, with Ctrl leaving it), clicks select as
// the selection mode says, the wheel scrolls three lines, and the current line is drawn with
// the focus while the list has it.

#include <QAbstractItemView>
#include <utility>

namespace common::gui {

class LineListView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit LineListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void reset() override;
    // The size of every line: the item delegate's for the first line.
    QSize lineSize() const;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;

protected slots:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    int rowCount() const;
    QModelIndex line(int row) const;
    // The first and last rows whose lines lie within `top` to `bottom` of the viewport (the
    // first greater than the last when none does).
    std::pair<int, int> rowsWithin(int top, int bottom) const;
    // Where line `row` starts below the top of the whole list.
    qint64 lineTop(int row) const;
    // The line size asked again when next needed (the font, the style or the first line changed).
    void forgetLineSize();

    mutable QSize lineSize_;
};

} // namespace common::gui
