/*
 * Translates between a test screen and its standard's driver: run and screen values go out as
 * requests, and what comes back is written into the run or shown in boxes. SetDriverOutput makes
 * the full round trip, building the request, calling the driver and handing its outcome to
 * TakeDriverOutcome. The callbacks in a request refer to the caller's run, screen values and
 * dialog service without owning them, so those must outlive the request.
 */
#include "calibration-run/testing/screens/DriverOutcomes.h"

#include "calibration-run/context/RunSetup.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/maths/TestFormula.h"
#include "calibration-run/testing/screens/RunFormulaContext.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "common/services/DialogService.h"

namespace runval {

namespace {
ColdJunction coldJunctionOf(const TestRun& run) {
    return ColdJunction{run.ColdJunctionAuto, run.coldJunctionTemp()};
}
} // namespace

OutputRequest OutputRequestFor(TestRun& run, const ScreenValues& screen, const InstrumentState* instruments,
                               common::DialogService& dialogs, const QString& nominal) {
    // The formula and ask callbacks capture references, so a request kept beyond the life of run,
    // screen or dialogs would leave them dangling.
    OutputRequest request;
    request.nominal = nominal;
    request.coldJunction = coldJunctionOf(run);
    request.screenNominal = screen.ScreenNominalValue;
    // The value parameter is the callback's own copy; what the evaluation leaves in it reaches the
    // driver only through the return.
    request.formula = [&run, &screen, instruments, &dialogs](double value, const QString& formula) {
        RunFormulaContext context(run, instruments, &screen);
        int errorFlag = 0;
        EvaluateTestFormula(value, formula, errorFlag, context, dialogs);
        return value;
    };
    request.ask = [&dialogs](const QString& title, const QString& text, common::MsgIcon icon) {
        return dialogs.askYesNo(title, text, icon);
    };
    return request;
}

DeviationRequest DeviationRequestFor(const TestRun& run, const ScreenValues& screen) {
    DeviationRequest request;
    request.nominal = screen.ScreenNominalValue;
    request.applied = screen.ReadingValue;
    request.unitScale = screen.ScreenUnitScale;
    request.scopeStep = static_cast<float>(screen.ScopeDeviation);
    request.upperTolerance = run.CurrentTest.Limits.UpperTolerance;
    request.perSpec = screen.PerSpec;
    request.dataInvalid = run.TestDataInvalid;
    request.coldJunction = coldJunctionOf(run);
    return request;
}

// Notices come first, before the run changes, and the outcome's own box comes last. An optional
// that is not set leaves the test's present value as it was.
void TakeDriverOutcome(TestRun& run, common::DialogService& dialogs, const DriverOutcome& outcome) {
    ShowDriverBoxes(dialogs, outcome.notices);
    CurrentTestData& t = run.CurrentTest;
    if (outcome.nominalNumber)
        t.NominalNumber = *outcome.nominalNumber;
    if (outcome.nominalUnit)
        t.NominalUnit = *outcome.nominalUnit;
    if (outcome.coilTurns)
        t.CoilTurns = *outcome.coilTurns;
    // Added to the delay, not put in its place: 5 seconds with an extra 3 become 8, and taking the
    // same outcome twice would add it twice.
    t.DelaySeconds += outcome.extraDelaySeconds;
    if (outcome.dataInvalid)
        run.TestDataInvalid = *outcome.dataInvalid;
    if (outcome.kind != DriverOutcome::Kind::Done)
        dialogs.show(outcome.title, outcome.message, outcome.icon);
}

void SetDriverOutput(StandardDriver& driver, TestRun& run, const ScreenValues& screen,
                     const InstrumentState* instruments, common::DialogService& dialogs,
                     const QString& nominal) {
    try {
        TakeDriverOutcome(run, dialogs,
                          driver.setOutput(OutputRequestFor(run, screen, instruments, dialogs, nominal)));
    } catch (const DriverFailure& failure) {
        // What the driver met before it failed is shown first; the failure is reported as
        // any other.
        ShowDriverBoxes(dialogs, failure.notices);
        throw;
    }
}

void ShowDriverBoxes(common::DialogService& dialogs, const std::vector<DriverBox>& boxes) {
    for (const DriverBox& box : boxes)
        dialogs.show(box.title, box.message, box.icon);
}

void ShowReadingBox(common::DialogService& dialogs, const Reading& reading) {
    if (reading.box)
        dialogs.show(reading.box->title, reading.box->message, reading.box->icon);
}

// The returned function holds the dialog service by reference and must not be called after it is
// gone.
OperatorQuestion QuestionsThrough(common::DialogService& dialogs) {
    return [&dialogs](const common::MessageRequest& question) { return dialogs.message(question); };
}

} // namespace runval
