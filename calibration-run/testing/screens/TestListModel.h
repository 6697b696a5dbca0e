#pragma once
// The test list of the test screens as a model over the run's results table. A line is made
// only when a view asks for it, so a screen of a long run opens in the same time as one of a
// short run: the views of the run's screens share one model, owned by the run, and only the
// lines on show are ever made.

#include "calibration-run/testing/screens/TestListLines.h"

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>

namespace runval {

class TestListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The lines of the running section of `results`, made from the table as it stands when
    // they are shown. `results` must outlive the model, or the next showRun/showLines.
    void showRun(const RunResultsTable& results, const ListSections& sections);
    // Lines given as text.
    void showLines(const QStringList& lines);
    // Replaces one line until the next showRun/showLines (the live line of the current test).
    void setLine(int index, const QString& text);
    // The line as the list makes it again, without its replacement.
    void restoreLine(int index);
    QString line(int index) const;
    int lineCount() const { return count_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const RunResultsTable* results_ = nullptr;
    ListSections sections_;
    QStringList lines_;
    int count_ = 0;
    QHash<int, QString> replaced_;
};

} // namespace runval
