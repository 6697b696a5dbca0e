#pragma once
// The run's results table: one row of sixteen text columns per procedure record.

#include <array>
#include <QString>
#include <vector>

namespace runval {

// One row of the run's results table: 16 text columns, numbered from 1.
struct ResultRow {
    enum Column {
        Test_Title = 1,
        Applied_Value_B,
        HI_Lim,
        LO_Lim,
        Result_Value_B,
        Result_Value_A,
        Per_Spec_B,
        Per_Spec_A,
        Result_B,
        Test_Status, // "0" not run, "1" stored, "2" fault, "3" format line, "4" test error
        Applied_Value_A,
        Uncert_B,
        Uncert_A,
        Result_A,
        APV_Swap,
        Prn_Type,
    };
    static constexpr int ColumnCount = 16;

    QString& operator[](int column) { return cells[static_cast<size_t>(column)]; }
    const QString& operator[](int column) const { return cells[static_cast<size_t>(column)]; }

    std::array<QString, ColumnCount + 1> cells; // index 0 unused
};

// Texts of the line state column.
namespace TestStatus {
inline const QString NotRun = QStringLiteral("0");
inline const QString Done = QStringLiteral("1");
inline const QString Fault = QStringLiteral("2");
inline const QString FormatLine = QStringLiteral("3");
inline const QString TestError = QStringLiteral("4");
} // namespace TestStatus

// The results table, rows 1..TestCount (row 0 unused).
class RunResultsTable {
public:
    void reset(int rowCount) { rows_.assign(static_cast<size_t>(rowCount < 0 ? 1 : rowCount + 1), {}); }
    int rowCount() const { return rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1; }
    bool hasRow(int row) const { return row >= 1 && row <= rowCount(); }
    // Row `row`; callers check hasRow() first.
    ResultRow& row(int row) { return rows_.at(static_cast<size_t>(row)); }
    const ResultRow& row(int row) const { return rows_.at(static_cast<size_t>(row)); }

private:
    std::vector<ResultRow> rows_;
};

} // namespace runval
