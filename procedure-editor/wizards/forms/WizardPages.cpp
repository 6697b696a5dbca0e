#include "procedure-editor/wizards/forms/WizardPages.h"

#include "procedure-editor/wizards/forms/AutoCIT.h"
#include "procedure-editor/wizards/forms/AutoLoop.h"
#include "procedure-editor/wizards/forms/AutoMeter.h"
#include "procedure-editor/wizards/forms/AutoPAT.h"
#include "procedure-editor/wizards/forms/AutoPI.h"
#include "procedure-editor/wizards/forms/AutoPSU.h"
#include "procedure-editor/wizards/forms/AutoRCD.h"
#include "procedure-editor/wizards/forms/AutoScope.h"

namespace stenrow {

namespace {

// The pressure page serves both kinds: loaded, then told which it is.
WizardForm* MakePressurePage(StenrowContext& ctx, CreateView& main, QWidget* parent, const char* kind) {
    auto* page = new AutoPI(ctx, main, parent);
    page->Load();
    page->SetFunc(QString::fromLatin1(kind));
    return page;
}

} // namespace

bool HasWizardPage(Wizard wizard) {
    // Every wizard of the menu has its page: MakeWizardPage's switch covers them all.
    switch (wizard) {
    case Wizard::Meter:
    case Wizard::Scope:
    case Wizard::PowerSupply:
    case Wizard::ContinuityInsulation:
    case Wizard::Rcd:
    case Wizard::Loop:
    case Wizard::Pat:
    case Wizard::ProcessControl:
    case Wizard::PressureIndicator:
    case Wizard::PressureTransmitter:
        return true;
    }
    return false;
}

WizardForm* MakeWizardPage(Wizard wizard, StenrowContext& ctx, CreateView& main, QWidget* parent) {
    // No default: a wizard added to the menu without a page here does not compile.
    switch (wizard) {
    case Wizard::Rcd:
        return new AutoRCD(ctx, main, parent);
    case Wizard::Meter:
        return new AutoMeter(ctx, main, parent);
    case Wizard::ProcessControl:
        return new AutoPC(ctx, main, parent);
    case Wizard::PowerSupply:
        return new AutoPSU(ctx, main, parent);
    case Wizard::Scope:
        return new AutoScope(ctx, main, parent);
    case Wizard::PressureIndicator:
        return MakePressurePage(ctx, main, parent, "Indicator");
    case Wizard::PressureTransmitter:
        return MakePressurePage(ctx, main, parent, "Transmitter");
    case Wizard::Loop:
        return new AutoLoop(ctx, main, parent);
    case Wizard::ContinuityInsulation:
        return new AutoCIT(ctx, main, parent);
    case Wizard::Pat:
        return new AutoPAT(ctx, main, parent);
    }
    // An out-of-range value (a cast, never the menu's): no page.
    return nullptr;
}

} // namespace stenrow
