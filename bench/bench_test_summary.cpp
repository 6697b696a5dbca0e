// The printed test summary of a 1,000-test run written to PDF (17 pages) through the page
// canvas, as "Print &Test Summary" writes it. Target: under 1 s (about 65 ms measured on the
// shared 8-processor build machine).
#include "bench/support/SummaryRows.h"
#include "calibration-run/core/summary/TestSummary.h"
#include "common/canvas/PainterCanvas.h"

#include <benchmark/benchmark.h>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

constexpr int kTests = 1000;

void BM_TestSummaryToPdf(benchmark::State& state) {
    runval::RunResultsTable results;
    const runval::TestSummaryInput input = bench::summaryOfTests(results, kTests);
    const runval::TestSummaryTexts texts;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("summary.pdf"));
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        QPainter painter(&writer);
        common::canvas::PainterCanvas canvas(painter);
        runval::drawTestSummary(canvas, input, texts);
        painter.end();
    }
    state.counters["tests"] = kTests;
}
BENCHMARK(BM_TestSummaryToPdf)->Unit(benchmark::kMillisecond);

} // namespace
