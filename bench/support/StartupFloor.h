#pragma once
// What the start-up benchmarks share: services that do nothing, and the floor a program's
// start-up is held against (the databases it reads opened with plain SQLite calls, each
// schema read once, and a plain main window shown and painted).

#include "common/schema/Creators.h"
#include "common/schema/DemoLab.h"
#include "common/schema/Schema.h"
#include "common/services/ProcessService.h"
#include "common/services/SoundService.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QMainWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace bench {

class NoProcesses : public common::ProcessService {
public:
    bool startDetached(const QString&, const QStringList&, const QString&) override { return true; }
    bool runAndWait(const QString&, const QStringList&, int, const QString&) override { return true; }
    bool openDocument(const QString&) override { return true; }
    bool editText(const QString&) override { return true; }
};

class NoSounds : public common::SoundService {
public:
    void play(const QString&, bool) override {}
    void beep() override {}
};

// The demo laboratory in a temporary folder, as a benchmark builds it once.
struct DemoLab {
    QTemporaryDir dir;
    common::schema::LabTree tree;
    bool ok = false;

    DemoLab() {
        const auto made = common::schema::makeDemoLab(dir.filePath(QStringLiteral("Lab")));
        tree = made.tree;
        ok = made.outcome.ok;
    }
};

// `count` more units in the results database of `tree` ("B0000001" onwards), in one
// transaction, as a laboratory holds some.
inline void addUnits(const common::schema::LabTree& tree, int count) {
    auto db = common::schema::openDatabase(tree.certificates, common::schema::kResultsDatabaseFile);
    auto t = db.transaction();
    for (int i = 1; i <= count; ++i)
        common::schema::insertRow(
            db, QStringLiteral("Instruments"),
            {{QStringLiteral("Inst_ID"), QStringLiteral("B%1").arg(i, 7, 10, QLatin1Char('0'))},
             {QStringLiteral("Manufacturer"), QStringLiteral("Bench Maker")},
             {QStringLiteral("Serial_no"), QStringLiteral("SN%1").arg(i)},
             {QStringLiteral("Status"), QStringLiteral("E")}});
    t.commit();
}

// One pass of the floor: each file opened read-only and its schema counted, then a plain
// window with the caption shown (maximised when asked), painted and closed.
inline void OpenDatabasesAndShowAPlainWindow(const QStringList& files, const QString& caption,
                                             bool maximised = false) {
    for (const QString& file : files) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr) ==
                SQLITE_OK) {
                benchmark::DoNotOptimize(sqlite3_step(statement));
                sqlite3_finalize(statement);
            }
        }
        sqlite3_close(db);
    }
    QMainWindow window;
    window.setWindowTitle(caption);
    if (maximised)
        window.showMaximized();
    else
        window.show();
    QApplication::processEvents();
    window.close();
}

// The floor benchmark: `files` opened and a plain window with `caption` shown per iteration;
// skipped when the benchmark's laboratory could not be built.
inline void RunStartupFloor(benchmark::State& state, bool labBuilt, const QStringList& files,
                            const QString& caption, bool maximised = false) {
    if (!labBuilt) {
        state.SkipWithError("the demo laboratory could not be built");
        return;
    }
    for (auto _ : state)
        OpenDatabasesAndShowAPlainWindow(files, caption, maximised);
}

} // namespace bench
