/*
 * Drives the real login dialog through its controls, found by object name, and checks what a
 * person would see: texts, enabled boxes, masking and keyboard focus. Most tests prepare the form
 * and show it without a modal loop, so the test body keeps control between steps; run() is tested
 * apart. Results are read from the form's outcome and from the session and main window shared
 * through the fixture. Tests that check focus first make the window active, because Qt reports no
 * focus widget without an active window.
 */
#include "LoginFixture.h"
#include "WindowChecks.h"

#include "common/gui/LoginForm.h"

#include "Waits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace common;
using namespace common::gui;
using logintest::kAlicePassword;

namespace {

// Key presses as the window system delivers them (no QtTest in these executables).
void keyClick(QWidget* target, int key, const QString& text = {}) {
    // sendEvent handles the event before it returns, so the effect can be checked on the next
    // line, and the event can live on the stack. A key the target does not accept goes on to its
    // parent widget.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void keyClicks(QWidget* target, const QString& text) {
    // A line edit inserts the text an event carries, so the key code may stay unknown for letters
    // and digits.
    for (QChar c : text)
        keyClick(target, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown, QString(c));
}

class LoginWindow : public logintest::LoginFixture {
protected:
    // Takes the same path as the real dialog up to the point of showing, but with show() instead
    // of run(), which would block the test. The check on prepare() is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value.
    std::unique_ptr<LoginForm> openForm(LoginOptions options = LoginOptions::runval(),
                                        const QString& language = QStringLiteral("English")) {
        auto form = std::make_unique<LoginForm>(context(std::move(options), language), mainWindow.get());
        EXPECT_TRUE(form->prepare());
        form->show();
        return form;
    }
    // The search goes by class as well as name, so a control changed to another class is reported
    // as not found.
    template <typename T> static T* control(LoginForm& form, const char* name) {
        T* c = form.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // As a person picks an entry of the list.
    static void pick(LoginForm& form, const QString& entry) {
        auto* combo = control<QComboBox>(form, "UserCombo");
        const int i = combo->findText(entry);
        // findText gives -1 for an entry that is not in the list.
        ASSERT_GE(i, 0) << entry.toStdString();
        combo->setCurrentIndex(i);
        // Qt emits activated only when a user picks an entry; setCurrentIndex alone does not.
        // Without this line the form would not learn of the pick in the way it does from a person.
        emit combo->activated(i);
    }
};

} // namespace

// One form goes through three attempts: empty, "wrong" and the right password. The hook must stay
// silent for the first two and run with the third.
TEST_F(LoginWindow, RightWrongAndEmptyPasswords) {
    createUsers();
    bool afterLogin = false;
    auto form = openForm(LoginOptions::stenrow([&] { afterLogin = true; }));
    pick(*form, QStringLiteral("ALICE"));
    auto* pass = control<QLineEdit>(*form, "PassText");
    auto* ok = control<QPushButton>(*form, "OKBut");
    EXPECT_TRUE(pass->isEnabled());

    // Empty and wrong passwords: the box, and the dialog stays with the typed text.
    dialogs.expectMessage(QStringLiteral("Invalid Password"));
    ok->click();
    keyClicks(pass, QStringLiteral("wrong"));
    dialogs.expectMessage(QStringLiteral("Invalid Password"));
    ok->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(pass->text(), QStringLiteral("wrong"));
    EXPECT_FALSE(afterLogin);
    EXPECT_TRUE(session.CurrentUserName.isEmpty());

    // The right one, confirmed with Enter from the password box.
    pass->clear();
    // The box was cleared first, since the failed attempt leaves its text there and the new keys
    // would be added to it.
    keyClicks(pass, kAlicePassword);
    keyClick(pass, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->outcome(), LoginOutcome::LoggedIn);
    EXPECT_EQ(session.CurrentUserName, QStringLiteral("ALICE"));
    EXPECT_EQ(session.CurrentUserLevel, QStringLiteral("ENGINEER"));
    EXPECT_TRUE(afterLogin);
    EXPECT_TRUE(pass->text().isEmpty()) << "the typed password is not kept";
    // Goes through the boxes shown during the test, so that a typed password cannot turn up in a
    // message unnoticed.
    for (const testsupport::ShownPrompt& p : dialogs.shown())
        EXPECT_FALSE(p.text.contains(QStringLiteral("wrong")) || p.text.contains(kAlicePassword));
}

// CAROL's level and a typed password are put in place first, so that there is something to clear
// when the next choice fails.
TEST_F(LoginWindow, NameWithoutRecordLeavesNothingOfThePreviousChoice) {
    createUsers();
    auto form = openForm();
    pick(*form, QStringLiteral("CAROL"));
    auto* level = control<QLabel>(*form, "LevelLab");
    auto* pass = control<QLineEdit>(*form, "PassText");
    auto* ok = control<QPushButton>(*form, "OKBut");
    EXPECT_EQ(level->text(), QStringLiteral("ADMINISTRATOR"));
    keyClicks(pass, QStringLiteral("Old1"));

    // The list was filled at opening, so BOB can still be picked although his record is gone.
    deleteUser(QStringLiteral("BOB"));
    dialogs.expectMessage(QStringLiteral("Cannot find user name"));
    pick(*form, QStringLiteral("BOB"));
    EXPECT_TRUE(level->text().isEmpty());
    EXPECT_TRUE(pass->text().isEmpty());
    EXPECT_FALSE(pass->isEnabled());
    EXPECT_FALSE(ok->isEnabled());
    keyClick(form.get(), Qt::Key_Return); // Enter does nothing while OK is disabled
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(session.CurrentUserLevel.isEmpty());
}

// The mask applies to passwords only: the same box also shows a notice for users without one, and
// that must stay legible while the mask is checked.
TEST_F(LoginWindow, MaskBoxMasksFromTheStartAndTheNoPasswordTextStaysReadable) {
    createUsers();
    auto form = openForm();
    auto* mask = control<QCheckBox>(*form, "MaskCheck");
    auto* pass = control<QLineEdit>(*form, "PassText");
    EXPECT_TRUE(mask->isChecked());
    EXPECT_FALSE(pass->isEnabled());

    pick(*form, QStringLiteral("ALICE"));
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password) << "masked as soon as a password can be typed";
    mask->click();
    EXPECT_EQ(pass->echoMode(), QLineEdit::Normal);
    mask->click();
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password);

    pick(*form, QStringLiteral("BOB"));
    EXPECT_FALSE(pass->isEnabled());
    EXPECT_EQ(pass->text(), QStringLiteral("No Password Required"));
    // displayText() is what the box draws. Two clicks have left the mask checked, so a box still
    // in password mode would give mask characters here, while text() would look right either way.
    EXPECT_EQ(pass->displayText(), QStringLiteral("No Password Required"));
    // The notice in the box is not taken for a password: BOB logs in with it standing there.
    control<QPushButton>(*form, "OKBut")->click();
    EXPECT_EQ(session.CurrentUserName, QStringLiteral("BOB"));
}

