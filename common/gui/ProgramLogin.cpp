/*
 * Shows the login dialog and turns its outcome into what the program does next: set the level's
 * commands, ask again, or end with the session cleared. ShowProgramLogin calls the steps it is
 * given in the order context, dialog, applyLevel, and endProgram where nobody may work. Only a
 * Retry answer starts another round.
 */
#include "common/gui/ProgramLogin.h"

#include "common/gui/LoginForm.h"

#include <exception>

namespace common::gui {

namespace {

void clear(users::UserSession* session) {
    if (!session)
        return;
    session->CurrentUserLevel.clear();
    session->CurrentUserName.clear();
}

LoginOutcome endProgram(const LoginSteps& steps, users::UserSession* session) {
    // Nobody may work: no rights are left while the program ends.
    clear(session);
    if (steps.endProgram)
        steps.endProgram();
    return LoginOutcome::EndProgram;
}

} // namespace

LoginRunner dialogLoginRunner(QWidget* window) {
    // The runner holds the bare pointer, so the window must outlive it; the form is made anew for
    // each showing.
    return [window](const LoginContext& login) {
        LoginForm form(login, window);
        return form.run();
    };
}

LoginOutcome ShowProgramLogin(const LoginSteps& steps) {
    for (;;) {
        const LoginContext login = steps.context();
        LoginOutcome outcome = LoginOutcome::EndProgram;
        // Only the dialog is guarded: what the context or applyLevel throws goes on to the caller.
        try {
            outcome = steps.dialog(login);
        } catch (const std::exception& e) {
            if (login.dialogs)
                login.dialogs->show(steps.errorTitle, QString::fromLocal8Bit(e.what()), MsgIcon::Critical);
            // With a user name still in the session the failure becomes DatabaseError, which
            // leaves the session and the program as they are.
            const bool nobody = !login.session || login.session->CurrentUserName.isEmpty();
            outcome = nobody ? LoginOutcome::EndProgram : LoginOutcome::DatabaseError;
        }
        switch (outcome) {
        case LoginOutcome::LoggedIn:
            switch (steps.applyLevel ? steps.applyLevel() : LevelAnswer::Granted) {
            case LevelAnswer::Granted:
                return outcome;
            case LevelAnswer::Retry:
                continue;
            case LevelAnswer::EndProgram:
                return endProgram(steps, login.session);
            }
            return outcome;
        case LoginOutcome::NoUsers:
            // The answer is not looked at here: NoUsers is returned whatever applyLevel gives.
            if (steps.levelWhenNoUsers && steps.applyLevel)
                steps.applyLevel();
            return outcome;
        case LoginOutcome::EndProgram:
            // The login was given up, or the user database cannot be read.
            return endProgram(steps, login.session);
        case LoginOutcome::Cancelled:
        case LoginOutcome::DatabaseError:
        case LoginOutcome::Open:
            return outcome;
        }
        return outcome;
    }
}

QString programCaptionWithUser(const QString& program, const users::UserSession& session) {
    // The level decides, not the name: a session with a name but no level shows the plain caption.
    if (session.CurrentUserLevel.isEmpty())
        return program;
    return captionWithUser(program, QStringLiteral("User"), session.CurrentUserName, QStringLiteral("Level"),
                           session.CurrentUserLevel);
}

} // namespace common::gui
