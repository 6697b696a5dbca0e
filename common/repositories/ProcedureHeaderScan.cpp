// Searches over every procedure's header (ProcedureRepository::headerOnce).

#include "common/repositories/ProcedureRepository.h"

#include "common/db/Statement.h"
#include "common/files/FileLayer.h"
#include "common/repositories/Reading.h"

namespace common::repositories {

namespace {

// The header row of the file at `path`, read on a read-only connection closed before return.
Result<std::optional<InstrumentInformation>> headerRowOnce(const QString& path) {
    return guarded<std::optional<InstrumentInformation>>([&] {
        db::Database db = db::Database::openToRead(path);
        std::optional<InstrumentInformation> row;
        {
            auto statement = detail::prepareOn(
                db, QStringLiteral("INSTRUMENT_INFORMATION"),
                QStringLiteral("SELECT * FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1"));
            row = detail::readFirst<InstrumentInformation>(statement);
        }
        db.close();
        return row;
    });
}

} // namespace

Result<std::optional<InstrumentInformation>> ProcedureRepository::headerOnce(const QString& procName) {
    const auto path = file(procName);
    if (!path)
        return header(procName); // its answer for a procedure without a file
    return headerRowOnce(*path);
}

Result<std::optional<InstrumentInformation>>
ProcedureRepository::headerOnce(const QString& procName, const files::FolderListing& listing) {
    const auto name = detail::procedureFileName(procName);
    if (!name)
        return header(procName);
    const files::Lookup found = listing.find(*name);
    switch (found.presence) {
    case files::Presence::Found:
        return headerRowOnce(found.path);
    case files::Presence::Missing:
        return detail::procedureFileMissing(procName);
    case files::Presence::Unknown:
        break;
    }
    return headerOnce(procName); // the folder could not be listed: looked for alone
}

files::FolderListing ProcedureRepository::listFolder() const {
    return files::FolderListing(files::fromStoredPath(folder_));
}

} // namespace common::repositories
