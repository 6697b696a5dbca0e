#include "common/repositories/SetupRepository.h"

#include "common/db/Statement.h"
#include "common/repositories/Reading.h"
#include "common/schema/Schema.h"

namespace common::repositories {

using db::Database;

SetupRepository::SetupRepository(Connections& connections, QString folder, Database::Mode mode)
    : connections_(connections), folder_(std::move(folder)), mode_(mode) {}

Status SetupRepository::check() {
    return guarded<Done>([&] {
        connections_.open(folder_, schema::kSetupDatabaseFile, mode_);
        return Done{};
    });
}

Result<InitializeRecord> SetupRepository::initialize() {
    return guarded<InitializeRecord>([&]() -> Result<InitializeRecord> {
        Database& db = connections_.open(folder_, schema::kSetupDatabaseFile, mode_);
        auto st = detail::prepareOn(db, QStringLiteral("INITIALIZE"),
                                    QStringLiteral("SELECT * FROM INITIALIZE ORDER BY rowid LIMIT 1"));
        if (auto row = detail::readFirst<InitializeRecord>(st))
            return std::move(*row);
        return Error::noCurrentRecord();
    });
}

Result<std::array<QString, 5>> SetupRepository::signatories() {
    auto row = initialize();
    if (row)
        return row->signatories();
    if (row.notFound() && !row.error().fileMissing())
        return std::array<QString, 5>{};
    return row.error();
}

Status SetupRepository::setRoot(Root root, const QString& value) {
    // The field is one of three fixed names, never a typed text.
    const QString field = root == Root::DATA_PATH   ? QStringLiteral("DATA_PATH")
                          : root == Root::PROC_PATH ? QStringLiteral("PROC_PATH")
                                                    : QStringLiteral("RESULTS_PATH");
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.open(folder_, schema::kSetupDatabaseFile, mode_);
        auto st = db.prepare(QStringLiteral("UPDATE INITIALIZE SET %1 = :value").arg(field));
        st.bind(QStringLiteral("value"), value).exec();
        if (st.rowsAffected() < 1) {
            Error e;
            e.kind = Failure::NotFound;
            e.message = QStringLiteral("The setup file holds no INITIALIZE row.");
            e.field = field;
            return e;
        }
        return done();
    });
}

Result<std::vector<TraceabilityRecord>> SetupRepository::traceability() {
    return guarded<std::vector<TraceabilityRecord>>([&] {
        Database& db = connections_.open(folder_, schema::kSetupDatabaseFile, mode_);
        auto st =
            detail::prepareOn(db, QStringLiteral("TRACEABILITY"),
                              QStringLiteral("SELECT * FROM TRACEABILITY ORDER BY INST_NO ASC, rowid ASC"));
        return detail::readAll<TraceabilityRecord>(st);
    });
}

Result<TraceabilityRecord> SetupRepository::traceability(const QString& instNo) {
    return guarded<TraceabilityRecord>([&]() -> Result<TraceabilityRecord> {
        Database& db = connections_.open(folder_, schema::kSetupDatabaseFile, mode_);
        auto st = detail::prepareOn(
            db, QStringLiteral("TRACEABILITY"),
            QStringLiteral("SELECT * FROM TRACEABILITY WHERE INST_NO = :no ORDER BY INST_NO, rowid"));
        st.bind(QStringLiteral("no"), instNo);
        if (auto row = detail::readFirst<TraceabilityRecord>(st))
            return std::move(*row);
        return Error::noCurrentRecord();
    });
}

} // namespace common::repositories
