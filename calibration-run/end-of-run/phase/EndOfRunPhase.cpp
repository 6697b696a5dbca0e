#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "calibration-run/end-of-run/forms/MsgForm.h"
#include "certificate-print/forms/PrintCertForm.h"
#include "certificate-print/labels/CalLabel.h"
#include "certificate-print/labels/SystemLabelPrinters.h"
#include "certificate-print/printjob/PrintFiles.h"
#include "common/gui/CRForm.h"
#include "common/gui/Twips.h"
#include "common/lang/LanguageTable.h"

#include "calibration-run/testing/sequencer/TestSequencer.h"
#include "common/services/ErrorPolicy.h"

#include <algorithm>
#include <QApplication>
#include <QProgressBar>
#include <QScreen>
#include <QTime>

namespace runval {

namespace {
// Closes a screen: hidden now, deleted (with the logic it shows) once its events are done.
template <class Form> void closeScreen(QPointer<Form>& form) {
    if (!form)
        return;
    form->hide();
    form->deleteLater();
    form = nullptr;
}

// The certificate's pages and label report their progress and status on the main window.
class MainWindowPageProgress : public tolmere::PageProgress {
public:
    explicit MainWindowPageProgress(IdentForm* window) : window_(window) {}
    void setProgress(int percent) override {
        if (window_ && window_->progBar())
            window_->progBar()->setValue(std::clamp(percent, 0, 100));
    }
    void setStatus(const QString& text) override {
        if (!window_)
            return;
        window_->setStatusText(text);
        window_->repaint();
    }

private:
    QPointer<IdentForm> window_;
};

// Keeps `logic` alive as long as `form`.
template <class Logic> Logic& ownedBy(QObject* form, std::unique_ptr<Logic> logic) {
    Logic& ref = *logic;
    std::shared_ptr<Logic> shared(std::move(logic));
    QObject::connect(form, &QObject::destroyed, [shared]() {});
    return ref;
}
} // namespace

EndOfRunPhase::EndOfRunPhase(RunContext& run, common::DialogService* dialogs, IdentForm* mainWindow)
    : run_(run), dialogs_(dialogs), mainWindow_(mainWindow) {}

EndOfRunPhase::~EndOfRunPhase() {
    delete endForm_.data();
    delete saveForm_.data();
    delete endRunForm_.data();
    delete setCertForm_.data();
}

void EndOfRunPhase::handBackTo(EndOfRunHooks* setUp) {
    setUp_ = setUp ? setUp : &noSetUp_;
}

QWidget* EndOfRunPhase::parentWidget() const {
    return mainWindow_;
}

template <class Form> void EndOfRunPhase::present(Form* form) {
    // Centred over the main window, 500 twips above its middle (or on the screen).
    QRect area = mainWindow_ ? parentWidget()->geometry() : QRect();
    if (area.isEmpty() && QApplication::primaryScreen())
        area = QApplication::primaryScreen()->availableGeometry();
    if (!area.isEmpty())
        form->move(area.center() -
                   QPoint(form->width() / 2, form->height() / 2 + 500 / common::kTwipsPerPixel));
    form->show();
    form->raise();
    form->activateWindow();
}

void EndOfRunPhase::ShowReview() {
    if (!dialogs_)
        return;
    closeScreen(endForm_);
    closeScreen(saveForm_);
    if (jobForm_)
        jobForm_->hide();
    auto logic = std::make_unique<ReviewLogic>(run_, *dialogs_);
    logic->open(QTime::currentTime().msecsSinceStartOfDay() / 1000.0);
    std::unique_ptr<UncertaintyPanel> uncertainties;
    if (UncertaintyPanel::writeModeOn(run_))
        uncertainties = std::make_unique<UncertaintyPanel>(run_, *dialogs_);
    auto* form = new EndForm(*logic, *dialogs_, *this, parentWidget(), uncertainties.get());
    ownedBy(form, std::move(logic));
    if (uncertainties)
        ownedBy(form, std::move(uncertainties));
    endForm_ = form;
    present(form);
}

void EndOfRunPhase::reviewNext() {
    closeScreen(endForm_);
    ShowComments();
}

void EndOfRunPhase::commentsBack() {
    ShowReview();
}

void EndOfRunPhase::reviewEditComment(int test) {
    if (!testing_)
        return;
    const int previous = run_.TestNumber;
    run_.TestNumber = test;
    common::guard(u"EnterTestComment", [&] { testing_->sequencer().EnterTestComment(); });
    run_.TestNumber = previous;
}

void EndOfRunPhase::reviewLoadRecovery(const QString& name) {
    if (!testing_)
        return;
    testing_->LoadRecoveryFile(name);
    // The review opens again over the results read.
    ShowReview();
}

void EndOfRunPhase::reviewRepeat(int test) {
    if (!testing_)
        return;
    TestSequencer& sequencer = testing_->sequencer();
    run_.TestNumber = test;
    sequencer.SeekCurrentTest();
    sequencer.PromptForSection();
    sequencer.SkipCalibrationTests();
    // A title or comment line is passed over to the test after it.
    ProcedureRecords& records = sequencer.records();
    while (!records.pastEnd() && run_.RunResults.hasRow(run_.TestNumber) &&
           run_.RunResults.row(run_.TestNumber)[ResultRow::Test_Status] == TestStatus::FormatLine) {
        records.moveNext();
        if (!records.pastEnd())
            ++run_.TestNumber;
    }
    if (records.pastEnd()) {
        dialogs_->show(ListPickCaption(),
                       QStringLiteral("End of procedure reached - no more sections to run."),
                       common::MsgIcon::Information);
        return;
    }
    closeScreen(endForm_);
    sequencer.LoadCurrentTest();
}

void EndOfRunPhase::EndRun() {
    ShowStatus();
}

void EndOfRunPhase::ShowComments() {
    if (!dialogs_)
        return;
    closeScreen(saveForm_);
    auto logic = std::make_unique<CommentsLogic>(run_, *dialogs_);
    logic->load();
    auto* form = new SaveForm(*logic, *dialogs_, *this, parentWidget());
    ownedBy(form, std::move(logic));
    form->setPricing(&run_);
    saveForm_ = form;
    present(form);
}

void EndOfRunPhase::ShowStatus() {
    if (!dialogs_)
        return;
    closeScreen(endRunForm_);
    auto logic = std::make_unique<StatusLogic>(run_, *dialogs_);
    auto* form = new EndRunForm(*logic, *this, parentWidget());
    ownedBy(form, std::move(logic));
    endRunForm_ = form;
    present(form);
}

void EndOfRunPhase::ShowCertificateNumber() {
    if (!dialogs_)
        return;
    closeScreen(setCertForm_);
    auto logic = std::make_unique<CertificateNumberLogic>(run_, *dialogs_);
    auto* form = new SetCertForm(*logic, *this, parentWidget());
    ownedBy(form, std::move(logic));
    setCertForm_ = form;
    present(form);
    setMenuState(MenuStates::SaveRun);
}

void EndOfRunPhase::commentsNext() {
    // The job sheet follows the comments, then the status.
    closeScreen(saveForm_);
    ShowJobSheet();
}

JobForm* EndOfRunPhase::loadJobSheet() {
    if (!dialogs_)
        return nullptr;
    if (!jobForm_) {
        jobForm_ = new JobForm(run_, *dialogs_, processes_, *this, parentWidget());
        jobForm_->setAttribute(Qt::WA_DeleteOnClose);
    }
    return jobForm_;
}

void EndOfRunPhase::ShowJobSheet() {
    if (JobForm* form = loadJobSheet()) {
        form->showAtEndOfRun(QStringLiteral("&Next >>"));
        present(form);
    }
}

void EndOfRunPhase::ShowJobSheetFromMenu() {
    if (JobForm* form = loadJobSheet()) {
        form->showFromMenu();
        present(form);
    }
}

bool EndOfRunPhase::ShowRepairJobSheet() {
    JobForm* form = loadJobSheet();
    if (!form)
        return false;
    if (!form->showRepair()) {
        closeScreen(jobForm_);
        return false;
    }
    present(form);
    return true;
}

void EndOfRunPhase::jobSheetNext() {
    ShowStatus();
}

void EndOfRunPhase::jobSheetBack() {
    ShowComments();
}

void EndOfRunPhase::statusNext() {
    ShowCertificateNumber();
    closeScreen(endRunForm_);
}

void EndOfRunPhase::statusBack() {
    ShowJobSheet();
    closeScreen(endRunForm_);
}

void EndOfRunPhase::statusRunReport(const ReportRun& report) {
    if (!dialogs_)
        return;
    common::gui::ReportViewerRequest request;
    request.program = QStringLiteral("Runval");
    request.reportFile = report.file;
    request.reportName = report.reportName;
    request.instId = report.instId;
    request.resultsFolder = run_.Paths.ResultsPath;
    // The unit and job are bound values of the selection, whatever characters they hold.
    request.selection = {{{QStringLiteral("Instruments"), QStringLiteral("Inst_ID")}, report.instId},
                         {{QStringLiteral("Calibrations"), QStringLiteral("Job_No")}, report.jobNo}};
    request.errorBox = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    common::gui::CRForm viewer(std::move(request), *dialogs_, parentWidget());
    const bool loaded = viewer.load();
    QApplication::restoreOverrideCursor();
    if (!loaded) {
        const auto& error = viewer.loadError();
        dialogs_->show(common::reports::kReportProblemTitle,
                       reportProblemText(report.reportName, error ? static_cast<int>(error->number) : 0,
                                         error ? error->description : QString()),
                       common::MsgIcon::Exclamation);
        return;
    }
    if (runReportViewer_)
        runReportViewer_(viewer);
    else
        viewer.exec();
}

void EndOfRunPhase::certificateBack() {
    ShowStatus();
    setMenuState(MenuStates::EnterCal);
    closeScreen(setCertForm_);
}

void EndOfRunPhase::certificateFinish() {
    if (!setCertForm_ || !dialogs_)
        return;
    CalibrationSave save(run_, *dialogs_, *this);
    save.SaveCalibration(setCertForm_->number(), setCertForm_->numberEnabled());
}

void EndOfRunPhase::SaveCalibration() {
    certificateFinish();
}

bool EndOfRunPhase::closeWindow(WindowKind window) {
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

void EndOfRunPhase::closeScreens() {
    closeScreen(endForm_);
    closeScreen(saveForm_);
    closeScreen(endRunForm_);
    closeScreen(setCertForm_);
    closeScreen(jobForm_);
}

AbortForm::Choice EndOfRunPhase::ShowAbortDialog() {
    if (!dialogs_)
        return AbortForm::ContinueTesting;
    AbortForm dialog(*dialogs_, parentWidget());
    dialog.exec();
    switch (dialog.choice()) {
    case AbortForm::SaveResults:
        run_.StopRequest = true;
        ShowCertificateNumber();
        closeScreen(endRunForm_);
        break;
    case AbortForm::DiscardResults:
        ExitCalibration();
        returnCalibratorToLocal(run_, *this, QStringLiteral("l"));
        break;
    case AbortForm::ContinueTesting:
        break;
    }
    return dialog.choice();
}

AfterTesting::AbortChoice EndOfRunPhase::AbortRun() {
    switch (ShowAbortDialog()) {
    case AbortForm::SaveResults:
        return AbortChoice::SaveResults;
    case AbortForm::DiscardResults:
        return AbortChoice::DiscardResults;
    case AbortForm::ContinueTesting:
        break;
    }
    return AbortChoice::ContinueTesting;
}

namespace {
// The pause's buttons act on the testing phase that owns the running test.
class PauseOnTesting : public PauseHooks {
public:
    explicit PauseOnTesting(TestingPhase* testing) : testing_(testing) {}
    void restartAutoStep() override {
        if (testing_)
            testing_->restartAutoStep();
    }
    void reviewResults() override {
        if (testing_)
            testing_->ShowTestList();
    }

private:
    TestingPhase* testing_;
};
} // namespace

void EndOfRunPhase::PauseRun() {
    if (!pauseClock_ || !pauseSounds_)
        return;
    const auto language = common::lang::LanguageTable::load(
        run_.Paths.LanguageDatabasePath, run_.Paths.LanguageName, QStringLiteral("RVScreen 31"));
    PauseOnTesting hooks(testing_);
    MsgForm pause(run_, *pauseClock_, *pauseSounds_, hooks, &language, parentWidget());
    if (runPause_)
        runPause_(pause);
    else
        pause.exec();
}

void EndOfRunPhase::ExitCalibration() {
    closeScreens();
    run_.StopRequest = true;
    forgetRun(run_);
    setMenuState(MenuStates::ExitCal);
    setUp_->runEnded();
}

void EndOfRunPhase::runAbandoned() {
    ExitCalibration();
}

void EndOfRunPhase::LookupReportName() {
    runval::LookupReportName(run_);
}

// ---- SaveHooks: the certificate-number screen and the run ----

void EndOfRunPhase::setBusy(bool busy) {
    if (setCertForm_)
        setCertForm_->setBusy(busy);
}

void EndOfRunPhase::showChecking() {
    if (setCertForm_)
        setCertForm_->showChecking();
}

void EndOfRunPhase::numberAccepted() {
    if (setCertForm_)
        setCertForm_->numberAccepted();
}

void EndOfRunPhase::showSaving() {
    if (setCertForm_)
        setCertForm_->showSaving();
}

void EndOfRunPhase::setProgress(int percent) {
    if (setCertForm_)
        setCertForm_->setProgress(percent);
}

void EndOfRunPhase::hidePanel() {
    if (setCertForm_)
        setCertForm_->hidePanel();
}

void EndOfRunPhase::setMenuState(const QString& word) {
    if (mainWindow_)
        mainWindow_->SetMenuState(word);
}

void EndOfRunPhase::printCertificate(const PrintHandOver& handOver) {
    if (!dialogs_)
        return;
    // The certificate just saved, printed by the certificate utility's dialog and pages with
    // this program's differences.
    common::repositories::ResultsRepository results(*run_.Databases, run_.Paths.ResultsPath);
    tolmere::PrintDialogSetup setup =
        tolmere::printDialogSetup(results, run_.Paths.DataPath, run_.Paths.ResultsPath,
                                  run_.Paths.LanguageDatabasePath, run_.Paths.LanguageName, *dialogs_);
    setup.program = tolmere::PrintDialogSetup::Program::Runval;
    setup.items = {{handOver.instId, handOver.certNo}};
    MainWindowPageProgress pageProgress(mainWindow_);
    setup.progress = &pageProgress;
    setup.reportsOn = run_.Options.OptCrystalReports == 1;
    setup.reportFolder = run_.Paths.ReportsFolder + QStringLiteral("Certificates/");
    setup.procedureReportName = run_.Unit.CurReportName;
    setup.defaultReportName = run_.Paths.DefaultReportName;
    // The run's certificate label: the unit's serial number, accredited for type "B".
    tolmere::SystemLabelPrinters labelPrinters(run_.Paths.DataPath, *dialogs_);
    tolmere::CalLabelContext labels = tolmere::calLabelContext(
        results, *dialogs_, run_.Paths.DataPath, run_.Paths.LanguageDatabasePath, run_.Paths.LanguageName);
    labels.seikoBarCodeX = 0;
    labels.progress = [&pageProgress](int percent) { pageProgress.setProgress(percent); };
    labels.status = [&pageProgress](const QString& text) { pageProgress.setStatus(text); };
    labelPrinters.attach(labels);
    // "Print Cal Due?" as the dialog last wrote it: it can be ticked in the dialog.
    setup.printLabel = [&](const tolmere::PrintItem& /*item*/, int /*copy*/) {
        tolmere::PrintCalLabel(labels, {handOver.instId, handOver.certNo, run_.Unit.CurSerialNo,
                                        run_.CertificateType == QLatin1String("B"),
                                        tolmere::readCalDueOption(run_.Paths.DataPath)});
    };
    tolmere::PrintCertForm form(std::move(setup), parentWidget());
    form.applyPresets(
        {handOver.labels, handOver.certificates, handOver.copyOption, handOver.copies, handOver.conformance});
    if (runPrintDialog_)
        runPrintDialog_(form);
    else
        form.exec();
}

void EndOfRunPhase::runEnded() {
    closeScreens();
    setUp_->runEnded();
}

void EndOfRunPhase::calibratorCommand(const QString& command) {
    calibratorCommands_ << command;
    if (!calibratorLink_)
        return;
    QApplication::processEvents();
    if (mainWindow_)
        mainWindow_->setStatusText(QStringLiteral("Setting calibrator to Local..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The calibrator goes back to local operation as a courtesy: a failure here leaves the
    // saved (or discarded) run as it is.
    common::guard(u"CalibratorCommand", [&] { calibratorLink_(command); });
    if (mainWindow_)
        mainWindow_->setStatusText(QString());
    QApplication::restoreOverrideCursor();
}

void EndOfRunPhase::runCommandScript(const QString& script) {
    if (testing_)
        common::guard(u"RunCommandScript", [&] { testing_->RunCommandScript(script); });
}

} // namespace runval
