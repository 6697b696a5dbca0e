// A numbering file shared by several benches is updated under its lock: take the lock,
// re-read the record, write it atomically (synced), release. Each update must stay under
// 5 ms so that the lock is held only for the read-modify-write.
#include "common/files/FileLayer.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

using namespace common::files;

static void BM_NumberingFileUpdate(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AutoNum.Txt"));
    RecordFile file(path, 60);
    file.write(QStringLiteral("P0000000"));
    int n = 0;
    for (auto _ : state) {
        const auto lock = FileLock::acquire(path);
        if (!lock) {
            state.SkipWithError("the lock could not be taken");
            break;
        }
        QString record = file.read(1);
        record.replace(0, 20, QStringLiteral("P%1").arg(++n, 7, 10, QLatin1Char('0')).leftJustified(20));
        if (!file.write(record)) {
            state.SkipWithError("the record could not be written");
            break;
        }
    }
}
BENCHMARK(BM_NumberingFileUpdate)->Unit(benchmark::kMillisecond);

static void BM_FileLockTakeAndRelease(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CustAdd.txt"));
    for (auto _ : state)
        benchmark::DoNotOptimize(FileLock::acquire(path).has_value());
}
BENCHMARK(BM_FileLockTakeAndRelease)->Unit(benchmark::kMicrosecond);
