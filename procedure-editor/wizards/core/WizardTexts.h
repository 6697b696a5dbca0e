#pragma once
// The texts of a wizard page in the laboratory's language: the row of the page's language
// table, and the English text for every key the row does not give (a language database
// without the table, the row or a key leaves English texts, and the build goes on).

#include "common/lang/LanguageTable.h"
#include "procedure-editor/library/core/StenrowContext.h"
#include "procedure-editor/wizards/core/WizardSlots.h"

#include <initializer_list>
#include <QString>

namespace stenrow::wizards {

class WizardTexts {
public:
    WizardTexts() = default; // English
    explicit WizardTexts(common::lang::LanguageTable table) : table_(std::move(table)) {}
    // The page's table in ctx.LangName from ctx.LangDbFile.
    static WizardTexts load(const StenrowContext& ctx, const QString& languageTable);

    // The key's text, or the English one.
    QString text(const QString& key, const QString& english) const;
    QString text(const SlotText& slot) const;
    // True when the row gives every one of `keys`: a text put together from several keys
    // takes its translated form only then, and its English form otherwise.
    bool translated(std::initializer_list<const char*> keys) const;

private:
    common::lang::LanguageTable table_;
};

} // namespace stenrow::wizards
