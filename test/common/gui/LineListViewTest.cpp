// The list of one-line items for very long lists: it asks the model only for the lines it
// shows, and keys, clicks and selection work as in a list.
#include "common/gui/LineListView.h"

#include "Waits.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QAbstractListModel>
#include <QApplication>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>
#include <vector>

using common::gui::LineListView;

namespace {

// Lines made when asked for, counting what the view asks.
class CountedLines : public QAbstractListModel {
public:
    explicit CountedLines(int rows) : rows_(rows) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : rows_;
    }
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override {
        ++indexes;
        return QAbstractListModel::index(row, column, parent);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        ++lines;
        return QStringLiteral("Certificate line %1").arg(index.row(), 7, 10, QLatin1Char('0'));
    }
    mutable long long indexes = 0;
    mutable long long lines = 0;

private:
    int rows_;
};

// Counts the lines drawn.
class CountedPainting : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        ++painted;
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable int painted = 0;
};

struct ListOf {
    explicit ListOf(int rows) : model(rows) {
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.setModel(&model);
        view.resize(320, 12 * view.fontMetrics().height());
    }
    QModelIndex line(int row) const { return model.index(row, 0); }
    int current() const { return view.currentIndex().row(); }
    // The rows selected, first to last, and whether the current line is wholly in view.
    std::vector<int> selectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex& index : view.selectionModel()->selectedIndexes())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    bool currentInView() const {
        return view.viewport()->rect().contains(view.visualRect(view.currentIndex()));
    }
    CountedLines model;
    LineListView view;
};

// A million lines: the first made current and selected, the list shown and drawn, without the
// view visiting every line (a list that lays every line out asks for each of them).
TEST(LineListView, AMillionLinesOpenOnTheFirstAskingOnlyForTheLinesShown) {
    ListOf list(1'000'000);
    CountedPainting delegate;
    list.view.setItemDelegate(&delegate);
    list.view.selectionModel()->setCurrentIndex(list.line(0), QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(testsupport::showActive(list.view));
    QApplication::processEvents();
    list.view.viewport()->grab();
    EXPECT_EQ(list.current(), 0);
    EXPECT_EQ(list.selectedRows(), std::vector<int>{0});
    const int lineHeight = list.view.lineSize().height();
    const int inView = (list.view.viewport()->height() + lineHeight - 1) / lineHeight;
    EXPECT_GE(delegate.painted, inView);
    EXPECT_LT(list.model.indexes, 100 * inView);
    EXPECT_LT(list.model.lines, 100 * inView);
    // The scroll bar spans every line, and the last is reached.
    EXPECT_EQ(list.view.verticalScrollBar()->maximum(),
              1'000'000 * lineHeight - list.view.viewport()->height());
    QTest::keyClick(&list.view, Qt::Key_End);
    EXPECT_EQ(list.current(), 999'999);
    EXPECT_TRUE(list.currentInView());
    EXPECT_LT(list.model.indexes, 1000 * inView);
}

// The keys move the current line as a list's do, the line kept in view; Shift extends the
// selection, Ctrl+A selects every line.
TEST(LineListView, KeysMoveTheCurrentLineAndKeepItInView) {
    ListOf list(1000);
    ASSERT_TRUE(testsupport::showActive(list.view));
    list.view.setFocus();
    list.view.setCurrentIndex(list.line(0));
    const int page = list.view.viewport()->height() / list.view.lineSize().height() - 1;
    ASSERT_GT(page, 2);
    const struct {
        Qt::Key key;
        int row;
    } moves[] = {{Qt::Key_Down, 1},  {Qt::Key_Up, 0},          {Qt::Key_Up, 0},
                 {Qt::Key_End, 999}, {Qt::Key_Down, 999},      {Qt::Key_PageUp, 999 - page},
                 {Qt::Key_Home, 0},  {Qt::Key_PageDown, page}, {Qt::Key_Left, page}};
    for (const auto& move : moves) {
        SCOPED_TRACE(QKeySequence(move.key).toString().toStdString());
        QTest::keyClick(&list.view, move.key);
        EXPECT_EQ(list.current(), move.row);
        EXPECT_EQ(list.selectedRows(), std::vector<int>{move.row});
        EXPECT_TRUE(list.currentInView());
    }
    QTest::keyClick(&list.view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&list.view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{page, page + 1, page + 2}));
    QTest::keyClick(&list.view, Qt::Key_A, Qt::ControlModifier);
    const QItemSelection all = list.view.selectionModel()->selection();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.front().top(), 0);
    EXPECT_EQ(all.front().bottom(), 999);
}

