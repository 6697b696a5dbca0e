#include "display-vadod/app/Startup.h"

#include "display-vadod/app/PassForm.h"

#include "common/gui/SplashParts.h"

namespace zuriv {

ZurivProgram::ZurivProgram(const ZurivContext& context) : context_(context), mod_(context.folder) {}

VadodForm& ZurivProgram::Main() {
    {
        PassForm splash(PassForm::Mode::Splash);
        // On the screen before the wait, which lets no events run.
        common::gui::showOnScreen(splash, *context_.clock);
        VadodMod::PauseSeconds(*context_.clock, 2.0);
        splash.close();
    }
    form_ = std::make_unique<VadodForm>(mod_, *context_.dialogs, context_.printers);
    form_->show();
    return *form_;
}

} // namespace zuriv
