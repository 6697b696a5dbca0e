// The test screens' speed: rewriting the recovery file of 1,000 results, the recovery file
// written after each result of a long run, filling a test list of 1,000 lines, a test screen
// of a long run, the reaction of the readback loop to a stop, and the processor time the
// loop takes while it waits for readings; the reaction of the ramp and of the external
// reading loop to a stop.
#include "bench/support/BenchDialogs.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/recovery/RecoveryFile.h"
#include "calibration-run/testing/screens-forms/TestScreenBase.h"
#include "calibration-run/testing/screens/MulFormLogic.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/screens/TestListLines.h"
#include "calibration-run/testing/screens/TestListModel.h"
#include "common/services/Clock.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kRows = 1000;

runval::RunResultsTable fullTable(int rows = kRows) {
    runval::RunResultsTable t;
    t.reset(rows);
    for (int r = 1; r <= rows; ++r) {
        auto& row = t.row(r);
        row[runval::ResultRow::Test_Title] = QStringLiteral("DCV %1V, \"range\"").arg(r);
        row[runval::ResultRow::Applied_Value_B] = QStringLiteral("%1.000V").arg(r);
        row[runval::ResultRow::Result_Value_B] = QStringLiteral("%1.0012V").arg(r);
        row[runval::ResultRow::Per_Spec_B] = QStringLiteral(" 12");
        row[runval::ResultRow::Result_B] = QStringLiteral("P");
        row[runval::ResultRow::Test_Status] = QStringLiteral("1");
        row[runval::ResultRow::APV_Swap] = QStringLiteral("0");
        row[runval::ResultRow::Uncert_B] = QString::fromUtf8("2µV");
    }
    return t;
}

// The lines of the screen's test list that are drawn.
int visibleLines(const QWidget& screen) {
    const auto* list = screen.findChild<QListView*>(QStringLiteral("TestList"));
    if (!list || !list->model())
        return 0;
    const QRect area = list->viewport()->rect();
    const QModelIndex top = list->indexAt(area.topLeft());
    QModelIndex bottom = list->indexAt(area.bottomLeft());
    if (!bottom.isValid())
        bottom = list->model()->index(list->model()->rowCount() - 1, 0);
    return top.isValid() ? bottom.row() - top.row() + 1 : 0;
}

// Target: under 20 ms (the whole file, written and synced).
void BM_RecoveryRewrite1000Rows(benchmark::State& state) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Programs"));
    const QString programs = dir.path() + QStringLiteral("/Programs");
    const auto table = fullTable();
    for (auto _ : state) {
        if (runval::WriteRecoveryFile(programs, QStringLiteral("P0000001"), table, kRows)) {
            state.SkipWithError("the recovery file was not written");
            return;
        }
    }
}
BENCHMARK(BM_RecoveryRewrite1000Rows)->Unit(benchmark::kMillisecond);

// The recovery file as a run of N tests writes it after each stored result: one row changed,
// the file written and synced. Flat per result: N = 1,000 within 1.2x of N = 10.
void BM_RecoveryWriteOfALongRun(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Programs"));
    const QString programs = dir.path() + QStringLiteral("/Programs");
    auto table = fullTable(rows);
    runval::RecoveryWriter writer;
    int row = 0;
    for (auto _ : state) {
        row = row % rows + 1;
        table.row(row)[runval::ResultRow::Result_Value_B] = QStringLiteral("%1.0013V").arg(row);
        if (writer.write(programs, QStringLiteral("P0000001"), table, rows)) {
            state.SkipWithError("the recovery file was not written");
            return;
        }
    }
}
BENCHMARK(BM_RecoveryWriteOfALongRun)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Target: under 20 ms (the lines built and put into the screen's list).
void BM_FillTestList1000Rows(benchmark::State& state) {
    const auto table = fullTable();
    runval::ListSections sections;
    sections.asFoundEnd = kRows;
    QListWidget list;
    for (auto _ : state) {
        list.clear();
        list.addItems(runval::TestListLines(table, sections));
        list.setCurrentRow(kRows / 2);
    }
}
BENCHMARK(BM_FillTestList1000Rows)->Unit(benchmark::kMillisecond);

// A test screen of a run of N tests, as each test of the run shows one: built, the run's
// list shown on it, shown and painted, then closed. Flat per test: N = 1,000 within 1.2x of
// N = 10. A list of 10 lines leaves most of the screen's list empty, so N = 30 (every line
// of the list drawn, as at N = 1,000) is the fair partner; the counter `lines` is the
// number of lines the list shows.
// The shared frame of the test screens, as a calibrator-sourced screen has it.
class FrameOfAScreen : public runval::TestScreenBase {
public:
    using TestScreenBase::TestScreenBase;
    runval::RunScreenKind kind() const override { return runval::RunScreenKind::CalibratorSourced; }
};

void BM_TestScreenOfALongRun(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const auto table = fullTable(rows);
    runval::ListSections sections;
    sections.asFoundEnd = rows;
    runval::TestListModel runList;
    runval::MulFormHost host;
    int lines = 0;
    for (auto _ : state) {
        FrameOfAScreen screen(host, QStringLiteral("MulForm"));
        runList.showRun(table, sections);
        screen.showTest(QStringLiteral("Runval"), QStringLiteral("DCV"), runList, rows - 1);
        screen.show();
        QApplication::processEvents();
        lines = visibleLines(screen);
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_TestScreenOfALongRun)->Arg(10)->Arg(30)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The floor of the screen above: a plain window of the same size with a plain list view of
// the same lines in the same fixed font, built, shown and painted, then closed. Painting 21
// lines against 10 costs the floor what it costs the screen.
void BM_PlainListWindowFloor(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const auto table = fullTable(rows);
    runval::ListSections sections;
    sections.asFoundEnd = rows;
    QStringListModel lines(runval::TestListLines(table, sections));
    int shown = 0;
    for (auto _ : state) {
        QWidget window;
        window.resize(9400 / 15, 6100 / 15);
        auto* list = new QListView(&window);
        list->setObjectName(QStringLiteral("TestList"));
        list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        list->setUniformItemSizes(true);
        list->setModel(&lines);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("DCV"), &window));
        layout->addWidget(list, 1);
        list->setCurrentIndex(lines.index(rows - 1));
        window.show();
        QApplication::processEvents();
        shown = visibleLines(window);
    }
    state.counters["lines"] = shown;
}
BENCHMARK(BM_PlainListWindowFloor)->Arg(10)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

