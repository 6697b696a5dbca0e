#pragma once
// Judging a reading against its nominal, tolerance and uncertainty, and storing the judged
// result (or a fault) into the run's results table. A reading travels forward as a value:
// the screen that took it judges it and hands the judged result to the testing phase, which
// stores it.

#include "calibration-run/context/CurrentTest.h"
#include "calibration-run/context/RunResults.h"
#include "calibration-run/testing/screens/ScreenValues.h"

#include <QString>

namespace runval {

// The verdict letter of a reading. With an uncertainty above 0 the reading is placed in
// the bands nominal -/+ tolerance -/+ uncertainty (strict comparisons): "F" failed, "N"
// failed within the uncertainty, "Y" passed within the uncertainty, "P" passed. Without
// one the per-cent of specification decides: from 100 "F", from `marginalPass` "M", else "P".
// A reading of the overload's size, and a per-cent that is not a number, fail.
QString JudgeReading(double reading, double nominal, double tolerance, double uncertainty, double perSpec,
                     int marginalPass);

// How a verdict letter is shown: the indicator's colour (0xBBGGRR), the caption, and
// whether the uncertainty bars flash (probable results).
struct VerdictLook {
    int colour = 0;
    QString caption;
    bool flash = false;
};
VerdictLook LookOfVerdict(const QString& letter);

// A test screen's judged reading as the testing phase stores it: the reading with its unit
// and scale, the per-cent of specification, the verdict letter (empty before a judging),
// the uncertainty text, a yes/no screen's answer ("Pass" or "Fail"), and the nominal as the
// screen showed it, with its unit and scale.
struct JudgedResult {
    double reading = 0;
    QString readingUnit;
    double readingUnitScale = 1;
    double nominal = 0;
    QString nominalUnit;
    double nominalUnitScale = 1;
    double perSpec = 0;
    QString letter;
    QString uncertainty;
    QString answer;
};
// The judged result of a reading screen: its reading, per-cent and nominal from the screen's
// own values, the letter it judged and the test's uncertainty text.
JudgedResult JudgedResultOf(const ScreenValues& screen, const CurrentTestData& test, const QString& letter);

// What storing reads besides the row and the result: the current test and the run's section,
// marginal-pass limit and display patterns.
struct StoreInputs {
    const CurrentTestData& test;
    int testSection = 1;
    int calSection = 0;
    int marginalPass = 80;
    QString valuePattern;
    QString readingPattern;
};

// The result columns a stored test writes: the As Found set (applied 2, reading 5,
// per-spec 7, result 9, uncertainty 12) or the After Adjustment set (11, 6, 8, 14, 13).
struct ResultColumns {
    int applied, reading, perSpec, result, uncertainty;
};
ResultColumns ColumnSetFor(int testSection, int calSection);

// Writes the judged result of the current test into `row` (status "1"); a row outside the
// table is left alone. Returns whether a row was written. A test with stored numbers that could
// not be read whole (CurrentTestData::UnreadableNumbers) is written as a fault instead. The row's values,
// limits and uncertainty are written in their stored form ("." their decimal sign, whatever the locale), the
// form the results file and the recovery file keep; the lists show them in the locale's.
bool StoreTestResult(RunResultsTable& results, int row, const JudgedResult& result, StoreInputs in);
// Writes a fault into `row` (status "2", reading "FAULT", result "Fail").
bool StoreFaultResult(RunResultsTable& results, int row, StoreInputs in);

} // namespace runval
