/*
 * Builds the SELECT statement of a report and runs it into records of texts. reportSql passes the
 * names through Names, which swaps in the database's spelling or throws, and readReportData binds
 * the selection's values and collects the rows. Both take their field list from printedFields,
 * which is what keeps column c of the query and entry c of ReportData::fields the same field.
 * Callers see failures of the database layer as ReportDataError too.
 */
#include "common/reports/ReportData.h"

#include "common/db/Database.h"

namespace common::reports {

// A field printed twice, say as heading and as column, gives the index of its first place.
int ReportData::indexOf(const FieldRef& ref) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].table.compare(ref.table, Qt::CaseInsensitive) == 0 &&
            fields[i].field.compare(ref.field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

namespace {

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The report's names as the database spells them, checked to exist.
class Names {
public:
    explicit Names(common::db::Database& db) : db_(db) {}

    QString table(const QString& name) {
        const QString stored = db_.tableName(name);
        if (stored.isEmpty())
            throw ReportDataError{QStringLiteral("The results database has no table %1.").arg(name)};
        return stored;
    }

    // "Table"."Field"
    QString field(const FieldRef& ref) {
        const QString t = table(ref.table);
        for (const auto& f : db_.fields(t))
            if (f.name.compare(ref.field, Qt::CaseInsensitive) == 0)
                return quoted(t) + QLatin1Char('.') + quoted(f.name);
        throw ReportDataError{QStringLiteral("The table %1 has no field %2.").arg(t, ref.field)};
    }

private:
    common::db::Database& db_;
};

// The order here fixes both the SELECT columns and ReportData::fields; changing it for one alone
// would put values under the wrong fields.
std::vector<FieldRef> printedFields(const ReportDefinition& report) {
    std::vector<FieldRef> out;
    if (report.group)
        out.push_back(report.group->ref);
    for (const ReportField& f : report.headings)
        out.push_back(f.ref);
    for (const ReportField& f : report.columns)
        out.push_back(f.ref);
    return out;
}

} // namespace

QString reportSql(const ReportDefinition& report, const ReportSelection& selection,
                  common::db::Database& db) {
    Names names(db);
    QStringList columns;
    for (const FieldRef& f : printedFields(report))
        columns << names.field(f);
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  quoted(names.table(report.from));
    for (const ReportJoin& join : report.joins) {
        // A join without conditions pairs every row so far with every row of this table: 3 rows
        // and 4 rows give 12.
        if (join.equal.empty()) {
            sql += QStringLiteral(" CROSS JOIN ") + quoted(names.table(join.table));
            continue;
        }
        QStringList on;
        for (const auto& [a, b] : join.equal)
            on << names.field(a) + QStringLiteral(" = ") + names.field(b);
        sql += QStringLiteral(" INNER JOIN ") + quoted(names.table(join.table)) + QStringLiteral(" ON ") +
               on.join(QStringLiteral(" AND "));
    }
    QStringList where;
    const QStringList tables = report.tables();
    // The field's table must be in the FROM part, or the statement would name a table it does not
    // read even though the database has it. The placeholder carries the index in the selection, so
    // the third filter is :s2.
    for (std::size_t i = 0; i < selection.size(); ++i) {
        const FieldRef& f = selection[i].field;
        if (!tables.contains(f.table, Qt::CaseInsensitive))
            throw ReportDataError{
                QStringLiteral("The selection names %1, but the report does not read the table %2.")
                    .arg(f.text(), f.table)};
        where << names.field(f) + QStringLiteral(" = :s%1").arg(i);
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QStringList order;
    // The group field sorts first so that records of one group follow each other; the sort keys
    // order them within it.
    if (report.group)
        order << names.field(report.group->ref);
    // A numeric key is sorted by its value, since as text "10" would come before "9".
    for (const SortKey& k : report.sort)
        order << (k.numeric ? QStringLiteral("Val(%1)").arg(names.field(k.ref)) : names.field(k.ref));
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return sql;
}

ReportData readReportData(const ReportDefinition& report, const ReportSelection& selection,
                          common::db::Database& db) {
    ReportData data;
    data.fields = printedFields(report);
    try {
        auto query = db.query(reportSql(report, selection, db));
        // The names must match the :s0, :s1 placeholders that reportSql numbered by the same
        // index.
        for (std::size_t i = 0; i < selection.size(); ++i)
            query.bind(QStringLiteral("s%1").arg(i), selection[i].value);
        query.exec();
        while (query.next()) {
            ReportRecord record;
            // Values are read by position, and a Null becomes an empty text.
            for (std::size_t c = 0; c < data.fields.size(); ++c)
                record.values << query.value(static_cast<int>(c)).toString();
            data.records.push_back(std::move(record));
        }
    } catch (const common::db::DbError& e) {
        // Only DbError is translated; a ReportDataError thrown by reportSql passes through as it
        // is.
        throw ReportDataError{e.message()};
    }
    return data;
}

} // namespace common::reports
