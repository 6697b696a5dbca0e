// A procedure's version and its registry row written in one commit: the registry attached to
// the procedure's connection, both files changed in one transaction. With rollback journals the
// engine commits the attached files together (a super-journal names both journals until the
// commit is done), so that a process killed at any instant leaves the pair as it was or as it
// became, and the next reader of either file rolls back what was not committed.

#include "common/repositories/ProcedureRepository.h"
#include "common/repositories/RegistryRepository.h"

#include "common/files/FileLayer.h"
#include "common/schema/Schema.h"
#include "common/services/ErrorPolicy.h"

#include <QScopeGuard>

namespace common::repositories {

using db::Database;

namespace {

const QString kRegistrySchema = QStringLiteral("registry");

VersionWriteStepHook& versionWriteStepHook() {
    static VersionWriteStepHook hook;
    return hook;
}

void versionWriteStep(VersionWriteStep step) {
    if (versionWriteStepHook() && !versionWriteStepHook()(step))
        throw db::DbError(db::DbError::Kind::Sql, QStringLiteral("the procedure could not be written"));
}

} // namespace

void ProcedureRepository::setVersionWriteStepHook(VersionWriteStepHook hook) {
    versionWriteStepHook() = std::move(hook);
}

Status
ProcedureRepository::writeWithRegistry(const QString& path, const Text& version, RegistryFollow* registry,
                                       const std::function<std::optional<Error>(Database&)>& writeProcedure) {
    std::optional<QString> registryPath;
    std::optional<files::FileLock> lock;
    if (registry) {
        const QString folder = files::fromStoredPath(folder_);
        registryPath = files::resolve(folder, schema::kRegistryFile);
        registry->registryMissing = !registryPath;
        registry->rowWritten = false;
        if (registryPath) {
            // The lock every writer of the registry takes (RegistryRepository, the allocation).
            QString why;
            auto taken = files::FileLock::acquire(files::join(folder, schema::kRegistryFile), &why);
            if (!taken) {
                Error e;
                e.dbKind = taken.heldElsewhere() ? db::DbError::Kind::Busy : db::DbError::Kind::Sql;
                e.message = why.isEmpty()
                                ? QStringLiteral("The procedure registry is locked by another program.")
                                : why;
                return e;
            }
            lock = std::move(*taken);
        }
    }
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.openPath(path, mode_);
        bool attached = false;
        const auto detach = qScopeGuard([&] {
            if (!attached)
                return;
            common::guard(u"procedure version: registry detached",
                          [&] { db.exec(QStringLiteral("DETACH DATABASE ") + kRegistrySchema); });
        });
        if (registryPath) {
            db.query(QStringLiteral("ATTACH DATABASE :file AS ") + kRegistrySchema)
                .bind(QStringLiteral("file"), *registryPath)
                .exec();
            attached = true;
            db.exec(QStringLiteral("PRAGMA ") + kRegistrySchema + QStringLiteral(".synchronous = FULL"));
        }
        auto t = db.transaction();
        if (auto refused = writeProcedure(db))
            return *refused; // the transaction rolls back
        versionWriteStep(VersionWriteStep::Procedure);
        if (registryPath)
            registry->rowWritten =
                RegistryRepository::setVersionIn(db, kRegistrySchema, registry->procedure, version) > 0;
        versionWriteStep(VersionWriteStep::Registry);
        versionWriteStep(VersionWriteStep::Commit);
        t.commit();
        return done();
    });
}

} // namespace common::repositories
