#pragma once
// What every step of a run's set-up shares: the run, the services, the main window (which
// parents the screens and carries the menu states), the testing phase that takes the run,
// and the context of the steps that run once the current window event has ended.

#include "calibration-run/context/RunSetup.h"
#include "calibration-run/core/menus/MenuCommands.h"
#include "calibration-run/results/recall/RecallResults.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"

#include <functional>
#include <memory>
#include <optional>
#include <QPointer>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace common {
class Clock;
class DialogService;
class ProcessService;
class SoundService;
} // namespace common

namespace common::repositories {
class Connections;
}

namespace runval {

class EntryLogic;
class EnvironmentSensors;
class IdEntryForm;
class IdEntryLogic;
class IdentForm;
class SelProcForm;
struct SelProcTexts;
class TestingPhase;
class TraceUncPresenter;

struct RunFlowServices {
    common::DialogService& dialogs;
    common::Clock& clock;                        // today's date of the entry screen and the standards check
    common::SoundService* sounds;                // none: no beeps
    common::ProcessService* processes = nullptr; // technical notes; none: not opened
    // The unit's address dialog and the confirmation of a procedure's standards; empty: the
    // program's own windows.
    UutAddressAsker askAddress = {};
    TraceUncPresenter* traceUnc = nullptr;
    // The room sensors of the entry screen; none: the screen reads none.
    EnvironmentSensors* sensors = nullptr;
    // The 5051's trims at the start of a run; empty: none.
    std::function<void()> init5051 = {};
};

struct SetUpBasics {
    SetUpBasics(const RunContext& program, const RunFlowServices& services, IdentForm* mainWindow);
    ~SetUpBasics();
    SetUpBasics(const SetUpBasics&) = delete;
    SetUpBasics& operator=(const SetUpBasics&) = delete;

    // The main window's area, or the main window, or none.
    QWidget* screenParent() const;
    // A set-up screen with the laboratory's background, a little above the area's centre.
    void place(QWidget* screen) const;
    void beep() const;
    void setMenuState(const QString& word) const;
    void popupSearchMenu() const;

    // The run's facts the set-up makes (its own), and the run as its steps work on it.
    RunSetup setup;
    SetUpRun run;
    RunFlowServices services;
    QPointer<IdentForm> mainWindow;
    // The testing phase that takes the run once its options are chosen; none before it is given.
    TestingPhase* testing = nullptr;
    // Context of the steps that run once the current window event has ended.
    std::unique_ptr<QObject> later;
};

// The signatories Sig1..Sig5 of the setup database's INITIALIZE row, empty ones left out.
// Throws common::db::DbError when the setup database cannot be read.
QStringList LoadSignatories(common::repositories::Connections& databases, const QString& dataPath);

// What one step of the set-up asks of another. RunFlow makes the steps and hands each this,
// carrying every call to the step that owns it, so that no step includes another or the flow.
class SetUpRoutes {
public:
    virtual ~SetUpRoutes() = default;
    virtual SetUpBasics& basics() = 0;

    // The lookup and the entry screen (LookupSteps).
    virtual void ShowStartScreen() = 0;
    virtual void ShowIdEntry(EntryBox box, bool addAfterAdjustment, const QString& caption) = 0;
    virtual void showEntryForm() = 0;
    // The entry screen again with the entries made before its Next.
    virtual void showEntryFormAgain() = 0;
    virtual void recalledEntryForm(bool typeFixed) = 0;
    virtual void entryToStartScreen() = 0;
    virtual IdEntryForm* idEntry() const = 0;
    virtual IdEntryLogic* lookupLogic() const = 0;
    virtual EntryLogic* lastEntryLogic() const = 0;
    // The entry screen of a unit in its first pass (its Next still to come); none when no
    // such screen shows.
    virtual QWidget* entryScreenInFirstPass() const = 0;
    // The entry screen a search of the main window's menus was made over, as that search
    // ends: it takes the run's certificate type when a procedure was chosen for its unit, and
    // the keys.
    virtual void entryScreenAfterSearch(bool procedureChosen) = 0;
    // The After Adjustment lookup goes on with the procedure chosen from the list.
    virtual void continueAfterAdjustment() = 0;

    // The procedure list (ProcedureSteps).
    virtual int SearchProcedures(int fieldCode, const QString& text) = 0;
    virtual void PromptProcSearch(int fieldCode) = 0;
    virtual SelProcForm& openProcedureList() = 0;
    virtual void closeProcedureList() = 0;
    virtual void showInstrumentList(const QString& caption, const QStringList& lines) = 0;
    virtual void setProcedureListCaption(const QString& caption) = 0;
    virtual int searchForEntryScreen() = 0;
    virtual void leaveSearchOverEntryScreen() = 0;
    virtual int searchUnitModel(const QString& model) = 0;
    // The procedures of the unit's model listed for the certificate being recalled.
    virtual void searchForRecall(const QString& model) = 0;
    virtual void procedureListFromOptions() = 0;
    virtual const SelProcTexts& listTexts() const = 0;

    // The chosen procedure and the options (OptionsSteps).
    virtual ProcedureLoader& loader() = 0;
    virtual void loadProcedureInstrumentInfo() = 0;
    virtual bool checkProcedureStandards() = 0;
    virtual void showCalibrationOptions() = 0;
    virtual void entryScreenForChosenProcedure() = 0;

    // The unit lists and recalls (UnitListSteps).
    virtual void ListInstrumentsForResume(int listKind) = 0;
    virtual RecallOutcome recallRunResults() = 0;
    // The certificate being recalled, with the procedure now open and checked.
    virtual void recallWithOpenProcedure() = 0;
    virtual void repairChosen() = 0;

    // The run given up (RunFlow).
    virtual void ExitCalibration() = 0;
};

} // namespace runval
