/*
 * Opens, replaces and closes the screens that end a calibration run, and receives the calls their
 * buttons make. The review, comments, status and certificate screens are built anew each time they
 * are shown, each with a fresh logic object that lives as long as its form; the job sheet is kept
 * and reused while it exists. No form hands data to another: each is given the same run from
 * basics_. Screens need basics_.dialogs to open, and editing a comment, loading a recovery file or
 * repeating a test needs basics_.testing.
 */
#include "calibration-run/end-of-run/phase/EndOfRunReview.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "calibration-run/end-of-run/phase/EndOfRunBasics.h"
#include "calibration-run/end-of-run/save/SaveCalibration.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "calibration-run/testing/sequencer/TestSequencer.h"
#include "common/gui/Centering.h"
#include "common/gui/CRForm.h"
#include "common/services/ErrorPolicy.h"

#include <QApplication>
#include <QTime>

namespace runval {

namespace {
// Closes a screen: hidden now, deleted (with the logic it shows) once its events are done.
template <class Form> void closeScreen(QPointer<Form>& form) {
    if (!form)
        return;
    form->hide();
    // Deletion waits for the event loop because the call can come from the form's own button, as
    // through reviewNext(); deleting here would destroy an object whose handler is still running.
    // Clearing the pointer now lets a new form take its place meanwhile.
    form->deleteLater();
    form = nullptr;
}

// Keeps `logic` alive as long as `form`.
template <class Logic> Logic& ownedBy(QObject* form, std::unique_ptr<Logic> logic) {
    Logic& ref = *logic;
    // The lambda does nothing when called; it only holds the logic. Qt drops the connection, and
    // with it this last reference, in the form's QObject destructor, so the form's own destructor
    // can still use the logic.
    std::shared_ptr<Logic> shared(std::move(logic));
    QObject::connect(form, &QObject::destroyed, [shared]() {});
    return ref;
}
// Shows a screen owned by the main window, centred over it a little above its middle, in
// front.
template <class Form> void present(const EndOfRunBasics& basics, Form* form) {
    common::gui::PresentOwnedWindow(form, basics.parentWidget());
}
} // namespace

EndOfRunReview::~EndOfRunReview() {
    // Deleted at once, not with deleteLater(): these forms were given *this to call back, and it
    // is gone after this destructor. Deleting a null pointer does nothing, so a screen that is not
    // open needs no test.
    delete endForm_.data();
    delete saveForm_.data();
    delete endRunForm_.data();
    delete setCertForm_.data();
}

void EndOfRunReview::ShowReview() {
    if (!basics_.dialogs)
        return;
    closeScreen(endForm_);
    closeScreen(saveForm_);
    // The job sheet is only hidden, so the same form comes back later in the sequence.
    if (jobForm_)
        jobForm_->hide();
    auto logic = std::make_unique<ReviewLogic>(basics_.run, *basics_.dialogs);
    // The time is passed as seconds since midnight with its fraction: 09:30 is 34,200,000 ms, so
    // 34200.0.
    logic->open(QTime::currentTime().msecsSinceStartOfDay() / 1000.0);
    std::unique_ptr<UncertaintyPanel> uncertainties;
    if (UncertaintyPanel::writeModeOn(basics_.run))
        uncertainties = std::make_unique<UncertaintyPanel>(basics_.run, *basics_.dialogs);
    // The form takes plain references, so the logic and the panel can be tied to it only once it
    // exists. The panel pointer is null when write mode is off.
    auto* form = new EndForm(*logic, *basics_.dialogs, *this, basics_.parentWidget(), uncertainties.get());
    ownedBy(form, std::move(logic));
    if (uncertainties)
        ownedBy(form, std::move(uncertainties));
    endForm_ = form;
    present(basics_, form);
}

void EndOfRunReview::reviewNext() {
    closeScreen(endForm_);
    ShowComments();
}

void EndOfRunReview::commentsBack() {
    ShowReview();
}

void EndOfRunReview::reviewEditComment(int test) {
    if (!basics_.testing)
        return;
    basics_.testing->commentOnTest(test);
}

void EndOfRunReview::reviewLoadRecovery(const QString& name) {
    if (!basics_.testing)
        return;
    basics_.testing->LoadRecoveryFile(name);
    // The review opens again over the results read.
    ShowReview();
}

void EndOfRunReview::reviewRepeat(int test) {
    if (!basics_.testing)
        return;
    // The test is looked for before the review closes: when none is found, the message appears and
    // the review stays open for another choice.
    if (!basics_.testing->seekTestForReview(test)) {
        basics_.dialogs->show(ListPickCaption(),
                              QStringLiteral("End of procedure reached - no more sections to run."),
                              common::MsgIcon::Information);
        return;
    }
    closeScreen(endForm_);
    basics_.testing->LoadCurrentTest();
}

void EndOfRunReview::ShowComments() {
    if (!basics_.dialogs)
        return;
    closeScreen(saveForm_);
    auto logic = std::make_unique<CommentsLogic>(basics_.run, *basics_.dialogs);
    logic->setProcesses(basics_.processes);
    logic->load();
    auto* form = new SaveForm(*logic, *basics_.dialogs, *this, basics_.parentWidget());
    ownedBy(form, std::move(logic));
    form->setPricing(&basics_.run);
    saveForm_ = form;
    present(basics_, form);
}

void EndOfRunReview::ShowStatus() {
    if (!basics_.dialogs)
        return;
    closeScreen(endRunForm_);
    auto logic = std::make_unique<StatusLogic>(basics_.run, *basics_.dialogs);
    auto* form = new EndRunForm(*logic, *this, basics_.parentWidget());
    ownedBy(form, std::move(logic));
    endRunForm_ = form;
    present(basics_, form);
}

void EndOfRunReview::ShowCertificateNumber() {
    if (!basics_.dialogs)
        return;
    closeScreen(setCertForm_);
    auto logic = std::make_unique<CertificateNumberLogic>(basics_.run, *basics_.dialogs);
    auto* form = new SetCertForm(*logic, *this, basics_.parentWidget());
    ownedBy(form, std::move(logic));
    setCertForm_ = form;
    present(basics_, form);
    // Set once the number screen is up; certificateBack() puts the menu back to EnterCal.
    basics_.setMenuState(MenuStates::SaveRun);
}

void EndOfRunReview::commentsNext() {
    // The job sheet follows the comments, then the status.
    closeScreen(saveForm_);
    ShowJobSheet();
}

JobForm* EndOfRunReview::loadJobSheet() {
    if (!basics_.dialogs)
        return nullptr;
    // Closing the sheet deletes it (WA_DeleteOnClose) and the QPointer then reads null, so the
    // next call makes a new one. Hiding does not delete it, which is why ShowReview() can hide it
    // and have it found again here.
    if (!jobForm_) {
        jobForm_ =
            new JobForm(basics_.run, *basics_.dialogs, basics_.processes, *this, basics_.parentWidget());
        jobForm_->setAttribute(Qt::WA_DeleteOnClose);
        // Made the main window's own window before it first shows, as present() shows it: a
        // window shown and then made another kind is made again, and the window manager may
        // never show the second one (the sheet asked for during the tests stayed unseen).
        if (basics_.parentWidget())
            jobForm_->setWindowFlags((jobForm_->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    }
    return jobForm_;
}

void EndOfRunReview::ShowJobSheet() {
    if (JobForm* form = loadJobSheet()) {
        form->showAtEndOfRun(QStringLiteral("&Next >>"));
        present(basics_, form);
    }
}

void EndOfRunReview::ShowJobSheetFromMenu() {
    if (JobForm* form = loadJobSheet()) {
        form->showFromMenu();
        present(basics_, form);
    }
}

bool EndOfRunReview::ShowRepairJobSheet() {
    JobForm* form = loadJobSheet();
    if (!form)
        return false;
    // A false result closes the sheet even if it was already open before this call.
    if (!form->showRepair()) {
        closeScreen(jobForm_);
        return false;
    }
    present(basics_, form);
    return true;
}

void EndOfRunReview::jobSheetNext() {
    ShowStatus();
}

void EndOfRunReview::jobSheetBack() {
    ShowComments();
}

void EndOfRunReview::statusNext() {
    ShowCertificateNumber();
    closeScreen(endRunForm_);
}

void EndOfRunReview::statusBack() {
    ShowJobSheet();
    closeScreen(endRunForm_);
}

void EndOfRunReview::statusRunReport(const ReportRun& report) {
    if (!basics_.dialogs)
        return;
    common::gui::ReportViewerRequest request;
    request.program = QStringLiteral("Runval");
    request.reportFile = report.file;
    request.reportName = report.reportName;
    request.instId = report.instId;
    request.resultsFolder = basics_.run.Program.Paths.ResultsPath;
    // The unit and job are bound values of the selection, whatever characters they hold.
    request.selection = {{{QStringLiteral("Instruments"), QStringLiteral("Inst_ID")}, report.instId},
                         {{QStringLiteral("Calibrations"), QStringLiteral("Job_No")}, report.jobNo}};
    request.errorBox = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    common::gui::CRForm viewer(std::move(request), *basics_.dialogs, basics_.parentWidget());
    const bool loaded = viewer.load();
    // Override cursors stack, so each one set needs one restore. Done before the result is tested,
    // it covers both outcomes, and neither the message nor the viewer appears under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!loaded) {
        const auto& error = viewer.loadError();
        basics_.dialogs->show(common::reports::kReportProblemTitle,
                              reportProblemText(report.reportName,
                                                error ? static_cast<int>(error->number) : 0,
                                                error ? error->description : QString()),
                              common::MsgIcon::Exclamation);
        return;
    }
    // The viewer lives in this stack frame, so a runner must finish with it before returning. With
    // no runner set, exec() blocks until the viewer is closed.
    if (runReportViewer_)
        runReportViewer_(viewer);
    else
        viewer.exec();
}

void EndOfRunReview::certificateBack() {
    ShowStatus();
    basics_.setMenuState(MenuStates::EnterCal);
    closeScreen(setCertForm_);
}

void EndOfRunReview::certificateFinish() {
    saveCertificate();
}

SaveOutcome EndOfRunReview::saveCertificate() {
    // The number and its enabled state are read from the open form, so without it there is nothing
    // to save.
    if (!setCertForm_ || !basics_.dialogs)
        return SaveOutcome::NotSaved;
    CalibrationSave save(basics_.run, *basics_.dialogs, save_, basics_.instruments);
    return save.SaveCalibration(setCertForm_->number(), setCertForm_->numberEnabled());
}

// True means that the window is one of this class's screens, even if it was not open at the time.
bool EndOfRunReview::closeWindow(WindowKind window) {
    switch (window) {
    case WindowKind::EndForm:
        closeScreen(endForm_);
        return true;
    case WindowKind::SaveForm:
        closeScreen(saveForm_);
        return true;
    case WindowKind::EndRun:
        closeScreen(endRunForm_);
        return true;
    case WindowKind::SetCert:
        closeScreen(setCertForm_);
        return true;
    case WindowKind::JobForm:
        closeScreen(jobForm_);
        return true;
    default:
        return false;
    }
}

void EndOfRunReview::closeScreens() {
    closeScreen(endForm_);
    closeScreen(saveForm_);
    closeScreen(endRunForm_);
    closeScreen(setCertForm_);
    closeScreen(jobForm_);
}

} // namespace runval
