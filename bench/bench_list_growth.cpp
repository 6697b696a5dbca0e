// The long lists as a laboratory grows to 10,000, 100,000 and 1,000,000 units (one certificate
// each, bench/support/GrowthLab.h), each beside its floor in the same run. Targets:
//   certificate search with the list drawn, and the priority list shown: 100k -> 1M within 11x,
//   and within 1.5x of the same queries run raw at 1M;
//   peak memory of a program with the 1M list open within 2x of the list's text.
// Times are processor time (the databases are read from the page cache): of the first list of
// a window just opened, and ("Again") of a window that has listed twice before and fills the
// buffers of its earlier lists again. The memory figures
// come from a child process per list (this program run again for one benchmark), which
// reports its own peak resident size (VmHWM); `base_MB` is the same child with the windows but
// no list. Each child runs under /usr/bin/time -v, whose figure (`time_MB`) must agree.
#include "bench/support/BenchDialogs.h"
#include "bench/support/GrowthLab.h"
#include "calibration-run/run-flow/forms/PriorityForm.h"
#include "calibration-run/run-flow/start/PriorityLists.h"
#include "certificate-print/forms/CertListForm.h"
#include "certificate-print/forms/CertSearchForm.h"
#include "certificate-print/search/CertificateSearch.h"
#include "common/gui/LineListView.h"
#include "common/repositories/Connections.h"
#include "common/repositories/ResultsRepository.h"
#include "common/services/ProcessService.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QPixmap>
#include <QRegularExpression>
#include <sys/resource.h>

namespace {

using namespace common;

void growthSizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

QString labOf(benchmark::State& state, int units, bench::GrowthShape shape = bench::GrowthShape::Full) {
    const QString folder = bench::growthLab(units, shape);
    if (folder.isEmpty())
        state.SkipWithError("no lab");
    return folder;
}

// A list's floor: its statements run in turn on an open connection of the lab of
// state.range(0) units, every column of every row read as text; each gives one row a unit.
void runRawFloor(benchmark::State& state, std::initializer_list<const char*> sqls) {
    const int units = static_cast<int>(state.range(0));
    const QString folder = labOf(state, units);
    if (folder.isEmpty())
        return;
    db::Database db = db::Database::open(folder + QLatin1Char('/') + schema::kResultsDatabaseFile,
                                         db::Database::Mode::ReadOnly);
    sqlite3* handle = bench::rawHandle(db);
    std::vector<sqlite3_stmt*> statements;
    for (const char* sql : sqls) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
        if (!statement)
            state.SkipWithError(sqlite3_errmsg(handle));
        statements.push_back(statement);
    }
    const bool prepared = std::find(statements.begin(), statements.end(), nullptr) == statements.end();
    if (prepared)
        for (auto _ : state) {
            size_t bytes = 0;
            for (sqlite3_stmt* statement : statements)
                if (bench::readEveryColumnAsText(statement, bytes) != size_t(units)) {
                    state.SkipWithError("wrong row count");
                    break;
                }
            benchmark::DoNotOptimize(bytes);
        }
    for (sqlite3_stmt* statement : statements)
        sqlite3_finalize(statement);
}

// ---------------------------------------------------------------- the certificate search

class CertificateListOwner : public tolmere::CertSearchForm::Hooks {
public:
    explicit CertificateListOwner(tolmere::CertListForm& list) : list_(list) {}
    void showList(const tolmere::CertificateList& certificates, const QString& captionSuffix) override {
        list_.show(certificates, captionSuffix);
    }

private:
    tolmere::CertListForm& list_;
};

// The certificate utility's search window with its list window, over one lab.
struct CertificateWindows {
    repositories::Connections connections;
    repositories::ResultsRepository repo;
    bench::BenchDialogs dialogs{common::MsgAnswer::Ok, true};
    tolmere::CertListForm list{dialogs, nullptr};
    CertificateListOwner owner{list};
    tolmere::CertSearchForm search{repo, dialogs, &owner};

    explicit CertificateWindows(const QString& folder)
        : repo(connections, folder, db::Database::Mode::ReadOnly) {
        list.resize(900, 500);
    }
    // Find over every certificate, and the list's visible lines drawn; false when the list
    // does not hold `expected` lines.
    bool find(int expected) {
        search.findClicked();
        benchmark::DoNotOptimize(list.list()->viewport()->grab());
        return dialogs.boxes == 0 && list.count() == expected;
    }
};

