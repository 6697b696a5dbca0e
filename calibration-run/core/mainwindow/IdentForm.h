#pragma once
// IdentForm: the main window of Runval. It offers the program's commands as a menu bar
// and a toolbar of 14 picture buttons, carries the status text (ActionLab), the progress
// bar (ProgBar), the serial port pictures (ComOImg, ComCImg) and the notice panel
// (InfoPanel), shows the state of the program's ports (whose serial-port control is SerCom)
// through its status part, and keeps run options as check marks of its Control menu.
//
// Controls carry their names as object names: every menu, item and separator ("FileCal",
// "FileCalID", "Sep20"), the toolbar buttons "MenuBut_0".."MenuBut_13", the pictures of
// the hidden picture store "Icon_Enabled_0".., "Icon_Disabled_0"..
//
// Which commands are offered is computed by MenuStates; the form only applies it.

#include "calibration-run/core/mainwindow/IdentCommands.h"
#include "calibration-run/core/mainwindow/IdentMenus.h"
#include "calibration-run/core/mainwindow/IdentStatus.h"
#include "calibration-run/core/menus/MenuCommands.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "common/gui/LoginFormLogic.h"
#include "common/gui/ProgramLogin.h"
#include "common/lang/LanguageTable.h"
#include "common/services/DialogService.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <QMainWindow>

class QAction;
class QMdiArea;
class QMenu;
class QProgressBar;
class QToolButton;

namespace common {
class Clock;
class DialogService;
class ProcessService;
class SoundService;
} // namespace common

namespace runval {

struct RunContext;
class Ports;
class SerialControl;
class SerialTransport;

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

// The window itself: its parts are the menus and toolbar (IdentMenus), the status and
// pictures (IdentStatus) and the run commands (IdentCommands).
class IdentForm : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString ZurivProgram = QStringLiteral("Runval-Zuriv");

    // Loads the window (not shown): empties the run's certificate comments, applies the
    // load state of the menus, chooses the serial port, captions in the set language.
    explicit IdentForm(IdentFormContext context, QWidget* parent = nullptr);
    ~IdentForm() override;

    // Captions in the configured language; keeps the language row for the messages.
    void InitLang();
    // "Runval", with " [User=name : Level=level]" when a user level is set.
    void SetCaption();
    // "ENTERCAL", "EXITCAL" or "SAVERUN"; any other word changes nothing.
    void SetMenuState(const QString& word);
    // The login dialog's context for this window: the run's folders and language, the
    // "LoginMenu" command, the run program's options; `session` receives the user.
    common::gui::LoginContext loginContext(common::users::UserSession& session);
    // The user list the menus last read (none before the first read and after a login).
    const std::optional<common::users::UserList>& userListAsRead() const { return users_; }
    // The login's steps for this window (common::gui::ShowProgramLogin): the dialog over the
    // window, its context on `session`; the caller ends the program on EndProgram.
    common::gui::LoginSteps loginSteps(common::users::UserSession& session);
    // The session a login left becomes the run's user, and the commands follow its level.
    void takeLogin(const common::users::UserSession& session);
    // After a login or a change of options: recall follows the user's level.
    void ApplyUserLevel();
    // Ends the program without the quit question: the reader told to quit, the serial port
    // closed, the program's end called (a login that nobody may pass, a confirmed quit).
    void endProgram();
    // Places the progress bar, status text and port pictures for the window's width.
    void Activate();
    // The owners of the commands that other screens carry out (a role left null does nothing).
    void setCommands(const MenuCommands& commands);
    // Each window is closed by the phase that owns it.
    void closeWindows(std::initializer_list<WindowKind> windows);
    bool idle() const;

    // The parts.
    IdentMenus& menus() { return *menus_; }
    IdentStatus& status() { return *status_; }
    IdentCommands& commands() { return *commands_; }
    const IdentTexts& texts() const { return texts_; }

    // Of the menus: the action of a menu item, a menu (its entry in the parent menu) or a
    // separator by its name, a toolbar button, a check mark.
    QAction* command(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QToolButton* toolbarButton(int index) const;
    bool checked(const QString& name) const;
    void setChecked(const QString& name, bool on);
    // Of the status: the action line and the notice window.
    void setStatusText(const QString& text);
    void closeInfoWindow();
    QProgressBar* progBar() const;

    // The serial-port control and its transport; only with ports.
    SerialControl& serCom();
    SerialTransport& serialTransport();
    QMdiArea* mdiArea() const { return mdi_; }

    // What decides the menus now. The user list is read once, when first needed, and again
    // only after a login (ApplyUserLevel); a rule that does not look at it skips the read.
    enum class UserList { Needed, NotNeeded };
    MenuInputs menuInputs(UserList users = UserList::Needed);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCentral();

    IdentFormContext ctx_;
    IdentTexts texts_;
    std::unique_ptr<IdentStatus> status_;
    std::unique_ptr<IdentCommands> commands_;
    std::unique_ptr<IdentMenus> menus_;
    QMdiArea* mdi_ = nullptr;
    bool ending_ = false;
    std::optional<common::users::UserList> users_; // the user list as read, until the next login
};

} // namespace runval
