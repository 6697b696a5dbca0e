/*
 * Reads and updates the INITIALIZE and TRACEABILITY tables with one or a few short SQL statements
 * per call. The database is opened through the shared connections with the stored folder and mode,
 * inside a guarded() body whose outcome becomes the Result or Status handed back. No rows are kept
 * between calls, so a reading after a save queries the table again. Updates tell a missing row
 * from a stored one by the number of rows affected, while the methods that add rows look for the
 * key first and insert within one transaction.
 */
#include "common/repositories/SetupRepository.h"

#include "common/db/Statement.h"
#include "common/repositories/Reading.h"
#include "common/schema/Schema.h"
#include "common/schema/StandardSlots.h"

namespace common::repositories {

using db::Database;

// Keeps a reference to the connections, which must therefore outlive this object. Nothing is
// opened here, so a wrong folder shows only at the first call that needs the database.
SetupRepository::SetupRepository(Connections& connections, QString folder, Database::Mode mode)
    : connections_(connections), folder_(std::move(folder)), mode_(mode) {}

// Success means only that the database opened: no table is queried, so it says nothing about the
// rows.
Status SetupRepository::check() {
    return guarded<Done>([&] {
        connections_.open(folder_, schema::kSetupDatabaseFile, mode_);
        return Done{};
    });
}

Result<InitializeRecord> SetupRepository::initialize() {
    // The return type is spelled out because the body returns either a record or an Error, and a
    // lambda cannot deduce one type from both.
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
    // NotFound has two causes here. An empty table gives five blank names, but a missing setup
    // database stays an error, so a wrong folder is not mistaken for names left blank.
    if (row.notFound() && !row.error().fileMissing())
        return std::array<QString, 5>{};
    return row.error();
}

// A column name cannot be a bound parameter, so it is put into the SQL text while the value is
// bound. RESULTS_PATH is the fallback of the choice: a new Root member needs its own branch, or
// its value would land in RESULTS_PATH.
Status SetupRepository::setRoot(Root root, const QString& value) {
    // The field is one of three fixed names, never a typed text.
    const QString field = root == Root::DATA_PATH   ? QStringLiteral("DATA_PATH")
                          : root == Root::PROC_PATH ? QStringLiteral("PROC_PATH")
                                                    : QStringLiteral("RESULTS_PATH");
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.open(folder_, schema::kSetupDatabaseFile, mode_);
        auto st = db.prepare(QStringLiteral("UPDATE INITIALIZE SET %1 = :value").arg(field));
        // An empty value is bound as it is, not turned into Null as saveInitialize() does.
        st.bind(QStringLiteral("value"), value).exec();
        // The UPDATE has no WHERE since the table holds one row, so zero rows affected means the
        // table is empty.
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

// Works in two passes: the SET list and its values are gathered first, then the statement is
// prepared and the values bound by name.
Status SetupRepository::saveInitialize(const InitializeRecord& values) {
    // The field names come from the record's layout, never from a typed text.
    const auto names = RecordLayout<InitializeRecord>::names();
    // Runs parallel to `names`: index i must mean the same field in both, or values would go into
    // the wrong columns.
    const auto members = RecordLayout<InitializeRecord>::members();
    QStringList assignments;
    std::vector<std::pair<QString, QVariant>> bound;
    for (size_t i = 0; i < names.size(); ++i) {
        const Text& value = values.*members[i];
        if (!value)
            continue;
        // Numbered by the field's place in the layout, so skipped fields leave gaps: with only
        // fields 0 and 3 given, the parameters are v0 and v3.
        const QString parameter = QStringLiteral("v%1").arg(i);
        assignments << QString(names[i]) + QStringLiteral(" = :") + parameter;
        bound.emplace_back(parameter, value->isEmpty() ? QVariant() : QVariant(*value));
    }
    // An UPDATE with an empty SET list is not valid SQL. This returns success before the database
    // is opened, so a missing file or row goes unreported when there is nothing to store.
    if (assignments.isEmpty())
        return done();
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.open(folder_, schema::kSetupDatabaseFile, mode_);
        auto st =
            db.prepare(QStringLiteral("UPDATE INITIALIZE SET ") + assignments.join(QStringLiteral(", ")));
        for (const auto& [parameter, value] : bound)
            st.bind(parameter, value);
        st.exec();
        if (st.rowsAffected() < 1) {
            Error e;
            e.kind = Failure::NotFound;
            e.message = QStringLiteral("The setup file holds no INITIALIZE row.");
            return e;
        }
        return done();
    });
}

// Sorts INST_NO as text, so "10" comes before "2"; traceabilitySlots() gives the numeric order.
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
        // The rowid order settles which row is taken when several share the number: the one stored
        // first.
        auto st = detail::prepareOn(
            db, QStringLiteral("TRACEABILITY"),
            QStringLiteral("SELECT * FROM TRACEABILITY WHERE INST_NO = :no ORDER BY INST_NO, rowid"));
        st.bind(QStringLiteral("no"), instNo);
        if (auto row = detail::readFirst<TraceabilityRecord>(st))
            return std::move(*row);
        return Error::noCurrentRecord();
    });
}