TEST_F(LoginWindow, SecondLanguageCaptionsAndMessages) {
    createUsers();
    createFrench();
    // With BOB logged in, the opened form already shows the log-off entry and the notice for a
    // user without a password, so both translations can be checked before any pick.
    session = {QStringLiteral("BOB"), QStringLiteral("OPERATOR")};
    auto form = openForm(LoginOptions::runval(), QStringLiteral("French"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Connexion"));
    EXPECT_EQ(control<QPushButton>(*form, "OKBut")->text(), QStringLiteral("Valider"));
    EXPECT_EQ(control<QPushButton>(*form, "CanBut")->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(control<QCheckBox>(*form, "MaskCheck")->text(), QStringLiteral("Masquer"));
    EXPECT_EQ(control<QLabel>(*form, "UserNameLab")->text(), QStringLiteral("Nom"));
    EXPECT_EQ(control<QLabel>(*form, "UserLevelLab")->text(), QStringLiteral("Niveau"));
    EXPECT_EQ(control<QLabel>(*form, "PassLab")->text(), QStringLiteral("Mot de passe"));
    EXPECT_TRUE(control<QLabel>(*form, "AdminLab")->text().isEmpty()) << "Null stays as designed";
    EXPECT_EQ(control<QComboBox>(*form, "UserCombo")->itemText(0), QString::fromUtf8("*** Déconnexion ***"));
    EXPECT_EQ(control<QLineEdit>(*form, "PassText")->text(), QStringLiteral("Aucun mot de passe"));

    pick(*form, QStringLiteral("ALICE"));
    dialogs.expectMessage(QStringLiteral("Mot de passe invalide"));
    control<QPushButton>(*form, "OKBut")->click();
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Mot de passe invalide"));

    // Log off, then Cancel with nobody logged in: the row has no cancel message, so the
    // question is the English one under the window's caption.
    dialogs.expectMessage(QString::fromUtf8("*** Déconnexion ***"));
    pick(*form, QString::fromUtf8("*** Déconnexion ***"));
    // The words "Nom" and "Niveau" inside the bracket come from the same row as the labels; "n/a"
    // has no field there and stays as it is.
    EXPECT_EQ(mainWindow->windowTitle(), QString::fromUtf8("Runval [Nom=*** Déconnecté *** : Niveau=n/a]"));
    // Answering No ends the program and closes the dialog.
    dialogs.expectMessage(QStringLiteral("Connexion"), MsgAnswer::No);
    control<QPushButton>(*form, "CanBut")->click();
    EXPECT_EQ(dialogs.last().text, englishCancelQuestion());
    EXPECT_EQ(form->outcome(), LoginOutcome::EndProgram);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(LoginWindow, EscapeIsCancelAndNoUsersMeansNoDialog) {
    createUsers();
    auto form = openForm();
    dialogs.expectMessage(QStringLiteral("Login Cancelled"), MsgAnswer::Yes);
    // Nobody is logged in, so Escape brings the same question as the Cancel button; Yes keeps the
    // dialog open.
    keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->outcome(), LoginOutcome::Open);
    form->hide();

    // A second, empty folder stands for a program without a user database, while ALICE, BOB and
    // CAROL stay in the fixture's own.
    testsupport::TempDir empty;
    LoginContext c = context();
    c.ResultsPath = empty.path();
    LoginForm none(c, mainWindow.get());
    EXPECT_EQ(none.run(), LoginOutcome::NoUsers) << "returns without a modal loop";
    EXPECT_TRUE(none.findChildren<QWidget*>().isEmpty()) << "no controls are built for a dialog never shown";
    EXPECT_EQ(session.CurrentUserLevel, QStringLiteral("ADMINISTRATOR"));
    EXPECT_FALSE(loginMenu->isEnabled());
}

// Goes through the blocking call that the other logins avoid.
TEST_F(LoginWindow, RunShowsTheModalDialogUntilALogin) {
    createUsers();
    LoginForm form(context(), mainWindow.get());
    // Has to be set up before run(), which does not return until the dialog closes; the steps are
    // carried out from inside its modal loop. The form is captured by reference and outlives that
    // loop.
    testsupport::whenModalUp(QStringLiteral("the login dialog"), [&](QWidget*) {
        pick(form, QStringLiteral("CAROL"));
        // The blanks on both sides show that they are dropped on the way from the box to the
        // check.
        keyClicks(form.findChild<QLineEdit*>(QStringLiteral("PassText")), QStringLiteral(" Old1 "));
        form.findChild<QPushButton*>(QStringLiteral("OKBut"))->click();
    });
    EXPECT_EQ(form.run(), LoginOutcome::LoggedIn);
    EXPECT_EQ(session.CurrentUserName, QStringLiteral("CAROL"));
}

// One login in every program, driven by the keys as a person drives it: a name chosen from
// the open list gives the password box the keys; the arrows on the closed list go on through
// the names (the keys stay, whoever is passed on the way), and Tab then goes on to the
// password; what is typed there logs in with Enter.
TEST_F(LoginWindow, AChosenNameGivesThePasswordTheKeysInEveryProgram) {
    createUsers();
    for (const auto& [program, options] : logintest::everyProgramsLogin()) {
        SCOPED_TRACE(program);
        // The round before ended with CAROL logged in. Without the reset the list would start with
        // the log-off entry and have her chosen already, and the arrows would land on other names.
        session = {};
        auto form = openForm(options);
        ASSERT_TRUE(testsupport::showActive(*form));
        auto* combo = control<QComboBox>(*form, "UserCombo");
        auto* pass = control<QLineEdit>(*form, "PassText");
        auto* level = control<QLabel>(*form, "LevelLab");
        combo->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), combo);

        // ALICE (a password), BOB (none), CAROL (a password), and back to ALICE.
        for (const auto key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up})
            QTest::keyClick(combo, key);
        EXPECT_EQ(combo->currentText(), QStringLiteral("ALICE"));
        EXPECT_EQ(level->text(), QStringLiteral("ENGINEER"));
        EXPECT_EQ(QApplication::focusWidget(), combo) << "the arrows keep the keys on the names";
        // The keys ended on ALICE, whose password box is enabled. For BOB it is disabled, and Tab
        // would pass over it.
        QTest::keyClick(combo, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), pass) << "Tab goes on to the password";

        // The open list: CAROL chosen with the keys there.
        combo->setFocus();
        // Alt+Down opens the list without changing the name.
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        // The list may take a moment to appear, and the following keys are meant for it, so the
        // test stops here if it does not.
        ASSERT_TRUE(
            testsupport::waitUntil([combo] { return combo->view()->isVisible(); }, "the list of names open"));
        // Moves only the highlight in the open list; the name is not chosen until Return is
        // pressed there.
        combo->view()->setCurrentIndex(combo->model()->index(combo->findText(QStringLiteral("CAROL")), 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        EXPECT_EQ(combo->currentText(), QStringLiteral("CAROL"));
        EXPECT_EQ(QApplication::focusWidget(), pass) << "the password takes the keys";
        // Typed into whatever has the focus rather than into `pass`, so the login succeeds only if
        // the keys really went to the password box.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Old1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(form->outcome(), LoginOutcome::LoggedIn);
        EXPECT_EQ(session.CurrentUserName, QStringLiteral("CAROL"));
    }
}

// OK with no name chosen says what to do, and the list has the keys after the box.
TEST_F(LoginWindow, OkWithoutANameSaysSoAndGivesTheListTheKeys) {
    createUsers();
    auto form = openForm();
    ASSERT_TRUE(testsupport::showActive(*form));
    auto* ok = control<QPushButton>(*form, "OKBut");
    // Puts the focus on the button first, so that finding it on the list afterwards proves the
    // form moved it.
    ok->setFocus();
    dialogs.expectMessage(QStringLiteral("User Login"));
    // OK is enabled at opening although no name is chosen, which is what lets it explain the next
    // step. It is disabled only once a choice has failed or the user has logged off.
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("No user is chosen.")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), control<QComboBox>(*form, "UserCombo"));
}

// Picture (scripts/screenshots.sh): a name chosen from the list, the password box has the keys.
TEST_F(LoginWindow, AChosenNameScreenshot) {
    createUsers();
    auto form = openForm(LoginOptions::runval());
    ASSERT_TRUE(testsupport::showActive(*form));
    auto* combo = control<QComboBox>(*form, "UserCombo");
    combo->showPopup();
    ASSERT_TRUE(
        testsupport::waitUntil([combo] { return combo->view()->isVisible(); }, "the list of names open"));
    combo->view()->setCurrentIndex(combo->model()->index(combo->findText(QStringLiteral("ALICE")), 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(*form, "PassText"));
    // Part of ALICE's password, left unconfirmed, so the picture shows the dialog still open with
    // text in the box.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Volt"));
    testsupport::savePicture(form.get(), QStringLiteral("login password has the keys"));
}
