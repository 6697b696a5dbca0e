/*
 * Resolves a page's texts by key and falls back to the English text when a key is empty, absent or
 * has an empty value. For English no language table is read.
 */
#include "procedure-editor/wizards/core/WizardTexts.h"

namespace stenrow::wizards {

WizardTexts WizardTexts::load(const StenrowContext& ctx, const QString& languageTable) {
    if (common::lang::isEnglish(ctx.LangName))
        return {};
    return WizardTexts(common::lang::LanguageTable::load(ctx.LangDbFile, ctx.LangName, languageTable));
}

QString WizardTexts::text(const QString& key, const QString& english) const {
    if (key.isEmpty())
        return english;
    const auto value = table_.value(key);
    return value && !value->isEmpty() ? *value : english;
}

QString WizardTexts::text(const SlotText& slot) const {
    return text(slot.key, slot.english);
}

bool WizardTexts::translated(std::initializer_list<const char*> keys) const {
    for (const char* key : keys) {
        const auto value = table_.value(QString::fromUtf8(key));
        if (!value || value->isEmpty())
            return false;
    }
    // An empty list of keys passes the loop, so the table's own state decides.
    return table_.loaded();
}

} // namespace stenrow::wizards
