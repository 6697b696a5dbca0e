#pragma once
// The one place the wizard pages are made: the chooser and the main window's menu open a
// page through MakeWizardPage. A page registers here with one line of the table in
// WizardPages.cpp.

#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/StenrowHooks.h"
#include "procedure-editor/wizards/forms/WizardForm.h"

class QWidget;

namespace stenrow {

// True when `wizard` has a page.
bool HasWizardPage(Wizard wizard);
// The page window of `wizard` (not yet loaded or shown); nullptr when it has none.
WizardForm* MakeWizardPage(Wizard wizard, StenrowContext& ctx, CreateView& main, QWidget* parent = nullptr);

} // namespace stenrow
