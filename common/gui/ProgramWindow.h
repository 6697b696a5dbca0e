#pragma once
// The main window of a program that has users (the procedure editor's MenuForm, the setup
// utility's MainForm): a maximised frame with a tool bar of buttons, a status text and a
// progress bar over a work area of child windows; the commands by control name; the login
// over the window (ShowProgramLogin, with the program's own steps); and the end of the program:
// on closing, the discard question of each open window that holds what was typed
// (askBeforeDiscarding), then the quit question, then programEnded once.
//
// A program's window makes its menus and buttons with addAction, addMenu and addToolButton,
// lays its tool bar out (layoutToolBar), and answers the questions only it can: its dialogs,
// its quit question, its login steps.

#include "common/gui/ProgramLogin.h"
#include "common/services/ErrorPolicy.h"

#include <functional>
#include <map>
#include <QMainWindow>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

namespace common::gui {

class ProgramWindow : public QMainWindow {
    Q_OBJECT
public:
    ~ProgramWindow() override;

    // A command by its control name: a menu item's QAction or a menu's entry; one of the
    // commands the window makes late is made now (makeLateCommands). Null for an unknown name.
    QAction* Command(const QString& name);
    // Tool button `index` (by the program's numbering), or null.
    QToolButton* Button(int index) const;
    QProgressBar* ProgBar() const { return progBar_; }
    QMdiArea* MdiArea() const { return mdi_; }
    // The progress bar, 0 to 100.
    void SetProgress(int value);

    // The login dialog over the window, modal; shown again while a refused level asks to log
    // in again. False when the program is to end (programEnded has been sent).
    bool ShowLogin();
    // What shows the login dialog (tests put a scripted one in); by default LoginForm.
    using LoginRunner = common::gui::LoginRunner;
    void SetLoginRunner(LoginRunner runner) { loginRunner_ = std::move(runner); }

    // The quit question; true when the program is to end.
    virtual bool AskQuit() = 0;
    bool ProgramEnded() const { return ended_; }

signals:
    // The program is to end (the quit question answered Yes, the login given up or refused).
    void programEnded();

protected:
    // The frame: `name` the window's object name, `program` its caption and the title of its
    // error boxes, the tool bar `toolBarHeight` pixels high with `buttonCount` buttons.
    ProgramWindow(const QString& name, const QString& program, int toolBarHeight, int buttonCount,
                  QWidget* parent);

    virtual DialogService* dialogs() const = 0;
    // The program's login: the dialog's context, the level's commands (ShowProgramLogin).
    virtual LoginSteps loginSteps() = 0;
    // The login dialog's context over this window: the user database of `resultsPath`, the
    // language, the session, the window's dialogs and its LoginMenu, the program's options.
    LoginContext loginContext(const QString& resultsPath, const QString& languageName,
                              const QString& languageDatabasePath, users::UserSession& session,
                              LoginOptions options);
    // Places the buttons, the status text and the progress bar for the window's width.
    virtual void layoutToolBar() = 0;
    // Makes the commands of the menus made only when first needed.
    virtual void makeLateCommands() {}

    // A command of the window (see common::gui::addNamedAction) in `menu`, or none.
    QAction* addAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                       std::function<void()> command);
    // A menu of the menu bar (`parent` null) or a sub-menu, named; its entry is a command.
    QMenu* addMenu(QMenu* parent, const char* name, const QString& caption);
    // Tool button `index` on the tool bar, named MenuBut_<index>; the window connects it.
    QToolButton* addToolButton(int index, const QString& toolTip);
    void setToolButtonsEnabled(bool enabled);
    // The status text of the tool bar, named `name`.
    QLabel* addStatusLabel(const QString& name);
    // The box of an error that reaches one of the window's commands.
    ErrorBox errorBox() const;
    // The frame's layout: tool bar, work area; a window may add below.
    QVBoxLayout* frameLayout() const { return frameLayout_; }
    QWidget* toolBar() const { return toolBar_; }
    // Sends programEnded once.
    void endProgram();
    // A sub-menu's entry in `parent`, named as the sub-menu, whose menu is made later
    // (fillSubMenu, from makeLateCommands).
    QAction* addSubMenuEntry(QMenu* parent, const char* name, const QString& caption);
    // The menu of the entry `name`, made now, with the entry's caption.
    QMenu* fillSubMenu(const char* name);
    // A command made already, without making the late ones.
    QAction* madeCommand(const QString& name) const;

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QProgressBar* progBar_ = nullptr;

private:
    QString program_;
    QVBoxLayout* frameLayout_ = nullptr;
    QWidget* toolBar_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    std::map<QString, QAction*> actions_;
    std::vector<QToolButton*> buttons_;
    LoginRunner loginRunner_;
    bool ended_ = false;
};

} // namespace common::gui