// Windows of a program that has listed before: the search and list windows live as long as
// the program and fill again the buffers of their earlier lists. Kept per lab for the whole
// run (a benchmark of one search a second is run anew for each repetition), with the two
// searches made before that the buffers come back from.
template <class Windows>
Windows& windowsOf(const QString& folder, const std::function<bool(Windows&)>& warmUp) {
    static std::map<QString, std::unique_ptr<Windows>> kept;
    if (kept.empty()) // the windows go before the application does
        qAddPostRoutine([] { kept.clear(); });
    auto& windows = kept[folder];
    if (!windows) {
        windows = std::make_unique<Windows>(folder);
        for (int k = 0; k < 2; ++k)
            if (!warmUp(*windows))
                break;
    }
    return *windows;
}

// Page faults of the process so far: memory it touched for the first time.
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The first search of a window just opened: its buffers are new. Opening and closing the
// windows are not counted.
template <class Windows>
void timeFirstListing(benchmark::State& state, const char* failure,
                      const std::function<bool(Windows&, int)>& list) {
    const int units = static_cast<int>(state.range(0));
    const QString folder = labOf(state, units);
    if (folder.isEmpty())
        return;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto windows = std::make_unique<Windows>(folder);
        const long before = minorFaults();
        state.ResumeTiming();
        const bool listed = list(*windows, units);
        state.PauseTiming();
        faults += minorFaults() - before;
        windows.reset();
        state.ResumeTiming();
        if (!listed) {
            state.SkipWithError(failure);
            return;
        }
    }
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

// A search of a window that has searched twice before, as a user searching again does.
template <class Windows>
void timeListingAgain(benchmark::State& state, const char* failure,
                      const std::function<bool(Windows&, int)>& list) {
    const int units = static_cast<int>(state.range(0));
    const QString folder = labOf(state, units);
    if (folder.isEmpty())
        return;
    auto& windows = windowsOf<Windows>(folder, [&list, units](Windows& w) { return list(w, units); });
    for (auto _ : state)
        if (!list(windows, units)) {
            state.SkipWithError(failure);
            return;
        }
}

bool findAll(CertificateWindows& windows, int units) {
    return windows.find(units);
}

void BM_CertificateSearchShown(benchmark::State& state) {
    timeFirstListing<CertificateWindows>(state, "search failed", findAll);
}
BENCHMARK(BM_CertificateSearchShown)->Apply(growthSizes);

void BM_CertificateSearchShownAgain(benchmark::State& state) {
    timeListingAgain<CertificateWindows>(state, "search failed", findAll);
}
BENCHMARK(BM_CertificateSearchShownAgain)->Apply(growthSizes);

// The floor: the search's two statements (every unit's list fields, every numbered
// certificate in the list's order).
void BM_CertificateSearchRawFloor(benchmark::State& state) {
    runRawFloor(state,
                {"SELECT c.Inst_ID, c.Cert_No, c.Cal_Date, c.NAMAS FROM Calibrations c WHERE c.Cert_No "
                 "IS NOT NULL AND c.Cert_No <> '' ORDER BY c.Cert_No DESC, c.Inst_ID, c.Cal_Ref",
                 "SELECT i.Inst_ID, i.Model_no, i.Serial_no, i.Cust_Name FROM Instruments i"});
}
BENCHMARK(BM_CertificateSearchRawFloor)->Apply(growthSizes);

// ---------------------------------------------------------------- the priority list

class NoPriorityHooks final : public runval::PriorityForm::Hooks {};

struct PriorityWindow {
    repositories::Connections connections;
    repositories::ResultsRepository repo;
    bench::BenchDialogs dialogs;
    NoPriorityHooks hooks;
    runval::PriorityForm form{hooks, dialogs, runval::PriorityTexts(), QString()};

    explicit PriorityWindow(const QString& folder) : repo(connections, folder, db::Database::Mode::ReadOnly) {
        form.resize(900, 600);
    }
    // The active jobs listed, sorted and shown, their visible lines drawn, as the window's
    // Refresh lists them again; false unless every unit is listed.
    bool show(int expected) {
        auto lists = form.takeLists();
        auto units = repo.priorityUnits(runval::priorityStatuses(runval::PriorityKind::ActiveJobs),
                                        std::nullopt, form.keptUnits());
        if (!units.ok() || units.value()->size() != size_t(expected))
            return false;
        runval::buildPriorityLists(*lists, std::move(units).value(), bench::kGrowthToday);
        form.showLists(std::move(lists));
        benchmark::DoNotOptimize(form.grab());
        return form.dueList()->model()->rowCount() + form.overdueList()->model()->rowCount() == expected;
    }
};

