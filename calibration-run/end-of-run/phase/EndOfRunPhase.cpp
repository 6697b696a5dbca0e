/*
 * Joins the testing phase, the end-of-run screens and the save, and hands the run back to the
 * set-up phase when it is over. The screens and the save work on one shared EndOfRunBasics, so a
 * service set later on the phase is seen by both. Saving and reviewing are passed on to
 * EndOfRunReview, while aborting, pausing and abandoning a run are handled here.
 */
#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"

#include "calibration-run/core/summary/TestSummary.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "calibration-run/end-of-run/forms/MsgForm.h"
#include "common/lang/LanguageTable.h"

#include <algorithm>

namespace runval {

// The run in basics_ refers to ending_, and review_ is built from basics_ and saving_, so the
// declaration order in the header matters. Review and save need each other: the review takes the
// save in its constructor, and the save learns of the review through showOn afterwards.
EndOfRunPhase::EndOfRunPhase(const RunContext& program, const RunSetup& setup, TestRun& tests,
                             common::DialogService* dialogs, IdentForm* mainWindow)
    : basics_{EndingRun{program, setup, tests, tests, ending_},
              dialogs,
              mainWindow,
              nullptr,
              &noSetUp_,
              nullptr},
      review_(std::make_unique<EndOfRunReview>(basics_, saving_)) {
    saving_.showOn(*review_);
}

EndOfRunPhase::~EndOfRunPhase() = default;

bool EndOfRunPhase::fillTestSummary(TestSummaryInput& input) const {
    const EndingRun& run = basics_.run;
    input.instrumentId = run.Setup.Unit.CurInstId;
    input.description = run.Setup.Unit.CurDescription;
    input.manufacturer = run.Setup.Unit.CurManufacturer;
    input.modelNumber = run.Setup.Unit.CurModelNo;
    input.procedure = run.Setup.ProcName;
    input.serialNumber = run.Setup.Unit.CurSerialNo;
    input.qualityCode = run.Ending.RunQualityCode;
    // A pointer to the run's own results, not a copy, so the summary input must not outlive them.
    input.results = &run.Tests.RunResults;
    // Keeps the count within the rows that exist: 12 tests with 10 rows gives 10, and a negative
    // count gives 0.
    input.testCount = std::max(0, std::min(run.Tests.TestCount, run.Tests.RunResults.rowCount()));
    return true;
}

void EndOfRunPhase::handBackTo(EndOfRunHooks* setUp) {
    // Null is replaced by the do-nothing hooks, so the end of a run can call setUp unchecked.
    basics_.setUp = setUp ? setUp : &noSetUp_;
}

void EndOfRunPhase::ShowReview() {
    review_->ShowReview();
}

void EndOfRunPhase::EndRun() {
    review_->ShowStatus();
}

bool EndOfRunPhase::SaveCalibration() {
    return review_->saveCertificate() == SaveOutcome::Saved;
}

bool EndOfRunPhase::closeWindow(WindowKind window) {
    return review_->closeWindow(window);
}

AbortForm::Choice EndOfRunPhase::ShowAbortDialog() {
    // Without a dialog service nobody can be asked, so the run simply continues.
    if (!basics_.dialogs)
        return AbortForm::ContinueTesting;
    AbortForm dialog(*basics_.dialogs, basics_.parentWidget());
    dialog.exec();
    switch (dialog.choice()) {
    case AbortForm::SaveResults:
        // The test is stopped before the certificate-number screen opens, and the status screen is
        // closed only after that.
        basics_.run.Review.stopTest();
        review_->ShowCertificateNumber();
        review_->closeWindow(WindowKind::EndRun);
        break;
    case AbortForm::DiscardResults:
        ExitCalibration();
        returnCalibratorToLocal(basics_.run, basics_.instruments, saving_, QStringLiteral("l"));
        break;
    case AbortForm::ContinueTesting:
        break;
    }
    return dialog.choice();
}

// Translates the dialog's choice into the enum the testing phase knows; whatever is not Save or
// Discard means the run continues.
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
    // The testing phase may be null; the pause buttons then only close the window.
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
    const auto language = common::lang::LanguageTable::load(basics_.run.Program.Paths.LanguageDatabasePath,
                                                            basics_.run.Program.Paths.LanguageName,
                                                            QStringLiteral("RVScreen 31"));
    // The pause window keeps a reference to these hooks, so they are declared before it and a
    // runner must not keep the window after returning.
    PauseOnTesting hooks(basics_.testing);
    MsgForm pause(basics_.run, *pauseClock_, *pauseSounds_, hooks, &language, basics_.parentWidget());
    if (runPause_)
        runPause_(pause);
    else
        pause.exec();
}

// The order matters: the screens close and the test stops before the run is forgotten, so no open
// screen is left on a cleared run. The set-up phase is told last, when the menu state is already
// changed.
void EndOfRunPhase::ExitCalibration() {
    review_->closeScreens();
    basics_.run.Review.stopTest();
    forgetRun(basics_.run);
    basics_.setMenuState(MenuStates::ExitCal);
    basics_.setUp->runEnded();
}

void EndOfRunPhase::runAbandoned() {
    ExitCalibration();
}

void EndOfRunPhase::LookupReportName() {
    // The namespace is needed: the plain name would find this member, which takes no argument, and
    // hide the free function.
    runval::LookupReportName(basics_.run);
}

} // namespace runval
