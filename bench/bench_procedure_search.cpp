// The editor's procedure search and copy. A registry of 9,999 procedures and a procedure of
// 2,000 tests, built once in a temporary folder. Targets:
//   search and list fill  within 1.5x the raw read of the same rows on an open connection
//                         (the sqlite3 C API, as the registry list of bench_repositories)
//   copy of a procedure   within 2x a consistent copy (backupDatabase) of its file alone
//   the search window     opened, searched with no criterion and its results painted with
//                         the list's lines, over registries of 1,000 and 9,999 rows (the
//                         registry's numbers have four digits), in a program that has searched
//                         before: within 1.5x a window of its size with a list shown and
//                         painted, the same rows read raw, the list given as many lines, the
//                         lines the window shows, and its lines painted in the window's list
//                         size and font (each benchmark checks that the lines were painted
//                         inside its timing); a second floor holds as many widgets as the
//                         search window (plain labels, as many shown)
// Each target is judged by CPU time (BenchTargets.h: the summary after the report).
// Run with repetitions in shuffled order, pinned to idle cores, and once more with freed
// memory kept (GLIBC_TUNABLES set to glibc.malloc.trim_threshold=1073741824 and
// glibc.malloc.mmap_threshold=1073741824, joined by a colon): with the default allocator a raw
// read's sort can fault its memory in anew on some rounds, as the other benchmarks have left
// the heap.
#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchResults.h"
#include "bench/support/BenchTargets.h"
#include "bench/support/CountedWindow.h"
#include "bench/support/RawRows.h"
#include "common/db/Backup.h"
#include "common/db/Database.h"
#include "common/repositories/Connections.h"
#include "common/repositories/RegistryRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "common/services/Clock.h"
#include "procedure-editor/library/core/LibraryOperations.h"
#include "procedure-editor/library/core/ProcedureSearch.h"
#include "procedure-editor/library/forms/SelProcForm.h"
#include "test/support/PaintCounter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QListView>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

using namespace common;

constexpr int kProcedures = 9999;
constexpr int kTests = 2000;
// The lines a list of its height shows at once: the window makes no others until scrolled.
constexpr size_t kShownLines = 30;

// The registry rows of the labs: procedure `kProcedures + 1 - n` for n = 1 .. count.
void insertRegistryRows(db::Database& db, int count) {
    auto t = db.transaction();
    for (int n = 1; n <= count; ++n)
        schema::insertRow(
            db, QStringLiteral("INSTINFO"),
            {{QStringLiteral("PROCEDURE"), QString::number(count + 1 - n)},
             {QStringLiteral("MANUFACTURER"), QStringLiteral("Maker %1").arg(n % 97)},
             {QStringLiteral("MODEL"), QStringLiteral("M%1").arg(n)},
             {QStringLiteral("DESCRIPTION"), QStringLiteral("Instrument of kind %1").arg(n)},
             {QStringLiteral("VERSION"), n % 3 ? QStringLiteral("1.0") : QStringLiteral("1.0/N")},
             {QStringLiteral("IDNUMBER"), QStringLiteral("01/02/2025")}});
    t.commit();
}

struct Lab {
    QTemporaryDir dir;
    QString registryFolder;
    QString copyFolder;
    bool ok = false;

    Lab() {
        ok = bench::buildLab([this] { build(); });
    }

    void build() {
        registryFolder = dir.filePath(QStringLiteral("Registry"));
        copyFolder = dir.filePath(QStringLiteral("Copy"));
        QDir().mkpath(registryFolder);
        QDir().mkpath(copyFolder);
        if (!schema::CreateProcRegistry(registryFolder) || !schema::CreateProcRegistry(copyFolder) ||
            !schema::CreateProcedureDB(copyFolder, 1).outcome)
            throw db::DbError(db::DbError::Kind::Sql, QStringLiteral("the databases could not be created"));
        {
            auto db = schema::openDatabase(registryFolder, schema::kRegistryFile);
            insertRegistryRows(db, kProcedures);
        }
        {
            auto db = schema::openProcedureDatabase(copyFolder, 1);
            auto t = db.transaction();
            schema::insertRow(
                db, QStringLiteral("INSTRUMENT_INFORMATION"),
                {{QStringLiteral("INSTRUMENT_DESCRIPTION"), QStringLiteral("Digital multimeter")},
                 {QStringLiteral("MANUFACTURER"), QStringLiteral("Maker")},
                 {QStringLiteral("MODEL_NUMBER"), QStringLiteral("M1")}});
            for (int n = 1; n <= kTests; ++n)
                schema::insertRow(db, QStringLiteral("TEST_INFORMATION"),
                                  {{QStringLiteral("TEST_NUMBER"), n},
                                   {QStringLiteral("TEST_TYPE"), QString::number(1 + n % 3)},
                                   {QStringLiteral("TEST_TITLE"), QStringLiteral("Test %1").arg(n)},
                                   {QStringLiteral("TEST_VALUE"), QStringLiteral("%1V").arg(n % 100)}});
            t.commit();
        }
        const auto registered =
            schema::RegisterProcedure(copyFolder, 1, QStringLiteral("M1"), QStringLiteral("Maker"),
                                      QStringLiteral("Digital multimeter"), QStringLiteral("1.0"));
        if (!registered)
            throw db::DbError(db::DbError::Kind::Sql, registered.message);
    }
};

