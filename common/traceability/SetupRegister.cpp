/*
 * Finds the local and the shared setup database and reads standards from them by key. The
 * constructor opens both and records in two flags whether each passed its check; every later read
 * tests its flag first, so an unavailable database gives an empty result. A lookup starts from the
 * local row, whose location decides which database supplies the data.
 */
#include "common/traceability/SetupRegister.h"

#include "common/files/FileLayer.h"
#include "common/schema/Schema.h"

#include <QFileInfo>

namespace common::traceability {

using common::repositories::TraceabilityRecord;

QString serverSetupDatabasePath(const QString& resultsPath) {
    const QString path = common::files::fromStoredPath(resultsPath);
    // The first match counts: "Lab/Certificates/Old certificates" gives the root "Lab/".
    const qsizetype at = path.indexOf(QLatin1String("certificates"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const QString root = path.left(at);
    const QString name = QStringLiteral("Programs/") + common::schema::kSetupDatabaseFile;
    if (root.isEmpty())
        return name;
    // When resolve finds nothing, the plainly joined path is returned, so a non-empty result does
    // not prove that the file exists.
    return common::files::resolve(root, name).value_or(common::files::join(root, name));
}

// The flags are set here and nowhere else, so a database that becomes available later needs a new
// SetupRegister. A true flag also guarantees that its optional holds a repository, which the row
// readers rely on when they dereference it.
SetupRegister::SetupRegister(common::repositories::Connections& databases, const QString& dataPath,
                             const QString& resultsPath) {
    if (!dataPath.isEmpty()) {
        local_.emplace(databases, dataPath);
        localOpen_ = local_->check().ok();
    }
    const QString server = serverSetupDatabasePath(resultsPath);
    if (!server.isEmpty()) {
        server_.emplace(databases, QFileInfo(server).path());
        serverOpen_ = server_->check().ok();
    }
}

std::optional<TraceabilityRecord> SetupRegister::localRow(const QString& key) {
    if (!localOpen_)
        return std::nullopt;
    auto row = local_->traceability(key);
    return row ? std::optional<TraceabilityRecord>(std::move(row).value()) : std::nullopt;
}

std::optional<TraceabilityRecord> SetupRegister::serverRow(const QString& key) {
    if (!serverOpen_)
        return std::nullopt;
    auto row = server_->traceability(key);
    return row ? std::optional<TraceabilityRecord>(std::move(row).value()) : std::nullopt;
}

std::vector<TraceabilityRecord> SetupRegister::localRows() {
    if (!localOpen_)
        return {};
    auto rows = local_->traceabilitySlots();
    return rows ? std::move(rows).value() : std::vector<TraceabilityRecord>{};
}

// Entry.source is empty when the local row points to the server but the shared row cannot be read,
// so callers must test it even after a successful find.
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

QString SetupRegister::field(const TraceabilityRecord& row, const QString& name) {
    const auto member = common::repositories::RecordLayout<TraceabilityRecord>::member(name);
    return member ? common::repositories::text(row.*member) : QString();
}

// True for an unknown name as well as for Null. A stored empty string gives false here, although
// field returns "" in all three cases.
bool SetupRegister::isNullField(const TraceabilityRecord& row, const QString& name) {
    const auto member = common::repositories::RecordLayout<TraceabilityRecord>::member(name);
    return !member || !(row.*member).has_value();
}

} // namespace common::traceability
