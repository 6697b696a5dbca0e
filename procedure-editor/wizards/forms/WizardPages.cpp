#include "procedure-editor/wizards/forms/WizardPages.h"

#include "procedure-editor/wizards/forms/AutoMeter.h"
#include "procedure-editor/wizards/forms/AutoPI.h"
#include "procedure-editor/wizards/forms/AutoPSU.h"
#include "procedure-editor/wizards/forms/AutoCIT.h"
#include "procedure-editor/wizards/forms/AutoLoop.h"
#include "procedure-editor/wizards/forms/AutoPAT.h"
#include "procedure-editor/wizards/forms/AutoRCD.h"
#include "procedure-editor/wizards/forms/AutoScope.h"

#include <functional>

namespace stenrow {

namespace {

using Maker = std::function<WizardForm*(StenrowContext&, CreateView&, QWidget*)>;

struct PageEntry {
    Wizard wizard;
    Maker make;
};

// The pressure page serves both kinds: loaded, then told which it is.
WizardForm* MakePressurePage(StenrowContext& ctx, CreateView& main, QWidget* parent, const char* kind) {
    auto* page = new AutoPI(ctx, main, parent);
    page->Load();
    page->SetFunc(QString::fromLatin1(kind));
    return page;
}

const std::vector<PageEntry>& pages() {
    static const std::vector<PageEntry> table{
        {Wizard::Rcd, [](StenrowContext& ctx, CreateView& main,
                         QWidget* parent) { return new AutoRCD(ctx, main, parent); }},
        {Wizard::Meter, [](StenrowContext& ctx, CreateView& main,
                           QWidget* parent) { return new AutoMeter(ctx, main, parent); }},
        {Wizard::ProcessControl, [](StenrowContext& ctx, CreateView& main,
                                    QWidget* parent) { return new AutoPC(ctx, main, parent); }},
        {Wizard::PowerSupply, [](StenrowContext& ctx, CreateView& main,
                                 QWidget* parent) { return new AutoPSU(ctx, main, parent); }},
        {Wizard::Scope, [](StenrowContext& ctx, CreateView& main,
                           QWidget* parent) { return new AutoScope(ctx, main, parent); }},
        {Wizard::PressureIndicator,
         [](StenrowContext& ctx, CreateView& main, QWidget* parent) {
             return MakePressurePage(ctx, main, parent, "Indicator");
         }},
        {Wizard::PressureTransmitter,
         [](StenrowContext& ctx, CreateView& main, QWidget* parent) {
             return MakePressurePage(ctx, main, parent, "Transmitter");
         }},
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
