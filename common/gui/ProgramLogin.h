#pragma once
// What a main window does around the login dialog, the same in every program that has users:
// the dialog shown (again, while a refused level asks to log in again), the level's commands
// set once it has closed, the session cleared and the program ended when nobody may work, a
// dialog that fails reported in a box. Each program gives its own steps (LoginSteps); the
// login dialog itself is LoginForm over LoginFormLogic.

#include "common/gui/LoginFormLogic.h"
#include "common/services/DialogService.h"

#include <functional>
#include <QString>

namespace common::gui {

// The program's answer once it has set its commands for the level that logged in.
enum class LevelAnswer {
    Granted,    // the commands are set for the level
    Retry,      // a refused level that wants to log in again (the session has been cleared)
    EndProgram, // a refused level that does not
};

// Shows the login dialog modally; tests put a scripted dialog in its place.
using LoginRunner = std::function<LoginOutcome(const LoginContext&)>;
// LoginForm over `window`, run modally.
LoginRunner dialogLoginRunner(QWidget* window);

struct LoginSteps {
    LoginRunner dialog;
    // The dialog's context, made afresh for each showing.
    std::function<LoginContext()> context;
    // Sets the program's commands for the session's level; empty: none to set (Granted).
    std::function<LevelAnswer()> applyLevel;
    // The level is also set when there are no users (everyone works as administrator).
    bool levelWhenNoUsers = false;
    // The box of a dialog that failed: its title; the dialogs come from the context.
    QString errorTitle;
    // Ends the program once nobody may work; empty: the caller ends it on EndProgram.
    std::function<void()> endProgram;
};

// Runs the login: LoggedIn sets the level (a refused level is shown the dialog again or ends
// the program), NoUsers sets it when the program asks so, EndProgram clears the session and
// ends the program. Returns the last outcome; EndProgram also for a refused level that gave
// up. A dialog that throws is reported, and counts as EndProgram when nobody is logged in.
LoginOutcome ShowProgramLogin(const LoginSteps& steps);

// The run program's caption: `program`, and while a level is set " [User=name : Level=level]"
// (the login dialog's own labels give the other programs theirs, captionWithUser).
QString programCaptionWithUser(const QString& program, const users::UserSession& session);

} // namespace common::gui
