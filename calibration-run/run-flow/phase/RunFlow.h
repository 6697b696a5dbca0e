#pragma once
// The set-up screens of a run as one flow: the start screen with its unit lookup IDEntry,
// the entry screen EntryForm, the procedure list SELPROC with the opening and standards
// check of the chosen procedure, and the calibration options CalOpt1 (with ReLoadForm)
// that hand the run to the test sequencer. RunFlow owns these screens, fills their hooks
// with each other and with the main window (menu states, the procedure search menu).
// Steps whose screens do not exist yet (priority lists, review, recall of results) stay
// empty; until the certificate reader exists, a known unit's entry screen shows the serial
// number, manufacturer and model stored with the unit.

#include "calibration-run/core/menus/IdentActions.h"
#include "calibration-run/run-flow/procedure/ProcedureLoader.h"

#include <array>
#include <exception>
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
class IdentFormRunWindow;
struct InstrumentLineChoice;
class ProcedureChoice;
class ReLoadForm;
class SelProcForm;
class StartScreen;
class TestSequencer;
class TraceUncPresenter;
class RegisterStandardServices;

struct RunFlowServices {
    common::DialogService& dialogs;
    common::Clock& clock;                        // today's date of the entry screen and the standards check
    common::SoundService* sounds;                // none: no beeps
    common::ProcessService* processes = nullptr; // technical notes; none: not opened
    // The unit's address dialog and the confirmation of a procedure's standards; empty: the
    // program's own windows.
    UutAddressAsker askAddress = {};
    TraceUncPresenter* traceUnc = nullptr;
};

class RunFlow {
public:
    // `mainWindow` (may be null) receives the menu states and parents the screens.
    RunFlow(RunContext& run, const RunFlowServices& services, IdentForm* mainWindow);
    ~RunFlow();
    RunFlow(const RunFlow&) = delete;
    RunFlow& operator=(const RunFlow&) = delete;

    // The start screen chosen by OptStartScreen.
    void ShowStartScreen();
    // IDEntry in one box's layout, from the main window's menus.
    void ShowIdEntry(IdentActions::EntryBox box, bool addAfterAdjustment, const QString& caption);
    void closeIdEntry();
    // The entry screen for the unit the lookup identified (loaded and activated).
    void showEntryForm();
    void closeEntryForm();
    // Closes "IDEntry" or "EntryForm"; false for a window this flow does not own.
    bool closeWindow(const QString& formName);

    // The signatories Sig1..Sig5 of the setup database's INITIALIZE row, empty ones left out.
    // Throws common::db::DbError when the setup database cannot be read.
    static QStringList LoadSignatories(const QString& dataPath);

    // The procedure list SELPROC (opened when needed) filled by a registry search; returns the
    // number of lines listed.
    int SearchProcedures(int fieldCode, const QString& text);
    // The main window's prompts of a search by manufacturer (1), description (2) or model (3).
    void PromptProcSearch(int fieldCode);
    // After a prompted search of the main window: when nothing of the type was found, asks
    // whether to search again (the search menu) or closes the list.
    void CheckProcCount();
    bool procedureListEmpty() const;
    QString procedureListTypeText() const;
    void closeProcedureList();
    SelProcForm* procedureList() const;
    // SELPROC with unit lines (several units with the typed serial number, for instance).
    void showInstrumentList(const QString& caption, const QStringList& lines);

    // The calibration options of the chosen procedure, and the existing-results screen.
    void showCalibrationOptions();
    void closeCalibrationOptions();
    CalOpt1* calibrationOptions() const;
    ReLoadForm* reloadForm() const;

    // Abandons the run: closes the set-up screens, forgets the procedure, the certificate and
    // the standards of the run, leaves the run state and shows the start screen.
    void ExitCalibration();

    ProcedureLoader& loader() { return *loader_; }
    TestSequencer& sequencer() { return *sequencer_; }

    StartScreen& startScreen() { return *start_; }
    IdEntryForm* idEntry() const;
    EntryForm* entryForm() const;
    // The entry screen's logic while the screen is open, else null.
    EntryLogic* entryLogic() const;

private:
    // Runs one step of the flow; a failing step is skipped and the next one runs (the
    // screens report their own errors).
    template <typename F> static void step(F&& action) {
        try {
            action();
        } catch (const std::exception&) {
        }
    }
    void beep() const;
    void popupSearchMenu() const;
    void loadProcedureInstrumentInfo();
    void setMenuState(const QString& word);
    void place(QWidget* screen) const;
    QStringList signatories();
    void entryBackToIdEntry();
    void fillKnownUnit();
    void entryToStartScreen();
    QWidget* screenParent() const;
    // Procedure list and options.
    void createProcedureParts();
    int searchForEntryScreen();
    void setProcedureListCaption(const QString& caption);
    void procedureListBack();
    SelProcForm& openProcedureList();
    void instrumentChosen(const InstrumentLineChoice& choice);
    void clearLookupSerial();
    bool checkProcedureStandards();
    void entryScreenForChosenProcedure();
    void prepareProcedure();
    void startAfterAdjustment();
    void showReLoadForm();
    std::optional<QString> askUutAddress();
    TraceUncPresenter& traceUncPresenter();

    RunContext& run_;
    RunFlowServices services_;
    QPointer<IdentForm> mainWindow_;
    std::unique_ptr<StartScreen> start_;
    std::shared_ptr<EntryLogic> entryLogic_;
    QPointer<EntryForm> entryForm_;
    // The lookup's typed keys when it handed over (Back shows them again).
    std::array<QString, 4> lookupKeys_;
    QString idEntryCaption_; // caption of the last menu opening of IDEntry

    std::unique_ptr<ProcedureLoader> loader_;
    std::unique_ptr<ProcedureChoice> choice_;
    QPointer<SelProcForm> procList_;
    bool promptSearched_ = true; // the last search prompt was answered and searched
    std::unique_ptr<IdentFormRunWindow> runWindow_;
    std::unique_ptr<RegisterStandardServices> standards_;
    std::unique_ptr<TestSequencer> sequencer_;
    std::unique_ptr<CalOptionsLogic> calOptions_;
    QPointer<CalOpt1> calOpt1_;
    QPointer<ReLoadForm> reload_;
    std::unique_ptr<TraceUncPresenter> ownTraceUnc_;
    // Context of the steps that run once the current window event has ended.
    std::unique_ptr<QObject> later_;
};

} // namespace runval
