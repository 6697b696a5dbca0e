// The pass every writer of the procedure library makes before it writes (FinishPendingFiles),
// on a procedures folder of 10,000 procedure files with nothing a killed writer left: one
// listing of the names, no database opened, no file read. Held against a bare listing of the
// same folder (opendir/readdir, the least any such pass costs, most of it the system's own
// work): within 1.5x. Two folders: the procedure files and the registry alone, and the same
// with each procedure's lock file and a prompt folder whose model holds a hyphen (as a
// laboratory's folder grows).
//
// The writers themselves as the folder grows: a copy, a new procedure (as a wizard builds it)
// and a delete, in a procedures folder of 100 procedures and in one of 9,999, each procedure
// registered with its file, its lock file and its prompt folder (the procedures but the copied
// one are empty stand-ins: no writer opens them). The copy and the new procedure make the
// 100th (9,999th) procedure on the one number left free, the delete removes it again; what a
// round made or removed is put back outside the timing. A writer lists the folder once and looks
// up only the names it needs there; what still grows with the library is that one listing and
// the registry's rows the allocation reads (every number, to find the lowest free one). Each is
// held against its cost at 100 plus that floor at the same size (BM_GrowingFloor: the folder
// listed with opendir/readdir and the registry's numbers read raw): within 1.5x. The listing is
// most of the floor, and most of that is the system's own work, which instruction counts
// (valgrind --tool=callgrind) do not see; run both.
#include "bench/support/BenchDialogs.h"
#include "bench/support/BenchTargets.h"
#include "bench/support/RawRows.h"
#include "common/db/Database.h"
#include "common/repositories/RegistryRepository.h"
#include "common/schema/Creators.h"
#include "common/schema/Schema.h"
#include "common/services/Clock.h"
#include "procedure-editor/library/core/LibraryOperations.h"
#include "procedure-editor/library/core/PendingFiles.h"
#include "procedure-editor/library/core/ProcedureBuild.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <unistd.h>

