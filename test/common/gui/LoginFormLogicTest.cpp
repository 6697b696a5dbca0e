/*
 * Checks the login rules without any dialog window: tests call open(), choose(), ok() and cancel()
 * on a LoginFormLogic in the order a dialog would. Each test prepares the user database and the
 * session first, then compares the outcome, the session, the main window's caption and the boxes
 * shown. A box must be scripted with expectMessage before the call that shows it, since it is
 * answered during that call. The last test needs no fixture, as it checks only how the caption
 * text is put together.
 */
#include "LoginFixture.h"

#include "common/gui/LoginFormLogic.h"

#include <QFile>

using namespace common;
using namespace common::gui;
using logintest::kAlicePassword;
using MsgAnswer = common::MsgAnswer;

namespace {

class LoginLogic : public logintest::LoginFixture {
protected:
    // An empty language table gives the built-in English texts that the tests compare with. The
    // object is returned as a temporary, so it is built directly in the caller's variable.
    LoginFormLogic make(LoginOptions options = LoginOptions::runval()) {
        return LoginFormLogic(context(std::move(options)), LoginTexts::fromLanguage(lang::LanguageTable()));
    }
    // Looks the name up instead of fixing a number, because the log-off entry shifts the names by
    // one when somebody is logged in. A name not in the list gives -1.
    static int indexOf(const LoginFormLogic& l, const char* name) {
        return static_cast<int>(l.entries().indexOf(QString::fromUtf8(name)));
    }
};

} // namespace

// Two situations count as having no users: no database file, and a file whose User table is empty.
// Runval tells them apart, giving ADMINISTRATOR for the first and no level for the second; the
// Stenrow and Bramik cases here all give ADMINISTRATOR.
TEST_F(LoginLogic, WithoutUsersNoDialogAndTheLevelFollowsEachProgramsRule) {
    struct Case {
        const char* what;
        bool createDatabase;
        LoginOptions options;
        QString expectedLevel;
    } cases[] = {
        {"Runval, no database", false, LoginOptions::runval(), QStringLiteral("ADMINISTRATOR")},
        {"Bramik, no database", false, LoginOptions::bramik({}), QStringLiteral("ADMINISTRATOR")},
        {"Runval, empty table", true, LoginOptions::runval(), QString()},
        {"Stenrow, empty table", true, LoginOptions::stenrow({}), QStringLiteral("ADMINISTRATOR")},
        {"Bramik, empty table", true, LoginOptions::bramik({}), QStringLiteral("ADMINISTRATOR")},
    };
    for (Case& c : cases) {
        // The cases share one folder, so the database left by the case before has to go. The first
        // case finds nothing to remove, and the result is ignored for that reason.
        QFile::remove(certificates() + QStringLiteral("/UserDB.MDB"));
        if (c.createDatabase)
            createUsers({});
        // open() changes both the level and the menu entry, so both are put back; otherwise a case
        // could pass on what the previous one left.
        session = {};
        loginMenu->setEnabled(true);
        bool hookRan = false;
        // Finding no users is not a login, so the hook must stay unused even though the level may
        // have been granted.
        c.options.afterLogin = [&] { hookRan = true; };
        LoginFormLogic logic = make(c.options);
        EXPECT_FALSE(logic.open()) << c.what;
        EXPECT_EQ(logic.outcome(), LoginOutcome::NoUsers) << c.what;
        EXPECT_EQ(session.CurrentUserLevel, c.expectedLevel) << c.what;
        EXPECT_FALSE(loginMenu->isEnabled()) << c.what;
        EXPECT_FALSE(hookRan) << c.what;
    }
}

