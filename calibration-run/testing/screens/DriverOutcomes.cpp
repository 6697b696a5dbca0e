#include "calibration-run/testing/screens/DriverOutcomes.h"

#include "calibration-run/context/RunContext.h"
#include "common/services/DialogService.h"

namespace runval {

void TakeDriverOutcome(RunContext& run, common::DialogService& dialogs, const DriverOutcome& outcome) {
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
