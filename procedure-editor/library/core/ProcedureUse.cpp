/*
 * Counts, per procedure number, the units in the results database that name it, and words those
 * counts for a delete question. The count comes first: unitsUsingProcedures opens the database
 * read-only and turns each stored name into a number through storedProcedureNumber. Its
 * ProcedureUse, holding either the counts or the reason they could not be read, is then passed to
 * procedureUseText, which does not touch the database.
 */
#include "procedure-editor/library/core/ProcedureUse.h"

#include "common/repositories/ResultsRepository.h"
#include "common/text/NumberReading.h"

namespace stenrow {

namespace {
const QString kUseIndent(11, QLatin1Char(' '));
} // namespace

std::optional<int> storedProcedureNumber(const QString& stored) {
    QString text = stored.trimmed();
    if (text.startsWith(QLatin1String("PROC"), Qt::CaseInsensitive))
        text = text.mid(4);
    // Nine digits at most, leading zeros included, so the largest value, 999999999, fits a 32-bit
    // int.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return common::text::StoredWholeNumber<int>(text);
}

ProcedureUse unitsUsingProcedures(StenrowContext& ctx) {
    ProcedureUse use;
    common::repositories::ResultsRepository results(*ctx.Databases, ctx.ResultsPath(),
                                                    common::db::Database::Mode::ReadOnly);
    const auto named = results.unitsByProcedure();
    if (!named) {
        use.unknown = named.error().message;
        return use;
    }
    // Different spellings add up under one number: "3" with 2 units and "PROC3" with 1 give
    // units[3] = 3. Names that yield no number are left out.
    for (const auto& [stored, count] : *named)
        if (const auto number = storedProcedureNumber(stored))
            use.units[*number] += count;
    return use;
}

QString procedureUseText(const ProcedureUse& use, const std::vector<int>& numbers, int listed) {
    // Tested first because units is empty after a failed read, which would otherwise read as no
    // unit using them.
    if (!use.unknown.isEmpty())
        return QStringLiteral("Whether units of the results database use these procedures is not known: ") +
               use.unknown;
    QString lines;
    int used = 0;
    int units = 0;
    for (const int number : numbers) {
        const auto found = use.units.find(number);
        if (found == use.units.end() || found->second == 0)
            continue;
        ++used;
        units += found->second;
        // Only the lines stop at the limit; the totals run on. With listed = 2 and counts 1, 4 and
        // 2, two lines appear, then "3 procedures used by 7 units in total".
        if (used <= listed)
            lines += kUseIndent + QStringLiteral("proc%1").arg(number).leftJustified(8) +
                     (found->second == 1 ? QStringLiteral("1 unit")
                                         : QStringLiteral("%1 units").arg(found->second)) +
                     QLatin1Char('\n');
    }
    if (used == 0)
        return QStringLiteral("No unit of the results database uses these procedures.");
    if (used > listed)
        lines += kUseIndent +
                 QStringLiteral(">>   ... %1 procedures used by %2 units in total.\n").arg(used).arg(units);
    return QStringLiteral("Units of the results database use these procedures:\n") + lines +
           QStringLiteral("Each unit keeps the number of its procedure: a procedure made later takes the "
                          "number, and the run program then says that it is for another model.");
}

} // namespace stenrow
