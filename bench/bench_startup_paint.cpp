// Start-up as a user sees it: from starting a program to its main window's first painting, on a
// display of its own (Xvfb with openbox, started here), on the demo laboratory with 10,000 more
// units, the files in the page cache. Each program is held against its floor, a program of its
// own (startup_floor) that opens the same databases and shows a maximised window with the same
// counts of menus, items, tool buttons and widgets as the program's main window (read from the
// program's window by the probe and checked to agree). Both are timed alike: the probe, loaded
// into each, notes when the first maximised window has been painted. A program's deliberate
// pauses (its splash's seconds) are taken off its time. Target: each program within 1.5x its
// floor.
//
// A round starts the program and its floor once each, in turn first. The time a user waits is
// wall time, which moves with whatever else the machine and the display server do: a round's
// ratio lies anywhere from 1.1 to 2.3 on a shared machine. So rounds go on until the median's
// confidence interval (95 %, from the order of the rounds' ratios) lies on one side of the
// target, judged after 9, 17, 25, 33 and 41 rounds; the label then says "holds" or "FAILS",
// and "undecided" when 41 rounds leave the target inside the interval. Counters: the medians
// over the rounds of the program's and the floor's times and of the ratio of the two within a
// round, the interval's ends, the least and largest ratio and the number of rounds.
#include "bench/startup/WindowCounts.h"
#include "bench/support/BenchTargets.h"
#include "bench/support/StartupFloor.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "procedure-editor/library/core/EditorSettings.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// A display of the benchmark's own: Xvfb on the first free display number from 150, with
// openbox managing its windows, both ended with the benchmark.
class OwnDisplay {
public:
    OwnDisplay() {
        for (int n = 150; n < 200 && name_.isEmpty(); ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            const QString display = QStringLiteral(":%1").arg(n);
            server_.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                                   QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                                                   QStringLiteral("tcp")});
            if (!server_.waitForStarted(5000))
                break;
            for (int wait = 0; wait < 100 && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n));
                 ++wait)
                QThread::msleep(50);
            if (server_.state() != QProcess::Running)
                continue; // taken by another server meanwhile
            name_ = display;
        }
        if (name_.isEmpty())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        manager_.setProcessEnvironment(env);
        manager_.start(QStringLiteral("openbox"), {});
        if (!manager_.waitForStarted(5000))
            name_.clear();
        QThread::msleep(1000); // openbox takes over the screen
    }
    ~OwnDisplay() {
        for (QProcess* p : {&manager_, &server_}) {
            p->terminate();
            if (!p->waitForFinished(3000))
                p->kill();
            p->waitForFinished(1000);
        }
    }
    const QString& name() const { return name_; }

private:
    QProcess server_;
    QProcess manager_;
    QString name_;
};

// The demo laboratory with 10,000 more units, as the programs find it after their first start:
// the system uncertainty table made and Stenrow's welcome screen no longer asked for.
struct PaintLab : bench::DemoLab {
    QTemporaryDir reports; // where the probe writes, outside the laboratory

    PaintLab() {
        if (!ok)
            return;
        bench::addUnits(tree, 10000);
        ok = common::schema::CreateSystemUncerts(tree.programs).ok &&
             stenrow::WriteWelcomeSetting(tree.programs, false);
    }
};

struct Program {
    const char* name;
    const char* path;
    // Its deliberate pauses before the main window shows: the splash's seconds.
    double pauseSeconds;
    // The databases it opens before its main window is painted, as folder and file of the
    // laboratory (as the system's calls show them: Stenrow reads the registry only later).
    std::vector<std::pair<QString common::schema::LabTree::*, QLatin1String>> databases;
};

using Tree = common::schema::LabTree;
namespace schema = common::schema;

const std::vector<Program>& programs() {
    static const std::vector<Program> list = {
        // Runval: its splash stands two seconds once start-up is done (Startup::SplashSeconds).
        {"Runval",
         BENCH_RUNVAL,
         2.0,
         {{&Tree::programs, schema::kSetupDatabaseFile},
          {&Tree::certificates, schema::kResultsDatabaseFile},
          {&Tree::certificates, schema::kUserDatabaseFile},
          {&Tree::procedures, schema::kRegistryFile}}},
        // Stenrow: its splash stands one second.
        {"Stenrow",
         BENCH_STENROW,
         1.0,
         {{&Tree::programs, schema::kSetupDatabaseFile},
          {&Tree::programs, schema::kSystemUncertsFile},
          {&Tree::certificates, schema::kUserDatabaseFile}}},
        // Bramik: its splash stands one second.
        {"Bramik",
         BENCH_BRAMIK,
         1.0,
         {{&Tree::programs, schema::kSetupDatabaseFile}, {&Tree::certificates, schema::kUserDatabaseFile}}},
        // Tolmere: its splash with the start-up log stands two seconds.
        {"Tolmere",
         BENCH_TOLMERE,
         2.0,
         {{&Tree::programs, schema::kSetupDatabaseFile},
          {&Tree::certificates, schema::kResultsDatabaseFile}}},
    };
    return list;
}

struct Painted {
    double ms = 0; // from start to the first painting, pauses not taken off
    bench::WindowCounts counts;
};

