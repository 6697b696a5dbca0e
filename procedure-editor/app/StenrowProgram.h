#pragma once
// The whole start of the procedure editor (PROCSUBS.Main): the checks and folders of
// EditorStartup, the splash box for one second, the main window with the login over it, and
// the welcome screen when WS.dat asks for it (always on the first start).

#include "procedure-editor/app/MenuForm.h"

#include <memory>

namespace stenrow {

class StenrowProgram {
public:
    StenrowProgram(StenrowContext& context, StenrowHooks& hooks);
    ~StenrowProgram();

    // True when the main window is open with a user who may work; false when the program
    // is to end (the reason has been shown; no window is left open).
    bool Main();

    // What tests put in place of the modal windows (before Main).
    void SetLoginRunner(MenuForm::LoginRunner runner) { loginRunner_ = std::move(runner); }
    void SetModalRunner(MenuForm::ModalRunner runner) { modalRunner_ = std::move(runner); }

    MenuForm* menuForm() const { return main_.get(); }
    // The welcome screen was shown at the end of start-up.
    bool welcomeShownAtStart() const { return welcomeShown_; }

private:
    StenrowContext& ctx_;
    StenrowHooks& hooks_;
    MenuForm::LoginRunner loginRunner_;
    MenuForm::ModalRunner modalRunner_;
    std::unique_ptr<MenuForm> main_;
    bool welcomeShown_ = false;
};

} // namespace stenrow
