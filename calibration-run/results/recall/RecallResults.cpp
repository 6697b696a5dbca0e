/*
 * Loads the lines of a saved certificate into the run's table and counts the results they hold.
 * RecallResults reads the records from the database and hands them to RecallStoredResults, which
 * copies them row by row through loadRow and then has CountRecalledResults go over the finished
 * table. The helpers work on one row each and undo what the save did to it: exchanged values,
 * suppressed print types and split comments. The table must already hold the prepared procedure,
 * since a missing reading and the search for comment lines both rely on what is in the row.
 */
#include "calibration-run/results/recall/RecallResults.h"

#include "common/repositories/ResultsRepository.h"

namespace runval {

using common::repositories::ResultRecord;
using common::repositories::Text;

namespace {

QString orEmpty(const Text& value) {
    return value.value_or(QString());
}

// A stored reading and its applied value, swapped back when the save exchanged them.
void restorePair(ResultRow& row, const Text& reading, const Text& applied, bool exchanged, int readingColumn,
                 int appliedColumn) {
    // The reading decides for the pair: without one, a stored applied value is ignored as well.
    if (!reading)
        return; // the preparation's values stay
    // With exchanged set, a stored reading of 10 and applied value of 9.98 load as reading 9.98
    // and applied value 10. An applied value missing beside a reading empties its column.
    row[readingColumn] = exchanged ? orEmpty(applied) : *reading;
    row[appliedColumn] = exchanged ? *reading : orEmpty(applied);
}

// The print type of a line: a format line the save suppressed (type 3 on a format test)
// gets back the type of what it was.
QString printType(const ResultRecord& stored) {
    const QString type = orEmpty(stored.PRN_Type).trimmed();
    // Both texts are compared trimmed, so padded database fields still match. Any other type is
    // returned below exactly as stored, and a missing one becomes "*".
    if (type == QLatin1String("3") && orEmpty(stored.Test_Type).trimmed() == QLatin1String("6")) {
        const QString title = orEmpty(stored.Test_Title);
        if (title.contains(QLatin1String("Blank Line")))
            return QStringLiteral("6");
        if (title.contains(QLatin1String("Page Break")))
            return QStringLiteral("7");
        return QStringLiteral("5");
    }
    return stored.PRN_Type ? *stored.PRN_Type : QStringLiteral("*");
}

// The comment typed on a "<Q>" line during the run, spread by the save over these fields.
void restoreComment(ResultRow& row, const ResultRecord& stored) {
    // The state comes from the stored line, loaded just before, but the title is still the
    // prepared one, because loadRow does not copy titles.
    if (row[ResultRow::Test_Status] != TestStatus::FormatLine ||
        !row[ResultRow::Test_Title].contains(QLatin1String("<Q>"), Qt::CaseInsensitive))
        return;
    // The parts are joined in this order without separators, so "Fan " and "noisy" give "Fan noisy
    // <Q>". Missing parts are skipped, and when nothing but blanks remains the prepared title
    // stays.
    QString joined;
    for (const Text* part : {&stored.Test_Title, &stored.Applied_Value_B, &stored.Result_Value_B,
                             &stored.Result_Value_A, &stored.HI_Lim, &stored.LO_Lim})
        if (*part)
            joined += **part;
    if (!joined.trimmed().isEmpty())
        row[ResultRow::Test_Title] = joined.trimmed() + QStringLiteral(" <Q>");
}

void loadRow(ResultRow& row, const ResultRecord& stored) {
    using C = ResultRow;
    // Must come before restoreComment, which reads the state from the row.
    row[C::Test_Status] = orEmpty(stored.Test_Status);
    const QString swap = orEmpty(stored.APV_Swap).trimmed();
    // Any text but blank, "0" or "false" in any case means exchanged, so "True" and "-1" both end
    // up as "1" in the row.
    const bool exchanged = !swap.isEmpty() && swap != QLatin1String("0") &&
                           swap.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    row[C::APV_Swap] = exchanged ? QStringLiteral("1") : QStringLiteral("0");
    restorePair(row, stored.Result_Value_B, stored.Applied_Value_B, exchanged, C::Result_Value_B,
                C::Applied_Value_B);
    restorePair(row, stored.Result_Value_A, stored.Applied_Value_A, exchanged, C::Result_Value_A,
                C::Applied_Value_A);
    row[C::Prn_Type] = printType(stored);
    row[C::Per_Spec_B] = orEmpty(stored.Per_Spec_B);
    row[C::Per_Spec_A] = orEmpty(stored.Per_Spec_A);
    row[C::HI_Lim] = orEmpty(stored.HI_Lim);
    row[C::LO_Lim] = orEmpty(stored.LO_Lim);
    row[C::Result_B] = orEmpty(stored.Result_B);
    row[C::Result_A] = orEmpty(stored.Result_A);
    row[C::Uncert_B] = orEmpty(stored.Uncert_B);
    row[C::Uncert_A] = orEmpty(stored.Uncert_A);
    restoreComment(row, stored);
}

} // namespace

RecallOutcome CountRecalledResults(const RunResultsTable& table, int testTotal, int mainSectionEnd) {
    RecallOutcome counts;
    // A row outside the table counts as no result, so the totals may exceed the table's size.
    const auto result = [&](int i, int column) {
        if (!table.hasRow(i))
            return false;
        const ResultRow& row = table.row(i);
        return row[ResultRow::Test_Status] != TestStatus::FormatLine && !row[column].isEmpty();
    };
    for (int i = 1; i <= mainSectionEnd; ++i) {
        counts.asFound += result(i, ResultRow::Result_Value_B) ? 1 : 0;
        counts.afterAdjustment += result(i, ResultRow::Result_Value_A) ? 1 : 0;
    }
    // The -1 tells a procedure without an adjustment section from one whose section has no
    // results, which gives 0.
    if (mainSectionEnd == testTotal) {
        counts.adjustment = -1;
    } else {
        // With mainSectionEnd 20 and testTotal 30, rows 1 to 20 are the main part, row 21 is
        // passed over and rows 22 to 30 are counted.
        for (int i = mainSectionEnd + 2; i <= testTotal; ++i)
            counts.adjustment += result(i, ResultRow::Result_Value_A) ? 1 : 0;
    }
    return counts;
}

RecallOutcome RecallStoredResults(const std::vector<ResultRecord>& stored, RunResultsTable& table, int testTotal,
                                  int mainSectionEnd) {
    const int rows = std::min(testTotal, table.rowCount());
    const int available = static_cast<int>(stored.size());
    for (int i = 1; i <= rows && i <= available; ++i)
        loadRow(table.row(i), stored[static_cast<size_t>(i - 1)]);
    // The check follows the loading, so rows already copied stay changed on this return. The last
    // condition also makes an empty certificate a mismatch when testTotal is 0.
    if (available < testTotal || rows < testTotal || available == 0)
        return {.mismatch = true};
    RecallOutcome counts = CountRecalledResults(table, testTotal, mainSectionEnd);
    // With 12 stored lines for 10 tests, the first 10 are loaded and counted, and the mismatch is
    // reported beside the counts.
    counts.mismatch = available > testTotal;
    return counts;
}

RecallOutcome RecallResults(common::repositories::Connections& databases, const QString& resultsPath,
                            const QString& instId, const QString& certNo, RunResultsTable& table, int testTotal,
                            int mainSectionEnd) {
    common::repositories::ResultsRepository results(databases, resultsPath);
    const auto stored = results.certificateResults(instId, certNo);
    if (!stored)
        return {.mismatch = true};
    return RecallStoredResults(stored.value(), table, testTotal, mainSectionEnd);
}

} // namespace runval