bool showAll(PriorityWindow& window, int units) {
    return window.show(units);
}

// Before timing, at every size alike: the lab's files read once (into the page cache) and one
// window's first list made and closed, so that each repetition is of a process that has
// listed before rather than of its first allocations.
void warmUpPriorityList(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    const QString folder = labOf(state, units);
    if (folder.isEmpty())
        return;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
        QFile data(file.absoluteFilePath());
        if (data.open(QIODevice::ReadOnly))
            while (!data.read(qint64(1) << 20).isEmpty()) {
            }
    }
    PriorityWindow(folder).show(units);
}

void BM_PriorityListShown(benchmark::State& state) {
    warmUpPriorityList(state);
    timeFirstListing<PriorityWindow>(state, "list failed", showAll);
}
// At least two seconds of lists a repetition: several at 100k, where one alone is small and
// noisy; one at a million.
BENCHMARK(BM_PriorityListShown)->Apply(growthSizes)->MinTime(2.0);

void BM_PriorityListShownAgain(benchmark::State& state) {
    timeListingAgain<PriorityWindow>(state, "list failed", showAll);
}
BENCHMARK(BM_PriorityListShownAgain)->Apply(growthSizes);

// The floor: the list's query (each active unit with its latest job).
void BM_PriorityListRawFloor(benchmark::State& state) {
    runRawFloor(state, {"SELECT i.Inst_ID, i.Status, i.Cust_Name, i.Model_no, i.Serial_no, c.Rec_Date, "
                        "c.Cal_Duration, c.Job_no FROM Instruments i INNER JOIN Calibrations c ON c.rowid = "
                        "(SELECT l.rowid FROM Calibrations l WHERE l.Inst_ID = i.Inst_ID ORDER BY l.Cal_Ref "
                        "DESC LIMIT 1) WHERE i.Status IN ('E', 'I') AND c.Rec_Date IS NOT NULL AND "
                        "c.Rec_Date <> '' ORDER BY i.rowid"});
}
BENCHMARK(BM_PriorityListRawFloor)->Apply(growthSizes);

// ---------------------------------------------------------------- peak memory

enum class ListKind { None = 0, Certificates = 1, Priority = 2 };

// The peak resident size of this process's own memory (VmHWM). getrusage's ru_maxrss would not
// do: Linux carries it over exec from the process that forked, here a benchmark that may have
// built a million-unit laboratory.
long peakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = status.readAll();
    const auto match =
        QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB")).match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

// The bytes of a list's lines as its model gives them, and without the blanks that pad each
// line after its last text.
struct ListText {
    size_t whole = 0;
    size_t trimmed = 0;
    void add(const QString& line) {
        const QByteArray bytes = line.toUtf8();
        qsizetype end = bytes.size();
        while (end > 0 && bytes[end - 1] == ' ')
            --end;
        whole += static_cast<size_t>(bytes.size());
        trimmed += static_cast<size_t>(end);
    }
};

// Run only as the child of BM_PeakMemory (BENCH_PEAK_CHILD names the lab): opens one list, then prints
// its peak resident size and the list's text in bytes and ends the process.
void BM_PeakMemoryChild(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("BENCH_PEAK_CHILD")) {
        state.SkipWithError("run by BM_PeakMemory");
        return;
    }
    for (auto _ : state) {
    }
    const auto kind = static_cast<ListKind>(state.range(0));
    const int units = static_cast<int>(state.range(1));
    const QString folder = qEnvironmentVariable("BENCH_PEAK_CHILD");
    long peak = 0;
    ListText text;
    // The work a window leaves to the event loop (its lines laid out and drawn) done before the
    // peak is read, as the program's own loop does it before the user sees the list.
    const auto settled = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 200); };
    if (kind == ListKind::Priority) {
        PriorityWindow window(folder);
        window.form.show();
        if (units && !window.show(units))
            std::_Exit(2);
        settled();
        peak = peakKilobytes();
        for (QListView* list : {window.form.overdueList(), window.form.dueList()})
            for (int row = 0; row < list->model()->rowCount(); ++row)
                text.add(list->model()->index(row, 0).data().toString());
    } else {
        CertificateWindows windows(folder);
        windows.list.QWidget::show();
        if (units && !windows.find(units))
            std::_Exit(2);
        settled();
        peak = peakKilobytes();
        const auto* model = windows.list.list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            text.add(model->index(row, 0).data().toString());
    }
    std::printf("peak_kb=%ld text_bytes=%zu trimmed_bytes=%zu\n", peak, text.whole, text.trimmed);
    std::fflush(stdout);
    std::_Exit(0);
}
BENCHMARK(BM_PeakMemoryChild)
    ->Args({1, 0})
    ->Args({1, 1000000})
    ->Args({2, 0})
    ->Args({2, 1000000})
    ->Iterations(1);

