#pragma once
// The test list of a test screen ("TestList") read and picked as the engineer sees it: its
// lines, the current line and a pick of a line.

#include <gtest/gtest.h>
#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QString>

namespace testsupport {

class TestListView {
public:
    explicit TestListView(QWidget* screen)
        : view_(screen ? screen->findChild<QListView*>(QStringLiteral("TestList")) : nullptr) {
        EXPECT_NE(view_, nullptr) << "no test list on the screen";
    }
    bool found() const { return view_ != nullptr; }
    int count() const { return view_ ? view_->model()->rowCount() : 0; }
    QString text(int row) const {
        return view_ ? view_->model()->index(row, 0).data().toString() : QString();
    }
    int currentRow() const { return view_ ? view_->currentIndex().row() : -1; }
    // A click on a line: the line made current and the only one selected.
    void setCurrentRow(int row) {
        if (view_)
            view_->selectionModel()->setCurrentIndex(view_->model()->index(row, 0),
                                                     QItemSelectionModel::ClearAndSelect);
    }

private:
    QListView* view_;
};

} // namespace testsupport
