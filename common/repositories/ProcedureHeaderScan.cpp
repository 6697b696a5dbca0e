// Searches over every procedure's header (ProcedureRepository::headerOnce).

#include "common/repositories/ProcedureRepository.h"

#include "common/db/Statement.h"
#include "common/repositories/Reading.h"

namespace common::repositories {

Result<std::optional<InstrumentInformation>> ProcedureRepository::headerOnce(const QString& procName) {
    const auto path = file(procName);
    if (!path)
        return header(procName); // its answer for a procedure without a file
    return guarded<std::optional<InstrumentInformation>>([&] {
        db::Database db = db::Database::openToRead(*path);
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

} // namespace common::repositories
