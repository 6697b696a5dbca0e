/*
 * Creates the main window and its run flow on first use and passes calls from the rest of the
 * program on to them. Calls that show something go through load() first, while statusSink, window
 * and closeWindow work only with what already exists. The login dialog edits a copy of the user's
 * name and level, which is then stored back in the run.
 */
#include "calibration-run/core/startup/IdentFormHost.h"

#include "calibration-run/core/context/RunContext.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/core/windows/ProtForm.h"
#include "calibration-run/run-flow/RunFlow.h"
#include "common/gui/LoginForm.h"

#include <stdexcept>

namespace runval {

IdentFormHost::IdentFormHost(RunContext& run, const IdentFormHostServices& services,
                             std::function<void()> endProgram)
    : run_(run), services_(services), endProgram_(std::move(endProgram)) {}

// Defined here, where the full types of the form and the flow are included, as deleting them
// requires.
IdentFormHost::~IdentFormHost() = default;

void IdentFormHost::load() {
    // Makes repeated calls harmless, so each entry point can call load() without asking.
    if (form_)
        return;
    IdentFormContext context;
    context.run = &run_;
    context.dialogs = &services_.dialogs;
    context.clock = &services_.clock;
    context.processes = &services_.processes;
    context.sounds = &services_.sounds;
    context.actions = this;
    context.endProgram = endProgram_;
    form_ = std::make_unique<IdentForm>(std::move(context));
    // The flow is handed a plain pointer to the form, so the form has to be made first.
    flow_ = std::make_unique<RunFlow>(
        run_, RunFlowServices{services_.dialogs, services_.clock, &services_.sounds}, form_.get());
}

StatusSink& IdentFormHost::statusSink() {
    if (!form_)
        throw std::logic_error("the main window is not loaded");
    return *form_;
}

QWidget* IdentFormHost::window() {
    // Null until load() has run.
    return form_.get();
}

void IdentFormHost::showWithCaption(const QString& caption) {
    load();
    form_->setWindowTitle(caption);
    form_->show();
}

void IdentFormHost::ShowStartScreen() {
    load();
    flow_->ShowStartScreen();
}

void IdentFormHost::ShowIdEntry(EntryBox box, bool addAfterAdjustment, const QString& caption) {
    load();
    flow_->ShowIdEntry(box, addAfterAdjustment, caption);
}

void IdentFormHost::closeWindow(const QString& formName) {
    if (flow_)
        flow_->closeWindow(formName);
}

common::gui::LoginOutcome IdentFormHost::showLogin() {
    load();
    common::users::UserSession session{run_.CurrentUserName, run_.CurrentUserLevel};
    common::gui::LoginContext login;
    login.ResultsPath = run_.Paths.ResultsPath;
    login.LanguageName = run_.Paths.LanguageName;
    login.LanguageDatabasePath = run_.Paths.LanguageDatabasePath;
    login.session = &session;
    login.dialogs = &services_.dialogs;
    login.mainWindow = form_.get();
    login.loginCommand = form_->command(QStringLiteral("LoginMenu"));
    login.options = common::gui::LoginOptions::runval();
    common::gui::LoginOutcome outcome = common::gui::LoginOutcome::NoUsers;
    {
        // The inner block destroys the dialog before the session is copied back.
        common::gui::LoginForm dialog(login, form_.get());
        outcome = dialog.run();
    }
    run_.CurrentUserName = session.CurrentUserName;
    run_.CurrentUserLevel = session.CurrentUserLevel;
    // Has to follow the two assignments above, because the new level reaches the form only through
    // the run.
    form_->ApplyUserLevel();
    return outcome;
}

void IdentFormHost::ShowTraceabilityStatus() {
    // The traceability list comes with its own screen.
}

void IdentFormHost::ShowAboutBox() {
    // The qualifier is needed: the member of the same name would hide the free function.
    runval::ShowAboutBox(run_, form_.get());
}

} // namespace runval
