/*
 * Searches, lists and updates the procedure rows of the registry table INSTINFO. Searches are
 * built from fixed SQL pieces with the typed text bound as parameters; the editor's listing is
 * copied into one byte buffer and turned into records on demand. Single rows are found by
 * PROCEDURE with outer spaces ignored. The setters pass new text through refusedText before
 * writing, and setVersion, updateEntry and storeStockCode also hold the registry's file lock.
 * setVersionIn differs: it works on a connection and transaction of its caller and reports a
 * refusal by throwing.
 */
#include "common/repositories/RegistryRepository.h"

#include "common/db/Statement.h"
#include "common/files/FileLayer.h"
#include "common/repositories/Reading.h"
#include "common/schema/Schema.h"
#include "common/text/FieldText.h"

#include <algorithm>
#include <array>
#include <QSet>

namespace common::repositories {

using db::Database;

RegistryRepository::RegistryRepository(Connections& connections, QString folder, Database::Mode mode)
    : connections_(connections), folder_(std::move(folder)), mode_(mode) {}

// Tries to open the registry and runs no statement of its own, so the result tells about opening
// and not about the rows.
Status RegistryRepository::check() {
    return guarded<Done>([&] {
        connections_.open(folder_, schema::kRegistryFile, mode_);
        return Done{};
    });
}

// Maps a certificate type to the ending of VERSION: B to /N, C to /C, D to /E, E to /T. Any other
// type selects the rows with none of these endings. The type is trimmed and upper-cased first, so
// " b " counts as B.
QString RegistryRepository::certificateTypeCondition(const QString& certificateType) {
    // A negative start makes SUBSTR count from the end: "1.2/n " is trimmed, cut to "/n" and
    // compared as "/N".
    static const QString suffix = QStringLiteral("UPPER(SUBSTR(TRIM(VERSION), -2))");
    const QString t = certificateType.trimmed().toUpper();
    QString wanted;
    if (t == QLatin1String("B"))
        wanted = QStringLiteral("/N");
    else if (t == QLatin1String("C"))
        wanted = QStringLiteral("/C");
    else if (t == QLatin1String("D"))
        wanted = QStringLiteral("/E");
    else if (t == QLatin1String("E"))
        wanted = QStringLiteral("/T");
    // Null is admitted by name, because NULL NOT IN (...) yields Null and the row would be left
    // out.
    if (wanted.isEmpty())
        return QStringLiteral("(VERSION IS NULL OR ") + suffix +
               QStringLiteral(" NOT IN ('/N', '/C', '/E', '/T'))");
    // `wanted` is one of the four literals above, so no text of the caller enters the SQL here.
    return QStringLiteral("(VERSION IS NOT NULL AND ") + suffix + QStringLiteral(" = '") + wanted +
           QStringLiteral("')");
}

// Joins an optional condition on the chosen field with the condition on the certificate type. The
// latter is present in every case, so the WHERE clause is never empty.
Result<std::vector<RegistryRecord>> RegistryRepository::search(const RegistrySearch& search) {
    // The field condition; the typed text is only ever bound.
    QString fieldCondition;
    QString boundValue;
    const auto patternOn = [&](const QString& field) {
        const auto c = db::likeCondition(field, QStringLiteral("p"), search.text);
        // likeCondition names the plain field first; the registry's texts are compared trimmed.
        QString sql = c.sql;
        // Wraps just the leading field name: a condition that begins with MODEL begins with
        // TRIM(MODEL) afterwards, and mid() keeps the rest. A condition that begins otherwise is
        // left alone.
        if (sql.startsWith(field))
            sql = QStringLiteral("TRIM(") + field + QStringLiteral(")") + sql.mid(field.size());
        fieldCondition = sql;
        boundValue = c.value;
    };
    switch (search.field) {
    case RegistryField::Manufacturer:
        patternOn(QStringLiteral("MANUFACTURER"));
        break;
    case RegistryField::Description:
        patternOn(QStringLiteral("DESCRIPTION"));
        break;
    case RegistryField::Model:
        patternOn(QStringLiteral("MODEL"));
        break;
    case RegistryField::Procedure:
        // A comparison of the whole value, with no pattern: 12 does not find 120.
        fieldCondition = QStringLiteral("TRIM(PROCEDURE) = :p");
        boundValue = search.text;
        break;
    // Leaves the field condition empty, which below also means that there is no :p to bind.
    case RegistryField::All:
        break;
    }
    QString where = certificateTypeCondition(search.certificateType);
    if (!fieldCondition.isEmpty())
        where = fieldCondition + QStringLiteral(" AND ") + where;
    // Val is not an SQLite built-in, so the connection has to provide it. The rowid settles the
    // order of rows with equal keys. IDNUMBER and Stock Code are not selected and stay nullopt in
    // the records.
    const QString sql =
        QStringLiteral("SELECT PROCEDURE, MANUFACTURER, MODEL, DESCRIPTION, VERSION FROM INSTINFO WHERE ") +
        where + QStringLiteral(" ORDER BY Val(PROCEDURE), rowid");
    return guarded<std::vector<RegistryRecord>>([&] {
        auto st = connections_.open(folder_, schema::kRegistryFile, mode_).prepare(sql);
        // The parameter exists in the SQL just when a field condition was added.
        if (!fieldCondition.isEmpty())
            st.bind(QStringLiteral("p"), boundValue);
        return detail::readAll<RegistryRecord>(st);
    });
}

namespace {

// The room made for each row read into a list: more than a registry row takes.
constexpr qsizetype kRegistryRowRoom = 4096;
// The bytes per row passed to reserveRows when a listing starts. An estimate is enough, since
// makeRoom is called again before each row is copied.
constexpr qsizetype kRegistryRowBytes = 64;

// The editor's search as SQL and its bound values.
struct FindQuery {
    // Belongs with `bound`: the parameter names in the text are the first halves of those pairs,
    // and readListings binds them one by one.
    QString sql;
    std::vector<std::pair<QString, QString>> bound;
};

// Turns the editor's criteria into one SELECT. A criterion that is not set adds nothing, the
// others are joined by AND, and with none set the whole registry is listed.
FindQuery findQuery(const RegistryCriteria& criteria, RegistryOrder order) {
    QStringList conditions;
    std::vector<std::pair<QString, QString>> bound;
    const auto patternOn = [&](const char* field, const std::optional<QString>& typed) {
        if (!typed)
            return;
        // Numbered by the values bound so far, so names stay unique whichever criteria are
        // skipped: with just MANUFACTURER and MODEL set they are p0 and p1.
        const QString parameter = QStringLiteral("p%1").arg(bound.size());
        const auto c = db::likeCondition(QString::fromLatin1(field), parameter, *typed);
        conditions << c.sql;
        bound.emplace_back(parameter, c.value);
    };
    patternOn("PROCEDURE", criteria.procedure);
    patternOn("VERSION", criteria.version);
    patternOn("MANUFACTURER", criteria.manufacturer);
    patternOn("DESCRIPTION", criteria.description);
    patternOn("MODEL", criteria.model);
    // The date created or edited as stored whatever form its writer's locale gave it, or as
    // written for one whose order cannot be known.
    if (criteria.idNumber) {
        // Taken before its value is added to `bound`, and `typed` below after it, so the two
        // differ: following one earlier criterion they are p1 and p2.
        const QString stored = QStringLiteral("p%1").arg(bound.size());
        const auto asStored =
            db::likeCondition(QStringLiteral("WrittenDateOf(IDNUMBER)"), stored, *criteria.idNumber);
        bound.emplace_back(stored, asStored.value);
        QString condition = asStored.sql;
        if (criteria.idNumberAsTyped) {
            const QString typed = QStringLiteral("p%1").arg(bound.size());
            const auto asWritten =
                db::likeCondition(QStringLiteral("IDNUMBER"), typed, *criteria.idNumberAsTyped);
            bound.emplace_back(typed, asWritten.value);
            // The parentheses keep the OR together when the conditions are joined by AND.
            condition =
                QLatin1Char('(') + condition + QStringLiteral(" OR ") + asWritten.sql + QLatin1Char(')');
        }
        conditions << condition;
    }
    static const QString suffix = QStringLiteral("UPPER(SUBSTR(TRIM(VERSION), -2))");
    // With both boxes set, or neither, VERSION is not restricted. With one set, rows with a Null
    // VERSION are left out.
    if (criteria.accredited && !criteria.standard)
        conditions << QStringLiteral("(VERSION IS NOT NULL AND ") + suffix + QStringLiteral(" = '/N')");
    else if (criteria.standard && !criteria.accredited)
        conditions << QStringLiteral("(VERSION IS NOT NULL AND ") + suffix + QStringLiteral(" <> '/N')");

    QString orderBy;
    // The sort key is picked from fixed texts by the enum value, so nothing typed reaches ORDER
    // BY. NOCASE ignores case for ASCII letters.
    switch (order) {
    case RegistryOrder::Procedure:
        orderBy = QStringLiteral("Val(PROCEDURE)");
        break;
    case RegistryOrder::Version:
        orderBy = QStringLiteral("VERSION COLLATE NOCASE");
        break;
    case RegistryOrder::Manufacturer:
        orderBy = QStringLiteral("MANUFACTURER COLLATE NOCASE");
        break;
    case RegistryOrder::Description:
        orderBy = QStringLiteral("DESCRIPTION COLLATE NOCASE");
        break;
    case RegistryOrder::Model:
        orderBy = QStringLiteral("MODEL COLLATE NOCASE");
        break;
    case RegistryOrder::IdNumber:
        orderBy = QStringLiteral("IDNUMBER COLLATE NOCASE");
        break;
    }
    // The column order matters: readListings copies the columns by position and RegistryListings
    // reads column k as member k of the record layout. A change here must agree with the order of
    // SUITE_INSTINFO_FIELDS.
    QString sql = QStringLiteral("SELECT PROCEDURE, DESCRIPTION, MANUFACTURER, MODEL, VERSION, IDNUMBER, "
                                 "[Stock Code] FROM INSTINFO");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + orderBy + QStringLiteral(", rowid");
    return {sql, bound};
}

// The registry is listed line by line and its model names folders: a text that would break a
// line is refused before anything is written.
std::optional<Error> refusedText(const QString& field, const Text& value) {
    // Null clears a field and has no text to check.
    if (!value)
        return std::nullopt;
    // The answer is the message for the user; an empty one means the text is accepted.
    const QString refusal = common::text::nameRefusal(field, *value, common::text::NameSource::Unstated);
    if (refusal.isEmpty())
        return std::nullopt;
    return Error::refused(field, refusal);
}

} // namespace

// The same search as findListings, with the rows unpacked into records of their own.
Result<std::vector<RegistryRecord>> RegistryRepository::find(const RegistryCriteria& criteria,
                                                             RegistryOrder order) {
    auto listed = findListings(criteria, order);
    if (!listed)
        return listed.error();
    return listed->all();
}

Result<RegistryListings> RegistryRepository::findListings(const RegistryCriteria& criteria,
                                                          RegistryOrder order) {
    return guarded<RegistryListings>([&] {
        RegistryListings out;
        readListings(criteria, order, out);
        return out;
    });
}

// Fills a listing obtained from `kept` instead of a new one and hands it out as shared and
// read-only. If the reading throws, handOut is not reached and the partly filled rows are not
// given to the caller.
Result<std::shared_ptr<const RegistryListings>>
RegistryRepository::findListings(const RegistryCriteria& criteria, RegistryOrder order,
                                 ReusedRows<RegistryListings>& kept) {
    return guarded<std::shared_ptr<const RegistryListings>>([&] {
        std::shared_ptr<RegistryListings> rows = kept.take();
        readListings(criteria, order, *rows);
        return kept.handOut(std::move(rows));
    });
}

// Runs the query and appends its rows to the buffer of `into`. Database errors leave as
// exceptions, so it is called from inside guarded, as both findListings do.
void RegistryRepository::readListings(const RegistryCriteria& criteria, RegistryOrder order,
                                      RegistryListings& into) {
    const FindQuery query = findQuery(criteria, order);
    db::Database& db = connections_.open(folder_, schema::kRegistryFile, mode_);
    // The count and the rows under one lock: from one state of the file, the lock taken once.
    const db::ReadTransaction reading = db.readTransaction();
    auto st = db.prepare(query.sql);
    for (const auto& [parameter, value] : query.bound)
        st.bind(parameter, value);
    TextRows& rows = into.rows_;
    {
        // Counts the whole table, not the matches, so a filtered search reserves for more rows
        // than it may return.
        auto count = db.prepare(QStringLiteral("SELECT count(*) FROM INSTINFO"));
        if (count.next())
            rows.reserveRows(static_cast<size_t>(count.integer(0)), kRegistryRowBytes);
        count.reset();
    }
    // A row's fields are copied after one resize of the buffer, and the row is ended at once.
    const int fields = static_cast<int>(rows.fields);
    // Receives the byte length of each copied column, so rows.fields must not exceed the number of
    // fields in the record layout.
    std::array<qsizetype, RecordLayout<RegistryRecord>::count()> lengths{};
    while (st.next()) {
        // Before each row, because the reservation made above was an estimate.
        rows.makeRoom(kRegistryRowRoom);
        // The lengths mark where each field ends in the shared bytes, and `nulls` lets a Null
        // field be told from an empty text.
        const quint32 nulls = st.appendUtf8Columns(0, fields, rows.utf8, lengths.data());
        rows.endRow(lengths.data(), nulls);
    }
}

// Builds the record anew at each call, reading column k into member k. A loop that needs one field
// is cheaper with utf8().
RegistryRecord RegistryListings::operator[](size_t i) const {
    RegistryRecord record;
    const auto members = RecordLayout<RegistryRecord>::members();
    for (size_t k = 0; k < members.size(); ++k)
        record.*members[k] = rows_.text(i, k);
    return record;
}

// Finds the column by the position of the member pointer in the layout. A pointer that is not in
// the layout asserts in a debug build and gives an empty view otherwise. The view owns no bytes,
// so it must not outlive the listing.
QByteArrayView RegistryListings::utf8(size_t i, Text RegistryRecord::*field) const {
    const auto members = RecordLayout<RegistryRecord>::members();
    const auto at = std::find(members.begin(), members.end(), field);
    Q_ASSERT(at != members.end());
    return at == members.end() ? QByteArrayView() : rows_.bytes(i, static_cast<size_t>(at - members.begin()));
}

std::vector<RegistryRecord> RegistryListings::all() const {
    std::vector<RegistryRecord> out;
    out.reserve(size());
    for (size_t i = 0; i < size(); ++i)
        out.push_back((*this)[i]);
    return out;
}

// Both sides are trimmed, so outer spaces do not matter. Of several rows for a procedure the one
// with the lowest rowid is returned; with none the result is noCurrentRecord.
Result<RegistryRecord> RegistryRepository::procedureRow(const QString& procedure) {
    return guarded<RegistryRecord>([&]() -> Result<RegistryRecord> {
        auto st = connections_.open(folder_, schema::kRegistryFile, mode_)
                      .prepare(QStringLiteral("SELECT PROCEDURE, DESCRIPTION, MANUFACTURER, MODEL, VERSION, "
                                              "IDNUMBER, [Stock Code] FROM INSTINFO WHERE TRIM(PROCEDURE) = "
                                              "TRIM(:p) ORDER BY rowid LIMIT 1"));
        st.bind(QStringLiteral("p"), procedure);
        auto row = detail::readFirst<RegistryRecord>(st);
        if (!row)
            return Error::noCurrentRecord();
        return *row;
    });
}

// Keeps two cases apart: a procedure without a row is an error, while a row with a Null code is a
// success holding nullopt.
Result<Text> RegistryRepository::stockCode(const QString& procedure) {
    return guarded<Text>([&]() -> Result<Text> {
        auto st =
            connections_.open(folder_, schema::kRegistryFile, mode_)
                .prepare(QStringLiteral("SELECT [Stock Code] FROM INSTINFO WHERE TRIM(PROCEDURE) = TRIM(:p) "
                                        "ORDER BY rowid LIMIT 1"));
        st.bind(QStringLiteral("p"), procedure);
        if (!st.next())
            return Error::noCurrentRecord();
        // Read before the reset, which gives up the current row.
        Text code = st.optionalText(0);
        st.reset();
        return code;
    });
}

// The code is checked first, so a refused text never reaches the UPDATE. A nullopt is passed on as
// an invalid QVariant.
Status RegistryRepository::setStockCode(const QString& procedure, const Text& code) {
    if (const auto refused = refusedText(QStringLiteral("Stock Code"), code))
        return *refused;
    return setField(procedure, QStringLiteral("[Stock Code]"), code ? QVariant(*code) : QVariant());
}

// `quotedField` is placed in the SQL as it stands, so it must be a fixed column name, already
// quoted where it holds a space. The value and the procedure are bound.
Status RegistryRepository::setField(const QString& procedure, const QString& quotedField,
                                    const QVariant& value) {
    return guarded<Done>([&]() -> Status {
        db::Query q =
            connections_.open(folder_, schema::kRegistryFile, mode_)
                .query(QStringLiteral("UPDATE INSTINFO SET %1 = :c WHERE TRIM(PROCEDURE) = TRIM(:p)")
                           .arg(quotedField));
        q.bind(QStringLiteral("c"), value).bind(QStringLiteral("p"), procedure).exec();
        // SQLite counts the rows matched even if the value was the same, so 0 means that the
        // procedure has no row.
        if (q.rowsAffected() == 0)
            return Error::noCurrentRecord();
        return Done{};
    });
}

// Runs `body` under guarded while holding the registry's file lock. The lock is a local variable,
// so it is released after the body has finished, whether it succeeded or not. When the lock cannot
// be had the body does not run and the error is of kind Busy.
template <class T, class Body> Result<T> RegistryRepository::locked(Body&& body) {
    QString why;
    const QString registry = files::join(files::fromStoredPath(folder_), schema::kRegistryFile);
    const auto lock = files::FileLock::acquire(registry, &why);
    if (!lock) {
        Error e;
        e.kind = Failure::DatabaseError;
        e.dbKind = db::DbError::Kind::Busy;
        e.message =
            why.isEmpty() ? QStringLiteral("The procedure registry is locked by another program.") : why;
        return e;
    }
    return guarded<T>(std::forward<Body>(body));
}

// Selects every column, so a field that the file lacks is nullopt in the records and causes no SQL
// error.
Result<std::vector<RegistryRecord>> RegistryRepository::all() {
    return guarded<std::vector<RegistryRecord>>([&] {
        Database& db = connections_.open(folder_, schema::kRegistryFile, mode_);
        std::vector<RegistryRecord> rows;
        {
            // The records are made in place once (a hint: a row added meanwhile is still read).
            auto count = db.prepare(QStringLiteral("SELECT count(*) FROM INSTINFO"));
            detail::reserveFromCount(count, rows);
        }
        auto st = db.prepare(QStringLiteral("SELECT * FROM INSTINFO ORDER BY Val(PROCEDURE), rowid"));
        detail::readAll(st, rows);
        return rows;
    });
}

// Tries the UPDATE first. When it changes nothing, a second query tells a row that already holds
// the version, which is a success, from a procedure that has no row.
Status RegistryRepository::setVersion(const QString& procedure, const Text& version) {
    if (const auto refused = refusedText(QStringLiteral("VERSION"), version))
        return *refused;
    return locked<Done>([&]() -> Status {
        Database& db = connections_.open(folder_, schema::kRegistryFile, mode_);
        // Rows that hold the version already are left alone (no write, no sync).
        db::Query q = db.query(QStringLiteral(
            "UPDATE INSTINFO SET VERSION = :v WHERE TRIM(PROCEDURE) = TRIM(:p) AND VERSION IS NOT :v"));
        // :v occurs twice in the statement and is bound once, by name. IS NOT treats Null as a
        // value, so Null against Null counts as equal and Null against "1/N" as different; with <>
        // a Null on either side would match no row.
        q.bind(QStringLiteral("v"), version ? QVariant(*version) : QVariant())
            .bind(QStringLiteral("p"), procedure)
            .exec();
        if (q.rowsAffected() > 0)
            return Done{};
        auto row =
            db.prepare(QStringLiteral("SELECT 1 FROM INSTINFO WHERE TRIM(PROCEDURE) = TRIM(:p) LIMIT 1"));
        row.bind(QStringLiteral("p"), procedure);
        const bool found = row.next();
        row.reset();
        if (!found)
            return Error::noCurrentRecord();
        return Done{};
    });
}

// For a caller that already has the registry attached and a transaction open, as writeWithRegistry
// does; it neither locks nor commits. It also rewrites rows that hold the version already, so the
// number returned is that of the matching rows, and 0 means no row for the procedure. `schemaName`
// goes into the SQL unquoted and must be a plain fixed name.
int RegistryRepository::setVersionIn(db::Database& db, const QString& schemaName, const QString& procedure,
                                     const Text& version) {
    // The return value is a row count, so a refusal is thrown; the exception also keeps the caller
    // from reaching its commit.
    if (const auto refused = refusedText(QStringLiteral("VERSION"), version))
        throw db::DbError(db::DbError::Kind::Constraint, refused->message, refused->field);
    db::Query q =
        db.query(QStringLiteral("UPDATE %1.INSTINFO SET VERSION = :v WHERE TRIM(PROCEDURE) = TRIM(:p)")
                     .arg(schemaName));
    q.bind(QStringLiteral("v"), version ? QVariant(*version) : QVariant(QMetaType::fromType<QString>()))
        .bind(QStringLiteral("p"), procedure)
        .exec();
    return q.rowsAffected();
}

Result<std::vector<RegistryRecord>> RegistryRepository::rows() {
    return guarded<std::vector<RegistryRecord>>([&] {
        db::Database& db = connections_.open(folder_, schema::kRegistryFile, mode_);
        // Prepared ahead of the count, so that a file without the table raises MissingTable; the
        // plain prepare of the count would raise a DbError.
        auto st = detail::prepareOn(db, QString(schema::kRegistryTable),
                                    QStringLiteral("SELECT * FROM INSTINFO ORDER BY rowid"));
        std::vector<RegistryRecord> out;
        auto count = db.prepare(QStringLiteral("SELECT count(*) FROM INSTINFO"));
        detail::reserveFromCount(count, out);
        detail::readAll(st, out);
        return out;
    });
}

// Lists the manufacturers in the order they first appear. Names that differ in case are one entry
// under the first spelling: "Abc", then "ABC", gives "Abc". The condition leaves out blank names
// and also Null ones, since a comparison with Null is not true.
QStringList RegistryRepository::readManufacturers(db::Database& db) {
    auto st = db.prepare(
        QStringLiteral("SELECT MANUFACTURER FROM INSTINFO WHERE TRIM(MANUFACTURER) <> '' ORDER BY rowid"));
    QStringList names;
    QSet<QString> seen;
    while (st.next()) {
        const QString name = st.text(0);
        if (!seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            names << name;
        }
    }
    st.reset();
    return names;
}

// Returns the names kept from an earlier call as long as the change stamp of the file is the same,
// and reads them again otherwise.
Result<QStringList> RegistryRepository::manufacturers(KeptManufacturers& kept) {
    return guarded<QStringList>([&] {
        db::Database& db = connections_.open(folder_, schema::kRegistryFile, mode_);
        // Stamped before the reading: a change committed meanwhile makes the next stamp differ.
        const db::Database::ChangeStamp stamp = db.changeStamp();
        if (kept.stamp_ != stamp) {
            // Cleared before the reading: if that throws, no stamp vouches for the names and the
            // next call reads again.
            kept.stamp_.reset();
            kept.names_ = readManufacturers(db);
            kept.stamp_ = stamp;
        }
        return kept.names_;
    });
}

// Overwrites the six fields other than PROCEDURE, so a nullopt in `entry` clears its field and
// callers must fill in the values they want kept. The row is chosen by the argument;
// entry.PROCEDURE is not used.
Status RegistryRepository::updateEntry(const QString& procedure, const RegistryRecord& entry) {
    // Looked up before the texts are checked and the lock is taken, so a missing registry is
    // reported as Missing.
    const auto path = files::resolve(files::fromStoredPath(folder_), schema::kRegistryFile);
    if (!path)
        return Error::from(db::DbError(db::DbError::Kind::Missing,
                                       QStringLiteral("File not found: %1").arg(schema::kRegistryFile)));
    const auto value = [](const Text& t) {
        return t ? QVariant(*t) : QVariant(QMetaType::fromType<QString>());
    };
    // Pairs each column with a pointer to the member, for the refusal to name the field. All six
    // are checked before the lock is taken, so a refusal leaves the row untouched.
    const std::pair<const char*, const Text*> texts[] = {{"DESCRIPTION", &entry.DESCRIPTION},
                                                         {"MANUFACTURER", &entry.MANUFACTURER},
                                                         {"MODEL", &entry.MODEL},
                                                         {"VERSION", &entry.VERSION},
                                                         {"IDNUMBER", &entry.IDNUMBER},
                                                         {"Stock Code", &entry.Stock_Code}};
    // Inside this loop `value` is the pointer from the pair and hides the lambda of the same name,
    // which the binding below uses.
    for (const auto& [field, value] : texts)
        if (const auto refused = refusedText(QLatin1String(field), *value))
            return *refused;
    return locked<Done>([&]() -> Status {
        db::Query q = connections_.open(folder_, schema::kRegistryFile, mode_)
                          .query(QStringLiteral("UPDATE INSTINFO SET DESCRIPTION = :d, MANUFACTURER = :m, "
                                                "MODEL = :o, VERSION = :v, IDNUMBER = :i, [Stock Code] = :s "
                                                "WHERE TRIM(PROCEDURE) = TRIM(:p)"));
        q.bind(QStringLiteral("d"), value(entry.DESCRIPTION))
            .bind(QStringLiteral("m"), value(entry.MANUFACTURER))
            .bind(QStringLiteral("o"), value(entry.MODEL))
            .bind(QStringLiteral("v"), value(entry.VERSION))
            .bind(QStringLiteral("i"), value(entry.IDNUMBER))
            .bind(QStringLiteral("s"), value(entry.Stock_Code))
            .bind(QStringLiteral("p"), procedure)
            .exec();
        if (q.rowsAffected() == 0)
            return Error::noCurrentRecord();
        return Done{};
    });
}

// Saves an edited code against what the row holds now and returns the code in force afterwards.
// With "A" loaded and "B" stored meanwhile, an unchanged "A" returns "B" and writes nothing, while
// a wanted "C" replaces "B". The lock covers both the reading and the writing, so no other holder
// of it can change the row in between.
Result<Text> RegistryRepository::storeStockCode(const QString& procedure, const Text& loaded,
                                                const Text& wanted) {
    return locked<Text>([&]() -> Result<Text> {
        auto stored = stockCode(procedure);
        // Also passes on the error when the procedure has no row or the reading failed.
        if (!stored || wanted == loaded)
            return stored;
        // The row holds the wanted code already, so the write is spared.
        if (*stored == wanted)
            return wanted;
        const Status written = setStockCode(procedure, wanted);
        if (!written)
            return written.error();
        return wanted;
    });
}

} // namespace common::repositories