// Down from the last line the list shows whole brings the next one whole into view, the list
// moved by no more than it takes, whatever part of a line the list's height leaves at its foot;
// Up from the top line brings the line above whole into view the same way.
TEST(LineListView, DownFromTheLastWholeLineShowsTheNextLineWhole) {
    ListOf list(100);
    ASSERT_TRUE(testsupport::showActive(list.view));
    list.view.setFocus();
    const int line = list.view.lineSize().height();
    ASSERT_GT(line, 3);
    for (const int rest : {0, 1, line / 2, line - 1}) {
        SCOPED_TRACE(rest);
        // Eight lines whole and `rest` pixels of the ninth.
        list.view.resize(list.view.width(),
                         list.view.height() - list.view.viewport()->height() + 8 * line + rest);
        QCoreApplication::processEvents();
        ASSERT_EQ(list.view.viewport()->height(), 8 * line + rest);
        list.view.setCurrentIndex(list.line(0));
        list.view.verticalScrollBar()->setValue(0);
        for (int row = 1; row <= 7; ++row)
            QTest::keyClick(&list.view, Qt::Key_Down);
        EXPECT_EQ(list.current(), 7);
        EXPECT_EQ(list.view.verticalScrollBar()->value(), 0) << "the list moved before it had to";
        QTest::keyClick(&list.view, Qt::Key_Down);
        EXPECT_EQ(list.current(), 8);
        EXPECT_TRUE(list.currentInView()) << "the new line is not wholly in view";
        EXPECT_EQ(list.view.visualRect(list.line(8)).bottom(), list.view.viewport()->rect().bottom())
            << "the list moved further than it takes";
        // Up from the top line the list shows whole.
        const int top = (list.view.verticalScrollBar()->value() + line - 1) / line;
        list.view.setCurrentIndex(list.line(top));
        QTest::keyClick(&list.view, Qt::Key_Up);
        EXPECT_EQ(list.current(), top - 1);
        EXPECT_TRUE(list.currentInView());
    }
}

// A click selects the line under the pointer, with Shift the lines from the current one, with
// Ctrl it adds or takes away a line; a click below the last line clears the selection. Where
// the view puts a line is where it finds it, scrolled or not.
TEST(LineListView, ClicksSelectTheLinesUnderThePointer) {
    ListOf list(40);
    ASSERT_TRUE(testsupport::showActive(list.view));
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(list.view.viewport(), Qt::LeftButton, modifiers,
                          list.view.visualRect(list.line(row)).center());
    };
    click(3);
    EXPECT_EQ(list.current(), 3);
    EXPECT_EQ(list.selectedRows(), std::vector<int>{3});
    click(6, Qt::ShiftModifier);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{3, 4, 5, 6}));
    click(4, Qt::ControlModifier);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{3, 5, 6}));

    list.view.scrollTo(list.line(25), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(list.view.indexAt(QPoint(5, 1)), list.line(25));
    for (const int row : {25, 27, 30}) {
        const QRect place = list.view.visualRect(list.line(row));
        EXPECT_EQ(list.view.indexAt(place.center()), list.line(row)) << row;
        EXPECT_EQ(list.view.indexAt(place.topLeft()), list.line(row)) << row;
    }
    click(27);
    EXPECT_EQ(list.selectedRows(), std::vector<int>{27});

    ListOf few(3);
    ASSERT_TRUE(testsupport::showActive(few.view));
    QTest::mouseClick(few.view.viewport(), Qt::LeftButton, {}, few.view.visualRect(few.line(1)).center());
    ASSERT_EQ(few.selectedRows(), std::vector<int>{1});
    const QPoint below(10, few.view.visualRect(few.line(2)).bottom() + 10);
    ASSERT_LT(below.y(), few.view.viewport()->height());
    EXPECT_FALSE(few.view.indexAt(below).isValid());
    QTest::mouseClick(few.view.viewport(), Qt::LeftButton, {}, below);
    EXPECT_TRUE(few.selectedRows().empty());
}

} // namespace
