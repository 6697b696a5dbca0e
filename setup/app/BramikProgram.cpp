/*
 * Runs the start-up checks under a splash window, which is gone before the main window is made,
 * then loads that window and asks for the login; either stage can end the program with false.
 */
#include "setup/app/BramikProgram.h"

#include "common/settings/SettingsFiles.h"
#include "setup/app/StartForm.h"
#include "setup/core/SetBas.h"

namespace bramik {

BramikProgram::BramikProgram(BramikContext& context, MainFormHooks hooks)
    : ctx_(context), hooks_(std::move(hooks)) {}

BramikProgram::~BramikProgram() = default;

bool BramikProgram::Main() {
    ctx_.DistributorName = common::settings::LoadDistributorName(ctx_.StartFolder);
    StartupResult result = StartupResult::EndProgram;
    {
        StartForm splash(ctx_);
        SetBas setBas(ctx_, splash);
        result = setBas.Main();
        // The splash is destroyed with this block, so its log is copied out first.
        log_ = splash.logText();
    }
    if (result == StartupResult::EndProgram)
        return false;

    main_ = std::make_unique<MainForm>(ctx_, hooks_);
    if (loginRunner_)
        main_->SetLoginRunner(loginRunner_);
    main_->Load();
    if (!main_->ShowLogin()) {
        main_->hide();
        return false;
    }
    return true;
}

} // namespace bramik
