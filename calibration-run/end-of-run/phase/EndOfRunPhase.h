#pragma once
// The end of a run: it takes the run from the testing phase, owns the end-of-run screens
// (comments SaveForm, status EndRun, certificate number SetCert, the abort dialog) and the
// save and print commands of the main window, runs the final save, and hands back to the
// set-up phase through EndOfRunHooks when the run is over.

#include "calibration-run/core/menus/MenuCommands.h"
#include "calibration-run/end-of-run/forms/EndForm.h"
#include "calibration-run/end-of-run/forms/EndOfRunForms.h"
#include "calibration-run/job-forms/JobForm.h"
#include "calibration-run/testing/phase/TestingPhase.h"

#include <functional>
#include <memory>
#include <QPointer>
#include <vector>

namespace common {
class Clock;
class SoundService;
} // namespace common

namespace common::gui {
class CRForm;
} // namespace common::gui

namespace tolmere {
class PrintCertForm;
} // namespace tolmere

namespace runval {

struct RunContext;
class IdentForm;
class MsgForm;

// What the end of a run hands back to: the set-up phase.
class EndOfRunHooks {
public:
    virtual ~EndOfRunHooks() = default;
    // The run is over: its state is forgotten and the start screen shows again.
    virtual void runEnded() {}
};

class EndOfRunPhase : public EndOfRunCommands,
                      public AfterTesting,
                      private EndOfRunNavigator,
                      private SaveHooks,
                      private JobFormHooks {
public:
    // `dialogs` may be null only where no screen is shown (a phase without windows);
    // `mainWindow` (may be null) carries the menu states and parents the screens.
    explicit EndOfRunPhase(RunContext& run, common::DialogService* dialogs = nullptr,
                           IdentForm* mainWindow = nullptr);
    ~EndOfRunPhase() override;
    EndOfRunPhase(const EndOfRunPhase&) = delete;
    EndOfRunPhase& operator=(const EndOfRunPhase&) = delete;

    // The phase the run returns to; none: nothing follows the end of a run.
    void handBackTo(EndOfRunHooks* setUp);
    // The testing phase that runs a test chosen on the review again; none: the review
    // repeats nothing.
    void repeatThrough(TestingPhase* testing) { testing_ = testing; }

    // AfterTesting: the end of a section opens the review.
    void ShowReview() override;
    void EndRun() override;
    void runAbandoned() override;
    void LookupReportName() override;

    // EndOfRunCommands: "&Save && Exit Calibration" finishes from the certificate-number screen.
    void SaveCalibration() override;
    bool closeWindow(WindowKind window) override;

    // The abort dialog: Save Results opens the certificate-number screen (after closing the
    // status screen), Discard Results abandons the run. The caller (the testing phase) stops
    // the readings, closes its test screen and takes the abort action itself.
    AbortForm::Choice ShowAbortDialog();
    // AfterTesting: the abort dialog during a run.
    AbortChoice AbortRun() override;
    // AfterTesting: the pause window MsgForm over the running test, timed by `clock` with the
    // sounds of `sounds` (none given: no pause is offered).
    void PauseRun() override;
    void setPauseServices(common::Clock* clock, common::SoundService* sounds) {
        pauseClock_ = clock;
        pauseSounds_ = sounds;
    }
    // How the pause window is shown: modally unless a test drives it.
    void setPauseRunner(std::function<void(MsgForm&)> runner) { runPause_ = std::move(runner); }
    // Abandons the run: the end-of-run screens close, the run is forgotten, menu state
    // "EXITCAL", the start screen shows.
    void ExitCalibration();

    void ShowComments();
    // The job sheet, kept for the run: after the comments (Back to them), from the main
    // window's "&Job Information" during a run ("&OK", no Back), and for a unit of the
    // repair list (repair mode; false when the unit has no job to show).
    void ShowJobSheet();
    void ShowJobSheetFromMenu();
    bool ShowRepairJobSheet();
    // Documents and lists of the job sheet open through it; none: not opened.
    void setProcessService(common::ProcessService* processes) { processes_ = processes; }
    void ShowStatus();
    void ShowCertificateNumber();

    EndForm* endForm() const { return endForm_; }
    SaveForm* saveForm() const { return saveForm_; }
    JobForm* jobForm() const { return jobForm_; }
    EndRunForm* endRunForm() const { return endRunForm_; }
    SetCertForm* setCertForm() const { return setCertForm_; }
    // How the print dialog is shown after a save: modally unless a test drives it.
    void setPrintDialogRunner(std::function<void(tolmere::PrintCertForm&)> runner) {
        runPrintDialog_ = std::move(runner);
    }
    // The calibrator commands asked for.
    const QStringList& calibratorCommands() const { return calibratorCommands_; }
    // Sends a command to the laboratory's multi-product calibrator on its serial port (the
    // port opened for it and closed again); none: the commands are only recorded.
    void setCalibratorLink(std::function<void(const QString&)> link) { calibratorLink_ = std::move(link); }
    // How the report viewer is shown from the status screen: modally unless a test drives it.
    void setReportViewerRunner(std::function<void(common::gui::CRForm&)> runner) {
        runReportViewer_ = std::move(runner);
    }

    RunContext& run() { return run_; }

private:
    // EndOfRunNavigator.
    void reviewNext() override;
    void reviewRepeat(int test) override;
    void reviewEditComment(int test) override;
    void reviewLoadRecovery(const QString& name) override;
    void commentsBack() override;
    void commentsNext() override;
    void statusNext() override;
    void statusBack() override;
    void statusRunReport(const ReportRun& report) override;
    void certificateFinish() override;
    void certificateBack() override;
    // SaveHooks.
    void setBusy(bool busy) override;
    void showChecking() override;
    void numberAccepted() override;
    void showSaving() override;
    void setProgress(int percent) override;
    void hidePanel() override;
    void setMenuState(const QString& word) override;
    void printCertificate(const PrintHandOver& handOver) override;
    void runEnded() override;
    void calibratorCommand(const QString& command) override;
    void runCommandScript(const QString& script) override;
    // JobFormHooks.
    void jobSheetNext() override;
    void jobSheetBack() override;
    JobForm* loadJobSheet();

    QWidget* parentWidget() const;
    template <class Form> void present(Form* form);
    void closeScreens();

    RunContext& run_;
    common::DialogService* dialogs_;
    IdentForm* mainWindow_;
    EndOfRunHooks noSetUp_;
    EndOfRunHooks* setUp_ = &noSetUp_;
    TestingPhase* testing_ = nullptr;
    QPointer<EndForm> endForm_;
    QPointer<SaveForm> saveForm_;
    QPointer<JobForm> jobForm_;
    common::ProcessService* processes_ = nullptr;
    QPointer<EndRunForm> endRunForm_;
    QPointer<SetCertForm> setCertForm_;
    std::function<void(tolmere::PrintCertForm&)> runPrintDialog_;
    std::function<void(common::gui::CRForm&)> runReportViewer_;
    common::Clock* pauseClock_ = nullptr;
    common::SoundService* pauseSounds_ = nullptr;
    std::function<void(MsgForm&)> runPause_;
    QStringList calibratorCommands_;
    std::function<void(const QString&)> calibratorLink_;
};

} // namespace runval