Lab& lab() {
    static Lab instance;
    return instance;
}

// ---- search and list fill ----

// Every row with every field, in numeric order: the editor's search with no criterion.
constexpr const char* kSearchSql =
    "SELECT PROCEDURE, DESCRIPTION, MANUFACTURER, MODEL, VERSION, IDNUMBER, [Stock Code] "
    "FROM INSTINFO ORDER BY Val(PROCEDURE), rowid";

void BM_ProcedureSearch_Raw(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    db::Database db =
        db::Database::open(lab().registryFolder + QStringLiteral("/Qref.MDB"), db::Database::Mode::ReadOnly);
    sqlite3* handle = bench::rawHandle(db);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, kSearchSql, -1, &stmt, nullptr) != SQLITE_OK)
        return state.SkipWithError(sqlite3_errmsg(handle));
    for (auto _ : state)
        if (bench::stepRowsRaw(stmt, 7) != kProcedures)
            state.SkipWithError("rows missing");
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_ProcedureSearch_Raw)->Unit(benchmark::kMillisecond);

// The search as the window runs it: the rows read into the compact list and the first
// `lines` lines made (the list makes only those it shows; all of them once scrolled through
// to the end).
void searchAndLines(benchmark::State& state, size_t lines) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    repositories::Connections connections;
    repositories::RegistryRepository registry(connections, lab().registryFolder);
    const stenrow::SearchEntries entries;
    for (auto _ : state) {
        auto rows =
            registry.findListings(stenrow::registryCriteria(entries), stenrow::registryOrder(entries.order));
        if (!rows || rows->size() != static_cast<size_t>(kProcedures))
            return state.SkipWithError("the list is incomplete");
        for (size_t i = 0; i < std::min(lines, rows->size()); ++i)
            benchmark::DoNotOptimize(stenrow::resultLine(*rows, i));
    }
}

void BM_ProcedureSearch_ListFill(benchmark::State& state) {
    searchAndLines(state, kShownLines);
}
BENCHMARK(BM_ProcedureSearch_ListFill)->Unit(benchmark::kMillisecond);

void BM_ProcedureSearch_EveryLine(benchmark::State& state) {
    searchAndLines(state, kProcedures);
}
BENCHMARK(BM_ProcedureSearch_EveryLine)->Unit(benchmark::kMillisecond);

// ---- the search window ----

class NoOperations : public stenrow::ChosenProcedureOperations {
public:
    using Outcome = stenrow::OperationOutcome;
    void AcceptStarts(stenrow::StenrowContext&, stenrow::Mode, bool) override {}
    Outcome EditHeader(stenrow::StenrowContext&, const Row&) override { return Outcome::cancelled(); }
    Outcome ChooseReport(stenrow::StenrowContext&, const Row&) override { return Outcome::cancelled(); }
    Outcome PrintSummary(stenrow::StenrowContext&, const Row&) override { return Outcome::cancelled(); }
    stenrow::ExportFolderChoice ChooseExportFolder(stenrow::StenrowContext&, stenrow::Mode) override {
        return {Outcome::cancelled(), {}};
    }
    Outcome SavePackage(stenrow::StenrowContext&, const Row&, const QString&, const QString&,
                        const QString&) override {
        return Outcome::cancelled();
    }
    Outcome SaveWebPackage(stenrow::StenrowContext&, const Row&, const QString&, const QString&, int,
                           const QString&) override {
        return Outcome::cancelled();
    }
    Outcome ConvertAccreditation(stenrow::StenrowContext&, const Row&, bool) override {
        return Outcome::cancelled();
    }
    Outcome ConvertLegacy(stenrow::StenrowContext&, stenrow::Mode, const stenrow::LegacyDataSet&) override {
        return Outcome::cancelled();
    }
};

