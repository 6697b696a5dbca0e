/*
 * Keeps uncertainty lines and uncertainty templates, each set in a file of its own that is named
 * by the caller and found in one of two folders. Lines are addressed one at a time by their INDEX
 * text, whereas a template is read and replaced as a whole. The SQL for writing is built from
 * RecordLayout, whose names and members run in parallel, so field i is bound as :f followed by i
 * throughout.
 */
#include "common/repositories/UncertaintyRepository.h"

#include "common/db/Statement.h"
#include "common/files/FileLayer.h"
#include "common/repositories/Reading.h"
#include "common/schema/Schema.h"

namespace common::repositories {

using db::Database;

namespace {

// Callers pass names without the extension, which is added here for both folders.
QString mdb(const QString& name) {
    return name + QStringLiteral(".MDB");
}

// Binds every field of a record as :member, Null for nullopt.
template <class R> void bindRecord(db::Statement& st, const R& record) {
    // names() and members() must list the fields in the same order, because one index serves both.
    const auto names = RecordLayout<R>::names();
    const auto members = RecordLayout<R>::members();
    for (size_t i = 0; i < names.size(); ++i) {
        const Text& value = record.*members[i];
        // An invalid QVariant binds Null, whereas an empty text stays an empty text.
        st.bind(QStringLiteral("f%1").arg(i), value ? QVariant(*value) : QVariant());
    }
}

// INSERT INTO table (every field) VALUES (:f0, :f1 ...).
template <class R> QString insertSql(const QString& table) {
    // Fields and parameters are gathered in one loop, so they pair up by position: the third field
    // receives :f2, the name that bindRecord uses for it.
    QStringList fields, params;
    const auto names = RecordLayout<R>::names();
    for (size_t i = 0; i < names.size(); ++i) {
        fields << schema::quoteName(names[i]);
        params << QStringLiteral(":f%1").arg(i);
    }
    // The three-argument arg() fills its places in one pass, so a percent sign within a field's
    // name is not taken for a place marker.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(schema::quoteName(table), fields.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

} // namespace

// The mode given here applies to every open in this class, reads included, so the methods that
// change a file need a repository made for writing.
UncertaintyRepository::UncertaintyRepository(Connections& connections, QString uncertaintiesFolder,
                                             QString templatesFolder, Database::Mode mode)
    : connections_(connections), uncertaintiesFolder_(std::move(uncertaintiesFolder)),
      templatesFolder_(std::move(templatesFolder)), mode_(mode) {}

bool UncertaintyRepository::hasUncertaintyFile(const QString& name) const {
    // An empty name is turned away first, since it would otherwise look for a file called ".MDB".
    return !name.isEmpty() && files::resolve(uncertaintiesFolder_, mdb(name)).has_value();
}

Result<std::vector<UncertaintyLine>> UncertaintyRepository::lines(const QString& name) {
    return guarded<std::vector<UncertaintyLine>>([&] {
        Database& db = connections_.open(uncertaintiesFolder_, mdb(name), mode_);
        // Sorting by the number puts "10" after "9", where sorting by text would put it before
        // "2". Lines of equal number stay in stored order.
        auto st = detail::prepareOn(
            db, schema::kUncertaintiesTable,
            QStringLiteral("SELECT * FROM UNCERTAINTIES ORDER BY Val(\"INDEX\") ASC, rowid ASC"));
        return detail::readAll<UncertaintyLine>(st);
    });
}

Result<UncertaintyLine> UncertaintyRepository::line(const QString& name, const QString& index) {
    return guarded<UncertaintyLine>([&]() -> Result<UncertaintyLine> {
        Database& db = connections_.open(uncertaintiesFolder_, mdb(name), mode_);
        // INDEX is quoted because it is an SQL keyword. The value is compared as stored, without
        // the Val used for sorting.
        auto st = detail::prepareOn(
            db, schema::kUncertaintiesTable,
            QStringLiteral("SELECT * FROM UNCERTAINTIES WHERE \"INDEX\" = :index ORDER BY rowid LIMIT 1"));
        st.bind(QStringLiteral("index"), index);
        if (auto row = detail::readFirst<UncertaintyLine>(st))
            return std::move(*row);
        return Error::noCurrentRecord();
    });
}

Result<QString> UncertaintyRepository::appendLine(const QString& name, const UncertaintyLine& line) {
    return guarded<QString>([&] {
        Database& db = connections_.open(uncertaintiesFolder_, mdb(name), mode_);
        // Counting and inserting share one transaction, so no other writer's row can come between
        // them.
        auto t = db.transaction();
        auto count = detail::prepareOn(db, schema::kUncertaintiesTable,
                                       QStringLiteral("SELECT COUNT(*) FROM UNCERTAINTIES"));
        const qint64 rows = count.next() ? count.integer(0) : 0;
        // Ends the read before the same table is written.
        count.reset();
        // A copy, as the caller's record is const. The INDEX it brought is overwritten, and the
        // caller learns the new one from the result.
        UncertaintyLine added = line;
        added.INDEX = QString::number(rows + 1);
        auto st = db.prepare(insertSql<UncertaintyLine>(schema::kUncertaintiesTable));
        bindRecord(st, added);
        st.exec();
        t.commit();
        return *added.INDEX;
    });
}

// Overwrites all fields except INDEX, which selects the row. A field that is nullopt in `line`
// becomes Null in the file, so pass the complete record and not just the changes.
Status UncertaintyRepository::replaceLine(const QString& name, const UncertaintyLine& line) {
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.open(uncertaintiesFolder_, mdb(name), mode_);
        QStringList sets;
        const auto names = RecordLayout<UncertaintyLine>::names();
        // The parameter keeps the field's own position although INDEX is left out: with INDEX at
        // position 0 the list starts at :f1. The binding loop below must skip the same field, or
        // parameters and values no longer agree.
        for (size_t i = 0; i < names.size(); ++i)
            if (QString(names[i]).compare(QLatin1String("INDEX"), Qt::CaseInsensitive) != 0)
                sets << QStringLiteral("%1 = :f%2").arg(schema::quoteName(names[i])).arg(i);
        auto st = detail::prepareOn(db, schema::kUncertaintiesTable,
                                    QStringLiteral("UPDATE UNCERTAINTIES SET %1 WHERE \"INDEX\" = :index")
                                        .arg(sets.join(QStringLiteral(", "))));
        const auto members = RecordLayout<UncertaintyLine>::members();
        for (size_t i = 0; i < names.size(); ++i)
            if (QString(names[i]).compare(QLatin1String("INDEX"), Qt::CaseInsensitive) != 0) {
                const Text& value = line.*members[i];
                st.bind(QStringLiteral("f%1").arg(i), value ? QVariant(*value) : QVariant());
            }
        st.bind(QStringLiteral("index"), line.INDEX.value_or(QString()));
        st.exec();
        // Nothing is inserted for an unknown INDEX; the caller gets an error instead.
        if (st.rowsAffected() == 0)
            return Error::noCurrentRecord();
        return Done{};
    });
}