// Val() compares the numbers, so "2" comes before "10"; rowid keeps equal ones, such as "1" and
// "01", in stored order.
Result<std::vector<TraceabilityRecord>> SetupRepository::traceabilitySlots() {
    return guarded<std::vector<TraceabilityRecord>>([&] {
        Database& db = connections_.open(folder_, schema::kSetupDatabaseFile, mode_);
        auto st = detail::prepareOn(
            db, QStringLiteral("TRACEABILITY"),
            QStringLiteral("SELECT * FROM TRACEABILITY ORDER BY Val(INST_NO) ASC, rowid ASC"));
        return detail::readAll<TraceabilityRecord>(st);
    });
}

namespace {

bool hasTraceabilityRow(Database& db, const QString& key) {
    auto st = db.prepare(QStringLiteral("SELECT COUNT(*) FROM TRACEABILITY WHERE INST_NO = :no"));
    st.bind(QStringLiteral("no"), key);
    // The count must be read before reset() ends the reading.
    const bool found = st.next() && st.integer(0) > 0;
    st.reset();
    return found;
}

// No location is stored as Null, but an empty text that is given is bound as an empty text.
void insertTraceabilityRow(Database& db, const QString& key, const std::optional<QString>& location) {
    auto st = db.prepare(QStringLiteral("INSERT INTO TRACEABILITY (INST_NO, Location) VALUES (:no, :loc)"));
    st.bind(QStringLiteral("no"), key)
        .bind(QStringLiteral("loc"), location ? QVariant(*location) : QVariant());
    st.exec();
}

// Absent and empty both become Null, so saving a record clears the fields it leaves out.
QVariant nullIfEmpty(const Text& value) {
    return value && !value->isEmpty() ? QVariant(*value) : QVariant();
}

} // namespace

Result<int> SetupRepository::ensureRoleRows() {
    return guarded<int>([&] {
        Database& db = connections_.open(folder_, schema::kSetupDatabaseFile, mode_);
        // Covers the look-ups and the inserts together; without the commit() at the end the added
        // rows would not be kept.
        auto t = db.transaction();
        int added = 0;
        // Slots count from 1. If "01" and "03" exist out of seven, five rows are added; a second
        // call adds none and returns 0.
        for (int slot = 1; slot <= schema::kTraceabilityRoleRows; ++slot) {
            const QString key = schema::TraceabilitySlotKey(slot);
            if (hasTraceabilityRow(db, key))
                continue;
            insertTraceabilityRow(db, key, std::nullopt);
            ++added;
        }
        t.commit();
        return added;
    });
}

Result<bool> SetupRepository::addTraceability(const QString& key, const std::optional<QString>& location) {
    return guarded<bool>([&] {
        Database& db = connections_.open(folder_, schema::kSetupDatabaseFile, mode_);
        auto t = db.transaction();
        // An existing key is no error, and its row keeps its own location: the given one is
        // ignored. Leaving without a commit loses nothing, as nothing was written.
        if (hasTraceabilityRow(db, key))
            return false;
        insertTraceabilityRow(db, key, location);
        t.commit();
        return true;
    });
}

// Overwrites the whole row, so pass a complete record, such as one read by traceability() and then
// edited. INST_NO only selects the row and cannot be changed here.
Status SetupRepository::saveTraceability(const TraceabilityRecord& record) {
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.open(folder_, schema::kSetupDatabaseFile, mode_);
        // The column IEEE\RS232 has a backslash in its name, so it must be quoted to be read as
        // one name.
        auto st = db.prepare(
            QStringLiteral("UPDATE TRACEABILITY SET INST_DESCRIPTION = :desc, SERIAL_NO = :serial, "
                           "CERT_NO = :cert, CAL_DATE = :date, CAL_PERIOD = :period, %1 = :address, "
                           "VALUE = :value, Location = :loc, LabProc = :proc WHERE INST_NO = :no")
                .arg(schema::quoteName(QStringLiteral("IEEE\\RS232"))));
        st.bind(QStringLiteral("desc"), nullIfEmpty(record.INST_DESCRIPTION))
            .bind(QStringLiteral("serial"), nullIfEmpty(record.SERIAL_NO))
            .bind(QStringLiteral("cert"), nullIfEmpty(record.CERT_NO))
            .bind(QStringLiteral("date"), nullIfEmpty(record.CAL_DATE))
            .bind(QStringLiteral("period"), nullIfEmpty(record.CAL_PERIOD))
            .bind(QStringLiteral("address"), nullIfEmpty(record.IEEE_RS232))
            .bind(QStringLiteral("value"), nullIfEmpty(record.VALUE))
            .bind(QStringLiteral("loc"), nullIfEmpty(record.Location))
            .bind(QStringLiteral("proc"), nullIfEmpty(record.LabProc))
            .bind(QStringLiteral("no"), text(record.INST_NO));
        st.exec();
        // Only zero matches is a failure; if several rows share the INST_NO, all of them take the
        // values.
        if (st.rowsAffected() < 1)
            return Error::noCurrentRecord();
        return done();
    });
}

// Touches the one column, so the row's other fields stay as stored, unlike with
// saveTraceability(). An empty location becomes Null.
Status SetupRepository::setTraceabilityLocation(const QString& key, const QString& location) {
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.open(folder_, schema::kSetupDatabaseFile, mode_);
        auto st = db.prepare(QStringLiteral("UPDATE TRACEABILITY SET Location = :loc WHERE INST_NO = :no"));
        st.bind(QStringLiteral("loc"), location.isEmpty() ? QVariant() : QVariant(location))
            .bind(QStringLiteral("no"), key);
        st.exec();
        if (st.rowsAffected() < 1)
            return Error::noCurrentRecord();
        return done();
    });
}

} // namespace common::repositories
