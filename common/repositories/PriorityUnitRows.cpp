#include "common/db/Statement.h"
#include "common/repositories/ResultsRepository.h"

namespace common::repositories {

namespace {
// Where each text field of a unit is kept in its row.
enum PriorityField : size_t { kInstId, kStatus, kCustName, kModelNo, kSerialNo, kRecDate, kJobNo };
// More than a unit's row of texts takes: room made before each row is read.
constexpr qsizetype kPriorityRowRoom = 512;
// About what a unit's row of texts takes, for room made ahead of a whole list.
constexpr qsizetype kPriorityRowBytes = 96;
} // namespace

PriorityUnitRows::PriorityUnitRows(const std::vector<PriorityUnit>& units) {
    reserve(units.size());
    for (const PriorityUnit& unit : units)
        append(unit);
}

void PriorityUnitRows::reserve(size_t units) {
    texts_.reserveRows(units, kPriorityRowBytes);
    durations_.reserve(durations_.size() + units);
    recDateOf_.reserve(recDateOf_.size() + units);
}

PriorityUnit PriorityUnitRows::operator[](size_t i) const {
    PriorityUnit unit;
    unit.Inst_ID = instId(i);
    unit.Status = texts_.text(i, kStatus);
    unit.Cust_Name = texts_.text(i, kCustName);
    unit.Model_no = texts_.text(i, kModelNo);
    unit.Serial_no = texts_.text(i, kSerialNo);
    unit.Rec_Date = texts_.text(i, kRecDate);
    unit.Cal_Duration = durations_[i];
    unit.Job_no = texts_.text(i, kJobNo);
    return unit;
}

QString PriorityUnitRows::instId(size_t i) const {
    // A plain text: a Null reads as empty, as Statement::text gives it.
    return texts_.text(i, kInstId).value_or(QString());
}

QByteArrayView PriorityUnitRows::recDateBytes(size_t i) const {
    return texts_.bytes(i, kRecDate);
}

void PriorityUnitRows::append(const PriorityUnit& unit) {
    texts_.add(unit.Inst_ID.isNull() ? Text() : Text(unit.Inst_ID));
    texts_.add(unit.Status);
    texts_.add(unit.Cust_Name);
    texts_.add(unit.Model_no);
    texts_.add(unit.Serial_no);
    texts_.add(unit.Rec_Date);
    texts_.add(unit.Job_no);
    durations_.push_back(unit.Cal_Duration);
    noteRecDate(recDateBytes(size() - 1));
}

void PriorityUnitRows::noteRecDate(QByteArrayView text) {
    auto known = recDateIndexes_.constFind(text);
    if (known == recDateIndexes_.cend()) {
        recDates_.push_back(text.toByteArray());
        // The key views the kept copy, whose bytes stay where they are.
        known = recDateIndexes_.insert(QByteArrayView(recDates_.back()),
                                       static_cast<quint32>(recDates_.size() - 1));
    }
    recDateOf_.push_back(*known);
}

void PriorityUnitRows::clear() {
    texts_.clear();
    durations_.clear();
    recDateOf_.clear();
    recDateIndexes_.clear();
    recDates_.clear();
}

void PriorityUnitRows::read(db::Statement& statement) {
    // The statement's columns in the order of the kept fields (Cal_Duration, column 6, apart).
    static constexpr int kColumns[] = {0, 1, 2, 3, 4, 5, 7};
    while (statement.next()) {
        texts_.makeRoom(kPriorityRowRoom);
        for (const int column : kColumns) {
            const qsizetype start = texts_.utf8.size();
            texts_.endField(statement.appendUtf8(column, texts_.utf8));
            // The date read while its bytes are at hand, not in a second pass over the texts.
            if (column == kColumns[kRecDate])
                noteRecDate(QByteArrayView(texts_.utf8.constData() + start, texts_.utf8.size() - start));
        }
        durations_.push_back(
            statement.isNull(6) ? std::nullopt : std::optional<int>(static_cast<int>(statement.integer(6))));
    }
}

} // namespace common::repositories
