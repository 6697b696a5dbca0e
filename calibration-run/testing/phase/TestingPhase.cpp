#include "calibration-run/testing/phase/TestingPhase.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/testing/forms/IdentFormRunWindow.h"
#include "calibration-run/testing/sequencer/ProcedureRecords.h"
#include "calibration-run/testing/sequencer/RegisterStandardServices.h"
#include "calibration-run/testing/sequencer/TestSequencer.h"

namespace runval {

// The sequencer's screens: the test screens come here; the review and the end of the run
// belong to the phase after testing.
class TestingPhase::Screens : public TestScreens {
public:
    explicit Screens(TestingPhase& phase) : phase_(phase) {}
    void ShowReview() override { phase_.next_->ShowReview(); }
    void EndRun() override { phase_.next_->EndRun(); }

private:
    TestingPhase& phase_;
};

TestingPhase::TestingPhase(RunContext& run, const TestingServices& services, IdentForm* mainWindow)
    : run_(run), screens_(std::make_unique<Screens>(*this)) {
    SequencerServices s;
    s.dialogs = &services.dialogs;
    s.clock = &services.clock;
    if (mainWindow) {
        window_ = std::make_unique<IdentFormRunWindow>(*mainWindow);
        s.window = window_.get();
    }
    s.screens = screens_.get();
    standards_ = std::make_unique<RegisterStandardServices>(run_);
    s.standards = standards_.get();
    sequencer_ = std::make_unique<TestSequencer>(run_, s);
}

TestingPhase::~TestingPhase() = default;

void TestingPhase::handOverTo(AfterTesting* next) {
    next_ = next ? next : &noNext_;
}

void TestingPhase::prepare() {
    if (!run_.ProcDb)
        return;
    sequencer_->setRecords(ProcedureRecords::fromOpened(*run_.ProcDb));
    sequencer_->PrepareProcedure();
}

void TestingPhase::PositionRunStart() {
    sequencer_->PositionRunStart();
}

void TestingPhase::LoadCurrentTest() {
    sequencer_->LoadCurrentTest();
}

void TestingPhase::start() {
    if (!run_.ProcDb)
        return;
    sequencer_->PositionRunStart();
    sequencer_->LoadCurrentTest();
}

void TestingPhase::abandon() {
    next_->runAbandoned();
}

bool TestingPhase::closeWindow(WindowKind /*window*/) {
    return false;
}

} // namespace runval
