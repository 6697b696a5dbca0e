// What a main window does around the login dialog, the same in every program: the outcome of
// the dialog, the level's commands, a refused level asked again, the end of the program, a
// dialog that fails; and the run program's caption. The dialog itself is scripted.
#include "common/gui/ProgramLogin.h"

#include "ScriptedDialogs.h"

#include <deque>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace common::gui;
using common::MsgAnswer;

namespace {

class ProgramLoginTest : public ::testing::Test {
protected:
    // The dialog answers each showing with the next of `outcomes`; a LoggedIn logs `user` in.
    LoginSteps steps() {
        LoginSteps s;
        s.context = [this] {
            LoginContext login;
            login.session = &session;
            login.dialogs = &dialogs;
            return login;
        };
        s.dialog = [this](const LoginContext& login) {
            ++shown;
            const LoginOutcome outcome = outcomes.front();
            outcomes.pop_front();
            if (outcome == LoginOutcome::LoggedIn)
                *login.session = user;
            return outcome;
        };
        s.applyLevel = [this] {
            ++levelsSet;
            const LevelAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        };
        s.endProgram = [this] { ++ends; };
        s.errorTitle = QStringLiteral("Program");
        return s;
    }

    testsupport::ScriptedDialogs dialogs;
    common::users::UserSession session{QStringLiteral("EDDY"), QStringLiteral("ENGINEER")};
    common::users::UserSession user{QStringLiteral("ANNA"), QStringLiteral("ADMINISTRATOR")};
    std::deque<LoginOutcome> outcomes;
    std::deque<LevelAnswer> answers;
    int shown = 0;
    int levelsSet = 0;
    int ends = 0;
};

TEST_F(ProgramLoginTest, EachOutcomeSetsTheLevelOrEndsTheProgram) {
    using O = LoginOutcome;
    struct Case {
        const char* what;
        O outcome;
        bool levelWhenNoUsers;
        int levelsSet;
        bool ended;
    };
    const Case cases[] = {
        {"a login sets the level", O::LoggedIn, false, 1, false},
        {"no users: the level only where the program asks", O::NoUsers, false, 0, false},
        {"no users, the editor's rule", O::NoUsers, true, 1, false},
        {"cancelled: the user stays", O::Cancelled, true, 0, false},
        {"unreadable database, someone logged in", O::DatabaseError, true, 0, false},
        {"nobody may work", O::EndProgram, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session = {QStringLiteral("EDDY"), QStringLiteral("ENGINEER")};
        outcomes = {c.outcome};
        answers = {LevelAnswer::Granted};
        levelsSet = ends = 0;
        LoginSteps s = steps();
        s.levelWhenNoUsers = c.levelWhenNoUsers;
        EXPECT_EQ(ShowProgramLogin(s), c.outcome);
        EXPECT_EQ(levelsSet, c.levelsSet);
        EXPECT_EQ(ends, c.ended ? 1 : 0);
        // Nobody keeps rights while the program ends.
        EXPECT_EQ(session.CurrentUserName.isEmpty(), c.ended);
        EXPECT_EQ(session.CurrentUserLevel.isEmpty(), c.ended);
    }
}

TEST_F(ProgramLoginTest, ARefusedLevelIsShownTheDialogAgainOrEndsTheProgram) {
    outcomes = {LoginOutcome::LoggedIn, LoginOutcome::LoggedIn};
    answers = {LevelAnswer::Retry, LevelAnswer::Granted};
    EXPECT_EQ(ShowProgramLogin(steps()), LoginOutcome::LoggedIn);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(ends, 0);

    outcomes = {LoginOutcome::LoggedIn};
    answers = {LevelAnswer::EndProgram};
    EXPECT_EQ(ShowProgramLogin(steps()), LoginOutcome::EndProgram);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(session.CurrentUserLevel.isEmpty()) << "the refused level keeps no rights";
}

TEST_F(ProgramLoginTest, ADialogThatFailsIsReportedAndGrantsNothingToNobody) {
    LoginSteps s = steps();
    s.dialog = [](const LoginContext&) -> LoginOutcome { throw std::runtime_error("disk gone"); };
    // Someone logged in stays, as after an unreadable database.
    dialogs.expectMessage(QStringLiteral("Program"));
    EXPECT_EQ(ShowProgramLogin(s), LoginOutcome::DatabaseError);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("disk gone"));
    EXPECT_EQ(session.CurrentUserName, QStringLiteral("EDDY"));
    EXPECT_EQ(ends, 0);
    // Nobody logged in: the program ends.
    session = {};
    dialogs.expectMessage(QStringLiteral("Program"));
    EXPECT_EQ(ShowProgramLogin(s), LoginOutcome::EndProgram);
    EXPECT_EQ(ends, 1);
}

TEST(ProgramCaption, TheRunProgramsCaptionShowsTheUserWhileALevelIsSet) {
    EXPECT_EQ(programCaptionWithUser(QStringLiteral("Runval"), {}), QStringLiteral("Runval"));
    EXPECT_EQ(
        programCaptionWithUser(QStringLiteral("Runval"), {QStringLiteral("Sam"), QStringLiteral("ENGINEER")}),
        QStringLiteral("Runval [User=Sam : Level=ENGINEER]"));
    // No user database: everyone is administrator, without a name.
    EXPECT_EQ(programCaptionWithUser(QStringLiteral("Runval"), {QString(), QStringLiteral("ADMINISTRATOR")}),
              QStringLiteral("Runval [User= : Level=ADMINISTRATOR]"));
}

} // namespace
