#pragma once
// The append-target search of the wizards without its window: the registry searched by the
// library search's criteria, one 82-character line per procedure with its number kept
// beside it, and the boxes of a search that cannot run or finds nothing.

#include "procedure-editor/library/core/ProcedureSearch.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <optional>
#include <QString>
#include <vector>

namespace stenrow::wizards {

// The line of a registry row: number in 4, description in 30 (one over 30 characters shows
// its first 27 and " > "), manufacturer in 20, model in 10, version in 10, separated by "¦ ".
QString appendTargetLine(const RegistryRecord& row);

struct AppendTarget {
    QString line;
    QString procName; // "proc12"; empty for a row that names no procedure file
};

struct AppendSearchResult {
    std::vector<AppendTarget> targets; // in numeric order of the procedure number
    std::optional<SearchMessage> box;  // a search that could not run or found nothing
    common::MsgIcon icon = common::MsgIcon::None;
};

// Runs the search of `entries` on the registry of ctx.ProcPath(). The boxes take their texts
// from `lang`, the window's row of [SRScreen 14], when it is loaded (English for each key it
// lacks).
AppendSearchResult runAppendSearch(StenrowContext& ctx, const SearchEntries& entries,
                                   const LanguageTable& lang = {});

// The box of Accept without a chosen line.
inline const QString kNoSelectionTitle = QStringLiteral("Error - No Items Selected");
inline const QString kNoSelectionText = QStringLiteral("Please select a procedure");

} // namespace stenrow::wizards