TEST_F(LoginLogic, UnreadableUserDatabaseGrantsNoRights) {
    {
        // The name is in capitals, unlike UserDB.MDB elsewhere, so the test passes only if the
        // file is found whatever the case of its name. The block closes the file, which writes the
        // text out before open() reads it.
        QFile f(certificates() + QStringLiteral("/USERDB.MDB"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database at all");
    }
    // Nobody logged in: the box, no level, and the program ends.
    dialogs.expectMessage(QStringLiteral("cannot be read"));
    LoginFormLogic first = make(LoginOptions::bramik({}));
    EXPECT_FALSE(first.open());
    // With an empty session the failure ends the program; further down, with ALICE in the session,
    // the same file gives DatabaseError and the program can go on.
    EXPECT_EQ(first.outcome(), LoginOutcome::EndProgram);
    EXPECT_TRUE(session.CurrentUserLevel.isEmpty());
    EXPECT_TRUE(loginMenu->isEnabled()) << "no user database is assumed empty";
    EXPECT_EQ(dialogs.last().icon, MsgIcon::Critical);

    // A user logged in earlier stays; nobody new gets in.
    session = {QStringLiteral("ALICE"), QStringLiteral("ENGINEER")};
    dialogs.expectMessage(QStringLiteral("cannot be read"));
    LoginFormLogic second = make();
    EXPECT_FALSE(second.open());
    EXPECT_EQ(second.outcome(), LoginOutcome::DatabaseError);
    EXPECT_EQ(session.CurrentUserLevel, QStringLiteral("ENGINEER"));
}

// Covers a hashed, a missing and a clear-text password. Blanks around the typed text are dropped,
// so "  Volt-Meter 7 " passes for ALICE, but case counts for both stored forms: "old1" fails for
// CAROL. An empty entry passes only for BOB, who has no password to compare with.
TEST_F(LoginLogic, PasswordCheckForEachStoredForm) {
    createUsers();
    struct Case {
        const char* user;
        QString typed;
        bool accepted;
    } cases[] = {
        {"ALICE", kAlicePassword, true},
        {"ALICE", QStringLiteral("  ") + kAlicePassword + QStringLiteral(" "), true},
        {"ALICE", kAlicePassword.toLower(), false},
        {"ALICE", QString(), false},
        {"BOB", QString(), true},
        {"BOB", QStringLiteral("typed anyway"), true},
        {"CAROL", QStringLiteral("Old1"), true},
        {"CAROL", QStringLiteral("old1"), false},
        {"CAROL", QString(), false},
    };
    for (const Case& c : cases) {
        // An accepted case leaves its user in the session and in the caption. Without this reset
        // the next open() would start with that user already chosen.
        session = {};
        mainWindow->setWindowTitle(QStringLiteral("Runval"));
        LoginFormLogic logic = make();
        ASSERT_TRUE(logic.open());
        logic.choose(indexOf(logic, c.user));
        if (!c.accepted)
            dialogs.expectMessage(QStringLiteral("Invalid Password"));
        EXPECT_EQ(logic.ok(c.typed), c.accepted) << c.user << " '" << c.typed.toStdString() << "'";
        if (c.accepted) {
            EXPECT_EQ(logic.outcome(), LoginOutcome::LoggedIn);
            EXPECT_EQ(session.CurrentUserName, QString::fromUtf8(c.user));
            // For CAROL this expects "Runval [User Name=CAROL : User Level=ADMINISTRATOR]".
            EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("Runval [User Name=%1 : User Level=%2]")
                                                     .arg(c.user, session.CurrentUserLevel));
        } else {
            EXPECT_EQ(dialogs.last().title, QStringLiteral("Invalid Password"));
            EXPECT_EQ(dialogs.last().icon, MsgIcon::Exclamation);
            // A refused password must leave no trace in the session, and the outcome stays Open so
            // that the user can try again.
            EXPECT_TRUE(session.CurrentUserName.isEmpty());
            EXPECT_TRUE(session.CurrentUserLevel.isEmpty());
            EXPECT_EQ(logic.outcome(), LoginOutcome::Open);
        }
        // Inside the loop, so that each case is verified before the next one adds to the script.
        dialogs.verify();
    }
}

// BOB is chosen first because he is the worst one to leave behind: if his record survived the
// failed choice of ALICE, ok() would accept any text and log him in.
TEST_F(LoginLogic, NameWithoutRecordClearsThePreviousUsersStateAndOkChecksNothing) {
    createUsers();
    LoginFormLogic logic = make();
    ASSERT_TRUE(logic.open());
    logic.choose(indexOf(logic, "BOB")); // no password: anything passes for BOB
    ASSERT_TRUE(logic.chosenUser().has_value());
    EXPECT_EQ(logic.levelText(), QStringLiteral("OPERATOR"));
    EXPECT_EQ(logic.passwordText(), QStringLiteral("No Password Required"));

    deleteUser(QStringLiteral("ALICE")); // deleted after the list was filled
    dialogs.expectMessage(QStringLiteral("Cannot find user name"));
    logic.choose(indexOf(logic, "ALICE"));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Cannot find user name 'ALICE'"));
    EXPECT_EQ(dialogs.last().icon, MsgIcon::Exclamation);
    EXPECT_FALSE(logic.chosenUser().has_value());
    EXPECT_TRUE(logic.levelText().isEmpty());
    EXPECT_FALSE(logic.passwordEnabled());
    EXPECT_TRUE(logic.passwordText().isEmpty());
    // OK is disabled here, yet ok() is called directly below: the logic has to refuse by itself
    // and not rely on the button's state.
    EXPECT_FALSE(logic.okEnabled());

    // Even forced, OK finds no record to log in with (not BOB's, not ALICE's), and says what to do.
    dialogs.expectMessage(QStringLiteral("User Login"));
    EXPECT_FALSE(logic.ok(QString()));
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("No user is chosen.\n\nChoose your name in the User Name list, then press OK."));
    EXPECT_TRUE(session.CurrentUserName.isEmpty());
    EXPECT_TRUE(session.CurrentUserLevel.isEmpty());
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("Runval"));
}

