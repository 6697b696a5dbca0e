/*
 * Serves the test list to Qt views, either from the results table or from given texts, according
 * to which of showRun and showLines was called last. line() decides what a row says: a replacement
 * set by setLine first, then the given text or a line made from the table at that moment. Both
 * show calls reset the model and drop the replacements, since an index may then mean another
 * record.
 */
#include "calibration-run/testing/screens/TestListModel.h"

#include <algorithm>

namespace runval {

void TestListModel::showRun(const RunResultsTable& results, const ListSections& sections) {
    beginResetModel();
    results_ = &results;
    sections_ = sections;
    lines_.clear();
    replaced_.clear();
    const int first = std::max(1, sections.first());
    const int last = std::min(results.rowCount(), sections.last());
    // A section without records has its last before its first, which would make the count
    // negative.
    count_ = std::max(0, last - first + 1);
    endResetModel();
}

void TestListModel::showLines(const QStringList& lines) {
    beginResetModel();
    results_ = nullptr;
    lines_ = lines;
    replaced_.clear();
    count_ = static_cast<int>(lines.size());
    endResetModel();
}

void TestListModel::setLine(int index, const QString& text) {
    if (index < 0 || index >= count_)
        return;
    replaced_.insert(index, text);
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void TestListModel::restoreLine(int index) {
    // Views are told only when a replacement was really there.
    if (replaced_.remove(index) == 0)
        return;
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

QString TestListModel::line(int index) const {
    if (index < 0 || index >= count_)
        return {};
    if (const auto it = replaced_.constFind(index); it != replaced_.cend())
        return *it;
    if (!results_)
        return lines_.at(index);
    // Starts at the same record as the count in showRun; the two must change together, or the rows
    // shift.
    const int record = std::max(1, sections_.first()) + index;
    return results_->hasRow(record) ? TestListLine(results_->row(record), record, sections_) : QString();
}

int TestListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

QVariant TestListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return line(index.row());
}

Qt::ItemFlags TestListModel::flags(const QModelIndex& index) const {
    // As the list widget's items were: chosen, never edited or dragged.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace runval
