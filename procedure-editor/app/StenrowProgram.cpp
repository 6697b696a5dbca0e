#include "procedure-editor/app/StenrowProgram.h"

#include "common/files/KeptListings.h"
#include "common/services/ErrorPolicy.h"
#include "procedure-editor/app/PassForm.h"
#include "procedure-editor/library/core/EditorSettings.h"
#include "procedure-editor/library/core/EditorStartup.h"

#include <QCursor>
#include <QMenu>

#include <optional>

namespace stenrow {

StenrowProgram::StenrowProgram(StenrowContext& context, StenrowHooks& hooks) : ctx_(context), hooks_(hooks) {}

StenrowProgram::~StenrowProgram() = default;

bool StenrowProgram::Main() {
    // The programs folder and its neighbours are searched again and again for names that are
    // absent (markers, settings files): each is listed once up to the login, which waits on
    // its user and lists afresh.
    auto listings = std::make_optional<common::files::KeptListings>();
    if (EditorStartup(ctx_).Prepare() == StartupResult::EndProgram)
        return false;

    // The splash box: a failure to show it is passed over.
    common::guard(u"PASSFORM splash", [&] {
        PassForm splash(ctx_);
        splash.ShowSplash();
    });

    main_ = std::make_unique<MenuForm>(ctx_, hooks_);
    if (loginRunner_)
        main_->SetLoginRunner(loginRunner_);
    if (modalRunner_)
        main_->SetModalRunner(modalRunner_);
    main_->Load();
    listings.reset();
    if (!main_->ShowLogin()) {
        main_->hide();
        return false;
    }

    const WelcomeSetting welcome = ReadWelcomeSetting(ctx_.CurrentFolder());
    ctx_.WelcomeShown = welcome.show;
    if (welcome.show) {
        welcomeShown_ = true;
        common::guard(u"WelcomeForm", [&] { main_->ShowWelcome(); });
    }
    return true;
}

} // namespace stenrow