// Follows the caption through three states: ALICE logged in, logged off, CAROL logged in. Each
// step must replace the bracketed part; adding a second one would fail the whole-caption
// comparisons.
TEST_F(LoginLogic, LogOffAndLoginAgainKeepOneUserPartInTheCaption) {
    createUsers();
    session = {QStringLiteral("ALICE"), QStringLiteral("ENGINEER")};
    // Set by hand to match the session, since no login has taken place in this test to write it.
    mainWindow->setWindowTitle(QStringLiteral("Runval [User Name=ALICE : User Level=ENGINEER]"));

    LoginFormLogic logic = make();
    ASSERT_TRUE(logic.open());
    // The log-off entry comes first only because somebody is logged in, which puts ALICE at index
    // 1.
    EXPECT_EQ(logic.entries(), (QStringList{"*** Log Off ***", "ALICE", "BOB", "CAROL"}));
    EXPECT_EQ(logic.selectedIndex(), 1) << "the logged-in user is chosen at opening";
    EXPECT_EQ(logic.levelText(), QStringLiteral("ENGINEER"));

    dialogs.expectMessage(QStringLiteral("*** Log Off ***"));
    // Choosing the entry logs off at once, without ok(). The box still names ALICE and her level,
    // so both have to be taken before the session is cleared.
    logic.choose(0);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("User Name : ALICE\n\nUser Level : ENGINEER\n\n*** Logged Off *** OK"));
    EXPECT_EQ(mainWindow->windowTitle(),
              QStringLiteral("Runval [User Name=*** Logged Off *** : User Level=n/a]"));
    // The entry itself changes from "Log Off" to "Logged Off" and stays selected, so the list
    // shows the new state.
    EXPECT_EQ(logic.entries().first(), QStringLiteral("*** Logged Off ***"));
    EXPECT_EQ(logic.selectedIndex(), 0);
    EXPECT_FALSE(logic.okEnabled());
    EXPECT_TRUE(session.CurrentUserName.isEmpty());
    EXPECT_TRUE(session.CurrentUserLevel.isEmpty());

    // No box is scripted for this second choice: the log-off must not be announced again.
    logic.choose(0); // the logged-off entry: nothing to log in as
    EXPECT_FALSE(logic.okEnabled());

    logic.choose(indexOf(logic, "CAROL"));
    EXPECT_TRUE(logic.okEnabled());
    EXPECT_TRUE(logic.ok(QStringLiteral("Old1")));
    EXPECT_EQ(mainWindow->windowTitle(),
              QStringLiteral("Runval [User Name=CAROL : User Level=ADMINISTRATOR]"));
}

// cancel() returns true when the dialog may close and false when it has to stay. With BOB in the
// session it closes without a question.
TEST_F(LoginLogic, CancelKeepsALoggedInUserOtherwiseAsksToRetryOrEnd) {
    createUsers();
    {
        session = {QStringLiteral("BOB"), QStringLiteral("OPERATOR")};
        LoginFormLogic logic = make();
        ASSERT_TRUE(logic.open());
        EXPECT_TRUE(logic.cancel());
        EXPECT_EQ(logic.outcome(), LoginOutcome::Cancelled);
        EXPECT_EQ(session.CurrentUserName, QStringLiteral("BOB"));
    }
    session = {};
    LoginFormLogic logic = make();
    ASSERT_TRUE(logic.open());
    // Yes means trying again, so cancel() returns false and the outcome stays Open; No, scripted
    // next, ends the program.
    dialogs.expectMessage(QStringLiteral("Login Cancelled"), MsgAnswer::Yes);
    EXPECT_FALSE(logic.cancel());
    EXPECT_EQ(logic.outcome(), LoginOutcome::Open);
    EXPECT_EQ(dialogs.last().text, englishCancelQuestion());
    EXPECT_EQ(dialogs.last().buttons, MsgButtons::YesNo);
    dialogs.expectMessage(QStringLiteral("Login Cancelled"), MsgAnswer::No);
    EXPECT_TRUE(logic.cancel());
    EXPECT_EQ(logic.outcome(), LoginOutcome::EndProgram);
}

