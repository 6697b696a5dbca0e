#pragma once
// What every wizard page window has: the header row (MANUTEXT with the manufacturers list,
// MODTEXT, VERTEXT), the New / Append options BuildOpt(0) and BuildOpt(1), UNCERTCHK,
// BUILDBUT and EXITBUT; the main window's menus locked while it is open; Build through the
// one build frame, with the main window's status line and progress bar and the append search
// AutoApp. A page adds its own controls in `body()` and links them to its logic's choices
// (`links_`); PageForm is the shape every page has.

#include "common/gui/NumberBoxes.h"
#include "common/gui/TypedEntries.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/wizards/core/WizardFrame.h"
#include "procedure-editor/wizards/core/WizardSlots.h"
#include "procedure-editor/wizards/forms/PageControls.h"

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
    // The page's controls copied into its logic before a build and back after it (the checks
    // rewrite accuracy boxes): the linked controls (the header row's too), then what a page
    // reads or shows besides (readChoices, showChoices).
    void readPage();
    void showPage();
    virtual void readChoices() {}
    virtual void showChoices() {}
    // The page's boxes a person types words into (a multiplier "x10"), beside the header row's;
    // every other box of the page is a number box (markBoxes).
    virtual QStringList wordBoxes() const { return {}; }
    // The unit a number typed into box `name` is written with, where the box wants one.
    virtual QString boxUnit(const QString& /*name*/) const { return {}; }
    void closeEvent(QCloseEvent* event) override;
    // Escape that no control takes (an open list closes on it) leaves the page as Exit does,
    // once the engineer agrees to lose what was typed on the page since it showed or built.
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    // A change made through the page's logic: the controls read, `change` run, the controls shown.
    template <class F> void changeChoices(F&& change) {
        readPage();
        change();
        showPage();
    }
    // The page never smaller than its designed size nor than the controls it shows need (a page
    // that shows or hides frames calls it after each change).
    void KeepControlsWhole();

    StenrowContext& ctx_;
    pagecontrols::ChoiceLinks links_;

private:
    // The header row linked to the page's entries (links_).
    void linkHeader();
    // Every box of the page marked once the page has made them: a number box taking what the
    // page's check leaves of a typed text (takeNumber), the header row's and wordBoxes() words.
    void markBoxes();
    // What the page keeps of the text in number box `box`: the lines its check gives for that
    // text and not for an empty box are its refusal; else the number the box's field holds once
    // the check has stored it (its one form), or as typed where the check leaves it so.
    common::gui::TakenNumber takeNumber(QWidget* box);
    // The line for a number box whose text is a number the desktop's locale cannot read whole
    // (naming it), which no page builds with; none for any other text.
    static QStringList unreadNumber(const QWidget* box);

    CreateView& main_;
    wizards::WizardPage& page_;
    const wizards::WizardSlots& row_;
    QSize designed_;
    bool loaded_ = false;
    bool closed_ = false;
    bool headerLinked_ = false;
    QComboBox* manuText_ = nullptr;
    QWidget* header_ = nullptr;
    QPushButton* buildBut_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    common::gui::TypedEntries typed_{this};
    bool marked_ = false;
};

// A wizard page window over the logic of its page, which it owns (Logic()); the page links
// its controls to the logic's choices as it makes them.
template <class PageLogic> class PageForm : public WizardForm {
public:
    PageLogic& Logic() { return logic_; }

protected:
    // The logic is made with `logicArgs` once the frame stands (the frame only keeps it).
    template <class... Args>
    PageForm(StenrowContext& context, CreateView& main, Wizard wizard, QWidget* parent, Args&&... logicArgs)
        : WizardForm(context, main, logic_, *wizards::wizardSlots(wizard), parent),
          logic_(std::forward<Args>(logicArgs)...) {}

    PageLogic logic_;
};

} // namespace stenrow
