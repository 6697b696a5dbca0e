/*
 * Looks up standards in the TRACEABILITY table of two setup databases, a local one and a shared
 * one, both opened read only. The constructor tries to open both, and one that cannot be opened
 * stays an empty optional, which the lookups treat like a missing row. A find() begins with the
 * local row and turns to the shared copy only when that row's Location is "S", so a slot present
 * only in the shared copy is not found.
 */
#include "calibration-run/uncertainty/standards/SetupRegister.h"

#include "common/files/FileLayer.h"
#include "common/schema/Schema.h"

namespace runval {

using common::db::Database;
using common::db::DbError;
using common::db::Row;

namespace {

std::optional<Database> openReadOnly(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    try {
        return Database::open(path, Database::Mode::ReadOnly);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

QString localSetupPath(const QString& dataPath) {
    if (dataPath.isEmpty())
        return {};
    const QString folder = common::files::fromStoredPath(dataPath);
    return common::files::resolve(folder, common::schema::kSetupDatabaseFile).value_or(QString());
}

} // namespace

// The text before the first "certificates" is the root, so "S:/Lab/Certificates/2020" gives
// "S:/Lab/". If the database cannot be resolved below it, the plainly joined path is returned and
// opening it decides whether there is a copy to read.
QString serverSetupDatabasePath(const QString& resultsPath) {
    const QString path = common::files::fromStoredPath(resultsPath);
    const qsizetype at = path.indexOf(QLatin1String("certificates"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const QString root = path.left(at);
    const QString name = QStringLiteral("Programs/") + common::schema::kSetupDatabaseFile;
    if (root.isEmpty())
        return name;
    return common::files::resolve(root, name).value_or(common::files::join(root, name));
}

SetupRegister::SetupRegister(const QString& dataPath, const QString& resultsPath)
    : local_(openReadOnly(localSetupPath(dataPath))),
      server_(openReadOnly(serverSetupDatabasePath(resultsPath))) {}

std::optional<Row> SetupRegister::rowOf(std::optional<Database>& db, const QString& key) {
    if (!db)
        return std::nullopt;
    try {
        auto q = db->query(QStringLiteral("SELECT * FROM TRACEABILITY WHERE INST_NO = :no ORDER BY INST_NO"));
        q.bind(QStringLiteral("no"), key);
        return q.first();
    } catch (const DbError&) {
        return std::nullopt;
    }
}

std::optional<Row> SetupRegister::localRow(const QString& key) {
    return rowOf(local_, key);
}

std::optional<Row> SetupRegister::serverRow(const QString& key) {
    return rowOf(server_, key);
}

// An entry can come back with an empty source, when the local row points at the shared copy and
// that has no such row. Callers must test source as well as the entry.
std::optional<SetupRegister::Entry> SetupRegister::find(const QString& key) {
    auto local = localRow(key);
    if (!local)
        return std::nullopt;
    Entry entry;
    entry.local = *local;
    entry.onServer = field(*local, QStringLiteral("Location"))
                         .trimmed()
                         .compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
    entry.source = entry.onServer ? serverRow(key) : local;
    return entry;
}

QString SetupRegister::field(const Row& row, const QString& name) {
    return row.text(name);
}

bool SetupRegister::isNullField(const Row& row, const QString& name) {
    const QVariant v = row.value(name);
    return !v.isValid() || v.isNull();
}

} // namespace runval
