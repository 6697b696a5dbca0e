#pragma once
// What every wizard page window has: the header row (MANUTEXT with the manufacturers list,
// MODTEXT, VERTEXT), the New / Append options BuildOpt(0) and BuildOpt(1), UNCERTCHK,
// BUILDBUT and EXITBUT; the main window's menus locked while it is open; Build through the
// one build frame, with the main window's status line and progress bar and the append search
// AutoApp. A page adds its own controls in `body()` and copies them to and from its logic.

#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/wizards/core/WizardFrame.h"

#include <functional>
#include <optional>
#include <QWidget>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace stenrow {

class WizardForm : public QWidget, public wizards::WizardView {
    Q_OBJECT
public:
    // `page` is only stored here (a page's logic may be a member of the derived window);
    // `row` gives the caption and name.
    WizardForm(StenrowContext& context, CreateView& main, wizards::WizardPage& page,
               const wizards::WizardSlots& row, QWidget* parent = nullptr);
    ~WizardForm() override;

    // Form_Load: the main window's menus locked, the manufacturers list (read once: the page
    // keeps what it holds and what is chosen), the background picture.
    void Load();
    // BUILDBUT: the page's choices copied to its logic and built.
    wizards::WizardBuildOutcome Build(const BuildOptions& options = {});
    // BuildOpt: the header entries are shown in New mode only.
    void SetAppend(bool append);
    // EXITBUT: closes the page.
    void Exit();
    // InitLang: the captions from the page's language table in the laboratory's language;
    // each caption the row does not give stays English.
    void InitLang();

    // wizards::WizardView
    void SetStatusText(const QString& text) override;
    void SetProgress(int value) override;
    void Repaint() override;
    std::optional<QString> ChooseAppendTarget() override;
    void ClosePage() override;

    // The append search; by default AutoApp over this page (tests put their own).
    std::function<std::optional<QString>()> chooseTarget;
    std::function<void()> onClosed;

    QComboBox* Manufacturers() const { return manuText_; }

protected:
    // The page's own captions: object name (empty: the window's caption) and language key.
    using Caption = std::pair<const char*, const char*>;
    virtual std::vector<Caption> pageCaptions() const { return {}; }
    // The page's own area, below the header row.
    QVBoxLayout* body() const { return body_; }
    // The page's controls copied into its logic before a build, and back after the build
    // (the checks rewrite accuracy boxes).
    virtual void readChoices() {}
    virtual void showChoices() {}
    void closeEvent(QCloseEvent* event) override;
    // A change made through the page's logic: the controls read, `change` run, the controls shown.
    template <class F> void changeChoices(F&& change) {
        readChoices();
        change();
        showChoices();
    }
    // The page never smaller than its designed size nor than the controls it shows need (a page
    // that shows or hides frames calls it after each change).
    void KeepControlsWhole();

    StenrowContext& ctx_;

private:
    CreateView& main_;
    wizards::WizardPage& page_;
    const wizards::WizardSlots& row_;
    QSize designed_;
    bool loaded_ = false;
    bool closed_ = false;
    QComboBox* manuText_ = nullptr;
    QLineEdit* modText_ = nullptr;
    QLineEdit* verText_ = nullptr;
    QWidget* header_ = nullptr;
    QRadioButton* newOpt_ = nullptr;
    QRadioButton* appendOpt_ = nullptr;
    QCheckBox* uncertChk_ = nullptr;
    QPushButton* buildBut_ = nullptr;
    QVBoxLayout* body_ = nullptr;
};

} // namespace stenrow