// One login in every program: a user with a password chosen, the password box takes the keys.
TEST_F(LoginLogic, EveryProgramFocusesThePasswordOfAUserWhoHasOne) {
    createUsers();
    for (const auto& [program, options] : logintest::everyProgramsLogin()) {
        SCOPED_TRACE(program);
        LoginFormLogic logic = make(options);
        ASSERT_TRUE(logic.open());
        // The session is empty, so open() selects no name and there is no password to type yet.
        EXPECT_FALSE(logic.wantsPasswordFocus()) << "nobody chosen yet";
        logic.choose(indexOf(logic, "ALICE"));
        EXPECT_TRUE(logic.wantsPasswordFocus());
        logic.choose(indexOf(logic, "BOB"));
        EXPECT_FALSE(logic.wantsPasswordFocus());
    }
}

// In a second language the box of an OK without a name still says what to do, naming the
// list by its caption there and the button by its own.
TEST_F(LoginLogic, OkWithoutANameSaysWhatToDoInTheCaptionsShown) {
    createUsers();
    createFrench();
    LoginContext c = context(LoginOptions::runval(), QStringLiteral("French"));
    // The logic takes its texts ready-made, so the row is loaded here from the same path and
    // language that the context names.
    LoginFormLogic logic(c, LoginTexts::fromLanguage(lang::LanguageTable::load(
                                c.LanguageDatabasePath, c.LanguageName, QStringLiteral("Login"))));
    ASSERT_TRUE(logic.open());
    dialogs.expectMessage(QStringLiteral("Connexion"));
    EXPECT_FALSE(logic.ok(QString()));
    // The sentence stays English because the [Login] row has no field for it; only "Nom" and
    // "Valider" are put in, from the fields Name and OK.
    EXPECT_EQ(dialogs.last().icon, MsgIcon::Information);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("No user is chosen.\n\nChoose your name in the Nom list, then press Valider."));
}

TEST_F(LoginLogic, AListHandedOverIsShownWithoutAReadAndOnlyOnce) {
    createUsers(); // ALICE, BOB and CAROL in the database
    common::users::UserList handed;
    handed.state = common::users::UserList::State::HasUsers;
    handed.path = certificates() + QStringLiteral("/UserDB.MDB");
    // DAVE is not in the database, so seeing him alone proves that the list came from the context
    // and not from a read.
    handed.names = {QStringLiteral("DAVE")};
    LoginContext c = context();
    c.userList = handed;
    LoginFormLogic logic(c, LoginTexts::fromLanguage(lang::LanguageTable()));
    ASSERT_TRUE(logic.open());
    EXPECT_EQ(logic.entries(), QStringList{QStringLiteral("DAVE")});
    ASSERT_TRUE(logic.open()) << "a second opening reads the database";
    EXPECT_EQ(logic.entries(),
              (QStringList{QStringLiteral("ALICE"), QStringLiteral("BOB"), QStringLiteral("CAROL")}));

    // An empty list handed over: no dialog, Runval's level left as it was.
    session.CurrentUserLevel = QStringLiteral("OPERATOR");
    // The state is changed along with the names, so that the list says "no users" in both. The
    // database still holds three users, so NoUsers also shows that it was not read.
    handed.state = common::users::UserList::State::Empty;
    handed.names.clear();
    c.userList = handed;
    LoginFormLogic none(c, LoginTexts::fromLanguage(lang::LanguageTable()));
    EXPECT_FALSE(none.open());
    EXPECT_EQ(none.outcome(), LoginOutcome::NoUsers);
    EXPECT_EQ(session.CurrentUserLevel, QStringLiteral("OPERATOR"));
    EXPECT_FALSE(loginMenu->isEnabled());
}

// Everything from the bracket on is replaced, whatever it holds: "Bramik - Lab 2 [old]" loses
// "[old]" though that is no user part. An empty caption keeps the separating blank, giving " [User
// Name=A : User Level=B]".
TEST(LoginCaption, ReplacesTheBracketedUserPart) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"Runval", "Runval [User Name=A : User Level=B]"},
        {"Runval [User Name=X : User Level=Y]", "Runval [User Name=A : User Level=B]"},
        {"Bramik - Lab 2 [old]", "Bramik - Lab 2 [User Name=A : User Level=B]"},
        {"", " [User Name=A : User Level=B]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(captionWithUser(QString::fromUtf8(c.before), QStringLiteral("User Name"),
                                  QStringLiteral("A"), QStringLiteral("User Level"), QStringLiteral("B")),
                  QString::fromUtf8(c.after));
    }
}
