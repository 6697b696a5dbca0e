/*
 * Looks up procedures in the registry of the procedures folder and turns each row found into one
 * fixed-width text line for the list. The finished line is also how a choice travels back: the
 * functions that cut number, model and version out of it rely purely on column positions, so they
 * must change together with kColumnWidths. A search takes the certificate type from the run's
 * setup and the field and text from its caller. A registry that can't be read is put to the user,
 * whose answer decides between another attempt, an empty list and no result at all.
 */
#include "calibration-run/run-flow/procedure/ProcedureSearch.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"

#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "common/repositories/RegistryRepository.h"
#include "common/schema/Schema.h"

#include <QRegularExpression>

namespace runval {

using common::db::DbError;

namespace {

// Pads or cuts to exactly the width, because one field of another length would shift every field
// after it and the line could no longer be taken apart.
QString column(const common::repositories::Text& field, int width) {
    const QString text = field ? *field : QStringLiteral("-");
    return text.leftJustified(width, QLatin1Char(' '), true);
}

} // namespace

std::optional<QString> registryFile(const QString& procPath) {
    return common::files::resolve(common::files::fromStoredPath(procPath), common::schema::kRegistryFile);
}

ProcedureSearch::ProcedureSearch(SetUpRun ctx, common::DialogService& dialogs)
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

// The fields start at characters 0, 6, 27, 38 and 64, counted from zero, since a blank follows
// each of the first four widths; the line is 74 characters long.
QString ProcedureSearch::listLine(const common::repositories::RegistryRecord& row) {
    const auto& w = kColumnWidths;
    return column(row.PROCEDURE, w[0]) + QLatin1Char(' ') + column(row.MANUFACTURER, w[1]) +
           QLatin1Char(' ') + column(row.MODEL, w[2]) + QLatin1Char(' ') + column(row.DESCRIPTION, w[3]) +
           QLatin1Char(' ') + column(row.VERSION, w[4]);
}

// Safe to call again on its own result: "Procedure List -  12 Match(es)" with count 3 loses the
// old ending and becomes "Procedure List -  3 Match(es)". The extra blank stands where a negative
// number has its sign.
QString ProcedureSearch::captionWithCount(const QString& caption, int count) {
    // Only an earlier count is replaced: a system ID, model or text holding "-" stays whole.
    static const QRegularExpression earlierCount(QStringLiteral(" - +-?\\d+ Match\\(es\\)( found)?$"));
    QString text = caption;
    text.remove(earlierCount);
    const QString number = count >= 0 ? QStringLiteral(" ") + QString::number(count) : QString::number(count);
    return text + QStringLiteral(" - ") + number + QStringLiteral(" Match(es)");
}

QString ProcedureSearch::certificateTypeCondition(const QString& certificateType) {
    return common::repositories::RegistryRepository::certificateTypeCondition(certificateType);
}

QString ProcedureSearch::lineProcedureNumber(const QString& line) {
    return line.left(5).trimmed();
}
// Offset 27 is 5 + 1 + 20 + 1, the widths and blanks before MODEL.
QString ProcedureSearch::lineModel(const QString& line) {
    return line.mid(27, 10).trimmed();
}
QString ProcedureSearch::lineVersion(const QString& line) {
    return line.right(10).trimmed();
}

// Reads the rows without the certificate type condition that search applies, so an empty search
// result alone doesn't make this true.
bool ProcedureSearch::labHasNoProcedures() {
    const auto rows =
        common::repositories::RegistryRepository(*ctx_.Program.Databases, ctx_.Program.Paths.ProcPath).rows();
    return rows && rows->empty();
}

QString noProceduresInLabText() {
    return QStringLiteral("There are no procedures in this laboratory yet.\r\rProcedures are made in Stenrow "
                          "(File, Create New Procedure); each one made there is listed here.");
}

std::optional<QStringList> ProcedureSearch::search(int fieldCode, const QString& text) {
    // An unknown code gives an empty list, not nullopt, which is kept for a search the user gave
    // up.
    if (fieldCode < ProcSearchAll || fieldCode > ProcSearchNumber)
        return QStringList();

    common::repositories::RegistrySearch query;
    query.text = text;
    query.certificateType = ctx_.Setup.CertificateType;
    switch (fieldCode) {
    case ProcSearchManufacturer:
        query.field = common::repositories::RegistryField::Manufacturer;
        break;
    case ProcSearchDescription:
        query.field = common::repositories::RegistryField::Description;
        break;
    case ProcSearchModel:
        query.field = common::repositories::RegistryField::Model;
        break;
    case ProcSearchNumber:
        query.field = common::repositories::RegistryField::Procedure;
        break;
    // After the range check above, only ProcSearchAll gets here.
    default:
        query.field = common::repositories::RegistryField::All;
        break;
    }

    common::repositories::RegistryRepository registry(*ctx_.Program.Databases, ctx_.Program.Paths.ProcPath);
    // Each retry runs the same query again; the loop ends with a result or with an answer other
    // than retry.
    for (;;) {
        const auto rows = registry.search(query);
        if (rows) {
            QStringList lines;
            lines.reserve(static_cast<qsizetype>(rows->size()));
            for (const auto& row : rows.value())
                lines.append(listLine(row));
            return lines;
        }
        const DbError e =
            rows.error().fileMissing()
                ? DbError(DbError::Kind::Missing, QStringLiteral("The procedure registry was not found."))
                : rows.error().toDbError();
        const int answer = common::helpers::ShowDatabaseError(dialogs_, e);
        if (answer == common::helpers::FileErrorRetry)
            continue;
        if (answer == common::helpers::FileErrorSkip)
            return QStringList();
        return std::nullopt;
    }
}

} // namespace runval
