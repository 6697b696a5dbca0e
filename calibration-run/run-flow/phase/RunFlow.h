#pragma once
// The set-up phase of a run: the start screen with its unit lookup IDEntry, the entry screen
// EntryForm, the procedure list SELPROC with the opening and standards check of the chosen
// procedure, and the calibration options CalOpt1 (with ReLoadForm) that hand the prepared run
// to the testing phase. RunFlow owns these screens through its steps, carries the main
// window's set-up commands (start screen, procedure searches, unit lists) and takes the run
// back when it is over. Its steps:
//   LookupSteps     the start screen, IDEntry, the entry screen and the priority lists;
//   ProcedureSteps  the procedure list and its searches;
//   OptionsSteps    the chosen procedure opened, its standards checked, the options screens;
//   UnitListSteps   the units to resume or repair, the recall of a stored certificate
//                   (RecForm) and the recovery of a run from its recovery file.

#include "calibration-run/context/RunSetup.h"
#include "calibration-run/core/menus/MenuCommands.h"
#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "calibration-run/results/recall/RecallResults.h"
#include "calibration-run/run-flow/phase/SetUpBasics.h"

#include <memory>
#include <QString>
#include <QStringList>

namespace runval {

class CalOpt1;
class EntryForm;
class EntryLogic;
class IdEntryForm;
class IdentForm;
class LookupSteps;
class OptionsSteps;
class PriorityForm;
class ProcedureLoader;
class ProcedureSteps;
class ReLoadForm;
class RecForm;
class SelProcForm;
class StartScreen;
class TestingPhase;
class UnitListSteps;

class RunFlow : public StartCommands, public EndOfRunHooks {
public:
    // `mainWindow` (may be null) receives the menu states and parents the screens.
    RunFlow(const RunContext& program, const RunFlowServices& services, IdentForm* mainWindow);
    ~RunFlow() override;
    RunFlow(const RunFlow&) = delete;
    RunFlow& operator=(const RunFlow&) = delete;

    // The start screen chosen by OptStartScreen.
    void ShowStartScreen() override;
    // IDEntry in one box's layout, from the main window's menus.
    void ShowIdEntry(EntryBox box, bool addAfterAdjustment, const QString& caption) override;
    // The priority list of a kind (1 active jobs .. 5 a customer's units): the screen, or the
    // no-units message.
    void BuildPriorityLists(int listKind) override;
    // Finds the unit of the certificate `key` and recalls it (mode "Recall" or "ResumeCal").
    void LocateItem(const QString& mode, const QString& key) override;
    void setEntryMode(const QString& entryMode) override { basics_.setup.EntryMode = entryMode; }
    // Closes IDEntry, EntryForm, SELPROC, CalOpt1 or PriorityForm; false for a window this phase does not
    // own.
    bool closeWindow(WindowKind window) override;
    // The entry screen reopened while the tests run (the main window's Edit > Instrument
    // Information; EntryFormState 3): without Back, Next captioned "&OK", the certificate type
    // fixed. Its Next stores the edited entries and leaves the run where it is.
    void reopenEntryScreen();

    // The signatories Sig1..Sig5 of the setup database's INITIALIZE row, empty ones left out.
    // Throws common::db::DbError when the setup database cannot be read.
    static QStringList LoadSignatories(common::repositories::Connections& databases, const QString& dataPath);
    // The same on connections of its own (opened for this call).
    static QStringList LoadSignatories(const QString& dataPath);

    // Abandons the run: closes the set-up screens, forgets the procedure, the certificate and
    // the standards of the run, leaves the run state and shows the start screen.
    void ExitCalibration();
    // EndOfRunHooks: a run that is over forgets its facts and leaves as an abandoned one does.
    void runEnded() override;

    // The steps, and what they share.
    SetUpBasics& basics() { return basics_; }
    LookupSteps& lookup() { return *lookup_; }
    ProcedureSteps& procedures() { return *procedures_; }
    OptionsSteps& options() { return *options_; }
    UnitListSteps& unitLists() { return *unitLists_; }
    ProcedureLoader& loader();
    TestingPhase& testing() { return *basics_.testing; }
    // The testing phase that takes the run once its options are chosen.
    void handOverTo(TestingPhase& testing) { basics_.testing = &testing; }
    // The run's facts as the set-up made them; changed only by the set-up's steps and screens.
    const RunSetup& setup() const { return basics_.setup; }
    RunSetup& setup() { return basics_.setup; }

    // The screens open now (null when closed).
    StartScreen& startScreen();
    IdEntryForm* idEntry() const;
    EntryForm* entryForm() const;
    // The entry screen's logic while the screen is open, else null.
    EntryLogic* entryLogic() const;
    PriorityForm* priorityForm() const;
    SelProcForm* procedureList() const;
    CalOpt1* calibrationOptions() const;
    ReLoadForm* reloadForm() const;
    RecForm* recallForm() const;

private:
    class Routes;

    SetUpBasics basics_;
    std::unique_ptr<Routes> routes_;
    std::unique_ptr<OptionsSteps> options_;
    std::unique_ptr<ProcedureSteps> procedures_;
    std::unique_ptr<LookupSteps> lookup_;
    std::unique_ptr<UnitListSteps> unitLists_;
};

} // namespace runval
