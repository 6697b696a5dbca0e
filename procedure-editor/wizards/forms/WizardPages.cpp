#include "procedure-editor/wizards/forms/WizardPages.h"

#include "procedure-editor/wizards/forms/AutoCIT.h"
#include "procedure-editor/wizards/forms/AutoLoop.h"
#include "procedure-editor/wizards/forms/AutoPAT.h"
#include "procedure-editor/wizards/forms/AutoRCD.h"

#include <functional>

namespace stenrow {

namespace {

using Maker = std::function<WizardForm*(StenrowContext&, CreateView&, QWidget*)>;

struct PageEntry {
    Wizard wizard;
    Maker make;
};

const std::vector<PageEntry>& pages() {
    static const std::vector<PageEntry> table{
        {Wizard::Rcd, [](StenrowContext& ctx, CreateView& main,
                         QWidget* parent) { return new AutoRCD(ctx, main, parent); }},
        {Wizard::Loop, [](StenrowContext& ctx, CreateView& main,
                          QWidget* parent) { return new AutoLoop(ctx, main, parent); }},
        {Wizard::ContinuityInsulation, [](StenrowContext& ctx, CreateView& main,
                                          QWidget* parent) { return new AutoCIT(ctx, main, parent); }},
        {Wizard::Pat, [](StenrowContext& ctx, CreateView& main,
                         QWidget* parent) { return new AutoPAT(ctx, main, parent); }},
    };
    return table;
}

const PageEntry* entryOf(Wizard wizard) {
    for (const auto& entry : pages())
        if (entry.wizard == wizard)
            return &entry;
    return nullptr;
}

} // namespace

bool HasWizardPage(Wizard wizard) {
    return entryOf(wizard) != nullptr;
}

WizardForm* MakeWizardPage(Wizard wizard, StenrowContext& ctx, CreateView& main, QWidget* parent) {
    const PageEntry* entry = entryOf(wizard);
    return entry ? entry->make(ctx, main, parent) : nullptr;
}

} // namespace stenrow
