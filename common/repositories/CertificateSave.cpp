// The final save of a run: ResultsRepository::saveCertificate and its checks.

#include "common/db/Statement.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/Schema.h"
#include "common/text/NumberReading.h"

#include <optional>
#include <QHash>
#include <QScopeGuard>
#include <vector>

namespace common::repositories {

using db::Database;
using db::DbError;

namespace {

// One hook for the whole process, created at first use. Handing out a reference lets
// setSaveFaultHook replace it and step() read it through the same function.
SaveFaultHook& saveFaultHook() {
    static SaveFaultHook hook;
    return hook;
}

// Does nothing while no hook is set. A hook that answers false makes the save throw at that step,
// which is always ahead of t.commit(), so a failure can be tried out at each stage of the
// transaction.
void step(SaveStep s) {
    if (saveFaultHook() && !saveFaultHook()(s))
        throw DbError(DbError::Kind::Sql, QStringLiteral("Injected failure of save step %1").arg(int(s)));
}

// How long a save waits for the write lock another bench's save holds.
constexpr int kSaveLockWaitMs = 30000;

// These names serve both as SQL table names and as FieldMisfit::table, which fitted() compares
// exactly; misfits() and fitted() must therefore use the same constants.
const QString kInstruments = QStringLiteral("Instruments");
const QString kCalibrations = QStringLiteral("Calibrations");
// The space in the name means it has to pass through schema::quoteName before it goes into SQL.
const QString kAdditionalData = QStringLiteral("Additional Data");
const QString kResults = QStringLiteral("Results");

// The name of the i-th bound value ("v0", "v1", ...), made once.
const QString& parameter(size_t i) {
    // Covers v0 to v399; the list is not changed after it is built, so references into it stay
    // good.
    static const std::vector<QString> names = [] {
        std::vector<QString> out;
        for (int n = 0; n < 400; ++n)
            out.push_back(QStringLiteral("v%1").arg(n));
        return out;
    }();
    if (i < names.size())
        return names[i];
    // From index 400 on, the name lives in one buffer per thread. The returned reference holds the
    // right text only until the next such call on that thread, so it must be used or copied at
    // once.
    static thread_local QString extra;
    extra = QStringLiteral("v%1").arg(i);
    return extra;
}

// "a = :v0, b = :v1" over the fields, bound in order.
QString assignments(const FieldValues& values) {
    QStringList parts;
    for (size_t i = 0; i < values.size(); ++i)
        parts << schema::quoteName(values[i].field) + QStringLiteral(" = :") + parameter(i);
    return parts.join(QStringLiteral(", "));
}

// Relies on the SQL having been written by assignments() or insertSql() from the same values in
// the same order, since the name v0, v1 and so on is the only link between a value and its field.
void bindValues(db::Statement& st, const FieldValues& values) {
    for (size_t i = 0; i < values.size(); ++i)
        st.bind(parameter(i), values[i].value);
}

// Sets `values` in the rows of `table` matching `where` (its own :k parameters bound by
// `bindKeys`); nothing to set does nothing.
template <class BindKeys>
void update(Database& db, const QString& table, const FieldValues& values, const QString& where,
            BindKeys&& bindKeys) {
    // An UPDATE with an empty SET list is not valid SQL, so callers may pass optional field lists
    // without checking them first.
    if (values.empty())
        return;
    // The three-argument form of arg() fills all places in one pass, so a percent sign and digit
    // inside a field name are not taken for another place.
    auto st = db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                             .arg(schema::quoteName(table), assignments(values), where));
    // Values use v0, v1 and so on while the keys use names such as id, ref and row, so the two
    // sets of bindings cannot collide in one statement.
    bindValues(st, values);
    bindKeys(st);
    st.exec();
}

// Names and parameters are built in the same loop and so stay paired by position: fields A and B
// give (A, B) and (:v0, :v1), with the names quoted.
QString insertSql(const QString& table, const FieldValues& values) {
    QStringList names, params;
    for (size_t i = 0; i < values.size(); ++i) {
        names << schema::quoteName(values[i].field);
        params << QLatin1Char(':') + parameter(i);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(schema::quoteName(table), names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

void insert(Database& db, const QString& table, const FieldValues& values) {
    auto st = db.prepare(insertSql(table, values));
    bindValues(st, values);
    st.exec();
}

// Inserts many rows into one table: the statement is written and prepared once and used
// again for every row that gives the same fields in the same order.
class RowInserter {
public:
    // Keeps a reference to the database, which must outlive the inserter. No SQL is prepared until
    // the first row shows which fields there are.
    RowInserter(Database& db, QString table) : db_(db), table_(std::move(table)) {}
    void insert(const FieldValues& values) {
        if (!statement_ || !sameFields(values)) {
            // The old statement is dropped before the new one is prepared, and fields_, statement_
            // and places_ are then rebuilt together; they must always describe the same field
            // list.
            statement_.reset();
            fields_.clear();
            for (const auto& v : values)
                fields_ << v.field;
            statement_.emplace(db_.prepare(insertSql(table_, values)));
            // Each value's parameter is found once per statement, not by name for every row.
            places_.clear();
            for (size_t i = 0; i < values.size(); ++i)
                places_.push_back(statement_->parameter(parameter(i)));
        }
        for (size_t i = 0; i < values.size(); ++i)
            statement_->bindAt(places_[i], values[i].value);
        statement_->exec();
    }

private:
    // The order matters as well as the names, because values are bound by position through
    // places_. A row with A, B followed by one with B, A gets a new statement; reusing the old one
    // would swap the two values.
    bool sameFields(const FieldValues& values) const {
        if (static_cast<qsizetype>(values.size()) != fields_.size())
            return false;
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i].field != fields_.at(static_cast<qsizetype>(i)))
                return false;
        return true;
    }

    Database& db_;
    QString table_;
    QStringList fields_;
    std::optional<db::Statement> statement_;
    std::vector<int> places_; // of the statement's parameters, in the order of the fields
};

// The key fields come first and the given ones follow; a field present in both lists is not merged
// and would be named twice in the INSERT.
FieldValues joined(FieldValues keys, const FieldValues& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

bool isWholeNumberField(db::FieldType type) {
    return type == db::FieldType::Byte || type == db::FieldType::Integer || type == db::FieldType::Long;
}

// Built by hand because the duplicate is found by a query, not by a failing insert. It carries the
// Constraint kind and the field name, so a caller can treat it like a refusal by the database and
// point to the number.
Error certificateExists() {
    Error e;
    e.kind = Failure::Refused;
    e.dbKind = DbError::Kind::Constraint;
    e.field = QStringLiteral("Cert_No");
    e.message = QStringLiteral("This certificate number already exists, please enter a different number.");
    return e;
}

} // namespace

void ResultsRepository::setSaveFaultHook(SaveFaultHook hook) {
    saveFaultHook() = std::move(hook);
}

// Writes nothing: it lists the texts that are too long for their field or are no plain whole
// number, so that the caller can decide before saving. The list can be handed to fitted(), which
// alters the values accordingly.
Result<std::vector<FieldMisfit>> ResultsRepository::misfits(const CertificateSave& save) {
    return guarded<std::vector<FieldMisfit>>([&] {
        Database& db = open();
        // The tables' declarations read under one lock, not one for each query.
        const auto reading = db.readTransaction();
        std::vector<FieldMisfit> out;
        // The fields each table declares, read once; each name as the rows give it, found once
        // among them without regard to case; and the fields of the last rows' names in their
        // order, which a thousand result rows repeat.
        struct Declared {
            QHash<QString, db::FieldInfo> byLowerName;
            // Names that are not declared are remembered too, so the lower-case lookup is done
            // once per spelling.
            QHash<QString, std::optional<db::FieldInfo>> byGivenName; // nullopt: not declared
            QStringList lastNames;
            std::vector<std::optional<db::FieldInfo>> lastFields;
        };
        QHash<QString, Declared> tables;
        // Compares exactly, case included; a different spelling only costs a new lookup through
        // byGivenName.
        const auto sameNames = [](const QStringList& names, const FieldValues& values) {
            if (names.size() != static_cast<qsizetype>(values.size()))
                return false;
            for (size_t i = 0; i < values.size(); ++i)
                if (values[i].field != names.at(static_cast<qsizetype>(i)))
                    return false;
            return true;
        };
        // The declared fields of a table are read on its first use. After that a row costs a
        // comparison of names, plus a lookup for each field when the names differ from the
        // previous row of that table.
        const auto check = [&](const QString& table, const FieldValues& values) {
            auto found = tables.find(table);
            if (found == tables.end()) {
                Declared fields;
                for (const auto& f : db.fields(table))
                    fields.byLowerName.insert(f.name.toLower(), f);
                found = tables.insert(table, fields);
            }
            // Nothing is added to `tables` after this point of the call, so the reference stays
            // good until the call ends; it must not be kept beyond that.
            Declared& declared = *found;
            if (!sameNames(declared.lastNames, values)) {
                declared.lastNames.clear();
                declared.lastFields.clear();
                for (const auto& v : values) {
                    auto given = declared.byGivenName.constFind(v.field);
                    if (given == declared.byGivenName.cend()) {
                        const auto lower = declared.byLowerName.constFind(v.field.toLower());
                        std::optional<db::FieldInfo> field;
                        if (lower != declared.byLowerName.cend())
                            field = *lower;
                        given = declared.byGivenName.insert(v.field, field);
                    }
                    declared.lastNames << v.field;
                    declared.lastFields.push_back(*given);
                }
            }
            for (size_t i = 0; i < values.size(); ++i) {
                const FieldValue& v = values[i];
                const std::optional<db::FieldInfo>& field = declared.lastFields[i];
                // Only texts are checked. Nulls, values already held as numbers or dates, and
                // fields the table does not declare pass without a report.
                if (!field || v.value.isNull() || v.value.typeId() != QMetaType::QString)
                    continue;
                const QString& text = *static_cast<const QString*>(v.value.constData());
                // With width 5, "ABCDE" passes and "ABCDEFG" is reported with width 5. A width of
                // 0 counts as no limit.
                if (field->type == db::FieldType::Text && field->width > 0 && text.size() > field->width) {
                    out.push_back({table, v.field, text, field->width});
                } else if (isWholeNumberField(field->type)) {
                    // A whole number in its one form: the field keeps the text as it is.
                    const common::text::NumberReading read =
                        common::text::ReadStoredNumber(text, common::text::AfterNumber::Nothing);
                    // Surrounding blanks do not count in the comparison. The width 0 in the report
                    // tells fitted() that cutting cannot help and the value has to be emptied.
                    if (!read.wholeNumber<qint64>() || read.number != text.trimmed())
                        out.push_back({table, v.field, text, 0});
                }
            }
        };
        // All field lists are checked whatever the kind of save, including addedRowOnly, because
        // only saveCertificate finds out whether a row will be added.
        check(kInstruments, save.newUnit);
        check(kInstruments, save.unitFields);
        check(kCalibrations, save.calibration);
        check(kCalibrations, save.addedRowOnly);
        for (const auto& row : save.results)
            check(kResults, row);
        return out;
    });
}

// Works on its own copy, so the caller's save keeps the original values. Misfits carry no row
// number and are matched by table, field and text, which alters every result row holding the same
// bad text and leaves the good values of other rows alone.
CertificateSave ResultsRepository::fitted(CertificateSave save, const std::vector<FieldMisfit>& misfits) {
    const auto fit = [&](const QString& table, FieldValues& values) {
        for (auto& v : values) {
            for (const auto& m : misfits) {
                if (m.table != table || m.field.compare(v.field, Qt::CaseInsensitive) != 0 ||
                    v.value.isNull() || v.value.toString() != m.value)
                    continue;
                // "ABCDEFG" with width 5 becomes "ABCDE"; a misfit of width 0 becomes null. A
                // second misfit for the same text then no longer matches this value, so duplicates
                // in the list do no harm.
                v.value = m.width > 0 ? QVariant(m.value.left(m.width)) : QVariant();
            }
        }
    };
    fit(kInstruments, save.newUnit);
    fit(kInstruments, save.unitFields);
    fit(kCalibrations, save.calibration);
    fit(kCalibrations, save.addedRowOnly);
    for (auto& row : save.results)
        fit(kResults, row);
    return save;
}

// All tables are written in one transaction, and each early return or exception leaves before
// t.commit(). The steps build on each other: the unit's row comes first, then the calibration row
// settles Cal_Ref, which the additional data needs.
Result<SavedCertificate> ResultsRepository::saveCertificate(const CertificateSave& save) {
    using Kind = CertificateSave::Kind;
    return guarded<SavedCertificate>([&]() -> Result<SavedCertificate> {
        Database& db = open();
        // Another bench's save holds the write lock for its whole transaction, syncs included,
        // which a loaded machine or a slow share stretches to seconds: this save waits for it
        // as long as for a holder that is stuck, not a statement's wait.
        db.setBusyTimeout(kSaveLockWaitMs);
        // Restores the usual wait on every way out, exceptions included. It is declared before the
        // transaction and so runs after that has been destroyed, which keeps the long wait in
        // force until the transaction has ended.
        const auto statementWait = qScopeGuard([&db] { db.setBusyTimeout(db::kDefaultBusyTimeoutMs); });
        auto t = db.transaction();
        const QString id = save.instId;
        const auto bindId = [&](db::Statement& st) { st.bind(QStringLiteral("id"), id); };

        // The number must be new among all units, so the query does not ask for Inst_ID.
        // AddToCertificate is left out because it needs the number to exist already.
        if (save.kind != Kind::AddToCertificate) {
            auto st = db.prepare(QStringLiteral("SELECT 1 FROM Calibrations WHERE Cert_No = :c LIMIT 1"));
            st.bind(QStringLiteral("c"), save.certNo).exec();
            if (st.next())
                return certificateExists();
        }

        // The unit's row.
        step(SaveStep::Unit);
        // A new unit starts with a count of 1 and a known one goes up by 1. AddToCertificate
        // leaves the count alone, as it makes no new certificate.
        if (save.kind == Kind::NewUnit) {
            insert(db, kInstruments,
                   joined({{QStringLiteral("Inst_ID"), id}, {QStringLiteral("no_certs"), 1}}, save.newUnit));
        } else if (save.kind == Kind::KnownUnit) {
            // COALESCE is needed because NULL + 1 stays NULL in SQL; a unit without a count goes
            // to 1.
            auto st = db.prepare(QStringLiteral("UPDATE Instruments SET no_certs = COALESCE(no_certs, 0) + 1 "
                                                "WHERE Inst_ID = :id"));
            bindId(st);
            st.exec();
            if (st.rowsAffected() == 0)
                return Error::noCurrentRecord();
        }
        // Runs for all three kinds, and only after the insert above, so that a new unit's row is
        // there to be updated.
        update(db, kInstruments, save.unitFields, QStringLiteral("Inst_ID = :id"), bindId);

        // The certificate's row: the one of the number, the job row it completes, or a new one.
        step(SaveStep::Calibration);
        SavedCertificate saved;
        {
            // This decides the branch below: a value means that row is updated, nullopt means a
            // new row is inserted after lastRef.
            std::optional<int> editRef;
            int lastRef = 0;
            if (save.kind == Kind::AddToCertificate) {
                auto st =
                    db.prepare(QStringLiteral("SELECT Cal_Ref FROM Calibrations WHERE Inst_ID = :id AND "
                                              "Cert_No = :c ORDER BY Cal_Ref LIMIT 1"));
                st.bind(QStringLiteral("id"), id).bind(QStringLiteral("c"), save.certNo).exec();
                if (!st.next())
                    return Error::noCurrentRecord();
                editRef = static_cast<int>(st.integer(0));
                st.reset();
            } else {
                // Only the row with the highest Cal_Ref is looked at. If row 2 is the last and has
                // no Cert_No, a known unit's save completes row 2; if it has one, the save adds
                // row 3. A blank row further back is not picked up.
                auto st = db.prepare(QStringLiteral("SELECT Cal_Ref, Cert_No FROM Calibrations WHERE Inst_ID "
                                                    "= :id ORDER BY Cal_Ref DESC LIMIT 1"));
                bindId(st);
                st.exec();
                if (st.next()) {
                    lastRef = static_cast<int>(st.integer(0));
                    if (save.kind == Kind::KnownUnit && st.text(1).isEmpty())
                        editRef = lastRef;
                }
                st.reset();
            }
            if (editRef) {
                saved.calRef = *editRef;
                // The fields in addedRowOnly are not applied here; they go only into a row that
                // this save creates.
                update(db, kCalibrations, save.calibration,
                       QStringLiteral("Inst_ID = :id AND Cal_Ref = :ref"), [&](db::Statement& st) {
                           st.bind(QStringLiteral("id"), id).bind(QStringLiteral("ref"), *editRef);
                       });
            } else {
                // lastRef is still 0 when the unit has no rows, so its first Cal_Ref is 1.
                saved.calRef = lastRef + 1;
                saved.rowAdded = true;
                insert(db, kCalibrations,
                       joined(joined({{QStringLiteral("Cal_Ref"), saved.calRef},
                                      {QStringLiteral("Inst_ID"), id}},
                                     save.calibration),
                              save.addedRowOnly));
            }
        }

        step(SaveStep::AdditionalData);
        // An added calibration row always gets its companion row here, even without a report name.
        // For an existing row an empty report name changes nothing, so a stored name is not wiped.
        if (saved.rowAdded) {
            FieldValues row{{QStringLiteral("Inst_ID"), id}, {QStringLiteral("Cal_Ref"), saved.calRef}};
            if (!save.reportName.isEmpty())
                row.push_back({QStringLiteral("ReportName"), save.reportName});
            insert(db, kAdditionalData, row);
        } else if (!save.reportName.isEmpty()) {
            update(db, kAdditionalData, {{QStringLiteral("ReportName"), save.reportName}},
                   QStringLiteral("Inst_ID = :id AND Cal_Ref = :ref"), [&](db::Statement& st) {
                       st.bind(QStringLiteral("id"), id).bind(QStringLiteral("ref"), saved.calRef);
                   });
        }

        step(SaveStep::Results);
        if (save.kind == Kind::AddToCertificate) {
            // The stored lines in Test_No order take the run's lines by position; lines beyond
            // them are not written.
            std::vector<qint64> stored;
            {
                // Lines may share a Test_No; the rowid as second key keeps their order fixed, and
                // it also addresses one single line in the updates below.
                auto st = db.prepare(
                    QStringLiteral("SELECT rowid FROM Results WHERE Inst_ID = :id AND Cert_No = :c "
                                   "ORDER BY Test_No, rowid"));
                st.bind(QStringLiteral("id"), id).bind(QStringLiteral("c"), save.certNo).exec();
                // The rowids are collected first and the block closes the query, so no read of
                // Results is still open while its rows are updated.
                while (st.next())
                    stored.push_back(st.integer(0));
            }
            // With 5 lines in the run and 3 stored, the first 3 are written; with 2 in the run and
            // 3 stored, the third keeps its values.
            for (size_t i = 0; i < save.results.size() && i < stored.size(); ++i)
                update(db, kResults, save.results[i], QStringLiteral("rowid = :row"),
                       [&](db::Statement& st) { st.bind(QStringLiteral("row"), stored[i]); });
        } else {
            // No key fields are joined in here, so each row must already bring its own, such as
            // Inst_ID, Cert_No and Test_No, by which AddToCertificate later finds and orders the
            // lines.
            RowInserter results(db, kResults);
            for (const auto& row : save.results)
                results.insert(row);
        }

        // The last point where the hook can make the save fail; by now every row is written but
        // not yet committed.
        step(SaveStep::Commit);
        t.commit();
        return saved;
    });
}

} // namespace common::repositories
