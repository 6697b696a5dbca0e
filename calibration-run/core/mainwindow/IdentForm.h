#pragma once
// IdentForm: the main window of Runval. It offers the program's commands as a menu bar
// and a toolbar of 14 picture buttons, carries the status text (ActionLab), the progress
// bar (ProgBar), the serial port pictures (ComOImg, ComCImg) and the notice panel
// (InfoPanel), shows the state of the program's ports (whose serial-port control is SerCom)
// as their status sink, and keeps run options as check marks of its Control menu.
//
// Controls carry their names as object names: every menu, item and separator ("FileCal",
// "FileCalID", "Sep20"), the toolbar buttons "MenuBut_0".."MenuBut_13", the pictures of
// the hidden picture store "Icon_Enabled_0".., "Icon_Disabled_0"..
//
// Which commands are offered is computed by MenuStates; the form only applies it.

#include "calibration-run/core/menus/MenuCommands.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "calibration-run/instruments/ports/StatusSink.h"
#include "common/gui/LoginFormLogic.h"
#include "common/lang/LanguageTable.h"
#include "common/services/DialogService.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QFrame;
class QLabel;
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

namespace common::gui {
class Infoform;
}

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

class IdentForm : public QMainWindow, public StatusSink {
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
    // After a login or a change of options: recall follows the user's level.
    void ApplyUserLevel();

    // Public commands.
    void RecallCert();
    void EditJob();
    void EditInst();
    void ShowTestList();
    void DiscardTest();
    void ViewHelpPic();
    void LocateItem(const QString& mode, const QString& key);
    void CheckProcCount();
    // Pops up the procedure search menu (ProcSearchMenu) at the mouse.
    void popupProcSearchMenu();
    // Places the progress bar, status text and port pictures for the window's width.
    void Activate();
    // The owners of the commands that other screens carry out (a role left null does nothing).
    void setCommands(const MenuCommands& commands);
    // Each window is closed by the phase that owns it.
    void closeWindows(std::initializer_list<WindowKind> windows);

    // What the menus show now (enabled and visible state of every command).
    MenuSnapshot menuSnapshot() const;
    bool idle() const { return idle_; }
    // The action of a menu item, a menu (its entry in the parent menu) or a separator.
    QAction* command(const QString& name) const;
    QMenu* menu(const QString& name) const;
    QToolButton* toolbarButton(int index) const;
    bool checked(const QString& name) const;
    void setChecked(const QString& name, bool on);

    // The serial-port control and its transport; only with ports.
    SerialControl& serCom();
    SerialTransport& serialTransport();
    QProgressBar* progBar() const { return progBar_; }
    QMdiArea* mdiArea() const { return mdi_; }

    // Texts of the language row read when a message is shown (`english` when the language
    // is English or its row gives none).
    QString languageText(const QString& key, const QString& english) const;
    const common::lang::LanguageTable& languageRow() const { return lang_; }
    QString initialisingText() const;
    QString noInstrumentsText() const;
    QString customerNameText() const;
    const QString& recallPrompt() const { return recallPrompt_; }
    const QString& recallTitle() const { return recallTitle_; }

    // StatusSink.
    void setStatusText(const QString& text) override;
    QString statusText() const override;
    void setPortPicture(bool open) override;
    QString windowCaption() const override;
    void setWindowCaption(const QString& caption) override;
    bool infoPanelVisible() const override;
    void showInfoPanel(const QString& text) override;
    void showInfoWindow(const QString& text) override;
    void setInfoText(const QString& text) override;
    QString infoText() const override;
    void closeInfoWindow() override;
    QString samplePanelText() const override { return sampleText_; }
    QColor samplePanelColor() const override { return sampleColor_; }
    void setSamplePanel(const QString& text, const QColor& color) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     void (IdentForm::*slot)() = nullptr);
    QMenu* addMenu(QMenu* parent, const QString& name, const QString& caption);
    QAction* addSeparator(QMenu* menu, const QString& name);
    void addSearchGroup(QMenu* parent, const QString& group, const QString& caption, const QString& letter);
    void applySnapshot(const MenuSnapshot& snapshot);
    MenuInputs menuInputs() const;
    bool markerPresent(const QString& name) const;
    // The user database through the run's kept connection (none without one).
    common::users::UserDatabaseSource userDatabase() const;
    void onToolbarButton(int index);
    void popup(QMenu* menu);
    void beep();

    // Commands.
    void calibrateBy(EntryBox box);
    void addAfterAdjustmentBy(EntryBox box);
    void priorityList(int kind);
    void procedureSearch(const QString& letter, int how);
    void repairBy(int mode);
    void repairAll();
    void resume();
    void recover();
    void saveAndExit();
    void login();
    void about();
    void startZuriv();
    void abortRun();
    void finishFromMenu();
    void procSearchAll();
    void showPortState(bool open);
    void printTestSummary();

    IdentFormContext ctx_;
    // The roles with do-nothing defaults in place of the null ones.
    struct NoCommands : StartCommands,
                        ProcedureSearchCommands,
                        InstrumentListCommands,
                        RunCommands,
                        EndOfRunCommands,
                        ProgramCommands {};
    NoCommands none_;
    MenuCommands commands_;
    common::lang::LanguageTable lang_;
    QString recallPrompt_ = QStringLiteral("Please Enter A Certificate Number :");
    QString recallTitle_ = QStringLiteral("Recall An Existing Certificate");
    bool idle_ = true;
    bool ending_ = false;

    std::map<QString, QAction*> actionsByName_;
    std::map<QString, QMenu*> menus_;
    std::map<QString, bool> hiddenEnabled_; // enabled state last set, read while an action is hidden
    QMenu* procSearchMenu_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QFrame* toolBar_ = nullptr;
    QToolButton* buttons_[MenuStates::ButtonCount] = {};
    QProgressBar* progBar_ = nullptr;
    QLabel* actionLab_ = nullptr;
    QLabel* comOImg_ = nullptr;
    QLabel* comCImg_ = nullptr;
    QLabel* infoPanel_ = nullptr;
    QLabel* initLab_ = nullptr;
    QLabel* noInstLab_ = nullptr;
    QLabel* custNameLab_ = nullptr;
    QPointer<common::gui::Infoform> infoWindow_;
    QString sampleText_;
    QColor sampleColor_ = Qt::black;
};

} // namespace runval