// A procedures folder whose registry has `rows` rows, and the editor's context over it.
struct WindowLab {
    QTemporaryDir dir;
    bench::BenchDialogs dialogs{MsgAnswer::Ok, true};
    stenrow::StenrowContext ctx;
    stenrow::CreateView view;
    NoOperations operations;
    bool ok = false;

    explicit WindowLab(int rows) {
        ok = bench::buildLab([&] {
            ctx.Paths.ProcPath = dir.filePath(QStringLiteral("Procedures"));
            ctx.Paths.ResultsPath = dir.filePath(QStringLiteral("Certificates"));
            ctx.Paths.DataPath = dir.filePath(QStringLiteral("Programs"));
            for (const QString& folder : {ctx.Paths.ProcPath, ctx.Paths.ResultsPath, ctx.Paths.DataPath})
                QDir().mkpath(folder);
            if (!schema::CreateProcRegistry(ctx.Paths.ProcPath))
                throw db::DbError(db::DbError::Kind::Sql, QStringLiteral("no registry"));
            auto db = schema::openDatabase(ctx.Paths.ProcPath, schema::kRegistryFile);
            insertRegistryRows(db, rows);
        });
        ctx.dialogs = &dialogs;
        ctx.CurrentMode = stenrow::Mode::Edit;
    }
};

WindowLab* windowLab(benchmark::State& state, int rows) {
    static std::map<int, std::unique_ptr<WindowLab>> labs;
    if (labs.empty()) // the labs' connections close before the application and its drivers go
        qAddPostRoutine([] { labs.clear(); });
    auto& lab = labs[rows];
    if (!lab)
        lab = std::make_unique<WindowLab>(rows);
    if (lab->ok)
        return lab.get();
    state.SkipWithError("no lab");
    return nullptr;
}

// The floor's list: as many lines as rows, the lines the search window shows (made before the
// floor is timed: a floor makes nothing of the rows it reads).
class PlainLines : public QAbstractListModel {
public:
    explicit PlainLines(const QStringList& lines) : lines_(lines) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(lines_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= lines_.size() || role != Qt::DisplayRole)
            return {};
        return lines_.at(index.row());
    }

private:
    const QStringList& lines_;
};

// The paintings of a widget (a list's viewport: its lines painted).
struct PaintCount : testsupport::PaintCounter {
    explicit PaintCount(QWidget* watched) { watched->installEventFilter(this); }
};

// Events handled until `count` has seen a painting after `before` (a list whose model was set
// lays its lines out on a timer and paints them on the next pass); false when none came.
bool paintedAfter(const PaintCount& count, int before) {
    for (int round = 0; round < 10 && count.paints == before; ++round)
        QApplication::processEvents();
    return count.paints > before;
}