// Starts `program` with `arguments` in `folder` with the probe loaded, and waits for it to
// paint its first maximised window (the probe then ends it); nullopt, with the reason in
// `error`, when it ended without painting or took longer than a minute.
std::optional<Painted> firstPaint(const OwnDisplay& display, const PaintLab& lab, const QString& program,
                                  const QStringList& arguments, QString& error) {
    const QString folder = lab.tree.programs;
    const QString report = lab.reports.filePath(QStringLiteral("first-paint"));
    QFile::remove(report);
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!entry.startsWith("DISPLAY=") && !entry.startsWith("QT_QPA_PLATFORM=") &&
            !entry.startsWith("LD_PRELOAD="))
            env.push_back(entry);
    }
    env.push_back("DISPLAY=" + display.name().toUtf8());
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back(QByteArray("LD_PRELOAD=") + BENCH_FIRST_PAINT_PROBE);
    env.push_back("BENCH_FIRST_PAINT=" + report.toUtf8());
    std::vector<char*> envp;
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<QByteArray> args{program.toUtf8()};
    for (const QString& a : arguments)
        args.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.toUtf8().constData());
    pid_t pid = 0;
    const qint64 started = monotonicNs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = QStringLiteral("%1 could not be started").arg(program);
        return std::nullopt;
    }
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 60000; ++waited) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            ended = true;
            break;
        }
        QThread::msleep(1);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        error = QStringLiteral("%1 did not paint a maximised window within a minute").arg(program);
        return std::nullopt;
    }
    QFile in(report);
    const QString line = in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    if (!line.startsWith(QLatin1String("painted_ns="))) {
        error = QStringLiteral("%1 ended without painting a maximised window").arg(program);
        return std::nullopt;
    }
    Painted painted;
    painted.ms =
        double(line.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('='), 1).toLongLong() - started) /
        1e6;
    painted.counts = bench::WindowCounts::fromText(line);
    return painted;
}

constexpr double kTarget = 1.5;
using bench::kJudgedAfter;
using bench::median;
using bench::medianInterval;

const char* verdict(const std::pair<double, double>& interval) {
    return bench::verdict(interval, kTarget);
}

void BM_FirstPaintAgainstFloor(benchmark::State& state) {
    static OwnDisplay display;
    static PaintLab lab;
    if (display.name().isEmpty()) {
        state.SkipWithError("no display: Xvfb and openbox are needed");
        return;
    }
    if (!lab.ok) {
        state.SkipWithError("the demo laboratory could not be built");
        return;
    }
    const Program& program = programs().at(static_cast<size_t>(state.range(0)));
    state.SetLabel(program.name);
    QString error;
    // A first start of each, not timed: the files into the page cache, and the program's
    // window counts for its floor.
    const auto shown = firstPaint(display, lab, QString::fromUtf8(program.path), {}, error);
    if (!shown) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QStringList floorArguments{QString::fromUtf8(program.name), shown->counts.toText()};
    for (const auto& [folder, file] : program.databases)
        floorArguments << QDir(lab.tree.*folder).filePath(file);
    const auto floorShown =
        firstPaint(display, lab, QStringLiteral(BENCH_STARTUP_FLOOR), floorArguments, error);
    if (!floorShown) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    if (!(floorShown->counts == shown->counts)) {
        std::fprintf(stderr, "%s: %s\nfloor: %s\n", program.name, qPrintable(shown->counts.toText()),
                     qPrintable(floorShown->counts.toText()));
        state.SkipWithError("the floor's window does not have the program's counts");
        return;
    }
    std::vector<double> programMs, floorMs, ratios;
    std::pair<double, double> interval{0, 0};
    for (auto _ : state) {
        for (int round = 0; round < kJudgedAfter[std::size(kJudgedAfter) - 1]; ++round) {
            std::optional<Painted> p, f;
            const auto runProgram = [&] {
                p = firstPaint(display, lab, QString::fromUtf8(program.path), {}, error);
            };
            const auto runFloor = [&] {
                f = firstPaint(display, lab, QStringLiteral(BENCH_STARTUP_FLOOR), floorArguments, error);
            };
            if (round % 2 == 0) {
                runProgram();
                if (p)
                    runFloor();
            } else {
                runFloor();
                if (f)
                    runProgram();
            }
            if (!p || !f) {
                state.SkipWithError(qPrintable(error));
                return;
            }
            const double programTime = p->ms - program.pauseSeconds * 1000;
            programMs.push_back(programTime);
            floorMs.push_back(f->ms);
            ratios.push_back(programTime / f->ms);
            if (std::find(std::begin(kJudgedAfter), std::end(kJudgedAfter), round + 1) ==
                std::end(kJudgedAfter))
                continue;
            interval = medianInterval(ratios);
            if (std::string_view(verdict(interval)) != "undecided")
                break;
        }
        state.SetIterationTime(median(programMs) / 1000);
    }
    state.SetLabel(std::string(program.name) + ": " + verdict(interval) + " within " +
                   QString::number(kTarget, 'f', 2).toStdString());
    state.counters["program_ms"] = median(programMs);
    state.counters["floor_ms"] = median(floorMs);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_ci_low"] = interval.first;
    state.counters["ratio_ci_high"] = interval.second;
    state.counters["rounds"] = static_cast<double>(ratios.size());
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_FirstPaintAgainstFloor)
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