// Removes every row with that INDEX. The remaining lines keep their numbers, so a gap may stay.
Status UncertaintyRepository::deleteLine(const QString& name, const QString& index) {
    return guarded<Done>([&]() -> Status {
        Database& db = connections_.open(uncertaintiesFolder_, mdb(name), mode_);
        auto st = detail::prepareOn(db, schema::kUncertaintiesTable,
                                    QStringLiteral("DELETE FROM UNCERTAINTIES WHERE \"INDEX\" = :index"));
        st.bind(QStringLiteral("index"), index);
        st.exec();
        if (st.rowsAffected() == 0)
            return Error::noCurrentRecord();
        return Done{};
    });
}

bool UncertaintyRepository::hasTemplate(const QString& name) const {
    // The same guard against an empty name as for uncertainty files, here in the templates folder.
    return !name.isEmpty() && files::resolve(templatesFolder_, mdb(name)).has_value();
}

Result<std::vector<UncertaintySource>> UncertaintyRepository::templateRows(const QString& name) {
    return guarded<std::vector<UncertaintySource>>([&] {
        Database& db = connections_.open(templatesFolder_, mdb(name), mode_);
        // Stored order is the order in which saveTemplate inserted the rows.
        auto st = detail::prepareOn(db, schema::kSourceOfUncertaintyTable,
                                    QStringLiteral("SELECT * FROM SOURCE_OF_UNCERTAINTY ORDER BY rowid"));
        return detail::readAll<UncertaintySource>(st);
    });
}

// Replaces the whole content of the template, so an empty `rows` leaves it without any.
Status UncertaintyRepository::saveTemplate(const QString& name, const std::vector<UncertaintySource>& rows) {
    return guarded<Done>([&] {
        Database& db = connections_.open(templatesFolder_, mdb(name), mode_);
        // Deletion and insertions belong to one transaction: when an insertion fails, the commit
        // is not reached and the former rows are kept.
        auto t = db.transaction();
        detail::prepareOn(db, schema::kSourceOfUncertaintyTable,
                          QStringLiteral("DELETE FROM SOURCE_OF_UNCERTAINTY"))
            .exec();
        auto st = db.prepare(insertSql<UncertaintySource>(schema::kSourceOfUncertaintyTable));
        for (const UncertaintySource& row : rows) {
            // The statement is prepared once and used for each row. Since bindRecord binds every
            // field, Nulls too, no value is left over from the row before.
            bindRecord(st, row);
            st.exec();
        }
        t.commit();
        return Done{};
    });
}

} // namespace common::repositories
