#include "common/reports/ReportDefinition.h"

#include "common/text/NumberReading.h"

#include <QFile>
#include <QRegularExpression>

namespace common::reports {

// The from table comes first, then the joined ones in file order.
QStringList ReportDefinition::tables() const {
    QStringList out{from};
    for (const ReportJoin& j : joins)
        out << j.table;
    return out;
}

QString ReportFormatError::text() const {
    return line > 0 ? QStringLiteral("Line %1: %2").arg(line).arg(message) : message;
}

namespace {

// Table and field names: letters, digits, underscores and inner blanks ("Additional Data"),
// and the signs the procedure databases' field names hold ("%READING", "TOLERANCE(+VALUE)",
// "IDENT/STORES_NUMBER").
bool isName(const QString& s) {
    // A name begins with a letter, an underscore or a percent sign. Dots and double quotes are not
    // allowed, which keeps Table.Field unambiguous. The pattern itself would accept a blank at the
    // end, hence the second test.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_%][A-Za-z0-9_ %()+/-]*$"));
    return name.match(s).hasMatch() && !s.endsWith(QLatin1Char(' '));
}

// Carries a message out of the helpers; parseReport catches it and turns it into a
// ReportFormatError with the line number.
struct LineError {
    QString message;
};

// Splits at the first dot and trims both sides, so "Log . Date" gives Log and Date. A missing dot
// (-1) and a leading one (0) are both refused, and "A.B.C" fails because the field part "B.C"
// holds a dot.
FieldRef fieldRef(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        throw LineError{QStringLiteral("\"%1\" is not a field written Table.Field").arg(t)};
    FieldRef ref{t.left(dot).trimmed(), t.mid(dot + 1).trimmed()};
    if (!isName(ref.table) || !isName(ref.field))
        throw LineError{QStringLiteral("\"%1\" is not a field written Table.Field").arg(t)};
    return ref;
}

// Accepts values above 0 up to and including 1000, with nothing else after the number. The text in
// `what` begins the error message.
double number(const QString& text, const QString& what) {
    const common::text::NumberReading read =
        common::text::ReadStoredNumber(text, common::text::AfterNumber::Nothing);
    const double v = read.value;
    if (!read.whole() || v <= 0 || v > 1000)
        throw LineError{
            QStringLiteral("%1 \"%2\" is not a positive number of millimetres").arg(what, text.trimmed())};
    return v;
}

// Table.Field | Caption [| width]
ReportField reportField(const QString& value, bool needsWidth) {
    // The bar separates the parts, so a caption cannot contain one. "Log.Date | Date | 25" gives
    // three parts; the width may be left out only where needsWidth is false.
    const QStringList parts = value.split(QLatin1Char('|'));
    if (parts.size() < 2 || parts.size() > 3 || (needsWidth && parts.size() != 3))
        throw LineError{needsWidth ? QStringLiteral("a column is written Table.Field | Caption | width")
                                   : QStringLiteral("a field is written Table.Field | Caption")};
    ReportField f;
    f.ref = fieldRef(parts[0]);
    f.caption = parts[1].trimmed();
    if (parts.size() == 3)
        f.widthMm = number(parts[2], QStringLiteral("the width"));
    return f;
}

ReportJoin reportJoin(const QString& value) {
    static const QRegularExpression on(QStringLiteral("\\s+on\\s+"),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression andWord(QStringLiteral("\\s+and\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The word "on" needs blanks around it, so a table called "Station" is not split. "Log on
    // Log.Id = Job.Id" gives the halves "Log" and "Log.Id = Job.Id".
    const QStringList halves = value.split(on);
    ReportJoin join;
    join.table = halves[0].trimmed();
    // Without an "on" part the whole value has to be a table name; if it is not, the message
    // explains the full form of a join, while a bad name before "on" gets the shorter message
    // below.
    if (halves.size() > 2 || (halves.size() == 1 && !isName(join.table)))
        throw LineError{
            QStringLiteral("a join is written Table on Table.Field = Table.Field [and ...], or Table alone")};
    if (!isName(join.table))
        throw LineError{QStringLiteral("\"%1\" is not a table name").arg(join.table)};
    if (halves.size() == 1)
        return join; // every record of the tables before it with each row of this one
    // Each condition must have exactly one equals sign. "A.Id = B.Id and A.Rev = B.Rev" adds two
    // pairs, which reportSql later links with AND.
    for (const QString& condition : halves[1].split(andWord)) {
        const QStringList sides = condition.split(QLatin1Char('='));
        if (sides.size() != 2)
            throw LineError{
                QStringLiteral("\"%1\" is not written Table.Field = Table.Field").arg(condition.trimmed())};
        join.equal.emplace_back(fieldRef(sides[0]), fieldRef(sides[1]));
    }
    return join;
}

ReportPage reportPage(const QString& value) {
    // simplified() reduces runs of blanks to one, so extra spacing does not produce empty words
    // and upset the count of three.
    const QStringList words = value.simplified().split(QLatin1Char(' '));
    if (words.size() != 3)
        throw LineError{QStringLiteral("the page is written size orientation margin, e.g. A4 portrait 15")};
    ReportPage page;
    static const QStringList sizes{QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("Letter")};
    const auto size = std::find_if(sizes.begin(), sizes.end(), [&](const QString& s) {
        return s.compare(words[0], Qt::CaseInsensitive) == 0;
    });
    if (size == sizes.end())
        throw LineError{QStringLiteral("the page size \"%1\" is not A4, A5 or Letter").arg(words[0])};
    // Stores the spelling from the list, so "a4" in the file becomes "A4".
    page.size = *size;
    if (words[1].compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
        page.landscape = true;
    else if (words[1].compare(QLatin1String("portrait"), Qt::CaseInsensitive) != 0)
        throw LineError{QStringLiteral("the orientation \"%1\" is not portrait or landscape").arg(words[1])};
    page.marginMm = number(words[2], QStringLiteral("the margin"));
    return page;
}

// Every field the report names belongs to one of its tables.
void checkTables(const ReportDefinition& r) {
    // This has to wait until the whole file is read, because a column or group line may stand
    // before the join that brings in its table.
    const QStringList tables = r.tables();
    // Throws ReportFormatError rather than LineError, as the line of the field is no longer known
    // here; the outer catch of parseReport returns it.
    const auto known = [&](const FieldRef& f) {
        if (!tables.contains(f.table, Qt::CaseInsensitive))
            throw ReportFormatError{0, QStringLiteral("%1 names the table %2, which the report does not read")
                                           .arg(f.text(), f.table)};
    };
    for (const ReportJoin& j : r.joins)
        for (const auto& [a, b] : j.equal) {
            known(a);
            known(b);
        }
    if (r.group)
        known(r.group->ref);
    for (const ReportField& f : r.headings)
        known(f.ref);
    for (const ReportField& f : r.columns)
        known(f.ref);
    for (const SortKey& k : r.sort)
        known(k.ref);
}

} // namespace

// Stops at the first error and returns it without a definition. The inner try handles errors tied
// to a line, the outer one those of checkTables.
ReportReading parseReport(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    ReportDefinition r;
    bool magic = false;
    try {
        for (int i = 0; i < lines.size(); ++i) {
            // Trimming also removes the carriage return that Windows line ends leave after the
            // split.
            const QString line = lines[i].trimmed();
            // Counts from 1 and includes blank and comment lines, so it matches what an editor
            // shows. It hides the function number() in this scope, which is why the font line
            // calls reports::number.
            const int number = i + 1;
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // The first line that is neither blank nor a comment must equal kReportMagic exactly,
            // letter case included; until then no keyword is read.
            if (!magic) {
                if (line != QLatin1String(kReportMagic))
                    return {std::nullopt,
                            {number, QStringLiteral("the file does not begin with \"%1\"")
                                         .arg(QLatin1String(kReportMagic))}};
                magic = true;
                continue;
            }
            // Only the first colon separates, so "title: Stock: May" keeps "Stock: May" as its
            // value. A line that begins with a colon has no keyword and is refused.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon <= 0)
                return {std::nullopt,
                        {number, QStringLiteral("\"%1\" is not written keyword: value").arg(line)}};
            const QString key = line.left(colon).trimmed().toLower();
            const QString value = line.mid(colon + 1).trimmed();
            try {
                if (key == QLatin1String("title")) {
                    r.title = value;
                } else if (key == QLatin1String("page")) {
                    r.page = reportPage(value);
                } else if (key == QLatin1String("font")) {
                    // The last blank separates the size, because a family name may hold blanks:
                    // "Times New Roman 9" gives "Times New Roman" and 9.
                    const qsizetype blank = value.lastIndexOf(QLatin1Char(' '));
                    if (blank <= 0)
                        throw LineError{QStringLiteral("the font is written family points, e.g. Arial 9")};
                    r.fontFamily = value.left(blank).trimmed();
                    r.fontPoints = reports::number(value.mid(blank + 1), QStringLiteral("the size"));
                } else if (key == QLatin1String("from")) {
                    // A second from line would replace the table that earlier joins were written
                    // for, so it is refused.
                    if (!r.from.isEmpty())
                        throw LineError{QStringLiteral("a report has one from line")};
                    if (!isName(value))
                        throw LineError{QStringLiteral("\"%1\" is not a table name").arg(value)};
                    r.from = value;
                } else if (key == QLatin1String("join")) {
                    // reportSql writes the joins after the from table in file order, and the file
                    // has to keep to that order as well.
                    if (r.from.isEmpty())
                        throw LineError{QStringLiteral("a join comes after the from line")};
                    r.joins.push_back(reportJoin(value));
                } else if (key == QLatin1String("group")) {
                    if (r.group)
                        throw LineError{QStringLiteral("a report has at most one group line")};
                    r.group = reportField(value, false);
                } else if (key == QLatin1String("heading")) {
                    r.headings.push_back(reportField(value, false));
                } else if (key == QLatin1String("column")) {
                    r.columns.push_back(reportField(value, true));
                } else if (key == QLatin1String("sort")) {
                    static const QRegularExpression numeric(QStringLiteral("\\s+number$"),
                                                            QRegularExpression::CaseInsensitiveOption);
                    QString field = value;
                    // The closing word is noted first and then cut off, since fieldRef would take
                    // it as part of the name: "Log.Count number" becomes Log.Count sorted by
                    // number.
                    const bool byNumber = field.contains(numeric);
                    field.remove(numeric);
                    r.sort.push_back({fieldRef(field), byNumber});
                } else {
                    throw LineError{QStringLiteral("\"%1\" is no keyword of a report").arg(key)};
                }
            } catch (const LineError& e) {
                return {std::nullopt, {number, e.message}};
            }
        }
        // Reached when the text holds nothing but blank lines and comments.
        if (!magic)
            return {std::nullopt, {0, QStringLiteral("the file is empty")}};
        if (r.from.isEmpty())
            return {std::nullopt, {0, QStringLiteral("the report names no table (from line)")}};
        checkTables(r);
    } catch (const ReportFormatError& e) {
        return {std::nullopt, e};
    }
    // A group field alone is not enough; at least one heading or column is needed.
    if (r.columns.empty() && r.headings.empty())
        return {std::nullopt, {0, QStringLiteral("the report prints no field (heading or column lines)")}};
    return {std::move(r), {}};
}

ReportReading readReportFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, {0, QStringLiteral("the file cannot be read: %1").arg(file.errorString())}};
    const QByteArray bytes = file.readAll();
    // A zero byte is the sign of a binary file. Text saved as UTF-16 is turned away as well,
    // because its plain letters contain zero bytes.
    if (bytes.contains('\0'))
        return {std::nullopt, {0, QStringLiteral("the file is not a text file")}};
    return parseReport(QString::fromUtf8(bytes));
}

} // namespace common::reports