struct ChildFigures {
    double peakMB = 0;
    double textMB = 0;
    double trimmedMB = 0; // the text without the blanks after each line's last text
    double timeMB = 0; // the child's peak as /usr/bin/time -v saw it
};

const QString kTimeProgram = QStringLiteral("/usr/bin/time");

// The child for one list, run under /usr/bin/time -v; nullopt (the reason printed) when it
// failed or did not print its figures.
std::optional<ChildFigures> runChild(const QString& folder, ListKind kind, int units) {
    qputenv("BENCH_PEAK_CHILD", folder.toUtf8());
    common::SystemProcessService processes;
    const auto out = processes.runForOutput(
        kTimeProgram,
        {QStringLiteral("-v"), QCoreApplication::applicationFilePath(),
         QStringLiteral("--benchmark_filter=^BM_PeakMemoryChild/%1/%2/").arg(int(kind)).arg(units)},
        600000);
    qunsetenv("BENCH_PEAK_CHILD");
    const auto figures =
        QRegularExpression(QStringLiteral("peak_kb=(\\d+) text_bytes=(\\d+) trimmed_bytes=(\\d+)"))
                             .match(QString::fromUtf8(out.standardOutput));
    const auto timed = QRegularExpression(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)"))
                           .match(QString::fromUtf8(out.standardError));
    if (!out.succeeded() || !figures.hasMatch() || !timed.hasMatch()) {
        std::fprintf(stderr, "peak child: %s\n", out.standardError.constData());
        return std::nullopt;
    }
    return ChildFigures{figures.captured(1).toDouble() / 1024, figures.captured(2).toDouble() / (1024 * 1024),
                        figures.captured(3).toDouble() / (1024 * 1024), timed.captured(1).toDouble() / 1024};
}

// The child's own figure and /usr/bin/time's agree within 2 % (time's is the peak of the
// whole run, which goes on for a moment after the child read its own).
bool agrees(const ChildFigures& child) {
    return child.peakMB > 0 && std::abs(child.timeMB - child.peakMB) <= 0.02 * child.timeMB;
}

// The peak of a program with the whole list open against the list's text (`ratio`, target at
// most 2), and the same windows without a list (`base_MB`). `ratio_trimmed` holds the peak
// against the text without the blanks that pad each line after its last text, which a lab of
// short lines (the third argument 1) makes much smaller than the lines.
void BM_PeakMemory(benchmark::State& state) {
    const auto kind = static_cast<ListKind>(state.range(0));
    const int units = static_cast<int>(state.range(1));
    const QString folder = labOf(state, units, static_cast<bench::GrowthShape>(state.range(2)));
    if (folder.isEmpty())
        return;
    if (!QFileInfo(kTimeProgram).isExecutable()) {
        state.SkipWithError("/usr/bin/time is not installed");
        return;
    }
    for (auto _ : state) {
        const auto open = runChild(folder, kind, units);
        const auto base = runChild(folder, kind, 0);
        if (!open || !base) {
            state.SkipWithError("the child failed");
            return;
        }
        if (!agrees(*open) || !agrees(*base)) {
            std::fprintf(stderr, "peak: own %.1f / %.1f MB, /usr/bin/time %.1f / %.1f MB\n", open->peakMB,
                         base->peakMB, open->timeMB, base->timeMB);
            state.SkipWithError("the child's peak disagrees with /usr/bin/time -v");
            return;
        }
        state.counters["peak_MB"] = open->peakMB;
        state.counters["time_MB"] = open->timeMB;
        state.counters["text_MB"] = open->textMB;
        state.counters["base_MB"] = base->peakMB;
        state.counters["ratio"] = open->textMB > 0 ? open->peakMB / open->textMB : 0;
        state.counters["trimmed_MB"] = open->trimmedMB;
        state.counters["ratio_trimmed"] = open->trimmedMB > 0 ? open->peakMB / open->trimmedMB : 0;
    }
}
BENCHMARK(BM_PeakMemory)
    ->Args({1, 1000000, 0})
    ->Args({1, 1000000, 1})
    ->Args({2, 1000000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
