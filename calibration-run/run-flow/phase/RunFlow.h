#pragma once
// The set-up phase of a run: the start screen with its unit lookup IDEntry, the entry screen
// EntryForm, the procedure list SELPROC with the opening and standards check of the chosen
// procedure, and the calibration options CalOpt1 (with ReLoadForm) that hand the prepared run
// to the testing phase. RunFlow owns these screens, carries the main window's set-up commands
// (start screen, procedure searches, unit lists) and takes the run back when it is over.
// It also lists units to resume or repair, recalls a stored certificate (RecForm) and
// recovers a run from its recovery file.

#include "calibration-run/core/menus/MenuCommands.h"
#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "calibration-run/results/recall/RecallResults.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"

#include <array>
#include <exception>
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

namespace runval {

struct RunContext;
class CalOpt1;
class CalOptionsLogic;
class EntryForm;
class EntryLogic;
class IdEntryForm;
class IdentForm;
struct InstrumentLineChoice;
class ProcedureChoice;
class ReLoadForm;
class SelProcForm;
class StartScreen;
class TestingPhase;
class TraceUncPresenter;

class EnvironmentSensors;
class PriorityForm;
class RecallOptions;
class RecForm;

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

class RunFlow : public StartCommands,
                public ProcedureSearchCommands,
                public InstrumentListCommands,
                public EndOfRunHooks {
public:
    // `mainWindow` (may be null) receives the menu states and parents the screens; `testing`
    // takes the run once its options are chosen.
    RunFlow(RunContext& run, const RunFlowServices& services, IdentForm* mainWindow, TestingPhase& testing);
    ~RunFlow() override;
    RunFlow(const RunFlow&) = delete;
    RunFlow& operator=(const RunFlow&) = delete;

    // The start screen chosen by OptStartScreen.
    void ShowStartScreen() override;
    // IDEntry in one box's layout, from the main window's menus.
    void ShowIdEntry(EntryBox box, bool addAfterAdjustment, const QString& caption) override;
    void closeIdEntry();
    // The entry screen for the unit the lookup identified (loaded and activated).
    void showEntryForm();
    // The entry screen reopened while the tests run (the main window's Edit > Instrument
    // Information; EntryFormState 3): without Back, Next captioned "&OK", the certificate type
    // fixed. Its Next stores the edited entries and leaves the run where it is.
    void reopenEntryScreen();
    void closeEntryForm();
    // The priority list of a kind (1 active jobs .. 5 a customer's units): the screen, or the
    // no-units message.
    void BuildPriorityLists(int listKind) override;
    PriorityForm* priorityForm() const;
    void closePriorityForm();
    // Closes IDEntry, EntryForm, SELPROC, CalOpt1 or PriorityForm; false for a window this phase does not
    // own.
    bool closeWindow(WindowKind window) override;

    // The signatories Sig1..Sig5 of the setup database's INITIALIZE row, empty ones left out.
    // Throws common::db::DbError when the setup database cannot be read.
    static QStringList LoadSignatories(common::repositories::Connections& databases, const QString& dataPath);
    // The same on connections of its own (opened for this call).
    static QStringList LoadSignatories(const QString& dataPath);

    // The procedure list SELPROC (opened when needed) filled by a registry search; returns the
    // number of lines listed.
    int SearchProcedures(int fieldCode, const QString& text) override;
    // The main window's prompts of a search by manufacturer (1), description (2) or model (3).
    void PromptProcSearch(int fieldCode);
    void PromptProcSearchByManufacturer() override;
    void PromptProcSearchByDescription() override;
    void PromptProcSearchByModel() override;
    // After a prompted search of the main window: when nothing of the type was found, asks
    // whether to search again (the search menu) or closes the list.
    void CheckProcCount() override;
    bool procedureListEmpty() override;
    QString procedureListTypeText() override;
    void closeProcedureList();
    SelProcForm* procedureList() const;
    // SELPROC with unit lines (several units with the typed serial number, for instance).
    void showInstrumentList(const QString& caption, const QStringList& lines);

    // The unit lists of SELPROC: kind 1 every unit with a calibration, other kinds the units
    // whose calibration is incomplete (EntryMode set by the caller).
    void ListInstrumentsForResume(int listKind) override;
    // The repair list: search kinds 1 serial number, 2 job number, 3 system ID (typed
    // patterns), 4 every unit.
    void ListRepairInstruments(int searchKind, const QString& text) override;
    // What a unit chosen on the repair list opens: the job sheet in repair mode.
    void setRepairJobSheetOpener(std::function<void()> open) { openRepairJobSheet_ = std::move(open); }
    // Continues a run cut short, from the recovery file of the system ID.
    void RecoverCalibration(const QString& instrumentId) override;
    // Finds the unit of the certificate `key` and recalls it (mode "Recall" or "ResumeCal").
    void LocateItem(const QString& mode, const QString& key) override;
    // Reopens the procedure and the results of CurCertNo for CurInstId and shows RecForm;
    // true when the recall was refused (the procedure no longer fits the certificate).
    bool RecallCalibrationResults();
    // The stored results of CurCertNo into the run's table, with their counts.
    RecallOutcome recallRunResults();
    RecForm* recallForm() const;

    // The calibration options of the chosen procedure, and the existing-results screen.
    void showCalibrationOptions();
    void closeCalibrationOptions();
    CalOpt1* calibrationOptions() const;
    ReLoadForm* reloadForm() const;

    // Abandons the run: closes the set-up screens, forgets the procedure, the certificate and
    // the standards of the run, leaves the run state and shows the start screen.
    void ExitCalibration();
    // EndOfRunHooks: a run that is over leaves as an abandoned one does.
    void runEnded() override { ExitCalibration(); }

    ProcedureLoader& loader() { return *loader_; }
    TestingPhase& testing() { return testing_; }

    StartScreen& startScreen() { return *start_; }
    IdEntryForm* idEntry() const;
    EntryForm* entryForm() const;
    // The entry screen's logic while the screen is open, else null.
    EntryLogic* entryLogic() const;

private:
    void beep() const;
    void popupSearchMenu() const;
    void loadProcedureInstrumentInfo();
    void setMenuState(const QString& word);
    void place(QWidget* screen) const;
    QStringList signatories();
    void entryBackToIdEntry();
    void entryToStartScreen();
    QWidget* screenParent() const;
    // Procedure list and options.
    void createProcedureParts();
    int searchForEntryScreen();
    void setProcedureListCaption(const QString& caption);
    void procedureListFromOptions();
    void procedureListBack();
    SelProcForm& openProcedureList();
    void instrumentChosen(const InstrumentLineChoice& choice);
    void clearLookupSerial();
    bool checkProcedureStandards();
    void entryScreenForChosenProcedure();
    void showReLoadForm();
    std::optional<QString> askUutAddress();
    TraceUncPresenter& traceUncPresenter();

    void calibrateFromPriorityList(const QString& instId);
    void showRecallForm();
    void recalledEntryForm(bool typeFixed);
    void closeRecallForm();

    class LookupHooks;
    class EntryScreenHooks;
    class PriorityHooks;
    class ListHooks;
    class OptionsHooks;
    class RecallHooks;

    RunContext& run_;
    RunFlowServices services_;
    QPointer<IdentForm> mainWindow_;
    // The screens' hooks, before the screens and logic that call them.
    std::unique_ptr<LookupHooks> lookupHooks_;
    std::unique_ptr<EntryScreenHooks> entryHooks_;
    std::unique_ptr<ListHooks> listHooks_;
    std::unique_ptr<OptionsHooks> optionsHooks_;
    std::unique_ptr<PriorityHooks> priorityHooks_;
    QPointer<PriorityForm> priority_;
    std::unique_ptr<RecallHooks> recallHooks_;
    std::unique_ptr<RecallOptions> recallOptions_;
    QPointer<RecForm> recForm_;
    std::unique_ptr<StartScreen> start_;
    std::shared_ptr<EntryLogic> entryLogic_;
    QPointer<EntryForm> entryForm_;
    // The lookup's typed keys when it handed over (Back shows them again).
    std::array<QString, 4> lookupKeys_;
    QString idEntryCaption_; // caption of the last menu opening of IDEntry

    std::unique_ptr<ProcedureLoader> loader_;
    std::unique_ptr<ProcedureChoice> choice_;
    QPointer<SelProcForm> procList_;
    QString procListCaption_;    // the caption the entry screen gave the list of this run
    bool promptSearched_ = true; // the last search prompt was answered and searched
    TestingPhase& testing_;
    std::unique_ptr<CalOptionsLogic> calOptions_;
    QPointer<CalOpt1> calOpt1_;
    QPointer<ReLoadForm> reload_;
    std::unique_ptr<TraceUncPresenter> ownTraceUnc_;
    // Context of the steps that run once the current window event has ended.
    std::unique_ptr<QObject> later_;
    std::function<void()> openRepairJobSheet_;
};

} // namespace runval
