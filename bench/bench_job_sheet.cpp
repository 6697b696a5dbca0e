// The job sheet: its totals recomputed on a keystroke, and a stock category of 5,000 items
// listed by the picker. Measured (Release, 8-processor machine): 9 us a keystroke, 9 ms
// for the category.
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "calibration-run/job/JobSheet.h"
#include "calibration-run/job/StockPicker.h"
#include "common/schema/Creators.h"
#include "support/BenchDialogs.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

using namespace runval;

// Target: under 1 ms for the totals after a keystroke in a quantity box (all fifteen lines
// filled).
static void BM_JobSheetTotalsPerKeystroke(benchmark::State& state) {
    RunContext program;
    RunSetup setup;
    TestRun tests{program, program.Roles, setup};
    RunEnding ending;
    bench::BenchDialogs dialogs;
    JobSheet sheet(EndingRun{program, setup, tests, tests, ending}, dialogs, nullptr);
    for (int n = 1; n <= kJobLines; ++n) {
        sheet.lines().setQuantity(n, QString::number(n % 10 + 1));
        sheet.lines().setPrice(n, QStringLiteral("%1.25").arg(n * 3));
    }
    int keystroke = 0;
    for (auto _ : state) {
        sheet.lines().setQuantity(1 + keystroke % kJobPartsLines, QString::number(1 + keystroke % 9));
        benchmark::DoNotOptimize(sheet.lines().partsCost());
        ++keystroke;
    }
}
BENCHMARK(BM_JobSheetTotalsPerKeystroke)->Unit(benchmark::kMicrosecond);

// Target: under 200 ms for choosing a category of 5,000 items in the stock picker.
static void BM_StockCategoryOf5000Items(benchmark::State& state) {
    QTemporaryDir dir;
    common::schema::StockContent content;
    content.categories = {{QStringLiteral("Spare Parts - Resistors"), QString(), QStringLiteral("5000")},
                          {QStringLiteral("Spare Parts - Fuses"), QString(), QStringLiteral("5001")}};
    for (int i = 0; i < 6000; ++i)
        content.items.push_back(
            {QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')),
             QStringLiteral("Resistor %1 ohm 0.1 %").arg(i),
             i < 5000 ? QStringLiteral("Spare Parts - Resistors") : QStringLiteral("Spare Parts - Fuses"),
             0.1 * i, 0.12 * i, 0.11 * i, 0.1 * i});
    if (!common::schema::CreateStockDatabase(dir.path(), content).ok) {
        state.SkipWithError("the catalogue could not be made");
        return;
    }
    common::repositories::Connections connections;
    common::repositories::StockRepository stock(connections, dir.path() + QStringLiteral("/StockDB.mdb"));
    bench::BenchDialogs dialogs;
    StockPicker picker(stock, dialogs);
    picker.open();
    picker.chooseType(0);
    for (auto _ : state) {
        picker.chooseCategory(QStringLiteral("Spare Parts - Resistors"));
        if (picker.items().size() != 5000)
            state.SkipWithError("not every item was listed");
    }
}
BENCHMARK(BM_StockCategoryOf5000Items)->Unit(benchmark::kMillisecond);
