/*
 * Holds one run's set-up together: it owns the four step objects (options, procedures, lookup,
 * unit lists), the basics they share and the routes through which they reach one another. A step
 * never holds another step; it calls a route, which forwards the call to the step that does the
 * work, so control can pass from the procedure list to the entry screen or the options and back.
 * Calls from outside enter through the public methods, most of which forward to one step in the
 * same way. Leaving or ending a run is handled here because it touches several steps, the testing
 * phase and the shared set-up at once. The order in which the steps are made and destroyed
 * matters.
 */
#include "calibration-run/run-flow/phase/RunFlow.h"

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/core/menus/MenuStates.h"
#include "calibration-run/run-flow/forms/CalOpt1.h"
#include "calibration-run/run-flow/forms/EntryForm.h"
#include "calibration-run/run-flow/forms/IdEntryForm.h"
#include "calibration-run/run-flow/forms/PriorityForm.h"
#include "calibration-run/run-flow/forms/RecForm.h"
#include "calibration-run/run-flow/forms/ReLoadForm.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/run-flow/forms/StartScreen.h"
#include "calibration-run/run-flow/phase/LookupSteps.h"
#include "calibration-run/run-flow/phase/OptionsSteps.h"
#include "calibration-run/run-flow/phase/ProcedureSteps.h"
#include "calibration-run/run-flow/phase/UnitListSteps.h"
#include "common/repositories/Connections.h"
#include "common/services/ErrorPolicy.h"

namespace runval {

// Each call of one step on another, carried to the step that owns it.
class RunFlow::Routes final : public SetUpRoutes {
public:
    // Only the reference is kept here, as the steps do not exist yet when the routes are made.
    // Each route looks up its step's pointer at the moment of the call, so a step's constructor
    // may only use routes to steps made before it.
    explicit Routes(RunFlow& flow) : flow_(flow) {}
    SetUpBasics& basics() override { return flow_.basics_; }

    void ShowStartScreen() override { flow_.lookup_->ShowStartScreen(); }
    void ShowIdEntry(EntryBox box, bool addAfterAdjustment, const QString& caption) override {
        flow_.lookup_->ShowIdEntry(box, addAfterAdjustment, caption);
    }
    void showEntryForm() override { flow_.lookup_->showEntryForm(); }
    void showEntryFormAgain() override { flow_.lookup_->showEntryFormAgain(); }
    void recalledEntryForm(bool typeFixed) override { flow_.lookup_->recalledEntryForm(typeFixed); }
    void entryToStartScreen() override { flow_.lookup_->entryToStartScreen(); }
    IdEntryForm* idEntry() const override { return flow_.lookup_->idEntry(); }
    IdEntryLogic* lookupLogic() const override { return flow_.lookup_->lookupLogic(); }
    EntryLogic* lastEntryLogic() const override { return flow_.lookup_->lastEntryLogic(); }
    // Null means that no entry screen waits for its Next; a menu search begun then is not tied to
    // a unit, and the procedure chosen in it starts a new one.
    QWidget* entryScreenInFirstPass() const override { return flow_.lookup_->entryScreenInFirstPass(); }
    // Called when a search made over the entry screen ends: true if a procedure was chosen for the
    // unit, false if the list closed or the prompt was left without a choice.
    void entryScreenAfterSearch(bool procedureChosen) override {
        flow_.lookup_->entryScreenAfterSearch(procedureChosen);
    }
    void continueAfterAdjustment() override { flow_.lookup_->continueAfterAdjustment(); }

