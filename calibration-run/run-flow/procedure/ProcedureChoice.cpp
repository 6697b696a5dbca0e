#include "calibration-run/run-flow/procedure/ProcedureChoice.h"

#include <vector>

#include "calibration-run/core/ProgramInfo.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"
#include "calibration-run/run-flow/procedure/ProcedureSearch.h"
#include "calibration-run/run-flow/start/CertificateTypes.h"

namespace runval {

ProcedureChoice::ProcedureChoice(RunContext& ctx, common::DialogService& dialogs, ProcedureLoader& loader,
                                 ProcedureChoiceHooks hooks)
    : ctx_(ctx), dialogs_(dialogs), loader_(loader), hooks_(std::move(hooks)) {}

ChoiceOutcome ProcedureChoice::choose(const QString& selectedLine) {
    const QString number = ProcedureSearch::lineProcedureNumber(selectedLine);
    if (number.isEmpty()) {
        dialogs_.show(QStringLiteral("Procedure Not Selected"), QStringLiteral("Please Select a Procedure"),
                      common::MsgIcon::Exclamation);
        return ChoiceOutcome::NotSelected;
    }
    const QString sentence =
        procedureKindWarning(ctx_.CertificateType, ProcedureSearch::lineVersion(selectedLine));
    if (!sentence.isEmpty() && ctx_.Options.OptShowWarnings == 1) {
        const QChar cr = QLatin1Char('\r');
        const QString text = QStringLiteral("Calibration Type Warning") + cr + QString(50, QLatin1Char('-')) +
                             cr + cr + sentence + cr + cr + QStringLiteral("Do you want to proceed?");
        if (!dialogs_.askYesNo(QStringLiteral("Procedure / Calibration Type Warning"), text,
                               common::MsgIcon::Information))
            return ChoiceOutcome::Declined;
    }
    ctx_.ProcName = QStringLiteral("PROC") + number;
    const auto stop = [this] {
        if (hooks_.exitCalibration)
            hooks_.exitCalibration();
        return ChoiceOutcome::RunStopped;
    };
    if (!loader_.OpenProcedure())
        return stop();
    if (!hooks_.checkStandards || hooks_.checkStandards())
        return stop();
    if (ctx_.EntryMode != QLatin1String("ProcSearch")) {
        if (hooks_.showCalOptions)
            hooks_.showCalOptions();
        return ChoiceOutcome::CalOptions;
    }
    if (hooks_.assignAutoSystemId)
        hooks_.assignAutoSystemId();
    if (!loader_.OpenProcedure())
        return stop();
    loader_.LoadProcedureInstrumentInfo();
    ctx_.EntryFormState = 0;
    return ChoiceOutcome::EntryScreen;
}

const ProcedurePrompt& procedurePrompt(int fieldCode) {
    static const std::vector<ProcedurePrompt> prompts = {
        {ProcSearchManufacturer, QStringLiteral("Please enter a manufacturer name :"),
         QStringLiteral("Open Procedure By Manufacturer"),
         QStringLiteral(" procedures found for manufacturer '")},
        {ProcSearchDescription, QStringLiteral("Please enter an instrument description :"),
         QStringLiteral("Open Procedure By Instrument Description"),
         QStringLiteral(" procedures found for instrument description '")},
        {ProcSearchModel, QStringLiteral("Please enter a model number :"),
         QStringLiteral("Open procedure by model number"), QStringLiteral(" procedures found for model '")},
    };
    for (const auto& p : prompts)
        if (p.fieldCode == fieldCode)
            return p;
    return prompts.front();
}

bool PromptProcSearch(int fieldCode, common::DialogService& dialogs, const QString& typeText,
                      const std::function<int(int, const QString&)>& search) {
    const ProcedurePrompt& p = procedurePrompt(fieldCode);
    const auto answer = dialogs.input(common::InputRequest{p.title, p.prompt, QString(), false});
    if (!answer || answer->isEmpty())
        return false;
    const int found = search ? search(p.fieldCode, *answer) : 0;
    if (found == 0)
        dialogs.show(programinfo::RunvalName(),
                     QStringLiteral("No ") + typeText + p.notFound + *answer + QStringLiteral("'."),
                     common::MsgIcon::Information);
    return true;
}

} // namespace runval
