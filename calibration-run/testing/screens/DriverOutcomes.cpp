#include "calibration-run/testing/screens/DriverOutcomes.h"

#include "calibration-run/context/RunContext.h"
#include "common/services/DialogService.h"

namespace runval {

namespace {
ColdJunction coldJunctionOf(const RunContext& run) {
    return ColdJunction{run.ColdJunctionAuto, run.ColdJunctionTemp};
}
} // namespace

OutputRequest OutputRequestFor(const RunContext& run, common::DialogService& dialogs,
                               const QString& nominal) {
    OutputRequest request;
    request.nominal = nominal;
    request.coldJunction = coldJunctionOf(run);
    request.screenNominal = run.Screen.ScreenNominalValue;
    request.ask = [&dialogs](const QString& title, const QString& text, common::MsgIcon icon) {
        return dialogs.askYesNo(title, text, icon);
    };
    return request;
}

DeviationRequest DeviationRequestFor(const RunContext& run) {
    const ScreenValues& screen = run.Screen;
    DeviationRequest request;
    request.nominal = screen.ScreenNominalValue;
    request.applied = screen.ReadingValue;
    request.unitScale = screen.ScreenUnitScale;
    request.scopeStep = static_cast<float>(screen.ScopeDeviation);
    request.upperTolerance = screen.UpperTolerance;
    request.perSpec = screen.PerSpec;
    request.dataInvalid = run.TestDataInvalid;
    request.coldJunction = coldJunctionOf(run);
    return request;
}

void TakeDriverOutcome(RunContext& run, common::DialogService& dialogs, const DriverOutcome& outcome) {
    ShowDriverBoxes(dialogs, outcome.notices);
    CurrentTestData& t = run.CurrentTest;
    if (outcome.nominalNumber)
        t.NominalNumber = *outcome.nominalNumber;
    if (outcome.nominalUnit)
        t.NominalUnit = *outcome.nominalUnit;
    if (outcome.coilTurns)
        t.CoilTurns = *outcome.coilTurns;
    t.DelaySeconds += outcome.extraDelaySeconds;
    if (outcome.dataInvalid)
        run.TestDataInvalid = *outcome.dataInvalid;
    if (outcome.kind != DriverOutcome::Kind::Done)
        dialogs.show(outcome.title, outcome.message, outcome.icon);
}

void SetDriverOutput(StandardDriver& driver, RunContext& run, common::DialogService& dialogs,
                     const QString& nominal) {
    try {
        TakeDriverOutcome(run, dialogs, driver.setOutput(OutputRequestFor(run, dialogs, nominal)));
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

OperatorQuestion QuestionsThrough(common::DialogService& dialogs) {
    return [&dialogs](const common::MessageRequest& question) { return dialogs.message(question); };
}

} // namespace runval
