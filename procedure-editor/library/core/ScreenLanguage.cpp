/*
 * Picks a window's texts: English returns at once, so the database is located and read only for
 * other languages.
 */
#include "procedure-editor/library/core/ScreenLanguage.h"

namespace stenrow {

common::lang::LanguageTable screenLanguage(const StenrowContext& ctx, const QString& table) {
    if (common::lang::isEnglish(ctx.LangName) || !common::lang::locateLanguageDatabase(ctx.LangDbFile))
        return {};
    return common::lang::LanguageTable::load(ctx.LangDbFile, ctx.LangName, table);
}

} // namespace stenrow
