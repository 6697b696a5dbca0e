#pragma once
// The settings windows the main window opens by name, built over the program's context.

#include "setup/app/MainForm.h"

namespace bramik {

// The hooks of the main window with every settings window built so far.
MainFormHooks SettingsWindowHooks(BramikContext& context);

} // namespace bramik
