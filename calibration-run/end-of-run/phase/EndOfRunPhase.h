#pragma once
// The end of a run: it takes the run from the testing phase, owns the end-of-run screens
// (comments SaveForm, status EndRun, certificate number SetCert, the abort dialog) and the
// save and print commands of the main window, runs the final save, and hands back to the
// set-up phase through EndOfRunHooks when the run is over. Its parts:
//   EndOfRunReview     the review and the screens after it, up to the certificate number;
//   CertificateSaving  the save as the screens and the run see it;
//   printSavedCertificate  the print dialog after the save.

#include "calibration-run/context/RunEnding.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/core/menus/MenuCommands.h"
#include "calibration-run/end-of-run/forms/EndOfRunForms.h"
#include "calibration-run/end-of-run/phase/CertificateSaving.h"
#include "calibration-run/end-of-run/phase/EndOfRunBasics.h"
#include "calibration-run/end-of-run/phase/EndOfRunReview.h"
#include "calibration-run/testing/phase/TestingPhase.h"

#include <functional>
#include <memory>

namespace common {
class Clock;
class SoundService;
} // namespace common

namespace runval {

class IdentForm;
class MsgForm;

class EndOfRunPhase : public EndOfRunCommands, public AfterTesting {
public:
    // `dialogs` may be null only where no screen is shown (a phase without windows);
    // `mainWindow` (may be null) carries the menu states and parents the screens.
    // `program` and `setup` are read as the other phases leave them; `tests` are the testing
    // phase's, which the end of the run reads and reviews.
    EndOfRunPhase(const RunContext& program, const RunSetup& setup, TestRun& tests,
                  common::DialogService* dialogs = nullptr, IdentForm* mainWindow = nullptr);
    ~EndOfRunPhase() override;
    EndOfRunPhase(const EndOfRunPhase&) = delete;
    EndOfRunPhase& operator=(const EndOfRunPhase&) = delete;

    // The phase the run returns to; none: nothing follows the end of a run.
    void handBackTo(EndOfRunHooks* setUp);
    // The testing phase that runs a test chosen on the review again; none: the review
    // repeats nothing.
    void repeatThrough(TestingPhase* testing) { basics_.testing = testing; }
    // Documents and lists of the job sheet open through it; none: not opened.
    void setProcessService(common::ProcessService* processes) { basics_.processes = processes; }
    // What the laboratory's drivers found, which the save reads (the calibrator's firmware);
    // none: nothing.
    void setInstruments(const InstrumentState* found) { basics_.instruments = found; }

    // AfterTesting: the end of a section opens the review.
    void ShowReview() override;
    void EndRun() override;
    void runAbandoned() override;
    void LookupReportName() override;
    void runPrepared() override { ending_.newRun(); }

    // EndOfRunCommands: "&Save && Exit Calibration" finishes from the certificate-number screen.
    bool SaveCalibration() override;
    bool fillTestSummary(TestSummaryInput& input) const override;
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

    // The parts.
    EndOfRunReview& screens() { return *review_; }
    CertificateSaving& saving() { return saving_; }
    EndingRun run() { return basics_.run; }
    // The verdict and certificate entries of the run as the end of it has them.
    const RunEnding& ending() const { return ending_; }
    RunEnding& ending() { return ending_; }

private:
    RunEnding ending_;
    EndOfRunBasics basics_;
    EndOfRunHooks noSetUp_;
    CertificateSaving saving_{basics_};
    std::unique_ptr<EndOfRunReview> review_;
    common::Clock* pauseClock_ = nullptr;
    common::SoundService* pauseSounds_ = nullptr;
    std::function<void(MsgForm&)> runPause_;
};

} // namespace runval
