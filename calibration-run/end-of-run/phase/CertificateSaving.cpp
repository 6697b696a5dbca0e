/*
 * Carries out what the save asks of its surroundings. Panel calls are passed to the
 * certificate-number screen, printing goes to printSavedCertificate, scripts go to the testing
 * phase and the end of the run goes to the set-up phase. Screens and services can be absent, and a
 * request that needs an absent one is skipped.
 */
#include "calibration-run/end-of-run/phase/CertificateSaving.h"

#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/end-of-run/phase/CertificatePrint.h"
#include "calibration-run/end-of-run/phase/EndOfRunBasics.h"
#include "calibration-run/end-of-run/phase/EndOfRunReview.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "common/services/ErrorPolicy.h"

#include <QApplication>

namespace runval {

// ---- the certificate-number screen's save panel ----

void CertificateSaving::setBusy(bool busy) {
    // The form is looked up on each call and not kept, since the screen may not exist at that
    // moment; the call is then dropped. The other panel methods follow the same pattern.
    if (SetCertForm* form = review_ ? review_->setCertForm() : nullptr)
        form->setBusy(busy);
}

void CertificateSaving::showChecking() {
    if (SetCertForm* form = review_ ? review_->setCertForm() : nullptr)
        form->showChecking();
}

void CertificateSaving::numberAccepted() {
    if (SetCertForm* form = review_ ? review_->setCertForm() : nullptr)
        form->numberAccepted();
}

void CertificateSaving::showSaving() {
    if (SetCertForm* form = review_ ? review_->setCertForm() : nullptr)
        form->showSaving();
}

void CertificateSaving::setProgress(int percent) {
    if (SetCertForm* form = review_ ? review_->setCertForm() : nullptr)
        form->setProgress(percent);
}

void CertificateSaving::hidePanel() {
    if (SetCertForm* form = review_ ? review_->setCertForm() : nullptr)
        form->hidePanel();
}

void CertificateSaving::setMenuState(const QString& word) {
    basics_.setMenuState(word);
}

void CertificateSaving::printCertificate(const PrintHandOver& handOver) {
    // printSavedCertificate dereferences the dialog service, so this check is what keeps its
    // precondition.
    if (basics_.dialogs)
        printSavedCertificate(basics_, handOver, runPrintDialog_);
}

void CertificateSaving::runEnded() {
    if (review_)
        review_->closeScreens();
    // Called without a null check: EndOfRunPhase puts a do-nothing object here when no set-up
    // phase is given.
    basics_.setUp->runEnded();
}

void CertificateSaving::calibratorCommand(const QString& command) {
    // Recorded before the link is checked, so the list also holds commands that were never sent.
    calibratorCommands_ << command;
    if (!calibratorLink_)
        return;
    // Lets pending events such as repaints run before the link call holds up the thread.
    QApplication::processEvents();
    if (basics_.mainWindow)
        basics_.mainWindow->setStatusText(QStringLiteral("Setting calibrator to Local..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The calibrator goes back to local operation as a courtesy: a failure here leaves the
    // saved (or discarded) run as it is.
    common::guard(u"CalibratorCommand", [&] { calibratorLink_(command); });
    if (basics_.mainWindow)
        basics_.mainWindow->setStatusText(QString());
    // Override cursors stack in Qt, so each one set needs exactly one restore; an early return
    // above would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
}

void CertificateSaving::runCommandScript(const QString& script) {
    if (basics_.testing)
        common::guard(u"RunCommandScript", [&] { basics_.testing->RunCommandScript(script); });
}

} // namespace runval
