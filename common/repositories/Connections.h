#pragma once
// One connection per database file for the program's life, shared by every repository of
// the program. The program makes one Connections and passes it down (Runval keeps it in
// its run context); a test makes its own.
//
// Why this is safe with other programs on the same folder tree: in autocommit mode SQLite
// holds no lock between statements, so a connection kept open sees what the others write,
// and the statements of the repositories are reset as soon as they are read (Statement.h).
// Before each use the file is checked (one stat of its path): a file deleted, renamed or
// replaced by another (device and inode differ) closes the connection and the file is found
// again; a missing file is reported (DbError Missing), never created. A read-only connection
// is also opened again while a journal lies beside its file (a writer that crashed leaves a
// hot journal, which Database::open rolls back), and a read-write one after a write it could
// not make (the engine opened the file read-only: this user could not write it then), so that
// the write tried again once the file may be written succeeds.

#include "common/db/Database.h"

#include <memory>
#include <QHash>
#include <QString>

namespace common {
class Clock;
}

namespace common::repositories {

class Connections {
public:
    Connections();
    ~Connections();
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    // What a file's repository makes of the file once in the program, whatever the mode of
    // its connection (an older file's missing indexes): run with the connection and the
    // file's path at the first open of each connection to it; true when done (or nothing to
    // do), false when put off (another program held the file).
    using Upkeep = bool (*)(db::Database& connection, const QString& path);
    // How long a put-off upkeep waits before a later open tries it again.
    static constexpr qint64 kUpkeepRetryMs = 60'000;

    // The open connection to `fileName` in `folder` (a stored path: backslashes and a drive
    // letter are read as README says; the name is found without regard to case). Throws
    // db::DbError: Missing when there is no such file, NotSqlite, Sql. `upkeep` (none: no
    // upkeep) runs as Upkeep says; one put off runs again at an open kUpkeepRetryMs later.
    db::Database& open(const QString& folder, const QString& fileName,
                       db::Database::Mode mode = db::Database::Mode::ReadWrite, Upkeep upkeep = nullptr);
    // The same for a file path found already (a procedure file).
    db::Database& openPath(const QString& path, db::Database::Mode mode = db::Database::Mode::ReadWrite);

    // Closes the connection to that file, if open (a program that replaces a file itself).
    void close(const QString& folder, const QString& fileName);
    void closeAll();

    // How many times a file was opened (tests and benchmarks: a lookup must not reopen).
    int opened() const { return opened_; }
    // How long the connections wait for another program's lock before DbError::Busy, those
    // open now and those opened later (db::kDefaultBusyTimeoutMs unless set).
    void setBusyTimeout(int milliseconds);
    // The clock a put-off upkeep's wait is measured on (the system's unless set; it outlives
    // this object).
    void setClock(const Clock& clock) { clock_ = &clock; }

private:
    struct Entry;
    static bool usable(const Entry& entry, db::Database::Mode mode);
    db::Database& use(Entry& entry, const QString& path, db::Database::Mode mode);
    // `entry`'s connection, its upkeep run first when it is due.
    db::Database& upkept(Entry& entry, Upkeep upkeep);
    QHash<QString, std::shared_ptr<Entry>> entries_;
    // The file asked for last, and its entry: a burst of look-ups on one file finds its
    // connection without making its key again.
    struct LastAsked {
        QString folder;
        QString fileName;
        db::Database::Mode mode = db::Database::Mode::ReadWrite;
        std::shared_ptr<Entry> entry;
    };
    LastAsked last_;
    int opened_ = 0;
    int busyTimeoutMs_ = db::kDefaultBusyTimeoutMs;
    const Clock* clock_;
};

} // namespace common::repositories
