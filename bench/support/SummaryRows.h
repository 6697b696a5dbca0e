/*
 * Fills a results table supplied by the caller with fixed texts, then returns a summary input that
 * points at that table, so the table must outlive the input and keep its rows while the input is
 * in use.
 */
#pragma once
// The rows of Runval's printed test summary that the summary benchmarks draw: a run of
// `tests` resistance tests (every twentieth failed) with their voltage readings.
#include "calibration-run/core/summary/TestSummary.h"

#include <QDate>

namespace bench {

inline runval::TestSummaryInput summaryOfTests(runval::RunResultsTable& results, int tests) {
    // Reset comes before the filling, and rows are numbered from 1 to `tests`.
    results.reset(tests);
    for (int i = 1; i <= tests; ++i) {
        runval::ResultRow& r = results.row(i);
        r[runval::ResultRow::Test_Title] = QStringLiteral("DC Voltage %1").arg(i);
        // With 40 tests, rows 20 and 40 get "0"; with fewer than 20, no row does.
        r[runval::ResultRow::Test_Status] = i % 20 == 0 ? QStringLiteral("0") : QStringLiteral("1");
        r[runval::ResultRow::APV_Swap] = QStringLiteral("0");
        r[runval::ResultRow::HI_Lim] = QStringLiteral("10kR");
        r[runval::ResultRow::Applied_Value_B] = QStringLiteral("10.0000kR");
        r[runval::ResultRow::Result_Value_B] = QStringLiteral("10.0012kR");
        r[runval::ResultRow::Per_Spec_B] = QStringLiteral(" 25");
        r[runval::ResultRow::Applied_Value_A] = QStringLiteral("1.0000V");
        r[runval::ResultRow::Result_Value_A] = QStringLiteral("1.0001V");
        r[runval::ResultRow::Per_Spec_A] = QStringLiteral(" 10");
        r[runval::ResultRow::Uncert_B] = QStringLiteral("0.05%");
    }
    runval::TestSummaryInput input;
    input.instrumentId = QStringLiteral("P0000001");
    input.description = QStringLiteral("Digital multimeter");
    input.qualityCode = 1;
    // A fixed date keeps the input the same whatever day the benchmark runs.
    input.created = QDate(2026, 3, 14);
    input.results = &results;
    input.testCount = tests;
    return input;
}

} // namespace bench
