#pragma once
// The main window as its commands see it (IdentCommands takes it when made, and IdentForm is
// it): the context the window was made with, its texts in the laboratory's language, its
// menus by name, its menu state and caption, and the login.

#include "calibration-run/core/menus/MenuCommands.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "common/gui/LoginFormLogic.h"
#include "common/gui/ProgramLogin.h"
#include "common/lang/LanguageTable.h"
#include "common/services/DialogService.h"

#include <functional>
#include <QString>

class QWidget;

namespace common {
class Clock;
class ProcessService;
class SoundService;
} // namespace common

namespace runval {

struct RunContext;
class Ports;

struct IdentFormContext {
    RunContext* run = nullptr;
    common::DialogService* dialogs = nullptr;
    common::Clock* clock = nullptr;
    common::ProcessService* processes = nullptr;
    common::SoundService* sounds = nullptr; // none: no beeps
    Ports* ports = nullptr;                 // none: no serial port and no reader mailbox
    MenuCommands commands;                  // the owners of the commands of other screens; none: nothing
    // Folder of Runval's own program, where Runval-Zuriv is looked for; empty: the
    // application's folder.
    QString programFolder;
    // Ends the program after a confirmed quit; empty: leaves the application's event loop.
    std::function<void()> endProgram;
    // Where "Print &Test Summary" prints; empty: the default printer.
    common::PrinterChoice summaryPrinter;
    // Shows the login dialog modally; empty: LoginForm.
    std::function<common::gui::LoginOutcome(const common::gui::LoginContext&)> showLogin;
};

// The language row of the main window and the recall texts it translates.
struct IdentTexts {
    common::lang::LanguageTable row;
    QString recallPrompt = QStringLiteral("Please Enter A Certificate Number :");
    QString recallTitle = QStringLiteral("Recall An Existing Certificate");
    // The text of `key` read when a message is shown (`english` when the language is
    // English or its row gives none).
    QString text(const QString& key, const QString& english) const;
};

// What decides the menus besides the run state: the run's options and user level, the marker
// files of the data folder, the user database and Runval-Zuriv beside the program.
MenuInputs identMenuInputs(const IdentFormContext& context);
// The same with the user list's answer already known (`usersToLogIn`, as identUsersToLogIn
// gives it).
MenuInputs identMenuInputs(const IdentFormContext& context, bool usersToLogIn);
// Whether the user database lists anyone to log in (the one read of the user list that the
// menus need).
bool identUsersToLogIn(const IdentFormContext& context);
// The user list as the menus read it, and its answer.
common::users::UserList identUserList(const IdentFormContext& context);
bool identUsersToLogIn(const common::users::UserList& users);

class IdentWindow {
public:
    static inline const QString ZurivProgram = QStringLiteral("Runval-Zuriv");

    virtual ~IdentWindow() = default;

    virtual QWidget* widget() = 0;
    virtual const IdentTexts& texts() const = 0;
    // Pops up the menu of that name at the mouse when it is enabled; its caption.
    virtual void popupMenu(const QString& name) = 0;
    virtual QString menuTitle(const QString& name) = 0;
    // "ENTERCAL", "EXITCAL" or "SAVERUN"; no run is on.
    virtual void SetMenuState(const QString& word) = 0;
    virtual bool idle() const = 0;
    // What decides the menus now; the user list is read only for a rule that looks at it.
    enum class UserList { Needed, NotNeeded };
    virtual MenuInputs menuInputs(UserList users) = 0;
    // The caption with the user, the login dialog's context and the user level applied.
    virtual void SetCaption() = 0;
    virtual common::gui::LoginContext loginContext(common::users::UserSession& session) = 0;
    virtual void ApplyUserLevel() = 0;
    // The login's steps over the window; the session it left taken as the run's user; the
    // program ended without the quit question.
    virtual common::gui::LoginSteps loginSteps(common::users::UserSession& session) = 0;
    virtual void takeLogin(const common::users::UserSession& session) = 0;
    virtual void endProgram() = 0;
};

} // namespace runval
