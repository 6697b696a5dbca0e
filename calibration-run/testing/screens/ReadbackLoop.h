#pragma once
// The readback loop of the calibrator and value screens: while the test's before commands
// leave a reading in the script registers, each pass waits with window events running,
// takes the reading by the screen's own rules, shows it, and either steps on or runs the
// commands for the next reading. The screens differ only in what a pass does with the
// reading and which commands it runs.

#include <functional>

namespace common {
class Clock;
}

namespace runval {

enum class ReadbackEnd { Stopped, AutoStep, AlreadyRunning };

// The shortest wait between two passes of the loop.
inline constexpr double kReadbackPassSeconds = 0.02;

struct ReadbackPasses {
    // True when the loop is to stop before the next pass (the screen closed, a stop asked).
    std::function<bool()> stopped;
    // True when no reading is left to take (the commands left none).
    std::function<bool()> noReading;
    // Takes the reading by the screen's rules.
    std::function<void()> pass;
    // Shows the pass; unset: nothing.
    std::function<void()> shown;
    // True when the loop is to stop once the pass was shown.
    std::function<bool()> stoppedAfterShown;
    // True when the screen steps on after the pass was shown.
    std::function<bool()> stepOn;
    // Runs the commands that leave the next reading.
    std::function<void()> next;
};

// Runs the passes until a stop or an automatic step.
ReadbackEnd RunReadbackLoop(common::Clock& clock, const ReadbackPasses& passes);

} // namespace runval
