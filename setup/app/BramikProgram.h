#pragma once
// The whole start of the setup utility (SETBAS.Main): the distributor name, the splash
// window with its log while SetBas checks and creates what the laboratory needs, then the
// main window with the login dialog over it.

#include "setup/app/MainForm.h"
#include "setup/core/BramikContext.h"

#include <memory>

namespace bramik {

class BramikProgram {
public:
    explicit BramikProgram(BramikContext& context, MainFormHooks hooks = {});
    ~BramikProgram();

    // True when the main window is open with a user who may work; false when the program
    // is to end (the reason has been shown; no window is left open).
    bool Main();

    // Replaces the login dialog of the main window (before Main).
    void SetLoginRunner(MainForm::LoginRunner runner) { loginRunner_ = std::move(runner); }

    MainForm* mainForm() const { return main_.get(); }
    // The start-up log as the splash window showed it.
    const QString& startupLog() const { return log_; }

private:
    BramikContext& ctx_;
    MainFormHooks hooks_;
    MainForm::LoginRunner loginRunner_;
    std::unique_ptr<MainForm> main_;
    QString log_;
};

} // namespace bramik
