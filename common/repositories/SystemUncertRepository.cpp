/*
 * Reads the system uncertainty table into an array of fixed size, in stored order, so that callers
 * can address a row by its position.
 */
#include "common/repositories/SystemUncertRepository.h"

#include "common/db/Statement.h"
#include "common/schema/Schema.h"

namespace common::repositories {

// The header gives the array's size as a plain number; this stops the build when it no longer
// agrees with the schema's row count.
static_assert(std::tuple_size_v<SysUncertTable> == schema::kSystemUncertRows);

SystemUncertRepository::SystemUncertRepository(Connections& connections, QString programsFolder)
    : connections_(connections), folder_(std::move(programsFolder)) {}

Result<SysUncertTable> SystemUncertRepository::table() {
    return guarded<SysUncertTable>([&]() -> Result<SysUncertTable> {
        db::Database& db =
            connections_.open(folder_, schema::kSystemUncertsFile, db::Database::Mode::ReadOnly);
        // The table's check and its rows under one lock.
        const db::ReadTransaction reading = db.readTransaction();
        if (!db.hasTable(schema::kUncertaintiesTable))
            throw detail::MissingTable{schema::kUncertaintiesTable};
        // Only %1 is replaced by arg(), as the percent sign in the field's name is not followed by
        // a digit.
        auto st =
            db.prepare(QStringLiteral("SELECT REF, \"%_OF_READING\", ZERO FROM UNCERTAINTIES ORDER BY rowid "
                                      "LIMIT %1")
                           .arg(schema::kSystemUncertRows));
        // The braces start every row empty, so a table of 80 rows leaves the last three as empty
        // texts.
        SysUncertTable out{};
        size_t i = 0;
        // The index test keeps the writes inside the array whatever the query returns.
        while (st.next() && i < out.size()) {
            SystemUncertRow& row = out[i++];
            row.REF = st.text(0);
            row.PercentOfReading = st.text(1);
            row.ZERO = st.text(2);
        }
        return out;
    });
}

} // namespace common::repositories
