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
#include "calibration-run/core/mainwindow/IdentWindow.h"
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

namespace runval {

class Ports;
class SerialControl;
class SerialTransport;

// The window itself: its parts are the menus and toolbar (IdentMenus), the status and
// pictures (IdentStatus) and the run commands (IdentCommands).
class IdentForm : public QMainWindow, public IdentWindow {
    Q_OBJECT
public:
    // Loads the window (not shown): applies the load state of the menus, chooses the serial
    // port, captions in the set language. The run it opens over is fresh (RunSetup).
    explicit IdentForm(IdentFormContext context, QWidget* parent = nullptr);
    ~IdentForm() override;

    // Captions in the configured language; keeps the language row for the messages.
    void InitLang();
    // "Runval", with " [User=name : Level=level]" when a user level is set.
    void SetCaption() override;
    // "ENTERCAL", "EXITCAL" or "SAVERUN"; any other word changes nothing.
    void SetMenuState(const QString& word) override;
    // The login dialog's context for this window: the run's folders and language, the
    // "LoginMenu" command, the run program's options; `session` receives the user.
    common::gui::LoginContext loginContext(common::users::UserSession& session) override;
    // The user list the menus last read (none before the first read and after a login).
    const std::optional<common::users::UserList>& userListAsRead() const { return users_; }
    // The login's steps for this window (common::gui::ShowProgramLogin): the dialog over the
    // window, its context on `session`; the caller ends the program on EndProgram.
    common::gui::LoginSteps loginSteps(common::users::UserSession& session) override;
    // The session a login left becomes the run's user, and the commands follow its level.
    void takeLogin(const common::users::UserSession& session) override;
    // After a login or a change of options: recall follows the user's level.
    void ApplyUserLevel() override;
    // Ends the program without the quit question: the reader told to quit, the serial port
    // closed, the program's end called (a login that nobody may pass, a confirmed quit).
    void endProgram() override;
    // Places the progress bar, status text and port pictures for the window's width.
    void Activate();
    // The owners of the commands that other screens carry out (a role left null does nothing).
    void setCommands(const MenuCommands& commands);
    // Each window is closed by the phase that owns it.
    void closeWindows(std::initializer_list<WindowKind> windows);
    bool idle() const override;

    // The parts.
    IdentMenus& menus() { return *menus_; }
    IdentStatus& status() { return *status_; }
    IdentCommands& commands() { return *commands_; }
    const IdentTexts& texts() const override { return texts_; }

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
    MenuInputs menuInputs(UserList users = UserList::Needed) override;
    // IdentWindow.
    QWidget* widget() override { return this; }
    void popupMenu(const QString& name) override;
    QString menuTitle(const QString& name) override;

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
