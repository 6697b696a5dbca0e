#pragma once
// The language row of one of the editor's windows: the table of the window in the configured
// language's database. Not loaded (every text English) when the language is English, its
// database is missing, or the database has no row for the language.

#include "common/lang/LanguageTable.h"
#include "procedure-editor/library/core/StenrowContext.h"

#include <QString>

namespace stenrow {

common::lang::LanguageTable screenLanguage(const StenrowContext& ctx, const QString& table);

} // namespace stenrow
