#include "common/repositories/Connections.h"

#include "common/files/FileLayer.h"

#include <optional>
#include <QDir>
#include <QFileInfo>

namespace common::repositories {

using db::Database;
using db::DbError;

struct Connections::Entry {
    QString path; // the file as found when opened
    std::optional<Database> db;
};

Connections::Connections() = default;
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

Database& Connections::open(const QString& folder, const QString& fileName, Database::Mode mode) {
    if (!last_.entry || last_.mode != mode || last_.folder != folder || last_.fileName != fileName) {
        const QString key = keyOf(folder + QLatin1Char('|') + fileName.toLower(), mode);
        auto& slot = entries_[key];
        if (!slot)
            slot = std::make_shared<Entry>();
        last_ = {folder, fileName, mode, slot};
    }
    Entry& entry = *last_.entry;
    if (usable(entry, mode))
        return *entry.db;
    entry.db.reset();
    const QString where = files::fromStoredPath(folder);
    const auto found = files::resolve(where, fileName);
    if (!found)
        throw missing(files::join(where, fileName));
    return use(entry, *found, mode);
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
