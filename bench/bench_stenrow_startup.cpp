// Start-up of Stenrow up to its main window on the demo laboratory: the setup database, the
// system uncertainty table, the registry, the language, options and side folders, the user
// database, the splash second (on a virtual clock, not counted), the main window loaded,
// shown and painted (offscreen) and the login (no users in the demo laboratory); closing the
// program afterwards is not counted. Held against opening the three databases it reads and
// showing a plain window.
#include "bench/support/BenchDialogs.h"
#include "bench/support/StartupFloor.h"
#include "common/schema/DemoLab.h"
#include "common/schema/Schema.h"
#include "common/services/Clock.h"
#include "procedure-editor/app/EditorWindows.h"
#include "procedure-editor/app/StenrowProgram.h"
#include "procedure-editor/library/core/EditorSettings.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

// The demo laboratory as Stenrow finds it after its first start: Labunc.MDB made, the
// welcome screen no longer asked for.
struct BenchLab : bench::DemoLab {
    BenchLab() {
        ok = ok && common::schema::CreateSystemUncerts(tree.programs).ok &&
             stenrow::WriteWelcomeSetting(tree.programs, false);
    }
};

void BM_StenrowStartupToMainWindow(benchmark::State& state) {
    static BenchLab lab;
    if (!lab.ok) {
        state.SkipWithError("the demo laboratory could not be built");
        return;
    }
    bench::BenchDialogs dialogs(common::MsgAnswer::Ok, true);
    bench::NoProcesses processes;
    bench::NoSounds sounds;
    for (auto _ : state) {
        // Held outside the loop's scope so that closing the program (its windows and
        // connections) is not counted: start-up ends with the main window painted.
        auto clock = std::make_unique<common::VirtualClock>();
        auto context = std::make_unique<stenrow::StenrowContext>();
        context->StartFolder = lab.tree.programs;
        context->dialogs = &dialogs;
        context->clock = clock.get();
        context->processes = &processes;
        context->sounds = &sounds;
        // The windows the program opens from its menus, as the program makes them.
        auto hooks = std::make_unique<stenrow::EditorWindows>(*context);
        auto program = std::make_unique<stenrow::StenrowProgram>(*context, *hooks);
        program->SetModalRunner([](QDialog&) {});
        const bool started = program->Main();
        // The main window painted, as the floor's plain window is.
        QApplication::processEvents();
        benchmark::DoNotOptimize(started);
        if (!started || dialogs.boxes) {
            state.SkipWithError("start-up did not reach the main window");
            return;
        }
        state.PauseTiming();
        program.reset();
        hooks.reset();
        context.reset();
        clock.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StenrowStartupToMainWindow)->Unit(benchmark::kMillisecond);

// The floor: the three databases start-up reads (setup, system uncertainties, users; the
// registry is only looked for) opened with plain SQLite calls, each schema read once, and a
// plain main window shown. Start-up to the main window should stay within twice this.
void RunStenrowFloor(benchmark::State& state, bool maximised) {
    static BenchLab lab;
    bench::RunStartupFloor(state, lab.ok,
                           {
                               QDir(lab.tree.programs).filePath(common::schema::kSetupDatabaseFile),
                               QDir(lab.tree.programs).filePath(common::schema::kSystemUncertsFile),
                               QDir(lab.tree.certificates).filePath(common::schema::kUserDatabaseFile),
                           },
                           QStringLiteral("Stenrow"), maximised);
}

void BM_StenrowThreeDatabasesAndAPlainWindow(benchmark::State& state) {
    RunStenrowFloor(state, false);
}
BENCHMARK(BM_StenrowThreeDatabasesAndAPlainWindow)->Unit(benchmark::kMillisecond);

// For comparison only (the floor above stays the measure): the same, with the plain window
// maximised as Stenrow's main window is, so that both paint a window of the screen's size.
void BM_StenrowThreeDatabasesAndAMaximisedWindow(benchmark::State& state) {
    RunStenrowFloor(state, true);
}
BENCHMARK(BM_StenrowThreeDatabasesAndAMaximisedWindow)->Unit(benchmark::kMillisecond);

} // namespace

// No target is judged here: the start-up's target holds each program against a program that
// opens the same databases and shows a window with the same menus, tool buttons and widgets,
// from its start to the first painting (bench_startup_paint). The plain window above leaves
// the main window's own controls out; the pair shows where the in-process start-up's time goes.