struct LoopRun {
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    bench::BenchDialogs dialogs;
    runval::ScreenHooks hooks;
    common::SystemClock clock;
    std::unique_ptr<runval::MulFormLogic> logic;
    LoopRun() {
        run.RunResults.reset(1);
        run.TestNumber = 1;
        run.AutoStep = false;
        run.ReadingPattern = QStringLiteral("0.0000");
        run.ValuePattern = QStringLiteral("0.000");
        auto& t = run.CurrentTest;
        t.TestKind = QStringLiteral("Dorvanex");
        t.NominalText = QStringLiteral("10V");
        t.PlusLimitText = QStringLiteral("0.02V");
        t.Limits = runval::TestLimitsOf(t.PlusLimitText, t.MinusLimitText);
        t.ModelCode = QStringLiteral("DEMO");
        t.InputMethod = QStringLiteral("IEEE");
        logic = std::make_unique<runval::MulFormLogic>(run, dialogs, hooks, nullptr);
        logic->load();
        run.Scripts.ScriptMeas = QStringLiteral("10.001"); // the unit's reading, never changing
    }
};

// Target: under 100 ms from the stop request to the loop's end (the time is per iteration).
void BM_ReadbackStopReaction(benchmark::State& state) {
    for (auto _ : state) {
        LoopRun r;
        std::chrono::steady_clock::time_point stopped;
        QTimer::singleShot(30, [&] {
            stopped = std::chrono::steady_clock::now();
            r.run.StopRequest = true;
        });
        r.logic->loops().runReadback(r.clock, {QString(), QStringLiteral("3N"), 3, QStringLiteral("N")}, {});
        const auto ended = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(ended - stopped).count());
    }
}
BENCHMARK(BM_ReadbackStopReaction)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Target: under 5 % of one core while the loop waits for readings (the counter cpu_share).
void BM_ReadbackWaitingCpu(benchmark::State& state) {
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        LoopRun r;
        QTimer::singleShot(500, [&] { r.run.StopRequest = true; });
        const std::clock_t c0 = std::clock();
        const auto w0 = std::chrono::steady_clock::now();
        r.logic->loops().runReadback(r.clock, {QString(), QString(), 3, QStringLiteral("N")}, {});
        cpu += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_ReadbackWaitingCpu)->Unit(benchmark::kMillisecond)->Iterations(3);

// Target: under 100 ms from a closed screen to the end of the high-voltage ramp (0.5 s a step
// on the 9822) and from a stop to the end of the external reading loop's 1 s wait.
void BM_RampAndExternalLoopStopReaction(benchmark::State& state) {
    for (auto _ : state) {
        LoopRun r;
        r.run.CurrentTest.NominalText = QStringLiteral("1000V");
        r.run.CurrentTest.ModelCode = QStringLiteral("9822");
        r.run.CurrentTest.ExtConProg = QStringLiteral("meter.exe read");
        r.run.Roles.CalibratorModel = QStringLiteral("9822");
        const bool ramp = state.range(0) == 0;
        runval::MulFormLogic logic(r.run, r.dialogs, r.hooks, nullptr, &r.clock);
        std::chrono::steady_clock::time_point stopped;
        QTimer::singleShot(ramp ? 30 : 0, [&] {
            QTimer::singleShot(30, [&] {
                stopped = std::chrono::steady_clock::now();
                if (ramp)
                    logic.close();
                else
                    r.run.StopRequest = true;
            });
        });
        if (ramp) {
            logic.load();
        } else {
            r.run.CurrentTest.NominalText = QStringLiteral("10V");
            logic.load();
            runval::MulFormView view;
            logic.loops().runExternalLoop(3, view);
        }
        const auto ended = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(ended - stopped).count());
    }
}
BENCHMARK(BM_RampAndExternalLoopStopReaction)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
