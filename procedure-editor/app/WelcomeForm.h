#pragma once
// WelcomeForm: the welcome screen, shown after the login when WS.dat asks for it and from
// Help > Show Welcome Screen. Its links start a new procedure, the procedure search or the
// wizard chooser (once the screen has closed); its check box writes WS.dat.
//
// Controls (object names): Label1 to Label4 (the links, each a control of its own: the mouse
// or the keys choose it, Tab reaches it, an access key takes it), Check1, CloseBut, Shape1,
// Shape2, Shape3.

#include "procedure-editor/library/core/StenrowContext.h"

#include <functional>
#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QPushButton;

namespace stenrow {

// What the screen's links start, given by the window that shows it.
class MenuForm;

struct WelcomeLinks {
    std::function<void()> createNew;   // a new procedure, asked in English
    std::function<void()> editProc;    // the procedure search, to edit
    std::function<void()> openWizards; // the wizard chooser
};

class WelcomeForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int WidthPx = 510;  // 7650 twips
    static constexpr int HeightPx = 319; // 4785 twips

    // Form_Load: centred over the main window, InitLang, the check box from WS.dat.
    WelcomeForm(StenrowContext& context, WelcomeLinks links, QWidget* parent = nullptr);
    // The links of the main window's commands (defined beside the main window, which this
    // screen does not include).
    WelcomeForm(StenrowContext& context, MenuForm& menu, QWidget* parent = nullptr);

    // Captions from [SRScreen 16] in a language other than English.
    void InitLang();

    // The links: Label1 creates a procedure, Label2 and Label3 search, Label4 opens the wizard
    // chooser. Each closes the screen first; the command runs once it has closed
    // (runPending). For an OPERATOR the links only close the screen. A link is chosen with a
    // click, Enter or Space while it has the keys, or its access key.
    void clickLink(int index);
    // Runs the command a link chose, after the screen has closed.
    void runPending();

    // The public commands of the screen, also used by the main window.
    void CreateNew();
    void EditProc();

    QAbstractButton* link(int index) const;
    QCheckBox* check1() const { return check1_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void centreOverParent();
    void setUnderlined(QAbstractButton* link, bool on);
    void checkClicked(bool ticked);

    StenrowContext& ctx_;
    WelcomeLinks started_;
    QAbstractButton* links_[4] = {};
    QCheckBox* check1_ = nullptr;
    QPushButton* closeBut_ = nullptr;
    std::function<void()> pending_;
};

} // namespace stenrow
