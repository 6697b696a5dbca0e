#include "setup/app/SettingsWindows.h"

#include "setup/app/TracForm.h"
#include "setup/app/UserForm.h"

namespace bramik {

MainFormHooks SettingsWindowHooks(BramikContext& context) {
    MainFormHooks hooks;
    hooks.windows[QStringLiteral("UserForm")] = [&context](QWidget* parent) -> QWidget* {
        auto* form = new UserForm(context, parent);
        form->Load();
        return form;
    };
    hooks.windows[QStringLiteral("TracForm")] = [&context](QWidget* parent) -> QWidget* {
        auto* form = new TracForm(context, parent);
        form->Load();
        return form;
    };
    return hooks;
}

} // namespace bramik
