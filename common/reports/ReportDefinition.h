#pragma once
// A report file of the suite (*.rpt): a short text naming the report's title, the tables it
// reads and how they join, the fields it prints (once per group, or one line per record),
// its grouping and order, and its page. docs/report-format.md describes the format; the
// reader checks every line and says which one it could not read.

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace common::reports {

// A field of a table, as Table.Field.
struct FieldRef {
    QString table;
    QString field;

    QString text() const { return table + QLatin1Char('.') + field; }
    bool operator==(const FieldRef&) const = default;
};

// A field printed with its caption: a heading line ("Caption: value") or a column of the
// record lines (`widthMm` wide).
struct ReportField {
    FieldRef ref;
    QString caption;
    double widthMm = 0;
};

// A table joined to those before it on equal fields; without any, each record of those
// tables is joined to every row of this one (a table of one row, such as a procedure's
// instrument information).
struct ReportJoin {
    QString table;
    std::vector<std::pair<FieldRef, FieldRef>> equal;
};

struct SortKey {
    FieldRef ref;
    bool numeric = false; // by the number the text begins with
};

struct ReportPage {
    QString size = QStringLiteral("A4"); // A4, A5, Letter
    bool landscape = false;
    double marginMm = 15;
};

struct ReportDefinition {
    QString title;
    ReportPage page;
    QString fontFamily = QStringLiteral("ARIAL");
    double fontPoints = 9;
    QString from;
    std::vector<ReportJoin> joins;
    std::optional<ReportField> group; // each value starts a page
    std::vector<ReportField> headings;
    std::vector<ReportField> columns;
    std::vector<SortKey> sort;

    // The tables the report reads: `from`, then each joined table.
    QStringList tables() const;
};

// Why a text is not a report of ours.
struct ReportFormatError {
    int line = 0; // 1-based; 0: the file as a whole
    QString message;

    QString text() const;
};

struct ReportReading {
    std::optional<ReportDefinition> report;
    ReportFormatError error; // when !report
};

// The first line of every report file.
inline constexpr auto kReportMagic = "SUITE REPORT 1";

ReportReading parseReport(const QString& text);
// Reads the file (UTF-8); a missing or unreadable file is an error of line 0.
ReportReading readReportFile(const QString& path);

} // namespace common::reports
