#pragma once
// The routines of the run program that the main window's commands call and that live in
// other screens (start screen, priority lists, procedure search, repair and resume lists,
// final save, run commands, about box). Each does nothing until its screen connects it:
// the screen's owner derives from this class and hands it to the main window.

#include <QString>

namespace runval {

class IdentActions {
public:
    virtual ~IdentActions() = default;

    // The start screen's entry boxes.
    enum class EntryBox { SystemId, SerialNumber, CertificateNumber, JobNumber };

    // Unloads a window of the run program ("PriorityForm", "SELPROC", "IDEntry", ...)
    // when it is open.
    virtual void closeWindow(const QString& /*formName*/) {}

    virtual void ShowStartScreen() {}
    // The start screen IDEntry with exactly one entry box; `addAfterAdjustment` is the
    // after-adjustment mode of the lookup; a non-empty `caption` replaces its caption.
    virtual void ShowIdEntry(EntryBox /*box*/, bool /*addAfterAdjustment*/, const QString& /*caption*/) {}
    // List kinds 1 all active jobs, 2 awaiting calibration, 3 awaiting repair, 4 awaiting
    // quote, 5 one customer.
    virtual void BuildPriorityLists(int /*listKind*/) {}

    virtual void PromptProcSearchByManufacturer() {}
    virtual void PromptProcSearchByDescription() {}
    virtual void PromptProcSearchByModel() {}
    virtual void SearchProcedures(int /*fieldCode*/, const QString& /*text*/) {}
    // True when the procedure list SELPROC holds no procedure (or is not open).
    virtual bool procedureListEmpty() { return true; }
    // The certificate type shown by the procedure list (its CertTypeCombo).
    virtual QString procedureListTypeText() { return {}; }
    virtual void CheckProcCount() {}
    virtual void LocateItem(const QString& /*mode*/, const QString& /*key*/) {}

    // Modes 1 serial number, 2 job number, 3 system ID, 4 all instruments.
    virtual void ListRepairInstruments(int /*mode*/, const QString& /*text*/) {}
    virtual void ListInstrumentsForResume(int /*mode*/) {}
    virtual void RecoverCalibration(const QString& /*instrumentId*/) {}

    virtual void PrintTestSummary() {}
    virtual void SaveCalibration() {}
    virtual void ShowTraceabilityStatus() {}

    // Commands during a run.
    virtual void EditJob() {}
    virtual void EditInst() {}
    virtual void ShowTestList() {}
    virtual void DiscardTest() {}
    virtual void ViewHelpPic() {}
    virtual void ShowAbortDialog() {}
    virtual void OpenTechnicalNotes(const QString& /*modelNumber*/) {}
    virtual void ViewUncertaintyTemplate() {}
    // The two check-mark commands whose marks their own routines keep.
    virtual void ToggleConnectionPrompts() {}
    virtual void ToggleNonPrinting() {}
    virtual void RunUutControlProgram() {}
    virtual void RunUutAdjustmentProgram() {}

    // The about box; the main window renews its caption afterwards.
    virtual void ShowAboutBox() {}
};

} // namespace runval
