// The pass every writer of the procedure library makes before it writes (FinishPendingFiles),
// on a procedures folder of 10,000 procedure files with nothing a killed writer left: one
// listing of the names, no database opened, no file read. Held against a bare listing of the
// same folder (opendir/readdir, the least any such pass costs, most of it the system's own
// work): within 1.5x. Two folders: the procedure files and the registry alone, and the same
// with each procedure's lock file and a prompt folder whose model holds a hyphen (as a
// laboratory's folder grows).
#include "procedure-editor/library/core/PendingFiles.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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
    for (auto _ : state) {
        DIR* dir = ::opendir(native.constData());
        int names = 0;
        while (const dirent* entry = ::readdir(dir))
            names += entry->d_name[0] != '\0';
        ::closedir(dir);
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_BareListing_Floor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
