#pragma once
// The lines of a test screen's test list: one fixed-width line per record of the current
// section, the live line of the current test while a reading is shown, and the checks of a
// pick in the list.

#include "calibration-run/context/RunResults.h"

#include <QString>
#include <QStringList>

namespace runval {

// Where the sections of the run lie (record numbers) and which section runs.
struct ListSections {
    int testSection = 1;
    int calSection = 0;
    int asFoundEnd = 0;
    int adjustmentStart = -1;
    int adjustmentEnd = -1;
    int mainsStart = -1;
    int mainsEnd = -1;

    // First and last record of the running section's list.
    int first() const;
    int last() const;
    // List index of a record and the record of a list index.
    int indexOf(int record) const;
    int recordAt(int index) const;
};

// The number field: the number and blanks up to four characters.
QString ListNumberField(int record);
// The line of record `record` as the table holds it.
QString TestListLine(const ResultRow& row, int record, const ListSections& sections);
// Every line of the running section, in record order.
QStringList TestListLines(const RunResultsTable& results, const ListSections& sections);

// The current test's line while a reading is live.
struct LiveLine {
    int testNumber = 0;
    QString title;
    QString nominalText;
    // The reading as number text, or "-" for a reading out of range.
    QString readingText;
    QString readingUnit;
    double perSpec = 0;
    bool swapped = false;    // the row's APV_Swap is "1"
    bool riseTime = false;   // an oscilloscope rise-time test: the reading is in MHz
    QString previousPerSpec; // the row's As Found per-cent (sections 2, 3 and 4)
    QString valuePattern;
    QString readingPattern;
};
QString LiveTestListLine(const LiveLine& line, const ListSections& sections);

// A pick in the list, checked before the run leaves the current test.
enum class ListPick {
    Accepted,
    NoTest,             // "Select a test from the list."
    FormatLine,         // "Unable to repeat a title or print format test."
    CommentLine,        // a comment line: its comment is edited instead
    OutsideBeforeAfter, // "A test from the before or after test list must be selected"
    OutsideCalibration, // "A test from the calibration test list must be selected"
};
ListPick CheckListPick(const RunResultsTable& results, int testNumber, const ListSections& sections);
// The information text of a refused pick (empty for Accepted and CommentLine).
QString ListPickRefusal(ListPick pick);
// The title of the box that refuses a pick.
inline QString ListPickCaption() {
    return QStringLiteral("Repeat Test");
}

} // namespace runval
