// Speed of the test maths that run for every reading: accuracy limit, a typical test
// formula and a thermocouple conversion (each well under a microsecond), and the quality
// code of a 1,000-test run (well under a millisecond).
#include "bench/support/BenchDialogs.h"
#include "calibration-run/maths/AccuracyLimits.h"
#include "calibration-run/maths/RunQuality.h"
#include "calibration-run/maths/Temperature.h"
#include "calibration-run/maths/TestFormula.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <vector>

namespace {

// In-memory results grid for the benchmarks: one flat vector holding 17 strings a row. Rows and
// columns count from 1, so slot 0 of each row is never read back through cell().
class Table : public runval::ResultsCells {
public:
    explicit Table(int rows) : cells_(static_cast<size_t>(rows) * 17) {}
    // Unlike cell(), this does no range check, so the caller must keep row within 1 to rowCount().
    void set(int row, int column, const QString& text) { cells_[index(row, column)] = text; }
    int rowCount() const override { return static_cast<int>(cells_.size() / 17); }
    QString cell(int row, int column) const override {
        // The check has to come before index(): row 0 would wrap round in the unsigned arithmetic
        // to a huge offset.
        if (row < 1 || row > rowCount() || column < 1 || column > 16)
            return {};
        return cells_[index(row, column)];
    }

private:
    // Row 5, column 2 gives 4 * 17 + 2 = 70.
    static size_t index(int row, int column) {
        return static_cast<size_t>(row - 1) * 17 + static_cast<size_t>(column);
    }
    std::vector<QString> cells_;
};

// A fixed run standing at test 6 of 20, so that evaluating a formula costs no database or
// instrument access.
class Run : public runval::FormulaContext {
public:
    Table table{20};
    // Row 5 is the only one filled; it gives the T5 in BM_EvaluateTestFormula's formula an earlier
    // result to refer to.
    Run() { table.set(5, runval::ResultsCells::ResultValueB, QStringLiteral("2.5mV")); }
    int testCount() const override { return 20; }
    int testNumber() const override { return 6; }
    int testSection() const override { return 1; }
    int calSection() const override { return 1; }
    const runval::ResultsCells& runResults() const override { return table; }
    QString scriptCf() const override { return {}; }
    double readingValue() const override { return 9.99; }
    double screenNominalValue() const override { return 10; }
    QString passiveStandard(int) const override { return {}; }
    bool currentTestFourWire() const override { return false; }
    double calibratorFirmware() const override { return 5; }
    QString standardValueText(int) override { return QStringLiteral("10.0001"); }
};

void BM_CalcAccuracyLimits(benchmark::State& state) {
    bench::BenchDialogs dialogs;
    runval::AccuracyInputs in;
    in.nominal = QStringLiteral("100mV");
    in.percentReading = QStringLiteral("0.05");
    in.meterRange = QStringLiteral("5");
    in.readDp = QStringLiteral("3");
    for (auto _ : state)
        benchmark::DoNotOptimize(runval::CalcAccuracyLimits(in, dialogs));
}
BENCHMARK(BM_CalcAccuracyLimits);

void BM_EvaluateTestFormula(benchmark::State& state) {
    bench::BenchDialogs dialogs;
    Run run;
    const QString formula = QStringLiteral("X*1.0002-T5+NOM/1000");
    for (auto _ : state) {
        // Both are set afresh on each pass, so every evaluation starts from the same input
        // whatever the call before left in them.
        double value = 9.99;
        int flag = 0;
        runval::EvaluateTestFormula(value, formula, flag, run, dialogs);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_EvaluateTestFormula);

void BM_ThermocoupleCompensation(benchmark::State& state) {
    bench::BenchDialogs dialogs;
    const QString function = QStringLiteral("13");
    const QString coldJunction = QStringLiteral("23");
    double t = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(runval::ThermocoupleCompensation(function, t, coldJunction, dialogs));
        // Steps through 100, 101 and so on to 1000, then back to 100, so that the timing covers
        // 901 temperatures and not a single one.
        t = t < 1000 ? t + 1 : 100;
    }
}
BENCHMARK(BM_ThermocoupleCompensation);

void BM_ComputeQualityFactor1000(benchmark::State& state) {
    Table table(1000);
    // Picked by row % 8: rows 3, 5 and 7 of each eight get M, F and Y, 125 of each in 1,000 rows,
    // and the rest get P.
    const char* results[] = {"P", "P", "P", "M", "P", "F", "P", "Y"};
    for (int row = 1; row <= 1000; ++row) {
        // Every fiftieth row, 20 in all, gets a different status and print type. Those row numbers
        // are even, and the even entries of results are all P, so M, F and Y fall only on ordinary
        // rows.
        table.set(row, runval::ResultsCells::TestStatus,
                  row % 50 == 0 ? QStringLiteral("3") : QStringLiteral("1"));
        table.set(row, runval::ResultsCells::ResultB, QString::fromLatin1(results[row % 8]));
        table.set(row, runval::ResultsCells::PrnType,
                  row % 50 == 0 ? QStringLiteral("4") : QStringLiteral("1"));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(runval::ComputeQualityFactor(table, 1000, 1));
}
BENCHMARK(BM_ComputeQualityFactor1000);

} // namespace
