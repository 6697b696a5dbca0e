#include "calibration-run/uncertainty/standards/UncertaintyStatements.h"

#include "calibration-run/context/OpenedProcedure.h"
#include "common/files/FileLayer.h"
#include "common/schema/Schema.h"
#include "common/schema/UncertaintySelection.h"
#include "common/services/ErrorPolicy.h"

namespace runval {

using common::db::Database;
using common::db::DbError;
using common::db::Row;

QString standardUncertsPath(const QString& procPath) {
    const QString path = common::files::fromStoredPath(procPath);
    const qsizetype at = path.indexOf(QLatin1String("procedures"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const QString root = path.left(at);
    const QString name = QStringLiteral("Programs/") + common::schema::kStandardUncertsFile;
    if (root.isEmpty())
        return name;
    return common::files::resolve(root, name).value_or(common::files::join(root, name));
}

UncertaintyListing
LoadUncertaintyStatements(RunContext& ctx,
                          const std::optional<common::repositories::InstrumentInformation>& instInfo) {
    auto& groups = ctx.UncertStatements;
    while (groups.size() < 12)
        groups.append(QString());

    if (instInfo) {
        if (instInfo->Uncert_State)
            groups[11] = *instInfo->Uncert_State;
        else if (instInfo->CUSTOM_UNCERT)
            groups[11] = *instInfo->CUSTOM_UNCERT;
    }

    UncertaintyListing listing;
    const QString code = groups[11];
    if (code.isEmpty())
        return listing;

    std::optional<Database> catalogue;
    const QString path = standardUncertsPath(ctx.Paths.ProcPath);
    try {
        if (!path.isEmpty())
            catalogue.emplace(Database::open(path, Database::Mode::ReadOnly));
    } catch (const DbError& e) {
        // A lab without the catalogue lists no statements; any other failure to open it is
        // reported, and the run goes on without them.
        if (e.kind() != DbError::Kind::Missing)
            common::reportCurrentError(u"Uncertainty statements catalogue");
        catalogue.reset();
    }
    if (!catalogue)
        return listing;

    const common::schema::StatementLines lines = common::schema::decodeSelectionCode(code);
    try {
        auto q =
            catalogue->query(QStringLiteral("SELECT LINE_DESCRIPTION, UNCERT FROM PREDEFINED_UNCERTAINTIES "
                                            "WHERE LINE_NO = :no"));
        for (int i = 1; i <= common::schema::kStatementSlots; ++i) {
            const QString& line = lines[static_cast<size_t>(i - 1)];
            std::optional<Row> row;
            if (!line.isEmpty()) {
                q.bind(QStringLiteral("no"), line);
                q.exec();
                if (q.next())
                    row = q.row();
            }
            if (!row) {
                groups[i] = QString();
            } else if (row->isNull(QStringLiteral("LINE_DESCRIPTION")) ||
                       row->isNull(QStringLiteral("UNCERT"))) {
                // keeps its previous text, listed nowhere
            } else {
                const QString description = row->text(QStringLiteral("LINE_DESCRIPTION"));
                const QString uncert = row->text(QStringLiteral("UNCERT"));
                groups[i] = description + QStringLiteral(" : ") + uncert;
                listing.lines.append(description.leftJustified(20, QLatin1Char(' '), true) +
                                     QStringLiteral(" : ") + uncert);
            }
            if (listing.lines.isEmpty() && !listing.individualNote) {
                listing.individualNote = true;
                listing.lines << QString() << QString() << QString() << kIndividualUncertaintiesNote;
            }
        }
    } catch (const DbError&) {
        // a catalogue without its table: the statements read so far stand
        common::reportCurrentError(u"Uncertainty statements");
    }
    return listing;
}

UncertaintyListing LoadUncertaintyStatements(RunContext& ctx) {
    std::optional<common::repositories::InstrumentInformation> instInfo;
    if (ctx.ProcDb)
        instInfo = ctx.ProcDb->INSTRUMENT_INFORMATION;
    return LoadUncertaintyStatements(ctx, instInfo);
}

} // namespace runval
