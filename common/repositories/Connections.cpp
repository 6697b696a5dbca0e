#include "common/repositories/Connections.h"

#include "common/files/FileLayer.h"
#include "common/services/Clock.h"

#include <limits>
#include <optional>
#include <QDir>
#include <QFileInfo>

namespace common::repositories {

using db::Database;
using db::DbError;

struct Connections::Entry {
    QString path; // the file as found when opened
    std::optional<Database> db;
    // The upkeep of the connection open: done, or when it was last put off.
    bool upkept = false;
    qint64 upkeepTriedMs = std::numeric_limits<qint64>::min();
};

namespace {
const SystemClock& systemClock() {
    static const SystemClock clock;
    return clock;
}
} // namespace

Connections::Connections() : clock_(&systemClock()) {}
Connections::~Connections() {
    closeAll();
}

namespace {

QString keyOf(const QString& where, Database::Mode mode) {
    return where + (mode == Database::Mode::ReadOnly ? QStringLiteral("|ro") : QStringLiteral("|rw"));
}

// The text of schema::openDatabase, which the programs' boxes show.
DbError missing(const QString& path) {
    return DbError(DbError::Kind::Missing,
                   QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(path)));
}

// A kept connection serves while its file is the one it opened. A read-only one is also
// opened again when a journal lies beside the file: a writer that crashed leaves a hot
// journal that only a read-write open rolls back (Database::open does so). A read-write one
// whose write was refused (the engine opened the file read-only: this user could not write
// it then) is opened again, so that the write tried again once the file may be written
// succeeds; never under a transaction still open on it.
bool usable(const std::optional<Database>& db, const QString& path, Database::Mode mode) {
    if (!db || !db->isOpen() || db->fileReplaced())
        return false;
    if (mode == Database::Mode::ReadWrite)
        return !db->writeRefused() || db->inTransaction();
    return !QFileInfo::exists(path + QStringLiteral("-journal"));
}

} // namespace

bool Connections::usable(const Entry& entry, Database::Mode mode) {
    return repositories::usable(entry.db, entry.path, mode);
}

Database& Connections::use(Entry& entry, const QString& path, Database::Mode mode) {
    entry.db.reset();
    // A file found elsewhere is looked at anew; the same one opened again (a read-only
    // connection is while another program writes) keeps what its upkeep did or put off.
    if (entry.path != path) {
        entry.upkept = false;
        entry.upkeepTriedMs = std::numeric_limits<qint64>::min();
    }
    entry.path = path;
    entry.db.emplace(Database::open(path, mode)); // never creates a file
    ++opened_;
    if (busyTimeoutMs_ != db::kDefaultBusyTimeoutMs)
        entry.db->setBusyTimeout(busyTimeoutMs_);
    return *entry.db;
}

void Connections::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    for (const auto& entry : std::as_const(entries_))
        if (entry->db && entry->db->isOpen())
            entry->db->setBusyTimeout(milliseconds);
}

Database& Connections::upkept(Entry& entry, Upkeep upkeep) {
    if (upkeep && !entry.upkept) {
        const qint64 now = clock_->monotonicMs();
        if (entry.upkeepTriedMs == std::numeric_limits<qint64>::min() ||
            now - entry.upkeepTriedMs >= kUpkeepRetryMs) {
            entry.upkeepTriedMs = now;
            entry.upkept = upkeep(*entry.db, entry.path);
        }
    }
    return *entry.db;
}

Database& Connections::open(const QString& folder, const QString& fileName, Database::Mode mode,
                            Upkeep upkeep) {
    if (!last_.entry || last_.mode != mode || last_.folder != folder || last_.fileName != fileName) {
        const QString key = keyOf(folder + QLatin1Char('|') + fileName.toLower(), mode);
        auto& slot = entries_[key];
        if (!slot)
            slot = std::make_shared<Entry>();
        last_ = {folder, fileName, mode, slot};
    }
    Entry& entry = *last_.entry;
    if (usable(entry, mode))
        return upkept(entry, upkeep);
    entry.db.reset();
    const QString where = files::fromStoredPath(folder);
    const auto found = files::resolve(where, fileName);
    if (!found)
        throw missing(files::join(where, fileName));
    use(entry, *found, mode);
    return upkept(entry, upkeep);
}

Database& Connections::openPath(const QString& path, Database::Mode mode) {
    const QString key = keyOf(path, mode);
    auto& slot = entries_[key];
    if (!slot)
        slot = std::make_shared<Entry>();
    Entry& entry = *slot;
    if (usable(entry, mode))
        return *entry.db;
    entry.db.reset();
    return use(entry, path, mode);
}

void Connections::close(const QString& folder, const QString& fileName) {
    for (const auto mode : {Database::Mode::ReadOnly, Database::Mode::ReadWrite})
        entries_.remove(keyOf(folder + QLatin1Char('|') + fileName.toLower(), mode));
    last_ = {};
}

void Connections::closeAll() {
    last_ = {};
    entries_.clear();
}

} // namespace common::repositories
