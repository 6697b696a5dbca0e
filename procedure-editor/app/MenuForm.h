#pragma once
// MenuForm: the procedure editor's main window. A maximised frame with the menu bar, a tool
// bar of eleven buttons, the status text ProgLab and the progress bar ProgBar. Commands set
// the mode word and open the form that acts on it (StenrowHooks); the main window keeps
// the routines every working form calls (DisableMainMenu, EnableMainMenu, SetProgress), the
// commands by user level (ApplyUserLevel), the report and symbol pop-ups, the custom lists,
// the archive tick (AP.dat), the login, the welcome screen and the About box.
//
// Menu items are QActions named after their controls (BASICCREATE, ...); sub-menus are
// QMenus of those names, and Command() also finds their menu entries. Tool buttons are
// MenuBut_0 to MenuBut_10; the pop-ups are ReportMenu (ReportMenuItem_k) and SymMenu
// (SymItem_0 to SymItem_6).

#include "common/gui/CRForm.h"
#include "common/gui/LoginFormLogic.h"
#include "common/services/ErrorPolicy.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/StenrowHooks.h"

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

namespace stenrow {

inline constexpr int kToolButtonCount = 11;

class MenuForm : public QMainWindow, public CreateView {
    Q_OBJECT
public:
    MenuForm(StenrowContext& context, StenrowHooks& hooks, QWidget* parent = nullptr);
    ~MenuForm() override;

    // Form_Load: Import WEB available, the WEB items by WebExportMode, the archive tick from
    // AP.dat, the report pop-up, InitLang, the caption; shown maximised.
    void Load();
    // Captions, message texts and tool tips from [SRScreen 9] in a language other than English.
    void InitLang();

    // CreateView: the routines of every working form.
    void DisableMainMenu() override;
    void EnableMainMenu() override;
    void SetBusy(bool busy) override;
    void SetStatusText(const QString& text) override; // ProgLab
    void SetProgress(int value) override;             // ProgBar, 0 to 100
    // The commands by the logged-in user's level.
    void ApplyUserLevel();

    // The create sequence; the welcome screen passes the English texts.
    void CreateNew(const CreateTexts& texts);
    void CreateNew() { CreateNew(createTexts_); }
    // Sets the mode word and opens the procedure search (or the package dialog).
    void SearchFor(Mode mode);
    void PackagesFor(Mode mode);

    // The login, modal (User Login and start-up). False when the program is to end.
    bool ShowLogin();
    // The welcome screen, modal.
    void ShowWelcome();
    // The About box, modal.
    void ShowAbout();
    // Edit Custom Lists: the manufacturer or description list in the text editor.
    void EditCustomList(bool manufacturers);
    // Utilities > Advanced > Archive Procedure Before Editing.
    void ToggleArchive();

    // The report pop-up: the *.rpt files of ReportPath, listed now (a folder that cannot be
    // read is reported now); the pop-up's items are made from the list when it is shown.
    void LoadReportMenu();
    void ShowProcedureReport(const QString& reportPath);

    // The quit question; true when the program is to end.
    bool AskQuit();

    // A command by its control name; the commands of a sub-menu not opened yet are made then.
    QAction* Command(const QString& name);
    QToolButton* Button(int index) const;
    // The pop-ups are made when first asked for; the report pop-up from the list LoadReportMenu
    // read.
    QMenu* ReportMenu();
    QMenu* SymMenu();
    QLabel* ProgLab() const { return progLab_; }
    QProgressBar* ProgBar() const { return progBar_; }
    QMdiArea* MdiArea() const { return mdi_; }
    bool ProgramEnded() const { return ended_; }

    // Left edge of the progress bar for the screen width: the window width less 2700, 3200
    // or 4200 twips on screens 9600, 12000 or 15360 twips wide; else `designedLeft`.
    static int ProgressBarLeft(int screenWidth, int windowWidth, int designedLeft);

    // What tests put in place of the modal windows.
    using LoginRunner = std::function<common::gui::LoginOutcome(const common::gui::LoginContext&)>;
    void SetLoginRunner(LoginRunner runner) { loginRunner_ = std::move(runner); }
    using ModalRunner = std::function<void(QDialog&)>;
    // Shows a prepared modal window (welcome screen, About box, report viewer); by default exec().
    void SetModalRunner(ModalRunner runner) { modalRunner_ = std::move(runner); }

signals:
    // The program is to end (quit question answered Yes, login given up).
    void programEnded();
    // A symbol of the symbols pop-up was chosen (the test editor appends it to its fields).
    void symbolChosen(const QString& symbol);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void ensureSubMenus();
    QAction* addSubMenuEntry(QMenu* parent, const char* name, const QString& caption);
    QMenu* fillSubMenu(const char* name);
    void layoutToolBar();
    // The report pop-up's items made again from reportFiles_.
    void fillReportMenu();
    void setToolButtonsEnabled(bool enabled);
    void runButton(int index);
    void endProgram();
    void runModal(QDialog& dialog);
    common::ErrorBox errorBox() const;
    QAction* addAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                       std::function<void()> command);
    QMenu* addMenu(QMenu* parent, const char* name, const QString& caption);

    StenrowContext& ctx_;
    StenrowHooks& hooks_;
    LoginRunner loginRunner_;
    ModalRunner modalRunner_;
    bool ended_ = false;
    int busy_ = 0;

    CreateTexts createTexts_;
    QString quitText_ = QStringLiteral("Quit Stenrow");
    QString sureText_ = QStringLiteral("Are You Sure ?");

    QMdiArea* mdi_ = nullptr;
    QWidget* toolBar_ = nullptr;
    QProgressBar* progBar_ = nullptr;
    QLabel* progLab_ = nullptr;
    QMenu* reportMenu_ = nullptr;
    QStringList reportFiles_; // as LoadReportMenu last listed them
    QMenu* symMenu_ = nullptr;
    std::map<QString, QAction*> actions_;
    // Captions of the language for commands of sub-menus made later (object name -> caption).
    std::map<QString, QString> captions_;
    bool subMenusBuilt_ = false;
    bool archiveTicked_ = false; // AP.dat as the load found it
    std::vector<QToolButton*> buttons_;
};

} // namespace stenrow
