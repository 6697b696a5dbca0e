#pragma once
// The engineer looks at a run's screen before pressing its keys: the screen's keys are timed on
// the test's virtual clock, which moves on by the reaction time, so that the key pressed next
// acts on the screen as the engineer's own.

#include "calibration-run/testing/screens-forms/KeyGate.h"
#include "calibration-run/testing/screens-forms/RunScreen.h"
#include "common/services/Clock.h"

namespace testsupport {

inline void seen(runval::RunScreen& screen, common::VirtualClock& clock,
                 common::SoundService* sounds = nullptr) {
    screen.useKeyServices(clock, sounds);
    clock.advanceMs(runval::kReactionMs);
}

} // namespace testsupport
