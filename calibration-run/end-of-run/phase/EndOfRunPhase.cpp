#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"

namespace runval {

EndOfRunPhase::EndOfRunPhase(RunContext& run) : run_(run) {}

void EndOfRunPhase::handBackTo(EndOfRunHooks* setUp) {
    setUp_ = setUp ? setUp : &noSetUp_;
}

void EndOfRunPhase::runAbandoned() {
    setUp_->runEnded();
}

bool EndOfRunPhase::closeWindow(WindowKind /*window*/) {
    return false;
}

} // namespace runval