namespace {

constexpr int kProcedures = 10000;

bool touch(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

struct Folder {
    QTemporaryDir dir;
    QString path;
    bool ok = false;

    explicit Folder(bool grown) {
        path = dir.filePath(QStringLiteral("Procedures"));
        ok = QDir().mkpath(path) && touch(path + QStringLiteral("/Qref.MDB"));
        for (int n = 1; ok && n <= kProcedures; ++n) {
            ok = touch(path + QStringLiteral("/proc%1.MDB").arg(n));
            if (ok && grown)
                ok = touch(path + QStringLiteral("/.proc%1.mdb.lock").arg(n)) &&
                     QDir().mkpath(path + QStringLiteral("/HP-34401A [PROC%1]/Prompt Files").arg(n));
        }
        if (!ok)
            std::fprintf(stderr, "the procedures folder could not be made in %s\n", qPrintable(path));
    }
};

// The names of the folder `native`, listed and counted: the least any listing costs.
int countNames(const QByteArray& native) {
    DIR* dir = ::opendir(native.constData());
    int names = 0;
    while (const dirent* entry = ::readdir(dir))
        names += entry->d_name[0] != '\0';
    ::closedir(dir);
    return names;
}

Folder& folder(bool grown) {
    static std::unique_ptr<Folder> plain, withLocks;
    auto& made = grown ? withLocks : plain;
    if (!made)
        made = std::make_unique<Folder>(grown);
    return *made;
}

void BM_FinishPendingFiles_NothingLeft(benchmark::State& state) {
    Folder& f = folder(state.range(0) != 0);
    if (!f.ok) {
        state.SkipWithError("no procedures folder");
        return;
    }
    for (auto _ : state) {
        const stenrow::PendingFinish done = stenrow::FinishPendingFiles(f.path);
        if (!done.restored.isEmpty() || !done.removed.isEmpty() || !done.left.isEmpty()) {
            state.SkipWithError("the pass found something to do");
            break;
        }
    }
}
BENCHMARK(BM_FinishPendingFiles_NothingLeft)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: the same folder's names listed and counted.
void BM_BareListing_Floor(benchmark::State& state) {
    Folder& f = folder(state.range(0) != 0);
    if (!f.ok) {
        state.SkipWithError("no procedures folder");
        return;
    }
    const QByteArray native = QFile::encodeName(f.path);
    for (auto _ : state)
        benchmark::DoNotOptimize(countNames(native));
}
BENCHMARK(BM_BareListing_Floor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- the writers as the folder grows ----

// A procedures folder of `count` procedures with one number free among them (the copy and
// the new procedure take it, the delete removes the one made there).
struct Library {
    QTemporaryDir dir;
    QString path;
    int count = 0;
    int free = 0;
    bool ok = false;
    QByteArray source; // procedure 1's bytes, the delete's procedure made from them

    explicit Library(int procedures) : count(procedures), free(procedures / 2 + 1) {
        path = dir.filePath(QStringLiteral("Procedures"));
        if (!QDir().mkpath(path) || !common::schema::CreateProcRegistry(path).ok)
            return;
        // Procedure 1 whole, with 20 tests; the others empty stand-ins.
        if (!common::schema::CreateProcedureDB(path, 1).outcome.ok)
            return;
        {
            auto proc = common::schema::openProcedureDatabase(path, 1);
            auto t = proc.transaction();
            common::schema::insertRow(proc, common::schema::kInstrumentInformationTable,
                                      {{QStringLiteral("MANUFACTURER"), QStringLiteral("FLUKE")},
                                       {QStringLiteral("MODEL_NUMBER"), QStringLiteral("M1")},
                                       {QStringLiteral("INSTRUMENT_DESCRIPTION"), QStringLiteral("Meter")},
                                       {QStringLiteral("VERSION_NUMBER"), QStringLiteral("1.0")}});
            for (int n = 1; n <= 20; ++n)
                common::schema::insertRow(proc, common::schema::kTestInformationTable,
                                          {{QStringLiteral("TEST_NUMBER"), n},
                                           {QStringLiteral("TEST_TITLE"), QStringLiteral("DCV %1").arg(n)},
                                           {QStringLiteral("TEST_VALUE"), QStringLiteral("%1V").arg(n)}});
            t.commit();
        }
        QFile file(path + QStringLiteral("/proc1.MDB"));
        if (!file.open(QIODevice::ReadOnly))
            return;
        source = file.readAll();
        auto registry = common::schema::openDatabase(path, common::schema::kRegistryFile);
        auto t = registry.transaction();
        for (int n = 1; n <= count; ++n) {
            if (n == free)
                continue;
            if (n > 1 && !touch(path + QStringLiteral("/proc%1.MDB").arg(n)))
                return;
            if (!touch(path + QStringLiteral("/.proc%1.mdb.lock").arg(n)) ||
                !QDir().mkpath(path + QStringLiteral("/M%1 [PROC%1]/Prompt Files").arg(n)))
                return;
            common::schema::insertRow(registry, common::schema::kRegistryTable,
                                      {{QStringLiteral("PROCEDURE"), QString::number(n)},
                                       {QStringLiteral("MANUFACTURER"), QStringLiteral("FLUKE")},
                                       {QStringLiteral("MODEL"), QStringLiteral("M%1").arg(n)},
                                       {QStringLiteral("DESCRIPTION"), QStringLiteral("Meter %1").arg(n)},
                                       {QStringLiteral("VERSION"), QStringLiteral("1.0")}});
        }
        t.commit();
        registry.close();
        ok = true;
    }

    QString freeName() const { return QStringLiteral("proc%1").arg(free); }
    // The procedure on the free number gone: its row, its file, its prompt folder.
    bool removeMade() {
        common::schema::UnregisterProcedure(path, QString::number(free));
        QDir(path + QStringLiteral("/M1 [PROC%1]").arg(free)).removeRecursively();
        QDir(path + QStringLiteral("/NEW [PROC%1]").arg(free)).removeRecursively();
        return QFile::remove(path + QStringLiteral("/") + freeName() + QStringLiteral(".MDB"));
    }
    // A procedure on the free number, from procedure 1's bytes, registered.
    bool makeOnFree() {
        QFile file(path + QStringLiteral("/") + freeName() + QStringLiteral(".MDB"));
        if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size())
            return false;
        file.close();
        return common::schema::RegisterProcedure(path, free, QStringLiteral("M1"), QStringLiteral("FLUKE"),
                                                 QStringLiteral("Meter"), QStringLiteral("1.0"))
            .ok;
    }
};

Library* library(benchmark::State& state) {
    static std::map<int, std::unique_ptr<Library>> made;
    const int count = static_cast<int>(state.range(0));
    auto& lib = made[count];
    if (!lib)
        lib = std::make_unique<Library>(count);
    if (!lib->ok) {
        state.SkipWithError("the procedures folder could not be made");
        return nullptr;
    }
    return lib.get();
}

// The editor as a writer has it: its dialogs (none expected), a clock, its connections.
struct Editor {
    bench::BenchDialogs dialogs{common::MsgAnswer::Cancel, true};
    common::VirtualClock clock;
    stenrow::StenrowContext ctx;
    stenrow::CreateView view;
    explicit Editor(const Library& lib) {
        ctx.Paths.ProcPath = lib.path;
        ctx.dialogs = &dialogs;
        ctx.clock = &clock;
    }
};

// The floor of what grows with the library: one listing of its folder and one read of the
// registry's numbers, raw.
void BM_GrowingFloor(benchmark::State& state) {
    Library* lib = library(state);
    if (!lib)
        return;
    const QByteArray native = QFile::encodeName(lib->path);
    auto registry = common::db::Database::open(lib->path + QStringLiteral("/Qref.MDB"),
                                               common::db::Database::Mode::ReadOnly);
    sqlite3* handle = bench::rawHandle(registry);
    sqlite3_stmt* numbers = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT PROCEDURE FROM INSTINFO", -1, &numbers, nullptr) != SQLITE_OK)
        return state.SkipWithError("the registry could not be read");
    for (auto _ : state) {
        const int names = countNames(native);
        int rows = 0;
        while (sqlite3_step(numbers) == SQLITE_ROW)
            rows += sqlite3_column_bytes(numbers, 0) > 0;
        sqlite3_reset(numbers);
        benchmark::DoNotOptimize(names + rows);
    }
    sqlite3_finalize(numbers);
}
BENCHMARK(BM_GrowingFloor)->Arg(100)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_CopyAsTheFolderGrows(benchmark::State& state) {
    Library* lib = library(state);
    if (!lib)
        return;
    Editor editor(*lib);
    common::repositories::Connections connections;
    const auto row =
        common::repositories::RegistryRepository(connections, lib->path).procedureRow(QStringLiteral("1"));
    if (!row)
        return state.SkipWithError("no registry row");
    for (auto _ : state) {
        int copiedTo = 0;
        if (stenrow::CopyProcedure(editor.ctx, editor.view, *row, &copiedTo) != stenrow::OperationEnd::Done ||
            copiedTo != lib->free)
            return state.SkipWithError("the copy failed");
        state.PauseTiming();
        const bool removed = lib->removeMade();
        state.ResumeTiming();
        if (!removed)
            return state.SkipWithError("the copy could not be removed");
    }
}
BENCHMARK(BM_CopyAsTheFolderGrows)->Arg(100)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_NewProcedureAsTheFolderGrows(benchmark::State& state) {
    Library* lib = library(state);
    if (!lib)
        return;
    Editor editor(*lib);
    stenrow::NewProcedure made;
    made.header.MANUFACTURER = QStringLiteral("FLUKE");
    made.header.MODEL_NUMBER = QStringLiteral("NEW");
    made.header.VERSION_NUMBER = QStringLiteral("1.0");
    made.registry.description = QStringLiteral("New meter");
    for (int n = 1; n <= 20; ++n) {
        common::repositories::TestInformation test;
        test.TEST_TITLE = QStringLiteral("DCV %1").arg(n);
        test.TEST_VALUE = QStringLiteral("%1V").arg(n);
        made.tests.push_back(test);
    }
    for (auto _ : state) {
        const stenrow::BuildResult built = stenrow::BuildNewProcedure(editor.ctx, made);
        if (!built.ok || built.number != lib->free)
            return state.SkipWithError(qPrintable(QStringLiteral("the build failed: ") + built.reason));
        state.PauseTiming();
        editor.ctx.Databases->closeAll();
        const bool removed = lib->removeMade();
        state.ResumeTiming();
        if (!removed)
            return state.SkipWithError("the new procedure could not be removed");
    }
}
BENCHMARK(BM_NewProcedureAsTheFolderGrows)->Arg(100)->Arg(9999)->Unit(benchmark::kMillisecond);

void BM_DeleteAsTheFolderGrows(benchmark::State& state) {
    Library* lib = library(state);
    if (!lib)
        return;
    Editor editor(*lib);
    common::repositories::Connections connections;
    for (auto _ : state) {
        state.PauseTiming();
        const bool made = lib->makeOnFree();
        const auto row = common::repositories::RegistryRepository(connections, lib->path)
                             .procedureRow(QString::number(lib->free));
        connections.closeAll();
        state.ResumeTiming();
        if (!made || !row)
            return state.SkipWithError("the procedure to delete could not be made");
        if (stenrow::DeleteProcedure(editor.ctx, editor.view, *row) != stenrow::OperationEnd::Done)
            return state.SkipWithError("the delete failed");
    }
}
BENCHMARK(BM_DeleteAsTheFolderGrows)->Arg(100)->Arg(9999)->Unit(benchmark::kMillisecond);

} // namespace

// The targets above, judged by rounds of CPU time (BenchTargets.h).
static const int registeredTargets = bench::addTargets({
    {"BM_FinishPendingFiles_NothingLeft/0", "BM_BareListing_Floor/0", 1.5},
    {"BM_FinishPendingFiles_NothingLeft/1", "BM_BareListing_Floor/1", 1.5},
});
