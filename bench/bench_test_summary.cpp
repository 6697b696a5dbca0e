// The printed test summary of a 1,000-test run written to PDF (17 pages) through the page
// canvas, as "Print &Test Summary" writes it. Target: under 1 s (about 65 ms measured on the
// shared 8-processor build machine).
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
    results.reset(kTests);
    for (int i = 1; i <= kTests; ++i) {
        runval::ResultRow& r = results.row(i);
        r[runval::ResultRow::Test_Title] = QStringLiteral("DC Voltage %1").arg(i);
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
    input.created = QDate(2026, 3, 14);
    input.results = &results;
    input.testCount = kTests;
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
