#pragma once
// The main window's commands that other screens carry out, grouped by the phase of a run
// that owns them: the set-up phase (start screen, procedure searches, unit lists), the
// testing phase (commands during a run), the end of the run (save and print) and the
// program itself (about box, traceability list). The main window holds one pointer per
// role; every routine does nothing until its owner overrides it.

#include <QString>

namespace runval {

struct TestSummaryInput;

// The start screen's entry boxes.
enum class EntryBox { SystemId, SerialNumber, CertificateNumber, JobNumber };

// The windows that the main window's commands close, each closed by the phase that owns it.
enum class WindowKind {
    IDEntry,
    PriorityForm,
    EntryForm,
    SELPROC,
    CalOpt1,
    JobForm,
    STATFORM,
    PmtScrn,
    BefTestScrn,
    PicForm,
    EndForm,
    EndRun,
    SaveForm,
    SetCert,
};
// The window's form name ("IDEntry", "SELPROC", ...).
QString windowName(WindowKind window);

// A phase that owns windows.
class WindowOwner {
public:
    virtual ~WindowOwner() = default;
    // Unloads the window when it is open; false when the window is not this owner's.
    virtual bool closeWindow(WindowKind /*window*/) { return false; }
};

// The set-up phase: start screen, unit lookup and priority lists.
class StartCommands : public WindowOwner {
public:
    virtual void ShowStartScreen() {}
    // The start screen IDEntry with exactly one entry box; `addAfterAdjustment` is the
    // after-adjustment mode of the lookup; a non-empty `caption` replaces its caption.
    virtual void ShowIdEntry(EntryBox /*box*/, bool /*addAfterAdjustment*/, const QString& /*caption*/) {}
    // List kinds 1 all active jobs, 2 awaiting calibration, 3 awaiting repair, 4 awaiting
    // quote, 5 one customer.
    virtual void BuildPriorityLists(int /*listKind*/) {}
    virtual void LocateItem(const QString& /*mode*/, const QString& /*key*/) {}
    // The entry mode of the run the main window's command begins ("Recall", "ResumeCal").
    virtual void setEntryMode(const QString& /*entryMode*/) {}
};

// The set-up phase: the procedure searches of the File menu and the search pop-up.
class ProcedureSearchCommands {
public:
    virtual ~ProcedureSearchCommands() = default;
    // A search of the File menu begins a procedure search for the certificate type letter.
    virtual void beginSearch(const QString& /*certificateType*/) {}
    virtual void PromptProcSearchByManufacturer() {}
    virtual void PromptProcSearchByDescription() {}
    virtual void PromptProcSearchByModel() {}
    // Lists the procedures found in SELPROC; returns their number.
    virtual int SearchProcedures(int /*fieldCode*/, const QString& /*text*/) { return 0; }
    // True when the procedure list SELPROC holds no procedure (or is not open).
    virtual bool procedureListEmpty() { return true; }
    // The certificate type shown by the procedure list (its CertTypeCombo).
    virtual QString procedureListTypeText() { return {}; }
    virtual void CheckProcCount() {}
    // When the laboratory has no procedure at all, says so and where procedures are made, and
    // returns true; false otherwise (nothing shown).
    virtual bool sayNoProceduresInLab() { return false; }
};

// The set-up phase: the repair, resume and recovery lists of units.
class InstrumentListCommands {
public:
    virtual ~InstrumentListCommands() = default;
    // Modes 1 serial number, 2 job number, 3 system ID, 4 all instruments.
    virtual void ListRepairInstruments(int /*mode*/, const QString& /*text*/) {}
    virtual void ListInstrumentsForResume(int /*mode*/) {}
    virtual void RecoverCalibration(const QString& /*instrumentId*/) {}
};

// The testing phase: the commands during a run.
class RunCommands : public WindowOwner {
public:
    virtual void EditJob() {}
    virtual void EditInst() {}
    virtual void ShowTestList() {}
    virtual void DiscardTest() {}
    virtual void ViewHelpPic() {}
    virtual void ShowAbortDialog() {}
    // The pause window over the running test (nothing when no test screen is open).
    virtual void PauseRun() {}
    // The technical notes of the run's unit's model.
    virtual void OpenTechnicalNotes() {}
    // The auto-step mark, whose menu item keeps its own check.
    virtual void ToggleAutoStep() {}
    // The review from the menu: the scripts' measured value is dropped first.
    virtual void ClearScriptMeasurement() {}
    virtual void ViewUncertaintyTemplate() {}
    // The two check-mark commands whose marks their own routines keep.
    virtual void ToggleConnectionPrompts() {}
    virtual void ToggleNonPrinting() {}
    virtual void RunUutControlProgram() {}
    virtual void RunUutAdjustmentProgram() {}
};

// The end of a run: the final save.
class EndOfRunCommands : public WindowOwner {
public:
    // The save from the certificate-number screen: true when the run was saved and is over;
    // false when nothing was saved (no such screen, a number refused, a failed save), the run
    // left where it stands for another try.
    virtual bool SaveCalibration() { return false; }
    // The run's test summary as it stands (unit, procedure, results, quality); false when
    // there is none to fill.
    virtual bool fillTestSummary(TestSummaryInput& /*input*/) const { return false; }
};

// The program's own windows.
class ProgramCommands {
public:
    virtual ~ProgramCommands() = default;
    virtual void ShowTraceabilityStatus() {}
    // The about box; the main window renews its caption afterwards.
    virtual void ShowAboutBox() {}
};

// One owner per role; a role left null does nothing.
struct MenuCommands {
    StartCommands* start = nullptr;
    ProcedureSearchCommands* procedureSearch = nullptr;
    InstrumentListCommands* instrumentLists = nullptr;
    RunCommands* run = nullptr;
    EndOfRunCommands* endOfRun = nullptr;
    ProgramCommands* program = nullptr;
};

} // namespace runval