    int SearchProcedures(int fieldCode, const QString& text) override {
        return flow_.procedures_->SearchProcedures(fieldCode, text);
    }
    void PromptProcSearch(int fieldCode) override { flow_.procedures_->PromptProcSearch(fieldCode); }
    SelProcForm& openProcedureList() override { return flow_.procedures_->openProcedureList(); }
    void closeProcedureList() override { flow_.procedures_->closeProcedureList(); }
    void showInstrumentList(const QString& caption, const QStringList& lines) override {
        flow_.procedures_->showInstrumentList(caption, lines);
    }
    void setProcedureListCaption(const QString& caption) override {
        flow_.procedures_->setProcedureListCaption(caption);
    }
    int searchForEntryScreen() override { return flow_.procedures_->searchForEntryScreen(); }
    void leaveSearchOverEntryScreen() override { flow_.procedures_->leaveSearchOverEntryScreen(); }
    int searchUnitModel(const QString& model) override { return flow_.procedures_->searchUnitModel(model); }
    // When procedures are found, EntryMode stays "SELPROC" until one is chosen;
    // recallWithOpenProcedure is called after the recall's own mode has been put back.
    void searchForRecall(const QString& model) override { flow_.procedures_->searchForRecall(model); }
    void procedureListFromOptions() override { flow_.procedures_->procedureListFromOptions(); }
    const SelProcTexts& listTexts() const override { return flow_.procedures_->listTexts(); }

    ProcedureLoader& loader() override { return flow_.options_->loader(); }
    void loadProcedureInstrumentInfo() override { flow_.options_->loadProcedureInstrumentInfo(); }
    bool checkProcedureStandards() override { return flow_.options_->checkProcedureStandards(); }
    void showCalibrationOptions() override { flow_.options_->showCalibrationOptions(); }
    // Taken only when no unit on an entry screen accepts the chosen procedure; otherwise that unit
    // keeps its system ID.
    void entryScreenForChosenProcedure() override { flow_.options_->entryScreenForChosenProcedure(); }

    void ListInstrumentsForResume(int listKind) override {
        flow_.unitLists_->ListInstrumentsForResume(listKind);
    }
    RecallOutcome recallRunResults() override { return flow_.unitLists_->recallRunResults(); }
    void recallWithOpenProcedure() override { flow_.unitLists_->recallWithOpenProcedure(); }
    void repairChosen() override { flow_.unitLists_->repairChosen(); }

