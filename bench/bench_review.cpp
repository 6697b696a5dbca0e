// The review of a finished run: the lines of a 1,000-test section in every view.
#include "calibration-run/context/RunResults.h"
#include "calibration-run/end-of-run/save/ReviewLogic.h"

#include <benchmark/benchmark.h>

using namespace runval;

namespace {
// Builds a table with a mix of outcomes. Rows are numbered from 1, and reset() comes before the
// first row() call to size the table.
RunResultsTable reviewTable(int tests) {
    RunResultsTable table;
    table.reset(tests);
    for (int t = 1; t <= tests; ++t) {
        ResultRow& r = table.row(t);
        r[ResultRow::Test_Title] = QStringLiteral("Test %1").arg(t);
        // Tests 1, 51, 101 and so on get status "3", which is 20 of 1,000; multiples of 7 further
        // down fail, which is 142.
        r[ResultRow::Test_Status] = t % 50 == 1 ? QStringLiteral("3") : QStringLiteral("1");
        r[ResultRow::Applied_Value_A] = QStringLiteral("10.000 V");
        r[ResultRow::Result_Value_A] = QStringLiteral("10.001 V");
        r[ResultRow::Per_Spec_B] = QStringLiteral(" 12");
        r[ResultRow::Per_Spec_A] = QStringLiteral(" 7");
        r[ResultRow::Uncert_B] = QStringLiteral("0.5");
        r[ResultRow::Uncert_A] = QStringLiteral("0.4");
        r[ResultRow::Result_A] = t % 7 == 0 ? QStringLiteral("Fail") : QStringLiteral("Pass");
        r[ResultRow::APV_Swap] = QStringLiteral("0");
        r[ResultRow::Prn_Type] = QStringLiteral("1");
    }
    return table;
}
} // namespace

// Target: under 100 ms for the review of a 1,000-line run.
static void BM_ReviewThousandLines(benchmark::State& state) {
    // Built once before the loop, so filling the table is not timed.
    const RunResultsTable table = reviewTable(1000);
    ListSections s;
    s.testSection = 3;
    // Equals the table's last test number.
    s.asFoundEnd = 1000;
    for (auto _ : state) {
        // The reported time is the sum over the views, not the time of one. The cast relies on
        // ReviewView values running from 0 without gaps.
        for (int v = 0; v < kReviewViewCount; ++v)
            benchmark::DoNotOptimize(DispEOTResults(table, s, static_cast<ReviewView>(v), 500));
    }
}
BENCHMARK(BM_ReviewThousandLines)->Unit(benchmark::kMillisecond);
