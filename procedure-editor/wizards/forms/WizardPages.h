#pragma once
// The one place the wizard pages are made: the chooser and the main window's menu open a
// page through MakeWizardPage, whose switch names every wizard of the menu.

#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/StenrowHooks.h"
#include "procedure-editor/wizards/forms/WizardForm.h"

class QWidget;

namespace stenrow {

// True for every wizard of the menu.
bool HasWizardPage(Wizard wizard);
// The page window of `wizard` (not yet loaded or shown).
WizardForm* MakeWizardPage(Wizard wizard, StenrowContext& ctx, CreateView& main, QWidget* parent = nullptr);

} // namespace stenrow
