#include "calibration-run/testing/screens/ReadbackLoop.h"

#include "common/services/Clock.h"

namespace runval {

ReadbackEnd RunReadbackLoop(common::Clock& clock, const ReadbackPasses& passes) {
    for (;;) {
        // Sleeps between passes with window events running; a stop ends the loop here.
        clock.waitWithEvents(kReadbackPassSeconds, passes.stopped);
        if (passes.stopped() || passes.noReading())
            return ReadbackEnd::Stopped;
        passes.pass();
        if (passes.shown)
            passes.shown();
        if (passes.stoppedAfterShown())
            return ReadbackEnd::Stopped;
        if (passes.stepOn())
            return ReadbackEnd::AutoStep;
        passes.next();
    }
}

} // namespace runval
