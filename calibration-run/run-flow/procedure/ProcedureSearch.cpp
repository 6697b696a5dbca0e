#include "calibration-run/run-flow/procedure/ProcedureSearch.h"

#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "common/schema/Schema.h"

namespace runval {

using common::db::Database;
using common::db::DbError;
using common::db::Row;

namespace {

QString column(const Row& row, const QString& field, int width) {
    const QString text = row.isNull(field) || !row.has(field) ? QStringLiteral("-") : row.text(field);
    return text.leftJustified(width, QLatin1Char(' '), true);
}

} // namespace

std::optional<QString> registryFile(const QString& procPath) {
    return common::files::resolve(common::files::fromStoredPath(procPath), common::schema::kRegistryFile);
}

ProcedureSearch::ProcedureSearch(RunContext& ctx, common::DialogService& dialogs)
    : ctx_(ctx), dialogs_(dialogs) {}

QString ProcedureSearch::searchLine(int fieldCode) {
    const QString wide(21, QLatin1Char(' '));
    switch (fieldCode) {
    case ProcSearchManufacturer:
        return wide + QStringLiteral("Searching for Procedures - By Manufacturer...");
    case ProcSearchDescription:
        return wide + QStringLiteral("Searching for Procedures - By Description...");
    case ProcSearchModel:
        return wide + QStringLiteral("Searching for Procedures - By Model Number...");
    case ProcSearchNumber:
        return QString(18, QLatin1Char(' ')) +
               QStringLiteral("Searching for Procedures - By Procedure Number...");
    default:
        return {};
    }
}

QString ProcedureSearch::listLine(const Row& row) {
    return column(row, QStringLiteral("PROCEDURE"), 5) + QLatin1Char(' ') +
           column(row, QStringLiteral("MANUFACTURER"), 20) + QLatin1Char(' ') +
           column(row, QStringLiteral("MODEL"), 10) + QLatin1Char(' ') +
           column(row, QStringLiteral("DESCRIPTION"), 25) + QLatin1Char(' ') +
           column(row, QStringLiteral("VERSION"), 10);
}

QString ProcedureSearch::captionWithCount(const QString& caption, int count) {
    QString text = caption;
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        text = text.left(std::max<qsizetype>(0, dash - 1));
    const QString number = count >= 0 ? QStringLiteral(" ") + QString::number(count) : QString::number(count);
    return text + QStringLiteral(" - ") + number + QStringLiteral(" Match(es)");
}

QString ProcedureSearch::certificateTypeCondition(const QString& certificateType) {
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
    if (wanted.isEmpty())
        return QStringLiteral("(VERSION IS NULL OR ") + suffix +
               QStringLiteral(" NOT IN ('/N', '/C', '/E', '/T'))");
    return QStringLiteral("(VERSION IS NOT NULL AND ") + suffix + QStringLiteral(" = '") + wanted +
           QStringLiteral("')");
}

QString ProcedureSearch::lineProcedureNumber(const QString& line) {
    return line.left(5).trimmed();
}
QString ProcedureSearch::lineModel(const QString& line) {
    return line.mid(27, 10).trimmed();
}
QString ProcedureSearch::lineVersion(const QString& line) {
    return line.right(10).trimmed();
}

std::optional<QStringList> ProcedureSearch::search(int fieldCode, const QString& text) {
    if (fieldCode < ProcSearchAll || fieldCode > ProcSearchNumber)
        return QStringList();

    // The field condition; the typed text is only ever bound.
    QString fieldCondition;
    QString boundValue;
    const auto patternOn = [&](const QString& field) {
        const auto c = common::db::likeCondition(field, QStringLiteral("p"), text);
        // likeCondition names the plain field first; the registry's texts are compared trimmed.
        QString sql = c.sql;
        if (sql.startsWith(field))
            sql = QStringLiteral("TRIM(") + field + QStringLiteral(")") + sql.mid(field.size());
        fieldCondition = sql;
        boundValue = c.value;
    };
    switch (fieldCode) {
    case ProcSearchManufacturer:
        patternOn(QStringLiteral("MANUFACTURER"));
        break;
    case ProcSearchDescription:
        patternOn(QStringLiteral("DESCRIPTION"));
        break;
    case ProcSearchModel:
        patternOn(QStringLiteral("MODEL"));
        break;
    case ProcSearchNumber:
        fieldCondition = QStringLiteral("TRIM(PROCEDURE) = :p");
        boundValue = text;
        break;
    default:
        break;
    }
    QString where = certificateTypeCondition(ctx_.CertificateType);
    if (!fieldCondition.isEmpty())
        where = fieldCondition + QStringLiteral(" AND ") + where;
    const QString sql =
        QStringLiteral("SELECT PROCEDURE, MANUFACTURER, MODEL, DESCRIPTION, VERSION FROM INSTINFO WHERE ") +
        where + QStringLiteral(" ORDER BY Val(PROCEDURE), rowid");

    for (;;) {
        try {
            const auto path = registryFile(ctx_.Paths.ProcPath);
            if (!path)
                throw DbError(DbError::Kind::Missing,
                              QStringLiteral("The procedure registry was not found."));
            Database db = Database::open(*path, Database::Mode::ReadOnly);
            auto q = db.query(sql);
            if (!fieldCondition.isEmpty())
                q.bind(QStringLiteral("p"), boundValue);
            q.exec();
            QStringList lines;
            while (q.next())
                lines.append(listLine(q.row()));
            return lines;
        } catch (const DbError& e) {
            const int answer = common::helpers::ShowDatabaseError(dialogs_, e);
            if (answer == common::helpers::FileErrorRetry)
                continue;
            if (answer == common::helpers::FileErrorSkip)
                return QStringList();
            return std::nullopt;
        }
    }
}

} // namespace runval