// The search window as the user meets it: opened from the menu (built, loaded, shown and
// painted), Start Search pressed with no criterion, the results face painted with the list's
// lines. Closing it is not counted.
void BM_SearchWindow(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    WindowLab* lab = windowLab(state, rows);
    if (!lab)
        return;
    for (auto _ : state) {
        auto form = std::make_unique<stenrow::SelProcForm>(lab->ctx, lab->view, lab->operations);
        form->Load();
        form->show();
        form->Activate();
        QApplication::processEvents();
        const PaintCount listPainted(form->ShownList()->viewport());
        form->StartSearch();
        QApplication::processEvents();
        if (!form->ResultsShown() || form->ShownList()->model()->rowCount() != rows)
            return state.SkipWithError("the results are incomplete");
        if (listPainted.paints == 0)
            return state.SkipWithError("the results were not painted");
        state.PauseTiming();
        form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SearchWindow)->Arg(1000)->Arg(kProcedures)->Unit(benchmark::kMillisecond);

// The floors of the search window: a window of its size shown and painted with an empty list;
// the same rows read raw on an open connection as the search reads them; the list given as
// many lines, the lines the window shows, and its lines painted. The list has the window's
// list's size and font, so that it paints as many lines as long in the same letters. The
// window holds the list alone, or (`sameWidgets`) as many widgets as the search window with
// its results, as many shown (the list and plain labels in a grid).
void searchWindowFloor(benchmark::State& state, bool sameWidgets) {
    const int rows = static_cast<int>(state.range(0));
    WindowLab* lab = windowLab(state, rows);
    if (!lab)
        return;
    QSize size;
    QSize listSize;
    QFont listFont;
    QStringList shownLines;
    bench::WindowCounts counts;
    {
        stenrow::SelProcForm form(lab->ctx, lab->view, lab->operations);
        form.Load();
        form.show();
        form.StartSearch();
        QApplication::processEvents();
        size = form.size();
        listSize = form.ShownList()->size();
        listFont = form.ShownList()->font();
        shownLines = form.ShownLines();
        if (sameWidgets)
            counts = bench::countWindow(form);
    }
    db::Database db = db::Database::open(lab->ctx.Paths.ProcPath + QStringLiteral("/Qref.MDB"),
                                         db::Database::Mode::ReadOnly);
    sqlite3* handle = bench::rawHandle(db);
    for (auto _ : state) {
        QListView* list = nullptr;
        auto window = bench::plainWindowLike(counts, size, [&](QWidget& w) {
            list = new QListView(&w);
            list->setFont(listFont);
            list->setFixedSize(listSize);
            list->setUniformItemSizes(true);
            return list;
        });
        window->show();
        QApplication::processEvents();
        const PaintCount listPainted(list->viewport());
        const int found = bench::readRowsRaw(handle, kSearchSql, 7);
        if (found != rows || shownLines.size() != rows)
            return state.SkipWithError("rows missing");
        PlainLines lines(shownLines);
        list->setModel(&lines);
        if (!paintedAfter(listPainted, 0))
            return state.SkipWithError("the floor's list was not painted");
        if (!bench::closeFloorWindow(state, window, counts))
            return;
    }
    bench::reportCounts(state, counts);
}

void BM_SearchWindowFloor(benchmark::State& state) {
    searchWindowFloor(state, false);
}
BENCHMARK(BM_SearchWindowFloor)->Arg(1000)->Arg(kProcedures)->Unit(benchmark::kMillisecond);

void BM_SearchWindowFloorSameWidgets(benchmark::State& state) {
    searchWindowFloor(state, true);
}
BENCHMARK(BM_SearchWindowFloorSameWidgets)->Arg(1000)->Arg(kProcedures)->Unit(benchmark::kMillisecond);

// ---- copy ----

void removeCopy(const QString& folder) {
    schema::UnregisterProcedure(folder, QStringLiteral("2"));
    QFile::remove(folder + QStringLiteral("/proc2.MDB"));
    QDir(folder + QStringLiteral("/M1 [PROC2]")).removeRecursively();
}

void BM_ProcedureCopy_Backup(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    const QString source = lab().copyFolder + QStringLiteral("/proc1.MDB");
    const QString target = lab().copyFolder + QStringLiteral("/proc2.MDB");
    for (auto _ : state) {
        if (!db::backupDatabase(source, target))
            return state.SkipWithError("the copy failed");
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProcedureCopy_Backup)->Unit(benchmark::kMillisecond);

void BM_ProcedureCopy_CopyProcedure(benchmark::State& state) {
    if (!lab().ok)
        return state.SkipWithError("no lab");
    bench::BenchDialogs dialogs(MsgAnswer::Cancel, true);
    VirtualClock clock;
    stenrow::StenrowContext ctx;
    ctx.Paths.ProcPath = lab().copyFolder;
    ctx.dialogs = &dialogs;
    ctx.clock = &clock;
    stenrow::CreateView view;
    repositories::Connections connections;
    repositories::RegistryRepository registry(connections, lab().copyFolder);
    const auto row = registry.procedureRow(QStringLiteral("1"));
    if (!row)
        return state.SkipWithError("no registry row");
    for (auto _ : state) {
        int copiedTo = 0;
        if (stenrow::CopyProcedure(ctx, view, *row, &copiedTo) != stenrow::OperationEnd::Done ||
            copiedTo != 2)
            return state.SkipWithError("the copy failed");
        state.PauseTiming();
        removeCopy(lab().copyFolder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProcedureCopy_CopyProcedure)->Unit(benchmark::kMillisecond);

const int registeredTargets = bench::addTargets({
    {"BM_ProcedureSearch_ListFill", "BM_ProcedureSearch_Raw", 1.5},
    {"BM_ProcedureSearch_EveryLine", "BM_ProcedureSearch_Raw", 1.5},
    {"BM_ProcedureCopy_CopyProcedure", "BM_ProcedureCopy_Backup", 2},
    {"BM_SearchWindow/1000", "BM_SearchWindowFloor/1000", 1.5},
    {"BM_SearchWindow/1000", "BM_SearchWindowFloorSameWidgets/1000", 1.5},
    {"BM_SearchWindow/9999", "BM_SearchWindowFloor/9999", 1.5},
    {"BM_SearchWindow/9999", "BM_SearchWindowFloorSameWidgets/9999", 1.5},
});

} // namespace
