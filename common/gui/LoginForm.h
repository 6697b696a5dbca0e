#pragma once
// The modal login dialog of the programs that have users. Controls carry the names the
// programs and their tests look for: UserCombo, LevelLab, PassText, MaskCheck, OKBut,
// CanBut, UserNameLab, UserLevelLab, PassLab and the hidden AdminLab.
//
// Use:
//     LoginForm form(context, mainWindow);
//     switch (form.run()) { case LoginOutcome::EndProgram: ...; }
// run() loads the dialog (InitLang, user list) and shows it only when there are users;
// afterLogin of the context's options runs once a login has closed the dialog.

#include "common/gui/LoginFormLogic.h"
#include "common/services/ErrorPolicy.h"

#include <memory>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace common::gui {

class LoginForm : public QDialog {
    Q_OBJECT
public:
    explicit LoginForm(LoginContext context, QWidget* parent = nullptr);
    ~LoginForm() override;

    // Captions and message texts in the configured language (table Login).
    void InitLang();
    // Loads the dialog: places it, InitLang, reads the users. True when it is to be shown
    // (its controls are built then, and only then); otherwise outcome() says why not. Tests
    // call this and then show() the form.
    bool prepare();
    // prepare(), then the modal dialog when there are users. Returns the outcome.
    LoginOutcome run();

    LoginOutcome outcome() const;
    const LoginTexts& texts() const { return texts_; }
    const LoginFormLogic* logic() const { return logic_.get(); }

    void reject() override; // Esc: as Cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void placeOnScreen();
    void applyTexts();
    void render();
    void updateMask();
    void onChoice(int index);
    void onOk();
    void onCancel();
    void finish(int result);
    common::ErrorBox errorBox() const;

    LoginContext ctx_;
    LoginTexts texts_;
    std::unique_ptr<LoginFormLogic> logic_;
    bool rendering_ = false;
    bool finished_ = false;
    // The last key or wheel turn on the closed list stepped through the names.
    bool browsing_ = false;

    QComboBox* userCombo_ = nullptr;
    QLabel* levelLab_ = nullptr;
    QLineEdit* passText_ = nullptr;
    QCheckBox* maskCheck_ = nullptr;
    QPushButton* okBut_ = nullptr;
    QPushButton* canBut_ = nullptr;
    QLabel* userNameLab_ = nullptr;
    QLabel* userLevelLab_ = nullptr;
    QLabel* passLab_ = nullptr;
    QLabel* adminLab_ = nullptr;
};

} // namespace common::gui
