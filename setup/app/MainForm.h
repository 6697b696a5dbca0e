#pragma once
// The setup utility's main window (a common::gui::ProgramWindow): a multiple-document window
// whose File menu and toolbar open the settings windows as child windows, one at a time; the
// login dialog over it; the rights of the logged-in user; the quit question.
//
// The settings windows, the archive of system data, the traceability check and the setup
// print-out are built elsewhere and handed in through MainFormHooks: an entry whose window
// is not there yet does nothing.

#include "common/gui/ProgramWindow.h"
#include "setup/core/BramikContext.h"

#include <functional>
#include <map>

class QLabel;
class QMenu;

namespace bramik {

class MainForm;

// The names of the settings windows, of which at most one is open at a time (SysSet may
// stay open beside the uncertainty templates).
const QStringList& SettingsWindowNames();

struct MainFormHooks {
    // Builds a settings window (by name: "SysSet", "TracForm", ...) as a child of `parent`
    // (the main window's work area); its signals may be connected to `main`'s status, progress
    // and commands. Its load applies the view-only rule (ApplyViewOnlyRule).
    std::map<QString, std::function<QWidget*(MainForm& main, QWidget* parent)>> windows;
    // Archives the system data before an edit entry; false when it was not archived.
    std::function<bool()> ArchiveSystemData;
    std::function<void()> CheckTraceability;
    // Prints the setup information; throws std::exception on an error.
    std::function<void()> PrintSetupInfo;
};

class MainForm : public common::gui::ProgramWindow {
    Q_OBJECT
public:
    explicit MainForm(BramikContext& context, MainFormHooks hooks = {}, QWidget* parent = nullptr);
    ~MainForm() override;

    // The window's load: shown maximised, progress bar and status label placed, caption
    // "Bramik", InitLang.
    void Load();
    // Menu captions in the configured language (table "BMScreen 3").
    void InitLang();

    // The status label beside the progress bar (ActionLab).
    void SetActionText(const QString& text);
    // "VIEW ONLY MODE" blinking over the main window.
    void FlashViewOnly();

    // Granted: the entries are set for the level; Retry: a refused level, the user was cleared
    // and wants to log in again; EndProgram: a refused level that does not want to try again.
    using RightsResult = common::gui::LevelAnswer;
    // Enables or disables the administrator's entries by CurrentUserLevel; a level that may
    // not use the program is asked whether to log in again.
    RightsResult ApplyUserRights();

    // The commands of the entries.
    void ShowSettingsWindow(const QString& name, bool keepSysSet = false);
    void ViewEntry(const QString& name);
    void EditEntry(const QString& name);
    void ShowAbout();
    // The Edit menu and tool bar buttons 3, 4, 8 and 9 (the traceability register shows them).
    void SetRegisterCommandsVisible(bool visible);
    void PrintSetupInformation();

    // The bottom panel shows the description in the register's copy buffer
    // (BramikContext::RegisterCopy).
    void ShowCopyBuffer();

    // The open settings window of that name, or null.
    QWidget* SettingsWindow(const QString& name) const;

    // The quit question in the configured language.
    bool AskQuit() override;

    // Left edge of the progress bar, in pixels: 2700 twips from the window's right edge on
    // a screen 9600 twips wide, 3100 twips on one 12000 twips wide, else `designedLeft`.
    static int ProgressBarLeft(int screenWidth, int windowWidth, int designedLeft);

protected:
    common::DialogService* dialogs() const override { return ctx_.dialogs; }
    common::gui::LoginSteps loginSteps() override;
    void layoutToolBar() override;

private:
    void buildMenus();
    void buildToolBar();
    void closeOtherSettingsWindows(const QString& keep, bool keepSysSet);
    void runButton(int index);

    BramikContext& ctx_;
    MainFormHooks hooks_;
    QLabel* actionLab_ = nullptr;
    QWidget* copyPanel_ = nullptr;
    QMenu* editMenu_ = nullptr;
};

} // namespace bramik
