#pragma once
// What the procedure list does with the operator's choice of a procedure, and the three
// prompts that start a search by manufacturer, description or model.

#include "calibration-run/core/context/RunContext.h"
#include "common/services/DialogService.h"

#include <functional>
#include <QString>

namespace runval {

class ProcedureLoader;

// The run's other screens, supplied by the owner of the procedure list.
struct ProcedureChoiceHooks {
    std::function<bool()> checkStandards;     // true: the run must not start
    std::function<void()> exitCalibration;    // ends the run
    std::function<void()> showCalOptions;     // the calibration options screen
    std::function<void()> assignAutoSystemId; // a new automatic system ID and the entry screen
};

enum class ChoiceOutcome {
    NotSelected, // no line chosen: the not-selected box; the list stays
    Declined,    // the kind warning was not answered Yes; the list stays
    RunStopped,  // the procedure could not be opened, or its standards check stopped the run
    CalOptions,  // the calibration options follow
    EntryScreen, // the procedure was chosen before the unit: the entry screen follows
};

class ProcedureChoice {
public:
    ProcedureChoice(RunContext& ctx, common::DialogService& dialogs, ProcedureLoader& loader,
                    ProcedureChoiceHooks hooks);

    // OK of the list in the procedure modes with the selected line ("" when none). The list
    // is to be closed unless the outcome is NotSelected or Declined.
    ChoiceOutcome choose(const QString& selectedLine);

private:
    RunContext& ctx_;
    common::DialogService& dialogs_;
    ProcedureLoader& loader_;
    ProcedureChoiceHooks hooks_;
};

struct ProcedurePrompt {
    int fieldCode;
    QString prompt;
    QString title;
    QString notFound;
};
// The prompt of field code 1, 2 or 3 (the input box texts and the not-found text).
const ProcedurePrompt& procedurePrompt(int fieldCode);

// Asks for the text of a search and runs it with `search` (which returns the number of
// procedures listed). An empty answer or Cancel returns false without a search. When
// nothing is found: "No " + `typeText` + the not-found text + answer + "'.".
bool PromptProcSearch(int fieldCode, common::DialogService& dialogs, const QString& typeText,
                      const std::function<int(int, const QString&)>& search);

} // namespace runval
