// Start-up of Tolmere up to its painted main window on the demo laboratory: the setup
// database and the results database read, the main window with its menus and toolbar built,
// shown and painted (offscreen). The splash's two seconds are not counted. Held against
// opening the two databases it reads and showing a plain window, in the same run.
#include "bench/support/BenchDialogs.h"
#include "bench/support/StartupFloor.h"
#include "certificate-print/app/MainForm.h"
#include "certificate-print/app/TolmereContext.h"
#include "common/schema/Schema.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>

namespace {

using BenchLab = bench::DemoLab;

void BM_TolmereStartupToMainWindow(benchmark::State& state) {
    static BenchLab lab;
    if (!lab.ok) {
        state.SkipWithError("the demo laboratory could not be built");
        return;
    }
    bench::BenchDialogs dialogs(common::MsgAnswer::Ok, true);
    bench::NoProcesses processes;
    for (auto _ : state) {
        tolmere::TolmereContext context;
        context.StartFolder = lab.tree.programs;
        context.dialogs = &dialogs;
        context.processes = &processes;
        const bool started = tolmere::startTolmere(context);
        if (!started || dialogs.boxes) {
            state.SkipWithError("start-up did not reach the main window");
            return;
        }
        tolmere::MainForm window(context);
        window.show();
        // The main window painted, as the floor's plain window is.
        QApplication::processEvents();
        benchmark::DoNotOptimize(started);
    }
}
BENCHMARK(BM_TolmereStartupToMainWindow)->Unit(benchmark::kMillisecond);

// The floor: the two databases start-up reads opened with plain SQLite calls, each schema
// read once, and a plain main window shown.
void BM_TolmereTwoDatabasesAndAPlainWindow(benchmark::State& state) {
    static BenchLab lab;
    bench::RunStartupFloor(state, lab.ok,
                           {
                               QDir(lab.tree.programs).filePath(common::schema::kSetupDatabaseFile),
                               QDir(lab.tree.certificates).filePath(common::schema::kResultsDatabaseFile),
                           },
                           QStringLiteral("Tolmere"));
}
BENCHMARK(BM_TolmereTwoDatabasesAndAPlainWindow)->Unit(benchmark::kMillisecond);

} // namespace
