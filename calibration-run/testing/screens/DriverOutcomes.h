#pragma once
// What a test screen does with a driver's outcome: keeps the values the driver worked out
// for the current test and its judgement of the test's data, and shows its box through the
// dialog service with the driver's texts.

#include "calibration-run/instruments/drivers/DriverOutcome.h"

namespace common {
class DialogService;
}

namespace runval {

struct RunContext;

void TakeDriverOutcome(RunContext& run, common::DialogService& dialogs, const DriverOutcome& outcome);

} // namespace runval
