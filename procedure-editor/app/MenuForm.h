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

#include "common/gui/ProgramWindow.h"
#include "procedure-editor/app/ReportPopup.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/StenrowHooks.h"

#include <functional>
#include <map>

class QLabel;

namespace stenrow {

inline constexpr int kToolButtonCount = 11;

class MenuForm : public common::gui::ProgramWindow, public CreateView {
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
    void SetProgress(int value) override { ProgramWindow::SetProgress(value); }
    // The commands by the logged-in user's level.
    void ApplyUserLevel();

    // The create sequence; the welcome screen passes the English texts.
    void CreateNew(const CreateTexts& texts);
    void CreateNew() { CreateNew(texts_.create); }
    // Sets the mode word and opens the procedure search (or the package dialog).
    void SearchFor(Mode mode);
    void PackagesFor(Mode mode);

    // The welcome screen, modal.
    void ShowWelcome();
    // The About box, modal.
    void ShowAbout();
    // Edit Custom Lists: the manufacturer or description list in the text editor.
    void EditCustomList(bool manufacturers);
    // Utilities > Advanced > Archive Procedure Before Editing.
    void ToggleArchive();

    // The report pop-up (ReportPopup): listed now, its items made when it is first asked for.
    void LoadReportMenu() { reports_.LoadReportMenu(); }
    QMenu* ReportMenu() { return reports_.ReportMenu(); }
    // The symbols pop-up, made when first asked for.
    QMenu* SymMenu();
    QLabel* ProgLab() const { return progLab_; }

    bool AskQuit() override;

    // Left edge of the progress bar for the screen width: the window width less 2700, 3200
    // or 4200 twips on screens 9600, 12000 or 15360 twips wide; else `designedLeft`.
    static int ProgressBarLeft(int screenWidth, int windowWidth, int designedLeft);

    using ModalRunner = std::function<void(QDialog&)>;
    // Shows a prepared modal window (welcome screen, About box, report viewer); by default exec().
    void SetModalRunner(ModalRunner runner) { modalRunner_ = std::move(runner); }

signals:
    // A symbol of the symbols pop-up was chosen (the test editor appends it to its fields).
    void symbolChosen(const QString& symbol);

protected:
    common::DialogService* dialogs() const override { return ctx_.dialogs; }
    common::gui::LoginSteps loginSteps() override;
    void layoutToolBar() override;
    // The four sub-menus are made the first time their menu opens or one of their commands is
    // asked for.
    void makeLateCommands() override;

private:
    // The texts of the language read at the load; sub-menus made later take theirs then.
    struct Texts {
        CreateTexts create;
        QString quit = QStringLiteral("Quit Stenrow");
        QString sure = QStringLiteral("Are You Sure ?");
        std::map<QString, QString> captions; // object name -> caption
    };

    void buildMenus();
    void buildToolBar();
    void runButton(int index);

    StenrowContext& ctx_;
    StenrowHooks& hooks_;
    ModalRunner modalRunner_;
    ReportPopup reports_;
    Texts texts_;
    int busy_ = 0;
    QLabel* progLab_ = nullptr;
    QMenu* symMenu_ = nullptr;
    bool subMenusBuilt_ = false;
    bool archiveTicked_ = false; // AP.dat as the load found it
};

} // namespace stenrow
