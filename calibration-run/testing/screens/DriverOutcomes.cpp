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
    for (const DriverBox& box : outcome.notices)
        dialogs.show(box.title, box.message, box.icon);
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

} // namespace runval
