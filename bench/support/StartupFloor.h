#pragma once
// What the start-up benchmarks share: services that do nothing, and the floor a program's
// start-up is held against (the databases it reads opened with plain SQLite calls, each
// schema read once, and a plain main window shown and painted).

#include "common/services/ProcessService.h"
#include "common/services/SoundService.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QMainWindow>
#include <QStringList>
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

// One pass of the floor: each file opened read-only and its schema counted, then a plain
// window with the caption shown, painted and closed.
inline void OpenDatabasesAndShowAPlainWindow(const QStringList& files, const QString& caption) {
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
    window.show();
    QApplication::processEvents();
    window.close();
}

} // namespace bench
