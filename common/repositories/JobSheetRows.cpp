// ResultsRepository: the rows that the job sheet and repair mode edit.

#include "common/repositories/ResultsRepository.h"

#include "common/db/Statement.h"
#include "common/schema/Schema.h"

namespace common::repositories {

namespace {

// The quoted names of `fields`, each checked against the table's own fields (so that no
// name reaches the SQL unless the schema declares it); throws a Constraint error naming the
// first unknown field.
QStringList checkedNames(const db::TableDef& table, const FieldValues& fields) {
    // The result has one name per entry of `fields`, in the same order and with repeats kept,
    // because updateRow pairs names[i] with fields[i] by index.
    QStringList names;
    for (const FieldValue& f : fields) {
        bool known = false;
        for (const db::FieldDef& d : table.fields)
            known = known || d.name.compare(f.field, Qt::CaseInsensitive) == 0;
        if (!known)
            throw db::DbError(db::DbError::Kind::Constraint,
                              QStringLiteral("The table '%1' has no field '%2'.").arg(table.name, f.field),
                              f.field);
        // The caller's own spelling is quoted, not the schema's; SQLite matches column names
        // without regard to case, so "status" still reaches Status.
        names << schema::quoteName(f.field);
    }
    return names;
}

// UPDATE of `fields` in the row of `table` keyed by :id and :ref; the rows changed.
int updateRow(db::Database& db, const db::TableDef& table, const QString& keyCondition, const QString& instId,
              const QVariant& ref, const FieldValues& fields) {
    // `fields` must not be empty: the SET list would be blank and the statement would not parse.
    // Callers that take a list from outside test for that first.
    const QStringList names = checkedNames(table, fields);
    QStringList sets;
    // Values travel as numbered parameters and only checked names enter the SQL text: two fields
    // give one assignment to :v0 and one to :v1, bound again by the same index below.
    for (int i = 0; i < names.size(); ++i)
        sets << QStringLiteral("%1 = :v%2").arg(names[i]).arg(i);
    db::Query q =
        db.query(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                     .arg(schema::quoteName(table.name), sets.join(QStringLiteral(", ")), keyCondition));
    q.bind(QStringLiteral("id"), instId);
    // An invalid `ref` means that the key condition has no :ref, as for the instruments table,
    // which is keyed by Inst_ID alone.
    if (ref.isValid())
        q.bind(QStringLiteral("ref"), ref);
    for (int i = 0; i < names.size(); ++i)
        q.bind(QStringLiteral("v%1").arg(i), fields[static_cast<std::size_t>(i)].value);
    q.exec();
    // SQLite counts the rows the condition matched, even where the new value equals the old one,
    // so 0 means that the row does not exist.
    return q.rowsAffected();
}

} // namespace

// A missing row is a success holding nullopt, apart from a database failure. Every column of the
// row is returned under its own name, and a NULL stays an unset text instead of becoming an empty
// one.
Result<std::optional<FieldTexts>> ResultsRepository::jobDetails(const QString& instId, int calRef) {
    return guarded<std::optional<FieldTexts>>([&]() -> std::optional<FieldTexts> {
        auto st = open().prepare(
            QStringLiteral("SELECT * FROM [Additional Data] WHERE Inst_ID = :id AND Cal_Ref = :ref LIMIT 1"));
        st.bind(QStringLiteral("id"), instId).bind(QStringLiteral("ref"), calRef);
        if (!st.next())
            return std::nullopt;
        FieldTexts out;
        for (int c = 0; c < st.columnCount(); ++c)
            out[st.columnName(c)] = st.optionalText(c);
        // The single row was stepped to but the statement never ran to its end, so the reset is
        // what ends the read.
        st.reset();
        return out;
    });
}

Status ResultsRepository::saveJobDetails(const QString& instId, int calRef, const FieldValues& fields) {
    return guarded<Done>([&] {
        db::Database& db = open();
        const db::TableDef table = schema::additionalDataTable();
        // Checked ahead of the transaction, so that an unknown field is refused before a row is
        // added for it; updateRow checks again for its own SQL.
        checkedNames(table, fields);
        auto t = db.transaction();
        auto exists = db.prepare(
            QStringLiteral("SELECT COUNT(*) FROM [Additional Data] WHERE Inst_ID = :id AND Cal_Ref = :ref"));
        exists.bind(QStringLiteral("id"), instId).bind(QStringLiteral("ref"), calRef);
        // COUNT(*) without grouping yields exactly one row, so the answer of next() needs no test.
        exists.next();
        const bool present = exists.integer(0) > 0;
        exists.reset();
        // A new row gets its keys alone and the update below fills it, so new and existing rows
        // share one path. With empty `fields` the row is still created.
        if (!present) {
            db::Query add = db.query(
                QStringLiteral("INSERT INTO [Additional Data] (Inst_ID, Cal_Ref) VALUES (:id, :ref)"));
            add.bind(QStringLiteral("id"), instId).bind(QStringLiteral("ref"), calRef).exec();
        }
        if (!fields.empty())
            updateRow(db, table, QStringLiteral("Inst_ID = :id AND Cal_Ref = :ref"), instId, calRef, fields);
        t.commit();
        return Done{};
    });
}

Status ResultsRepository::saveJobRow(const QString& instId, int calRef, const FieldValues& fields) {
    return guarded<Done>([&]() -> Status {
        // Nothing to write counts as success, without opening the database or looking whether the
        // row exists.
        if (fields.empty())
            return Done{};
        if (updateRow(open(), schema::calibrationsTable(), QStringLiteral("Inst_ID = :id AND Cal_Ref = :ref"),
                      instId, calRef, fields) == 0)
            return Error::noCurrentRecord();
        return Done{};
    });
}

// Gives the Cal_Ref of the row to work in. If the highest row is 4 and has no Cert_No, the answer
// is 4 and `fields` is ignored; if it has one, row 5 is added and filled from `fields`. An
// instrument without rows starts at 1.
Result<int> ResultsRepository::openJobRow(const QString& instId, const FieldValues& fields) {
    return guarded<int>([&] {
        db::Database& db = open();
        auto t = db.transaction();
        auto last = db.prepare(QStringLiteral(
            "SELECT Cal_Ref, Cert_No FROM Calibrations WHERE Inst_ID = :id ORDER BY Cal_Ref DESC LIMIT 1"));
        last.bind(QStringLiteral("id"), instId);
        int lastRef = 0;
        // From here on this flag hides the member function open(), which is why the database was
        // fetched above.
        bool open = false;
        if (last.next()) {
            lastRef = static_cast<int>(last.integer(0));
            // A NULL Cert_No reads as empty text, so NULL, empty and blank-only certificates all
            // leave the row open.
            open = last.text(1).trimmed().isEmpty();
        }
        last.reset();
        if (open) {
            t.commit();
            return lastRef;
        }
        db::Query add =
            db.query(QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref) VALUES (:id, :ref)"));
        add.bind(QStringLiteral("id"), instId).bind(QStringLiteral("ref"), lastRef + 1).exec();
        if (!fields.empty())
            updateRow(db, schema::calibrationsTable(), QStringLiteral("Inst_ID = :id AND Cal_Ref = :ref"),
                      instId, lastRef + 1, fields);
        t.commit();
        return lastRef + 1;
    });
}

Status ResultsRepository::setInstrumentStatus(const QString& instId, const QString& status) {
    return guarded<Done>([&]() -> Status {
        if (updateRow(open(), schema::instrumentsTable(), QStringLiteral("Inst_ID = :id"), instId, QVariant(),
                      {{QStringLiteral("Status"), status}}) == 0)
            return Error::noCurrentRecord();
        return Done{};
    });
}

} // namespace common::repositories
