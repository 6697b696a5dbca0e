/*
 * Reads and writes the results database of one folder: units in Instruments, their calibrations in
 * Calibrations, measured lines in Results and report data in "Additional Data". A call gets its
 * connection from open(), prepares SQL with bound values and runs inside guarded, so that a
 * DbError reaches the caller as a typed failure. Where a unit's last calibration is wanted, it is
 * the row with the highest Cal_Ref. The long lists are read into buffers that the caller keeps
 * between searches, and the overloads that return by value wrap those with buffers of their own.
 * CertificatePages carries a certificate search on page by page after the call that started it has
 * returned.
 */
#include "common/repositories/ResultsRepository.h"

#include "common/db/Statement.h"
#include "common/repositories/Reading.h"
#include "common/schema/Schema.h"

#include <algorithm>
#include <QHash>

namespace common::repositories {

using db::Database;
using db::DbError;

ResultsRepository::ResultsRepository(Connections& connections, QString folder, Database::Mode mode)
    : connections_(connections), folder_(std::move(folder)), mode_(mode) {}

// Can throw DbError, so it is called only inside a guarded body, or in
// certificateSearchStatements, which itself runs only inside one.
Database& ResultsRepository::open() {
    return connections_.open(folder_, schema::kResultsDatabaseFile, mode_);
}

// Opening is the whole test: a missing file comes back as NotFound with fileMissing() true, and
// any other failure to open keeps the kind that Error::from gives it.
Status ResultsRepository::check() {
    return guarded<Done>([&] {
        open();
        return Done{};
    });
}

// Writes to the file, so the repository must have been made with a mode that allows writing. The
// queries below are worded to suit these indexes; without them they give the same rows but read
// more of the tables.
Status ResultsRepository::addMissingIndexes() {
    return guarded<Done>([&] {
        schema::addMissingResultsIndexes(open());
        return Done{};
    });
}

// ---------------------------------------------------------------- Instruments

Result<InstrumentRecord> ResultsRepository::instrument(const QString& instId) {
    // The lambda names its return type because it returns a record in one place and an Error in
    // the other, and a lambda cannot deduce one type from both.
    return guarded<InstrumentRecord>([&]() -> Result<InstrumentRecord> {
        auto st = open().prepare(QStringLiteral("SELECT * FROM Instruments WHERE Inst_ID = :id"));
        st.bind(QStringLiteral("id"), instId);
        if (auto row = detail::readFirst<InstrumentRecord>(st))
            return std::move(*row);
        return Error::noCurrentRecord();
    });
}

// A unit that is not there is an ordinary answer here (false), not NotFound; only a failure of the
// database gives an Error.
Result<bool> ResultsRepository::instrumentExists(const QString& instId) {
    return guarded<bool>([&] {
        auto st = open().prepare(QStringLiteral("SELECT 1 FROM Instruments WHERE Inst_ID = :id LIMIT 1"));
        st.bind(QStringLiteral("id"), instId).exec();
        const bool found = st.next();
        st.reset();
        return found;
    });
}

// Several units may carry one serial number, so this gives a list, ordered by Inst_ID. No match
// gives an empty list, not NotFound.
Result<std::vector<InstrumentRecord>> ResultsRepository::instrumentsBySerial(const QString& serialNo) {
    return guarded<std::vector<InstrumentRecord>>([&] {
        auto st = open().prepare(
            QStringLiteral("SELECT * FROM Instruments WHERE Serial_no = :key ORDER BY Inst_ID"));
        st.bind(QStringLiteral("key"), serialNo);
        return detail::readAll<InstrumentRecord>(st);
    });
}

// First means the lowest rowid, not the lowest Inst_ID. An empty table gives NotFound.
Result<InstrumentRecord> ResultsRepository::firstInstrument() {
    return guarded<InstrumentRecord>([&]() -> Result<InstrumentRecord> {
        auto st = open().prepare(QStringLiteral("SELECT * FROM Instruments ORDER BY rowid LIMIT 1"));
        if (auto row = detail::readFirst<InstrumentRecord>(st))
            return std::move(*row);
        return Error::noCurrentRecord();
    });
}

// Inserts the row with its key alone, then sets the other fields with one UPDATE each, so that a
// value the engine refuses costs only its own field. The result is ok even when fields were
// refused: the caller must look at the returned names to learn which ones stayed Null.
Result<QStringList> ResultsRepository::addInstrument(const InstrumentRecord& record) {
    return guarded<QStringList>([&] {
        Database& db = open();
        // The insert and all the updates share this transaction and are committed together at the
        // end, so the row is not committed with only part of its fields tried.
        auto t = db.transaction();
        {
            // An error here is outside the try of the loop below, so it ends the whole call: a
            // constraint failure, for example, becomes Refused and no field is tried.
            auto insert =
                db.prepare(QStringLiteral("INSERT INTO Instruments (Inst_ID, No_Certs) VALUES (:id, 1)"));
            insert.bind(QStringLiteral("id"), text(record.Inst_ID)).exec();
        }
        QStringList skipped;
        // The two lists run in parallel: names[i] is the column whose value is held by the member
        // members[i].
        const auto names = RecordLayout<InstrumentRecord>::names();
        const auto members = RecordLayout<InstrumentRecord>::members();
        for (size_t i = 0; i < names.size(); ++i) {
            const QString field = names[i];
            // These two were written by the insert. A No_Certs value in `record` is therefore
            // ignored, and a new unit starts at 1. The comparison ignores case because the
            // column's name is spelt in more than one way.
            if (field.compare(QLatin1String("Inst_ID"), Qt::CaseInsensitive) == 0 ||
                field.compare(QLatin1String("no_certs"), Qt::CaseInsensitive) == 0)
                continue;
            const Text& value = record.*members[i];
            if (!value || value->isEmpty())
                continue; // an empty value leaves the field Null
            try {
                // A column name cannot be a bound parameter, so it is quoted into the SQL; it
                // comes from the record's layout, not from the caller. The value itself is bound.
                auto update = db.prepare(QStringLiteral("UPDATE Instruments SET %1 = :v WHERE Inst_ID = :id")
                                             .arg(schema::quoteName(field)));
                update.bind(QStringLiteral("v"), *value)
                    .bind(QStringLiteral("id"), text(record.Inst_ID))
                    .exec();
            } catch (const DbError& e) {
                // Busy says nothing about the value, and the following fields would probably meet
                // it too, so it ends the call as DatabaseError. An error of any other kind puts
                // the field's name in `skipped`.
                if (e.kind() == DbError::Kind::Busy)
                    throw;
                // A value that does not fit its field is not stored; the next field is tried.
                skipped << field;
            }
        }
        t.commit();
        return skipped;
    });
}

// Returns the count as now stored, not the one before. Reading and writing are in one transaction,
// and a unit that is not there gives NotFound with nothing written.
Result<int> ResultsRepository::incrementCertCount(const QString& instId) {
    return guarded<int>([&]() -> Result<int> {
        Database& db = open();
        auto t = db.transaction();
        int count = 0;
        {
            auto st = db.prepare(QStringLiteral("SELECT No_Certs FROM Instruments WHERE Inst_ID = :id"));
            st.bind(QStringLiteral("id"), instId).exec();
            if (!st.next())
                return Error::noCurrentRecord();
            // Null counts as no certificates yet: Null becomes 1, and 4 becomes 5.
            count = st.isNull(0) ? 1 : static_cast<int>(st.integer(0)) + 1;
            st.reset();
        }
        auto update = db.prepare(QStringLiteral("UPDATE Instruments SET No_Certs = :n WHERE Inst_ID = :id"));
        update.bind(QStringLiteral("n"), count).bind(QStringLiteral("id"), instId).exec();
        t.commit();
        return count;
    });
}

// ---------------------------------------------------------------- Calibrations

Result<QString> ResultsRepository::instIdBy(const QString& field, const QString& key) {
    // When several units match the key, the lowest Inst_ID wins, because only the first row of the
    // ordered result is read. No match gives NotFound.
    return guarded<QString>([&]() -> Result<QString> {
        // `field` goes into the SQL unquoted, so it must be a constant column name and never typed
        // text; the two callers below pass Cert_No and Job_No. The key is bound.
        auto st = open().prepare(
            QStringLiteral("SELECT Inst_ID FROM Calibrations WHERE %1 = :key ORDER BY Inst_ID, Cal_Ref")
                .arg(field));
        st.bind(QStringLiteral("key"), key).exec();
        if (!st.next())
            return Error::noCurrentRecord();
        QString id = st.text(0);
        st.reset();
        return id;
    });
}

Result<QString> ResultsRepository::instIdByCertificate(const QString& certNo) {
    return instIdBy(QStringLiteral("Cert_No"), certNo);
}

Result<QString> ResultsRepository::instIdByJob(const QString& jobNo) {
    return instIdBy(QStringLiteral("Job_No"), jobNo);
}

// Two kinds of absence are kept apart: a unit without calibrations gives NotFound, while a last
// calibration whose Cert_No is Null gives an ok Result holding nullopt. A caller must test both
// before using the number.
Result<Text> ResultsRepository::lastCertNo(const QString& instId) {
    return guarded<Text>([&]() -> Result<Text> {
        auto st = open().prepare(QStringLiteral(
            "SELECT Cert_No FROM Calibrations WHERE Inst_ID = :id ORDER BY Cal_Ref DESC LIMIT 1"));
        st.bind(QStringLiteral("id"), instId).exec();
        if (!st.next())
            return Error::noCurrentRecord();
        Text value = st.optionalText(0);
        st.reset();
        return value;
    });
}

// Looks across all units, so it tells whether the number is taken anywhere in the file and not
// just for one unit.
Result<bool> ResultsRepository::certNoExists(const QString& certNo) {
    return guarded<bool>([&] {
        auto st = open().prepare(QStringLiteral("SELECT 1 FROM Calibrations WHERE Cert_No = :c LIMIT 1"));
        st.bind(QStringLiteral("c"), certNo).exec();
        const bool found = st.next();
        st.reset();
        return found;
    });
}

Result<std::vector<std::pair<QString, int>>> ResultsRepository::unitsByProcedure() {
    return guarded<std::vector<std::pair<QString, int>>>([&] {
        // Grouped as stored, in the order of Instruments_Procedure, so that the index alone is
        // read; the texts are trimmed afterwards, and spellings that differ only by blanks or
        // letter case counted together.
        auto st = open().prepare(QStringLiteral(
            "SELECT Procedure, count(*) FROM Instruments WHERE Procedure IS NOT NULL GROUP BY Procedure"));
        st.exec();
        std::vector<std::pair<QString, int>> named;
        // Maps the trimmed, upper-case name to its place in `named`. A place stays valid while the
        // vector grows, where a pointer would not. The first spelling met is the one shown: groups
        // " AB1" with 2 units and "ab1" with 3 become one entry "AB1" with 5.
        QHash<QString, size_t> at;
        while (st.next()) {
            const QString name = st.text(0).trimmed();
            // A name of blanks only passes the IS NOT NULL test of the query, so it has to be
            // dropped here.
            if (name.isEmpty())
                continue;
            const int count = static_cast<int>(st.integer(1));
            const QString key = name.toUpper();
            if (const auto found = at.constFind(key); found != at.cend()) {
                named[found.value()].second += count;
            } else {
                at.insert(key, named.size());
                named.emplace_back(name, count);
            }
        }
        st.reset();
        return named;
    });
}

Result<PriorityUnitRows> ResultsRepository::priorityUnits(const QStringList& statuses,
                                                          const std::optional<QString>& customerPattern) {
    // Buffers for this call alone, so that the search itself is written once, in the overload that
    // reuses them.
    ReusedRows<PriorityUnitRows> kept;
    auto units = priorityUnits(statuses, customerPattern, kept);
    if (!units)
        return units.error();
    // Only `kept` held them besides: moved out, not copied.
    std::shared_ptr<const PriorityUnitRows> rows = std::move(units).value();
    // `kept` gives up its share before the rows are moved from, leaving `rows` to own them.
    // Casting const away is allowed because the object was created non-const; only the pointer
    // handed out is const.
    kept.release();
    return std::move(*std::const_pointer_cast<PriorityUnitRows>(rows));
}

namespace {
// No more units than rows in Instruments: the highest rowid bounds them (unless rowids were
// set by hand), found at once where a count reads the whole table. Room for them all is made
// before the list is read, so that its buffers are not grown and copied on the way; room
// left unfilled takes address space only. An odd rowid far above the rows is capped.
size_t priorityListBound(db::Database& db) {
    // 2,097,152 rows. A highest rowid of 5,000 reserves 5,000 rows, while one of 10,000,000
    // reserves only this many. It limits the room made beforehand, not the number of rows read.
    constexpr qint64 kMostReserved = qint64(1) << 21;
    auto highest = db.prepare(QStringLiteral("SELECT max(rowid) FROM Instruments"));
    const qint64 bound = highest.next() ? highest.integer(0) : 0;
    // The lower limit matters as well: rowids can be negative, and a negative bound turned into
    // size_t would ask for an enormous reservation.
    return static_cast<size_t>(std::clamp<qint64>(bound, 0, kMostReserved));
}
} // namespace

Result<std::shared_ptr<const PriorityUnitRows>>
ResultsRepository::priorityUnits(const QStringList& statuses, const std::optional<QString>& customerPattern,
                                 ReusedRows<PriorityUnitRows>& kept) {
    // Statuses "A" and "B" give "Status IN (:s0, :s1)" with both values bound. No statuses give
    // "Status IN (NULL)", which is true for no row, so the list is empty and not unfiltered. The
    // text must begin with the bare column name, since "WHERE i." is put directly before it
    // further down.
    QString where;
    std::vector<std::pair<QString, QString>> bound;
    for (const QString& status : statuses) {
        // Numbered by the size of `bound` before the status is added, so the names run s0, s1 and
        // so on, and cannot clash with "customer".
        const QString parameter = QStringLiteral("s%1").arg(bound.size());
        where += (where.isEmpty() ? QStringLiteral(":") : QStringLiteral(", :")) + parameter;
        bound.emplace_back(parameter, status);
    }
    where =
        QStringLiteral("Status IN (") + (where.isEmpty() ? QStringLiteral("NULL") : where) + QLatin1Char(')');
    if (customerPattern) {
        const auto c =
            db::likeCondition(QStringLiteral("i.Cust_Name"), QStringLiteral("customer"), *customerPattern);
        where += QStringLiteral(" AND ") + c.sql;
        bound.emplace_back(QStringLiteral("customer"), c.value);
    }
    // The unit's last row found by one search of Instruments_Index, then read by its rowid.
    const QString sql =
        QStringLiteral("SELECT i.Inst_ID, i.Status, i.Cust_Name, i.Model_no, i.Serial_no, c.Rec_Date, "
                       "c.Cal_Duration, c.Job_no FROM Instruments i INNER JOIN Calibrations c ON c.rowid = "
                       "(SELECT l.rowid FROM Calibrations l WHERE l.Inst_ID = i.Inst_ID ORDER BY l.Cal_Ref "
                       "DESC LIMIT 1) "
                       "WHERE i.") +
        where + QStringLiteral(" AND c.Rec_Date IS NOT NULL AND c.Rec_Date <> '' ORDER BY i.rowid");
    return guarded<std::shared_ptr<const PriorityUnitRows>>([&] {
        db::Database& db = open();
        auto st = db.prepare(sql);
        for (const auto& [parameter, value] : bound)
            st.bind(parameter, value);
        std::shared_ptr<PriorityUnitRows> out = kept.take();
        // Must come before the read, as its purpose is to spare the buffers from growing while the
        // rows arrive.
        out->reserve(priorityListBound(db));
        out->read(st);
        return kept.handOut(std::move(out));
    });
}

namespace {
// readListedUnits takes these by position, 0 to 5, so a change of order here must be made there
// too. The blank at the end is needed because FROM is appended directly.
constexpr const char* kListedUnitColumns =
    "SELECT i.Inst_ID, i.Manufacturer, i.Description, i.Model_no, i.Serial_no, c.Job_no ";

// The rows of a statement ordered by Inst_ID, each unit once with its last row.
std::vector<ListedUnit> readListedUnits(db::Statement& st) {
    // Compares each row only with the one before, so the statement must bring a unit's rows
    // together, with the wanted one last. Rows A1/J1, A1/J2, B1/J3 give A1 with J2 and B1 with J3.
    // IDs differing only in letter case count as one unit.
    std::vector<ListedUnit> out;
    while (st.next()) {
        ListedUnit u;
        u.Inst_ID = st.text(0);
        u.Manufacturer = st.optionalText(1);
        u.Description = st.optionalText(2);
        u.Model_no = st.optionalText(3);
        u.Serial_no = st.optionalText(4);
        u.Job_no = st.optionalText(5);
        if (!out.empty() && out.back().Inst_ID.compare(u.Inst_ID, Qt::CaseInsensitive) == 0)
            out.back() = std::move(u);
        else
            out.push_back(std::move(u));
    }
    return out;
}
} // namespace

// The whole list in one page: an empty `after` starts before the first ID, and a limit of 0 means
// no limit.
Result<std::vector<ListedUnit>> ResultsRepository::unitsWithCalibrations(bool incompleteOnly) {
    return unitsWithCalibrations(incompleteOnly, QString(), 0);
}

// For the next page the caller passes the last Inst_ID it received as `after`; the comparison is
// strict, so that unit does not come twice. `incompleteOnly` keeps the units whose Status is 'J'.
// The NULL stands in the place of Description, because readListedUnits reads by position. Units
// without calibrations are dropped by EXISTS; otherwise they would come with a Null job number.
Result<std::vector<ListedUnit>> ResultsRepository::unitsWithCalibrations(bool incompleteOnly,
                                                                         const QString& after, int limit) {
    // Only the columns the list shows: the unit's from Instruments_Unit_List, and the job
    // number of its last row found by Instruments_Index. The page starts after the unit
    // `after` in the index's order, so that each page is one search of the index.
    const QString sql =
        QStringLiteral("SELECT i.Inst_ID, i.Manufacturer, NULL, i.Model_no, i.Serial_no, "
                       "(SELECT c.Job_no FROM Calibrations c WHERE c.Inst_ID = i.Inst_ID ORDER BY c.Cal_Ref "
                       "DESC LIMIT 1) FROM Instruments i WHERE i.Inst_ID > :after") +
        (incompleteOnly ? QStringLiteral(" AND i.Status = 'J'") : QString()) +
        QStringLiteral(" AND EXISTS (SELECT 1 FROM Calibrations e WHERE e.Inst_ID = i.Inst_ID) ORDER BY "
                       "i.Inst_ID LIMIT :limit");
    return guarded<std::vector<ListedUnit>>([&] {
        auto st = open().prepare(sql);
        // A null text would be bound as Null, after which nothing comes.
        st.bind(QStringLiteral("after"), after.isNull() ? QStringLiteral("") : after);
        // A negative LIMIT means no limit in SQLite, whereas 0 would return no rows.
        st.bind(QStringLiteral("limit"), limit > 0 ? qint64(limit) : qint64(-1));
        return readListedUnits(st);
    });
}

Result<std::vector<ListedUnit>> ResultsRepository::repairUnits(RepairSearchField field,
                                                               const QString& pattern) {
    QString where;
    // Stays unset for RepairSearchField::All. Then there is no WHERE, `pattern` is ignored, and
    // :key must not be bound because the SQL does not contain it.
    std::optional<db::PatternCondition> condition;
    switch (field) {
    case RepairSearchField::SerialNo:
        condition = db::likeCondition(QStringLiteral("i.Serial_no"), QStringLiteral("key"), pattern);
        break;
    case RepairSearchField::JobNo:
        // This filters calibrations, not units, before readListedUnits keeps one row per unit. A
        // unit with jobs J1, J2 and K3 searched by "J*" is thus listed with J2, its last matching
        // job, not with K3.
        condition = db::likeCondition(QStringLiteral("c.Job_no"), QStringLiteral("key"), pattern);
        break;
    case RepairSearchField::InstId:
        condition = db::likeCondition(QStringLiteral("i.Inst_ID"), QStringLiteral("key"), pattern);
        break;
    case RepairSearchField::All:
        break;
    }
    if (condition)
        where = QStringLiteral(" WHERE ") + condition->sql;
    // The order by Inst_ID and then Cal_Ref is what readListedUnits relies on to find a unit's
    // rows together, the latest at the end.
    const QString sql =
        QLatin1String(kListedUnitColumns) +
        QStringLiteral("FROM Instruments i INNER JOIN Calibrations c ON c.Inst_ID = i.Inst_ID") + where +
        QStringLiteral(" ORDER BY i.Inst_ID, c.Cal_Ref");
    return guarded<std::vector<ListedUnit>>([&] {
        auto st = open().prepare(sql);
        if (condition)
            st.bind(QStringLiteral("key"), condition->value);
        return readListedUnits(st);
    });
}

// ---------------------------------------------------------------- Certificates

Result<std::vector<CertificateListing>>
ResultsRepository::searchCertificates(const CertificateSearch& search) {
    // Makes a full record of every row found. For long lists, searchCertificateListings avoids
    // that cost.
    auto rows = searchCertificateListings(search);
    if (!rows)
        return rows.error();
    return rows->all();
}

Result<CertificateListings> ResultsRepository::searchCertificateListings(const CertificateSearch& search) {
    CertificateSearchBuffers kept;
    auto rows = searchCertificateListings(search, kept);
    if (!rows)
        return rows.error();
    // Only `kept` held them besides: moved out, not copied.
    std::shared_ptr<const CertificateListings> listings = std::move(rows).value();
    // As in priorityUnits: the share held by `kept` must go before the rows are moved out through
    // the cast.
    kept.listings.release();
    return std::move(*std::const_pointer_cast<CertificateListings>(listings));
}

namespace {
// The most units a search makes room for before reading them; a larger file's are read into
// room that grows as they come.
constexpr qint64 kMostUnitsReserved = 4'000'000;
} // namespace

// The two statements of a certificate search, prepared and bound but not yet run. The search in
// one go and the search by pages both start from these, so the same criteria select the same rows
// in both.
struct ResultsRepository::CertificateSearchStatements {
    db::Statement units;
    db::Statement certificates;
    size_t unitsExpected = 0;
};

ResultsRepository::CertificateSearchStatements
ResultsRepository::certificateSearchStatements(const CertificateSearch& search) {
    // The certificates and their units are read apart and matched by the units' IDs in memory:
    // one look-up of a unit per certificate in the file's index costs more than reading every
    // unit once. Each criterion is a condition on its own table.
    struct Conditions {
        QString where;
        std::vector<std::pair<QString, QString>> bound;
    };
    Conditions units;
    // Certificates start with a condition of their own, so calibrations without a number are never
    // listed; units start with none. `criterion` relies on this to choose between WHERE and AND.
    Conditions certificates{QStringLiteral(" WHERE c.Cert_No IS NOT NULL AND c.Cert_No <> ''"), {}};
    // One counter serves both statements, so parameter names never repeat: with instId and certNo
    // set, p0 belongs to the units and p1 to the certificates.
    int parameters = 0;
    // Adds one typed pattern to the table it concerns and keeps its value beside it for binding.
    // An unset criterion adds nothing and uses up no number.
    const auto criterion = [&](Conditions& on, const std::optional<QString>& typed, const char* field) {
        if (!typed)
            return;
        const QString parameter = QStringLiteral("p%1").arg(parameters++);
        const auto c = db::likeCondition(QLatin1String(field), parameter, *typed);
        on.where += (on.where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + c.sql;
        on.bound.emplace_back(parameter, c.value);
    };
    criterion(units, search.instId, "i.Inst_ID");
    criterion(certificates, search.certNo, "c.Cert_No");
    // Dates as stored whatever form an older bench wrote them in ("18/12/26" beside "18/12/2026").
    criterion(certificates, search.calDate, "StoredDateOf(c.Cal_Date)");
    criterion(units, search.modelNo, "i.Model_no");
    criterion(units, search.serialNo, "i.Serial_no");
    criterion(units, search.customer, "i.Cust_Name");
    // Only a single tick adds a condition; both or neither leave NAMAS untested. A Null NAMAS
    // fails both comparisons, so such a row appears only when neither condition is added.
    if (search.accredited && !search.standard)
        certificates.where += QStringLiteral(" AND c.NAMAS = 'Y'");
    else if (search.standard && !search.accredited)
        certificates.where += QStringLiteral(" AND c.NAMAS <> 'Y'");
    // The units from the index Instruments_Certificate_List and the certificates in the order
    // of the index Calibrations_Certificate_List: no sort, no wide rows.
    const QString unitSql = QStringLiteral("SELECT i.Inst_ID, i.Model_no, i.Serial_no, ") +
                            (search.customerNames ? QStringLiteral("i.Cust_Name") : QStringLiteral("NULL")) +
                            QStringLiteral(" FROM Instruments i") + units.where;
    const QString certificateSql =
        QStringLiteral("SELECT c.Inst_ID, c.Cert_No, c.Cal_Date, c.NAMAS FROM Calibrations c") +
        certificates.where + QStringLiteral(" ORDER BY c.Cert_No DESC, c.Inst_ID, c.Cal_Ref");
    // Binds only the values collected for this statement, which is why each Conditions keeps its
    // own list.
    const auto prepared = [&](const QString& sql, const Conditions& on) {
        auto st = open().prepare(sql);
        for (const auto& [parameter, value] : on.bound)
            st.bind(parameter, value);
        return st;
    };
    // Room for the units is made once, before they are read: the highest rowid, found in
    // one step down the table, counts them (or a few more where some were deleted).
    size_t unitsExpected = 0;
    {
        // Only an estimate for reserving room, held between 0 and kMostUnitsReserved; an empty
        // table leaves it at 0.
        auto highest = open().prepare(QStringLiteral("SELECT max(rowid) FROM Instruments"));
        if (highest.next())
            unitsExpected =
                static_cast<size_t>(std::clamp<qint64>(highest.integer(0), 0, kMostUnitsReserved));
        highest.reset();
    }
    return CertificateSearchStatements{prepared(unitSql, units), prepared(certificateSql, certificates),
                                       unitsExpected};
}

Result<std::shared_ptr<const CertificateListings>>
ResultsRepository::searchCertificateListings(const CertificateSearch& search,
                                             CertificateSearchBuffers& kept) {
    return guarded<std::shared_ptr<const CertificateListings>>([&] {
        CertificateSearchStatements st = certificateSearchStatements(search);
        std::shared_ptr<CertificateListings> rows = kept.listings.take();
        // Reads both statements to the end before returning. The look-up tables come from `kept`
        // as well, so a repeated search reuses them along with the rows.
        CertificateListings::join(st.units, st.certificates, *rows, *kept.tables, st.unitsExpected);
        return kept.listings.handOut(std::move(rows));
    });
}

Result<std::shared_ptr<CertificatePages>> ResultsRepository::certificatePages(const CertificateSearch& search,
                                                                              CertificateSearchBuffers& kept,
                                                                              size_t firstPage) {
    return guarded<std::shared_ptr<CertificatePages>>([&] {
        CertificateSearchStatements st = certificateSearchStatements(search);
        std::shared_ptr<CertificateListings> rows = kept.listings.take();
        // Handed out before anything is read: `rows` and `shown` are the same object, one for
        // filling and one for showing, so later pages appear in the list that the caller already
        // holds.
        std::shared_ptr<const CertificateListings> shown = kept.listings.handOut(rows);
        std::shared_ptr<CertificatePages> pages(
            new CertificatePages(std::move(st.units), std::move(st.certificates), std::move(rows),
                                 std::move(shown), st.unitsExpected));
        // The first page is read inside guarded, so its errors come back in the Result. Later
        // pages are read by the caller's own calls to next, which throw instead.
        pages->next(firstPage);
        return pages;
    });
}

// `joining_` is built from references to what the other members hold, so those must be declared
// before it in the class. Keeping the statements on the heap gives them fixed addresses. The
// look-up tables are this object's own and not those of the caller's buffers, so another search
// with those buffers does not overwrite the tables of an unfinished list.
CertificatePages::CertificatePages(db::Statement units, db::Statement certificates,
                                   std::shared_ptr<CertificateListings> rows,
                                   std::shared_ptr<const CertificateListings> shown, size_t unitsExpected)
    : units_(std::make_unique<db::Statement>(std::move(units))),
      certificates_(std::make_unique<db::Statement>(std::move(certificates))), rows_(std::move(rows)),
      shown_(std::move(shown)), joining_(std::make_unique<CertificateListings::Joining>(
                                    *units_, *certificates_, *rows_, *own_.tables, unitsExpected)) {}

// Defined here, where the types held by the unique pointers are complete, as their deletion
// requires.
CertificatePages::~CertificatePages() = default;

// Reads on by `count` and returns whether there is more to read. A missing `joining_` marks the
// end, reached or forced by an error, so further calls are harmless and return false. Throws
// DbError, as no guarded surrounds it.
bool CertificatePages::next(size_t count) {
    if (!joining_)
        return false;
    bool more = false;
    try {
        more = joining_->next(count);
    } catch (...) {
        // A join that failed midway is not resumed: the caller gets the exception once, and later
        // calls return false. The rows already joined stay in the list.
        joining_.reset();
        throw;
    }
    if (!more)
        joining_.reset();
    return more;
}

// Needs both the unit and the number to match. If a unit has the number more than once, the row
// with the lowest Cal_Ref is taken.
Result<CalibrationRecord> ResultsRepository::certificate(const QString& instId, const QString& certNo) {
    return guarded<CalibrationRecord>([&]() -> Result<CalibrationRecord> {
        auto st = open().prepare(QStringLiteral(
            "SELECT * FROM Calibrations WHERE Inst_ID = :id AND Cert_No = :cert ORDER BY Cal_Ref LIMIT 1"));
        st.bind(QStringLiteral("id"), instId).bind(QStringLiteral("cert"), certNo);
        if (auto row = detail::readFirst<CalibrationRecord>(st))
            return std::move(*row);
        return Error::noCurrentRecord();
    });
}

// With rows C1, C2, C3 in order of Cal_Ref, "c3" gives the row of C2. Both C1, which has none
// before it, and an unknown number give an ok Result with an empty optional, so a caller cannot
// tell these two apart.
Result<std::optional<CalibrationRecord>> ResultsRepository::previousCertificate(const QString& instId,
                                                                                const QString& certNo) {
    return guarded<std::optional<CalibrationRecord>>([&]() -> Result<std::optional<CalibrationRecord>> {
        // Only these four columns are read, so the other fields of the returned record carry
        // nothing from the file.
        auto st = open().prepare(QStringLiteral("SELECT Cal_Ref, Inst_ID, Cert_No, Cal_Date FROM "
                                                "Calibrations WHERE Inst_ID = :id ORDER BY Cal_Ref"));
        st.bind(QStringLiteral("id"), instId);
        const std::vector<CalibrationRecord> rows = detail::readAll<CalibrationRecord>(st);
        for (size_t k = 0; k < rows.size(); ++k)
            if (rows[k].Cert_No && rows[k].Cert_No->compare(certNo, Qt::CaseInsensitive) == 0)
                return k == 0 ? std::nullopt : std::optional<CalibrationRecord>(rows[k - 1]);
        return std::optional<CalibrationRecord>();
    });
}

Result<CalibrationRecord> ResultsRepository::lastCalibration(const QString& instId) {
    return guarded<CalibrationRecord>([&]() -> Result<CalibrationRecord> {
        auto st = open().prepare(
            QStringLiteral("SELECT * FROM Calibrations WHERE Inst_ID = :id ORDER BY Cal_Ref DESC LIMIT 1"));
        st.bind(QStringLiteral("id"), instId);
        if (auto row = detail::readFirst<CalibrationRecord>(st))
            return std::move(*row);
        return Error::noCurrentRecord();
    });
}

// A certificate without lines gives an empty list, not NotFound.
Result<std::vector<ResultRecord>> ResultsRepository::certificateResults(const QString& instId,
                                                                        const QString& certNo) {
    return guarded<std::vector<ResultRecord>>([&] {
        Database& db = open();
        // The certificate's lines counted on the index of certificate numbers alone: an
        // estimate of the room the list needs (another unit's lines under the same number
        // only make it larger).
        std::vector<ResultRecord> out;
        auto count = db.prepare(QStringLiteral("SELECT count(*) FROM Results WHERE Cert_No = :cert"));
        count.bind(QStringLiteral("cert"), certNo);
        detail::reserveFromCount(count, out);
        // Sorted by the numeric value of Test_No, so that "10" follows "9"; as texts it would come
        // before. A Null counts as 0, and equal numbers keep the order of their rowids.
        auto st = db.prepare(QStringLiteral("SELECT * FROM Results WHERE Inst_ID = :id AND Cert_No = :cert "
                                            "ORDER BY COALESCE(Val(Test_No), 0), rowid"));
        st.bind(QStringLiteral("id"), instId).bind(QStringLiteral("cert"), certNo);
        detail::readAll(st, out);
        return out;
    });
}

// ---------------------------------------------------------------- Additional Data

Result<QString> ResultsRepository::certificateReportName(const QString& instId, const QString& certNo) {
    return guarded<QString>([&]() -> Result<QString> {
        auto st = open().prepare(QStringLiteral(
            "SELECT a.ReportName FROM \"Additional Data\" AS a INNER JOIN Calibrations AS c "
            "ON a.Inst_ID = c.Inst_ID AND a.Cal_Ref = c.Cal_Ref WHERE c.Inst_ID = :id AND c.Cert_No = :cert "
            "ORDER BY a.rowid"));
        st.bind(QStringLiteral("id"), instId).bind(QStringLiteral("cert"), certNo).exec();
        // Because a repeated name keeps its first place, the name returned is the last new one and
        // not that of the last row: rows A, B, A give B. A Null name counts as an empty one and
        // can be the result.
        QStringList names; // distinct, first occurrence kept
        while (st.next()) {
            const QString name = st.optionalText(0).value_or(QString());
            if (!names.contains(name))
                names << name;
        }
        st.reset();
        // Without rows the answer is an empty text and not NotFound; the test is also needed
        // because last() must not be called on an empty list.
        return names.isEmpty() ? QString() : names.last();
    });
}

// Like lastCertNo: no row for the unit gives NotFound, while a latest row with a Null memo gives
// an ok Result holding nullopt. It does not go back to an older row that has a memo.
Result<Text> ResultsRepository::lastCustMemo(const QString& instId) {
    return guarded<Text>([&]() -> Result<Text> {
        auto st = open().prepare(QStringLiteral(
            "SELECT CustMemo FROM \"Additional Data\" WHERE Inst_ID = :id ORDER BY Cal_Ref DESC LIMIT 1"));
        st.bind(QStringLiteral("id"), instId).exec();
        if (!st.next())
            return Error::noCurrentRecord();
        Text value = st.optionalText(0);
        st.reset();
        return value;
    });
}

} // namespace common::repositories
