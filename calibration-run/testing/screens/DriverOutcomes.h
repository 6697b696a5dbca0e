#pragma once
// What a test screen gives a driver and does with what comes back: the request of an output
// or a deviation step with the run's values a driver needs (the cold junction, the screen's
// values, the questions through the dialog service); and the outcome, whose values for the
// current test and judgement of the test's data it keeps and whose boxes it shows through
// the dialog service with the driver's texts. The same for the box of a missing reading and
// the boxes of the safe state, and the drivers' questions asked through the dialog service.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/StandardDriver.h"

namespace common {
class DialogService;
}

namespace runval {

struct InstrumentState;
struct ScreenValues;

// The request of the screen whose values are `screen`: its nominal, and the test's formula
// over the run with those values and what the drivers found (`instruments`, none: nothing).
OutputRequest OutputRequestFor(TestRun& run, const ScreenValues& screen, const InstrumentState* instruments,
                               common::DialogService& dialogs, const QString& nominal);
DeviationRequest DeviationRequestFor(const TestRun& run, const ScreenValues& screen);

void TakeDriverOutcome(TestRun& run, common::DialogService& dialogs, const DriverOutcome& outcome);
// Sets the driver's output for the nominal and takes the outcome. A driver that fails after it
// met boxes (a DriverFailure) has them shown first; the failure goes on to the caller.
void SetDriverOutput(StandardDriver& driver, TestRun& run, const ScreenValues& screen,
                     const InstrumentState* instruments, common::DialogService& dialogs,
                     const QString& nominal);

// Shows the boxes a driver handed back, in their order.
void ShowDriverBoxes(common::DialogService& dialogs, const std::vector<DriverBox>& boxes);
// Shows the box a reading came back with (a missing reading), if any.
void ShowReadingBox(common::DialogService& dialogs, const Reading& reading);
// The drivers' questions put to the operator through the dialog service.
OperatorQuestion QuestionsThrough(common::DialogService& dialogs);

} // namespace runval
