#pragma once
// The records of a report: its tables joined as the report file says, narrowed by the
// caller's selection and ordered by the report's group and sort fields. Every name of the
// report is checked against the database's own tables and fields before it reaches the
// SQL text, quoted; every selection value is bound as a parameter, so quotes, wildcards and
// braces in a value are compared as they are.

#include "common/reports/ReportDefinition.h"

#include <QString>
#include <vector>

namespace common::db {
class Database;
}

namespace common::reports {

// One condition of a selection: the field equals the value (letter case ignored, as every
// text comparison of the results database).
struct ReportFilter {
    FieldRef field;
    QString value;
};
using ReportSelection = std::vector<ReportFilter>;

// One record: the texts of the report's fields, in the order of ReportData::fields.
struct ReportRecord {
    QStringList values;
};

struct ReportData {
    std::vector<FieldRef> fields; // the group field, the headings, then the columns
    std::vector<ReportRecord> records;

    // The index of `ref` in `fields` (-1 when absent).
    int indexOf(const FieldRef& ref) const;
};

// Why the records could not be read: a name the database does not hold, a selection field
// outside the report's tables, or the database's own error.
struct ReportDataError {
    QString message;
};

// The SQL that reads the report's records, with :s0, :s1 ... for the selection's values.
// Throws ReportDataError for a name that `db` does not hold.
QString reportSql(const ReportDefinition& report, const ReportSelection& selection, common::db::Database& db);

// Reads the records; throws ReportDataError (a database failure included).
ReportData readReportData(const ReportDefinition& report, const ReportSelection& selection,
                          common::db::Database& db);

} // namespace common::reports
