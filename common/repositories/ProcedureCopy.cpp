/*
 * Rewrites the instrument description of a copied procedure: the first header row's text goes
 * through the caller's `describe` and the answer is stored in that same row.
 */
#include "common/db/Statement.h"
#include "common/repositories/ProcedureRepository.h"

namespace common::repositories {

void ProcedureRepository::redescribeCopy(db::Database& copy,
                                         const std::function<QString(const QString&)>& describe) {
    auto first = copy.prepare(QStringLiteral(
        "SELECT rowid, INSTRUMENT_DESCRIPTION FROM INSTRUMENT_INFORMATION ORDER BY rowid LIMIT 1"));
    if (!first.next())
        return;
    const qint64 row = first.integer(0);
    const std::optional<QString> old = first.optionalText(1);
    first.reset();
    // A NULL description stays NULL and `describe` is not called.
    if (!old)
        return;
    copy.prepare(
            QStringLiteral("UPDATE INSTRUMENT_INFORMATION SET INSTRUMENT_DESCRIPTION = :v WHERE rowid = :r"))
        .bind(QStringLiteral("v"), describe(*old))
        .bind(QStringLiteral("r"), row)
        .exec();
}

} // namespace common::repositories