    void ExitCalibration() override { flow_.ExitCalibration(); }

private:
    RunFlow& flow_;
};

RunFlow::RunFlow(const RunContext& program, const RunFlowServices& services, IdentForm* mainWindow)
    : basics_(program, services, mainWindow), routes_(std::make_unique<Routes>(*this)) {
    // The options come first because the constructor of ProcedureSteps asks the routes for the
    // loader, which OptionsSteps owns; made in the other order, that call would go through a null
    // pointer.
    options_ = std::make_unique<OptionsSteps>(*routes_, basics_);
    procedures_ = std::make_unique<ProcedureSteps>(*routes_, basics_);
    lookup_ = std::make_unique<LookupSteps>(*routes_, basics_);
    unitLists_ = std::make_unique<UnitListSteps>(*routes_, basics_);
}

RunFlow::~RunFlow() {
    // This object is the context of the procedure list's finished connection, so destroying it
    // first drops that handler before the screens go.
    basics_.later.reset(); // no step runs after the flow
    // The screens go while all four steps still exist, since the procedure list, for one, holds
    // pointers to hooks and choice logic owned by its step.
    options_->deleteScreens();
    procedures_->deleteScreens();
    lookup_->deleteScreens();
    unitLists_->deleteScreens();
    // The options step is left for the members' own destruction, so it outlives the procedure
    // step, whose ProcedureChoice was built with its loader.
    unitLists_.reset();
    lookup_.reset();
    procedures_.reset();
}

void RunFlow::ShowStartScreen() {
    lookup_->ShowStartScreen();
}

void RunFlow::ShowIdEntry(EntryBox box, bool addAfterAdjustment, const QString& caption) {
    lookup_->ShowIdEntry(box, addAfterAdjustment, caption);
}

void RunFlow::BuildPriorityLists(int listKind) {
    lookup_->BuildPriorityLists(listKind);
}

void RunFlow::LocateItem(const QString& mode, const QString& key) {
    unitLists_->LocateItem(mode, key);
}

void RunFlow::reopenEntryScreen() {
    basics_.setup.EntryFormState = 3;
    lookup_->recalledEntryForm(true);
    lookup_->entryFormInFront();
}

// True means that the kind of window belongs to the flow, not that one was open: with no procedure
// list, SELPROC still returns true. Closing an open list also ends a search made over the entry
// screen, which may bring that screen back.
bool RunFlow::closeWindow(WindowKind window) {
    switch (window) {
    case WindowKind::IDEntry:
        lookup_->closeIdEntry();
        return true;
    case WindowKind::EntryForm:
        lookup_->closeEntryForm();
        return true;
    case WindowKind::SELPROC:
        procedures_->closeProcedureList();
        return true;
    case WindowKind::CalOpt1:
        options_->closeCalibrationOptions();
        return true;
    case WindowKind::PriorityForm:
        lookup_->closePriorityForm();
        return true;
    default:
        return false;
    }
}

QStringList RunFlow::LoadSignatories(common::repositories::Connections& databases, const QString& dataPath) {
    // The qualifier is needed: without it the name would find this member again and the call would
    // recurse without end.
    return runval::LoadSignatories(databases, dataPath);
}

QStringList RunFlow::LoadSignatories(const QString& dataPath) {
    // The connections last for this one call; the list is returned by value and does not depend on
    // them.
    common::repositories::Connections databases;
    return LoadSignatories(databases, dataPath);
}

// The windows are closed and the testing phase told before the run's facts are cleared, and the
// start screen is shown last, when the set-up no longer carries the old run.
void RunFlow::ExitCalibration() {
    common::guard(u"ExitCalibration: close the options", [this] { options_->closeCalibrationOptions(); });
    common::guard(u"ExitCalibration: close the entry screen", [this] { lookup_->closeEntryForm(); });
    if (basics_.testing)
        basics_.testing->runGivenUp();
    basics_.run.Setup.ProcName.clear();
    procedures_->forgetListCaption();
    basics_.run.Setup.Unit.CurCertNo.clear();
    basics_.run.Setup.RecalledComments.reset();
    basics_.run.Setup.AddAfterAdjMode = false;
    basics_.run.Setup.EntryFormState = 0;
    basics_.setMenuState(MenuStates::ExitCal);
    basics_.run.Setup.RunStandardAddresses.fill(QString());
    basics_.run.Setup.RunStandardTypes.fill(QString());
    // Blanks each statement but keeps the number of entries; coming from runEnded the container is
    // already empty and the loop does nothing.
    for (QString& statement : basics_.run.Setup.UncertStatements)
        statement.clear();
    lookup_->ShowStartScreen();
}

void RunFlow::runEnded() {
    // The run is over (saved or abandoned at its end): its facts are forgotten.
    RunSetup& setup = basics_.setup;
    setup.ProcName.clear();
    // The procedure database and AutoIdUsed are reset here and not in the body of ExitCalibration,
    // so a new fact that must go only when a run has ended belongs here, before that call shows
    // the start screen.
    setup.ProcDb.reset();
    setup.Unit.CurCertNo.clear();
    setup.EntryFormState = 0;
    setup.AddAfterAdjMode = false;
    setup.AutoIdUsed = false;
    setup.UncertStatements.clear();
    ExitCalibration();
}

ProcedureLoader& RunFlow::loader() {
    return options_->loader();
}

StartScreen& RunFlow::startScreen() {
    return lookup_->startScreen();
}

IdEntryForm* RunFlow::idEntry() const {
    return lookup_->idEntry();
}

EntryForm* RunFlow::entryForm() const {
    return lookup_->entryForm();
}

EntryLogic* RunFlow::entryLogic() const {
    return lookup_->entryLogic();
}

PriorityForm* RunFlow::priorityForm() const {
    return lookup_->priorityForm();
}

// Null before a list is opened and again once it closes, as the list deletes itself then; ask
// again rather than keep the pointer.
SelProcForm* RunFlow::procedureList() const {
    return procedures_->procedureList();
}

CalOpt1* RunFlow::calibrationOptions() const {
    return options_->calibrationOptions();
}

ReLoadForm* RunFlow::reloadForm() const {
    return options_->reloadForm();
}

RecForm* RunFlow::recallForm() const {
    return unitLists_->recallForm();
}

} // namespace runval
