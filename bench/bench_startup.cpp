// Start-up of Runval up to the main window on the demo laboratory with 10,000 units in
// its results database. The specified pauses (splash, GPIB settling) run on a virtual
// clock and are not counted. The main window is loaded, shown and painted (offscreen).
#include "bench/support/BenchDialogs.h"
#include "bench/support/StartupFloor.h"
#include "calibration-run/app/startup/IdentFormHost.h"
#include "calibration-run/app/startup/MainWindowHost.h"
#include "calibration-run/app/startup/Startup.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "common/repositories/Connections.h"
#include "common/repositories/RegistryRepository.h"
#include "common/repositories/ResultsRepository.h"
#include "common/repositories/SetupRepository.h"
#include "common/schema/DemoLab.h"
#include "common/schema/Schema.h"
#include "common/services/Clock.h"
#include "common/users/UserDatabase.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <QApplication>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {

// What a start-up costs besides its instructions, per iteration: the page faults, the waits
// that gave up the processor (voluntary switches) and the user and system time.
class UsageCounters {
public:
    UsageCounters() { getrusage(RUSAGE_SELF, &before_); }
    void report(benchmark::State& state) const {
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
        const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
        state.counters["faults"] = double(after.ru_minflt - before_.ru_minflt) / n;
        state.counters["waits"] = double(after.ru_nvcsw - before_.ru_nvcsw) / n;
        state.counters["user_ms"] = (ms(after.ru_utime) - ms(before_.ru_utime)) / n;
        state.counters["sys_ms"] = (ms(after.ru_stime) - ms(before_.ru_stime)) / n;
    }

private:
    rusage before_{};
};

// The demo laboratory with 10,000 more units, built once.
struct BenchLab : bench::DemoLab {
    BenchLab() {
        if (ok)
            bench::addUnits(tree, 10000);
    }
};

void BM_StartupToMainWindow(benchmark::State& state) {
    static BenchLab lab;
    if (!lab.ok) {
        state.SkipWithError("the demo laboratory could not be built");
        return;
    }
    bench::BenchDialogs dialogs(common::MsgAnswer::Ok, true);
    bench::NoProcesses processes;
    bench::NoSounds sounds;
    runval::GpibLibrary gpib(QStringList{QStringLiteral("/nonexistent/libgpib.so.0")});
    const runval::DriverRegistry registry = runval::DriverRegistry::standard();
    const UsageCounters usage;
    for (auto _ : state) {
        runval::RunContext run;
        common::VirtualClock clock;
        runval::Ports ports(runval::QuestionsThrough(dialogs), clock, gpib);
        runval::StandardDrivers standards(registry,
                                          {ports, runval::QuestionsThrough(dialogs), clock, run.Roles});
        runval::IdentFormHostServices windowServices{dialogs, clock, processes, sounds};
        windowServices.ports = &ports;
        runval::IdentFormHost host(run, windowServices);
        runval::Startup startup(run, {dialogs, clock, processes, sounds, ports}, host, standards,
                                lab.tree.programs);
        const auto result = startup.run();
        // The main window painted, as the floor's plain window is: the events its showing
        // posted are handled before the program would enter its event loop.
        QApplication::processEvents();
        benchmark::DoNotOptimize(result);
        if (result != runval::Startup::Result::Ready || dialogs.boxes) {
            state.SkipWithError("start-up did not reach the main window");
            return;
        }
    }
    usage.report(state);
}
BENCHMARK(BM_StartupToMainWindow)->Unit(benchmark::kMillisecond);

// The database work of the start-up above, alone: the same repositories' calls in the same
// order on one set of kept connections (setup row, results database and its indexes,
// registry, traceability and cards, the user list as the menus, the login and the user
// level read it), then the connections closed. Held against the floor below.
void BM_StartupDatabaseWork(benchmark::State& state) {
    static BenchLab lab;
    if (!lab.ok) {
        state.SkipWithError("the demo laboratory could not be built");
        return;
    }
    namespace repo = common::repositories;
    for (auto _ : state) {
        repo::Connections connections;
        repo::SetupRepository setup(connections, lab.tree.programs);
        bool ok = setup.initialize().ok();
        repo::ResultsRepository results(connections, lab.tree.certificates);
        ok = ok && results.check().ok() && results.addMissingIndexes().ok();
        ok = ok && repo::RegistryRepository(connections, lab.tree.procedures).check().ok();
        ok = ok && setup.traceability().ok() && setup.initialize().ok();
        ok = ok && common::users::UserDatabase::lookUp(lab.tree.certificates).presence ==
                       common::files::Presence::Found;
        const common::users::UserDatabaseSource users =
            [&connections](const QString& path) -> common::db::Database& {
            return connections.openPath(path, common::db::Database::Mode::ReadOnly);
        };
        for (int read = 0; read < 3; ++read)
            ok = ok && common::users::readUserList(lab.tree.certificates, users).state ==
                           common::users::UserList::State::Empty; // the demo laboratory has no users
        if (!ok) {
            state.SkipWithError("a start-up read failed");
            return;
        }
    }
}
BENCHMARK(BM_StartupDatabaseWork)->Unit(benchmark::kMillisecond);

// The floor start-up is held against: the four databases it reads (setup, results, user,
// registry) opened with plain SQLite calls, each schema read once, and a plain main window
// shown. Start-up to the main window should stay within twice this.
void BM_FourDatabasesAndAPlainWindow(benchmark::State& state) {
    static BenchLab lab;
    const UsageCounters usage;
    bench::RunStartupFloor(state, lab.ok,
                           {
                               QDir(lab.tree.programs).filePath(common::schema::kSetupDatabaseFile),
                               QDir(lab.tree.certificates).filePath(common::schema::kResultsDatabaseFile),
                               QDir(lab.tree.certificates).filePath(common::schema::kUserDatabaseFile),
                               QDir(lab.tree.procedures).filePath(common::schema::kRegistryFile),
                           },
                           QStringLiteral("Runval"));
    usage.report(state);
}
BENCHMARK(BM_FourDatabasesAndAPlainWindow)->Unit(benchmark::kMillisecond);

} // namespace

// No target is judged here: the start-up's target holds each program against a program that
// opens the same databases and shows a window with the same menus, tool buttons and widgets,
// from its start to the first painting (bench_startup_paint). The plain window above leaves
// the main window's own controls out; the pair shows where the in-process start-up's time goes.
