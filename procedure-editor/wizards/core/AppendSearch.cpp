/*
 * Finds the procedures that can be offered as targets and formats each as a line of fixed columns.
 * The search shows nothing itself: it hands back either targets or a message box with its icon,
 * never both. Missing entries are checked before the registry is read.
 */
#include "procedure-editor/wizards/core/AppendSearch.h"

#include "common/repositories/RegistryRepository.h"

namespace stenrow::wizards {

using common::repositories::text;

QString appendTargetLine(const RegistryRecord& row) {
    const QString separator = QStringLiteral("¦ ");
    const QString description = text(row.DESCRIPTION);
    // Up to 30 characters are padded to 30. From 31 on, 27 are kept and the three characters of "
    // > " follow, again 30, so the columns after it stay in line.
    const QString shown =
        description.size() < 31 ? fixedWidth(description, 30) : description.left(27) + QStringLiteral(" > ");
    return fixedWidth(text(row.PROCEDURE), 4) + separator + shown + separator +
           fixedWidth(text(row.MANUFACTURER), 20) + separator + fixedWidth(text(row.MODEL), 10) + separator +
           fixedWidth(text(row.VERSION), 10);
}

AppendSearchResult runAppendSearch(StenrowContext& ctx, const SearchEntries& entries,
                                   const LanguageTable& lang) {
    AppendSearchResult out;
    if (auto missing = missingEntries(entries, lang)) {
        // This search leaves a line after the heading, and names the description "Instrument
        // Type" where the language row gives it no word of its own.
        if (!lang.value(criterionKey(Criterion::Description)))
            missing->text.replace(QStringLiteral("\n") + criterionName(Criterion::Description),
                                  QStringLiteral("\nInstrument Type"));
        // Doubles the first line break, which leaves the empty line under the heading.
        missing->text.insert(missing->text.indexOf(QLatin1Char('\n')), QLatin1Char('\n'));
        out.box = missing;
        out.icon = common::MsgIcon::Exclamation;
        return out;
    }
    common::repositories::RegistryRepository registry(*ctx.Databases, ctx.ProcPath());
    // The result is always ordered by number, whatever order the entries carry.
    const auto rows = registry.find(registryCriteria(entries), registryOrder(Criterion::Number));
    if (!rows) {
        out.box = SearchMessage{QStringLiteral("Procedure Search"), rows.error().message};
        out.icon = common::MsgIcon::Exclamation;
        return out;
    }
    for (const auto& row : *rows) {
        // A row without a usable number is still listed, but with an empty procedure name, so
        // callers must check for that.
        const auto number = procedureNumber(row);
        out.targets.push_back(
            {appendTargetLine(row), number ? QStringLiteral("proc%1").arg(*number) : QString()});
    }
    // A search that ran but matched nothing is information, not an error, hence the different
    // icon.
    if (out.targets.empty()) {
        out.box = noMatchMessage(entries, ctx.CurrentMode, lang);
        out.icon = common::MsgIcon::Information;
    }
    return out;
}

} // namespace stenrow::wizards
