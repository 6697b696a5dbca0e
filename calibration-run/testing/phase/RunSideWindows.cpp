/*
 * Serves the main window's commands that open something beside the running test: the prompt
 * picture or text, the uncertainty template, and the job and instrument entry screens. One picture
 * window is made on first use and reused until closePicForm drops it. Failures are reported in a
 * box or on the status line, and the run itself is not stopped here. Without a main window, the
 * connection prompt command does nothing and the edit commands skip the menu change.
 */
#include "calibration-run/testing/phase/RunSideWindows.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/core/windows/PicForm.h"
#include "calibration-run/testing/phase/RunCommandRules.h"
#include "calibration-run/testing/screens/PromptLogic.h"
#include "common/files/FileLayer.h"
#include "common/helpers/SharedHelpers.h"
#include "common/services/DialogService.h"
#include "common/services/ProcessService.h"

#include <QApplication>
#include <QLabel>

namespace runval {

PicForm* RunSideWindows::picForm() const {
    return picForm_;
}

void RunSideWindows::closePicForm() {
    if (picForm_) {
        // Closing alone does not free the window, as delete-on-close is off. deleteLater waits for
        // the event loop, so events still in progress can finish; clearing the pointer makes the
        // next open build a new window.
        picForm_->close();
        picForm_->deleteLater();
    }
    picForm_.clear();
}

void RunSideWindows::ToggleConnectionPrompts() {
    if (!mainWindow_)
        return;
    const QString item = QStringLiteral("AutoConPromptMenu");
    const bool prompts = !mainWindow_->checked(item);
    mainWindow_->setChecked(item, prompts);
    const QString& folder = run_.Program.Paths.DataPath;
    // Without a data folder the menu mark still changes, but nothing is stored for the next start.
    if (folder.isEmpty())
        return;
    const QString marker = QStringLiteral("NoConPrompt.dat");
    // The mark stays as clicked when the marker cannot be written: the next start reads the
    // marker as it is. Every spelling of the marker counts, as the main window reads it.
    if (prompts) {
        // The marker's presence means prompts are off: turning them on removes it, turning them
        // off writes it unless one is already there.
        if (!common::files::setMarker(folder, marker, false))
            mainWindow_->setStatusText(QStringLiteral("NoConPrompt.dat could not be removed"));
    } else if (!common::files::markerPresent(folder, marker) &&
               !common::files::setMarker(folder, marker, true)) {
        mainWindow_->setStatusText(QStringLiteral("NoConPrompt.dat could not be written"));
    }
}

PicForm& RunSideWindows::openPicForm() {
    if (!picForm_) {
        picForm_ = new PicForm(run_, mainWindow_);
        // Keeps the window when the operator closes it, so the next call shows the same one again.
        picForm_->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    picForm_->show();
    picForm_->raise();
    return *picForm_;
}

void RunSideWindows::ViewHelpPic() {
    // The prompt file is found, read or started as the prompt screens do; a missing text or
    // video file has given its box there.
    const PromptContent prompt =
        LoadPromptFile(run_, run_.CurrentTest.CalibrationPicture, dialogs_, processes_);
    switch (prompt.kind) {
    case PromptFileKind::Text:
        if (!prompt.missing)
            openPicForm().showHelpLines(prompt.lines);
        return;
    case PromptFileKind::Picture: {
        PicForm& form = openPicForm();
        form.picTxt()->setText(run_.CurrentTest.CalibrationPrompt);
        // Draws the prompt text at once, before the picture is loaded.
        form.picTxt()->repaint();
        if (!form.showPicture(prompt.path)) {
            QApplication::beep();
            // Error 53 is given when the file is missing, 481 when it exists but cannot be shown.
            // The window stays open with the prompt text either way.
            common::helpers::ShowFileError(dialogs_, prompt.missing ? 53 : 481,
                                           QStringLiteral("Check 'Calibration Prompt' entry in procedure"));
        }
        return;
    }
    default:
        return;
    }
}

void RunSideWindows::ViewUncertaintyTemplate() {
    const QString& name = run_.TestTemplateName;
    TemplateLookup found = findUncertaintyTemplate(run_.Program.Paths.UncertaintyTemplatesFolder, name);
    // The document is opened only if the lookup found one. A missing process service counts as a
    // failed launch, so both kinds of failure reach the same box below.
    if (found.problem.isEmpty() && !(processes_ && processes_->openDocument(found.path)))
        found.problem =
            common::launchFailureText(common::Launch::Document, found.path, templateNotDisplayed(name));
    if (!found.problem.isEmpty())
        dialogs_.show(QStringLiteral("Display Uncertainty Template"), templateProblemText(found.problem),
                      common::MsgIcon::Information);
}

// The menu state is set after the job sheet call returns, and also when no job sheet routine was
// given. EditInst keeps the same order.
void RunSideWindows::EditJob() {
    if (showJobSheet_)
        showJobSheet_();
    if (mainWindow_)
        mainWindow_->SetMenuState(MenuStates::EnterCal);
}

void RunSideWindows::EditInst() {
    if (showEntryScreen_)
        showEntryScreen_();
    if (mainWindow_)
        mainWindow_->SetMenuState(MenuStates::EnterCal);
}

} // namespace runval
