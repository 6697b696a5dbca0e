#pragma once
// Read-only view of the results table of a run (one row per procedure record, sixteen
// text columns, both numbered from 1). The run's results table implements it; the test
// maths only read through it.

#include <QString>

namespace runval {

class ResultsCells {
public:
    virtual ~ResultsCells() = default;

    // Number of rows (the procedure's record count).
    virtual int rowCount() const = 0;
    // Text of one cell; "" for a row or column outside the table.
    virtual QString cell(int row, int column) const = 0;

    // Column numbers used by the test maths.
    static constexpr int ResultValueB = 5; // As Found reading text
    static constexpr int ResultValueA = 6; // After Adjustment reading text
    static constexpr int ResultB = 9;      // As Found result code
    static constexpr int TestStatus = 10;  // "0" not run, "1" result, "2" fault, "3" not a test
    static constexpr int ResultA = 14;     // After Adjustment result code
    static constexpr int PrnType = 16;     // print code
};

// True when a result of this pass goes into the As Found columns: section 1, or
// section 4 with calibration section 11 or 16, or calibration section 10.
inline bool UsesAsFoundColumns(int testSection, int calSection) {
    return testSection == 1 || (testSection == 4 && (calSection == 11 || calSection == 16)) ||
           calSection == 10;
}

} // namespace runval
