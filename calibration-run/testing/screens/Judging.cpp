/*
 * Turns a reading into a verdict letter, the letter into its look, and the judged result into text
 * in one row of the results table. JudgeReading and LookOfVerdict are pure functions of their
 * arguments. JudgedResultOf gathers a screen's values into one record, which StoreTestResult
 * formats into the column set chosen by ColumnSetFor. A test with unreadable numbers is diverted
 * to StoreFaultResult before its row is touched, so a row never mixes a verdict with a fault.
 */
#include "calibration-run/testing/screens/Judging.h"

#include "calibration-run/testing/screens/ReadingText.h"
#include "calibration-run/testing/sequencer/TestSequencer.h"
#include "common/text/EngValue.h"

#include <cmath>

namespace runval {

using common::schema::TestKind;
using common::text::StoredNumberText;

QString JudgeReading(double reading, double nominal, double tolerance, double uncertainty, double perSpec,
                     int marginalPass) {
    // The comparison is negated so that a reading that is not a number fails here too, instead of
    // slipping through the bands below.
    const double r = reading, c = nominal, e = tolerance, u = uncertainty;
    // An overload is out of specification whatever the tolerance: the meter read no value.
    if (!(std::fabs(r) < kOverloadReading))
        return QStringLiteral("F");
    // The bands are tried from the bottom up, each test relying on the earlier ones having
    // returned. With nominal 10, tolerance 0.5 and uncertainty 0.1, 9.3 gives F, 9.45 N, 9.55 Y,
    // 10 P, 10.45 Y, 10.55 N and 10.7 F. A reading on a limit belongs to the band above it, so 9.5
    // is Y but 10.5 is N. The per cent plays no part here.
    if (u > 0) {
        if (r < c - e - u)
            return QStringLiteral("F");
        if (r < c - e)
            return QStringLiteral("N");
        if (r < c - e + u)
            return QStringLiteral("Y");
        if (r < c + e - u)
            return QStringLiteral("P");
        if (r < c + e)
            return QStringLiteral("Y");
        if (r < c + e + u)
            return QStringLiteral("N");
        return QStringLiteral("F");
    }
    const double magnitude = std::fabs(perSpec);
    if (!(magnitude < 100)) // a non-finite per-cent fails too
        return QStringLiteral("F");
    // With a limit of 80, a per cent of 79.9 passes, -85 is marginal and 100 has already failed
    // above.
    if (magnitude >= marginalPass)
        return QStringLiteral("M");
    return QStringLiteral("P");
}

VerdictLook LookOfVerdict(const QString& letter) {
    // The colours have blue in the high byte: 33023 is 0x0080FF, that is red 255, green 128 and
    // blue 0.
    constexpr int red = 255, orange = 33023, green = 49152;
    if (letter == QLatin1String("F"))
        return {red, QStringLiteral("TEST FAILED"), false};
    if (letter == QLatin1String("N"))
        return {orange, QStringLiteral("TEST FAILED (PROBABLE)"), true};
    if (letter == QLatin1String("Y"))
        return {orange, QStringLiteral("TEST PASSED (PROBABLE)"), true};
    if (letter == QLatin1String("M"))
        return {orange, QStringLiteral("TEST MARGINAL"), false};
    // P needs no test of its own; every letter not matched above, an empty one included, ends
    // here.
    return {green, QStringLiteral("TEST PASSED"), false};
}

// The reading and nominal stay in base units beside their scales; dividing is left to the storing.
// The answer stays empty, as only a yes/no screen has one.
JudgedResult JudgedResultOf(const ScreenValues& screen, const CurrentTestData& test, const QString& letter) {
    JudgedResult r;
    r.reading = screen.ReadingValue;
    r.readingUnit = screen.ReadingUnit;
    r.readingUnitScale = screen.ReadingUnitScale;
    r.perSpec = screen.PerSpec;
    r.nominal = screen.ScreenNominalValue;
    r.nominalUnit = screen.ScreenNominalUnit;
    r.nominalUnitScale = screen.ScreenUnitScale;
    r.letter = letter;
    r.uncertainty = test.UncertaintyText;
    return r;
}

ResultColumns ColumnSetFor(int testSection, int calSection) {
    // Calibration section 10 selects the As Found columns in every test section, while 11 and 16
    // do so only in test section 4. So (2, 10) and (4, 11) are As Found, but (2, 11) is After
    // Adjustment.
    const bool asFound =
        testSection == 1 || (testSection == 4 && (calSection == 11 || calSection == 16)) || calSection == 10;
    if (asFound)
        return {ResultRow::Applied_Value_B, ResultRow::Result_Value_B, ResultRow::Per_Spec_B,
                ResultRow::Result_B, ResultRow::Uncert_B};
    return {ResultRow::Applied_Value_A, ResultRow::Result_Value_A, ResultRow::Per_Spec_A, ResultRow::Result_A,
            ResultRow::Uncert_A};
}

namespace {

QString withoutLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

// A value in base units divided by its scale, formatted with a display pattern (an overload's
// in its scientific form, which reads and fits the results' fields).
QString scaledText(double value, double scale, const QString& pattern) {
    // A scale of 0 leaves the value in base units instead of dividing by zero; 0.01005 with scale
    // 0.001 is formatted as 10.05.
    return PatternText(scale != 0 ? value / scale : value, pattern);
}

// Only type 8 changes, so storing the same row again leaves the type as it is.
void printedOnce(ResultRow& row) {
    if (row[ResultRow::Prn_Type] == QLatin1String("8"))
        row[ResultRow::Prn_Type] = QStringLiteral("1");
}

} // namespace

bool StoreTestResult(RunResultsTable& results, int rowNumber, const JudgedResult& result, StoreInputs in) {
    if (!results.hasRow(rowNumber))
        return false;
    // A test whose value, tolerance or uncertainty could not be read whole was judged by no number.
    if (!in.test.UnreadableNumbers.isEmpty())
        return StoreFaultResult(results, rowNumber, in);
    ResultRow& row = results.row(rowNumber);
    const CurrentTestData& t = in.test;
    const TestKind kind = t.kind();
    const ResultColumns cols = ColumnSetFor(in.testSection, in.calSection);

    row[ResultRow::Test_Title] = t.Title;
    row[ResultRow::HI_Lim] = StoredNumberText(t.PlusLimitText);
    row[ResultRow::LO_Lim] = StoredNumberText(t.MinusLimitText);
    row[ResultRow::Test_Status] = TestStatus::Done;

    // These tests have no number to format: the operator's answer fills both the reading and the
    // result column, and dashes replace the limits written above.
    if (kind == TestKind::YesNo || kind == TestKind::PATLoad) {
        row[cols.reading] = result.answer;
        row[cols.perSpec] = QStringLiteral("---");
        row[cols.applied] = QStringLiteral(" ---");
        row[cols.uncertainty] = result.uncertainty;
        row[cols.result] = result.answer;
        row[ResultRow::HI_Lim] = row[ResultRow::LO_Lim] = QStringLiteral(" ---");
    } else {
        // Any text but "0" counts as swapped, an empty field included. Only the two display
        // patterns change places; the reading and the nominal keep their own columns.
        const bool swapped = row[ResultRow::APV_Swap] != QLatin1String("0");
        const QString& readingPattern = swapped ? in.valuePattern : in.readingPattern;
        const QString& nominalPattern = swapped ? in.readingPattern : in.valuePattern;
        // For this function the reading is divided by the nominal's scale, not its own, and the
        // swap is ignored.
        const bool riseTime = kind == TestKind::Harnlode && t.Function.trimmed() == QLatin1String("3");
        QString readingText, nominalText;
        if (riseTime) {
            readingText = scaledText(result.reading, result.nominalUnitScale, in.readingPattern) +
                          QStringLiteral("MHz");
            nominalText =
                scaledText(result.nominal, result.nominalUnitScale, in.valuePattern) + t.NominalUnit;
        } else {
            readingText =
                scaledText(result.reading, result.readingUnitScale, readingPattern) + result.readingUnit;
            nominalText =
                scaledText(result.nominal, result.nominalUnitScale, nominalPattern) + result.nominalUnit;
        }
        QString letter = result.letter;
        // Function 4 is judged again from the per cent alone, replacing the screen's letter. With
        // a limit of 80, 79 gives P and both 80 and 100 give M, whereas JudgeReading fails at 100.
        // A per cent that is not a number fails both comparisons and gives F.
        if (kind == TestKind::Harnlode && t.Function.trimmed() == QLatin1String("4")) {
            const double magnitude = std::fabs(result.perSpec);
            letter = magnitude < in.marginalPass ? QStringLiteral("P")
                     : magnitude <= 100          ? QStringLiteral("M")
                                                 : QStringLiteral("F");
        }
        row[cols.applied] = StoredNumberText(nominalText);
        row[cols.reading] = StoredNumberText(withoutLeadingBlanks(readingText));
        row[cols.perSpec] = PerSpecText(result.perSpec);
        row[cols.uncertainty] = StoredNumberText(result.uncertainty);
        row[cols.result] = letter;
    }
    printedOnce(row);
    return true;
}

// Needs no judged result, so it also serves a test that never got a reading. From the inputs it
// uses just the test and the two sections, which must match those of a normal store for the fault
// to land in the same columns.
bool StoreFaultResult(RunResultsTable& results, int rowNumber, StoreInputs in) {
    if (!results.hasRow(rowNumber))
        return false;
    ResultRow& row = results.row(rowNumber);
    const CurrentTestData& t = in.test;
    const ResultColumns cols = ColumnSetFor(in.testSection, in.calSection);
    row[ResultRow::Test_Title] = t.Title;
    const bool yesNo = t.kind() == TestKind::YesNo;
    row[ResultRow::HI_Lim] = yesNo ? QStringLiteral(" ---") : StoredNumberText(t.PlusLimitText);
    row[ResultRow::LO_Lim] = yesNo ? QStringLiteral(" ---") : StoredNumberText(t.MinusLimitText);
    row[cols.reading] = QStringLiteral("FAULT");
    row[cols.perSpec] = QStringLiteral("---");
    row[cols.applied] = QStringLiteral(" ---");
    row[cols.result] = QStringLiteral("Fail");
    row[cols.uncertainty] = StoredNumberText(t.UncertaintyText);
    row[ResultRow::Test_Status] = TestStatus::Fault;
    printedOnce(row);
    return true;
}

} // namespace runval
