#pragma once
// The windows the main window and the welcome screen open that live in the editor's other
// parts: the procedure search, the package dialog, the header editor that continues a new
// procedure, the uncertainty statements, the costings, the builder wizards, the conversion
// dialog of the legacy import and the compaction of all procedures. The program's windows
// (app/EditorWindows) implement every routine; one left out fails to compile.

#include "common/schema/Creators.h"
#include "procedure-editor/library/core/ModeWords.h"

namespace stenrow {

// The builder wizards of the File menu.
enum class Wizard {
    Meter,
    Scope,
    PowerSupply,
    ContinuityInsulation,
    Rcd,
    Loop,
    Pat,
    ProcessControl,
    PressureIndicator,
    PressureTransmitter,
};

class StenrowHooks {
public:
    virtual ~StenrowHooks() = default;
    // SELPROC: the procedure search, acting by the mode word (already set in the context).
    virtual void ShowProcedureSearch(Mode mode) = 0;
    // LSFORM, modal: the package dialog of the import modes.
    virtual void ShowPackageDialog(Mode mode) = 0;
    // PROCINST: the header editor continuing a new procedure. It keeps `allocation` (its
    // claim on the number) until it has registered the procedure or the creation is given up.
    virtual void ShowNewProcedureHeader(common::schema::Allocation allocation) = 0;
    // PUNCFRM, PRICEFORM.
    virtual void ShowUncertaintyStatements() = 0;
    virtual void ShowProcedureCostings() = 0;
    // AutoSelForm, modal; and one wizard form, not modal.
    virtual void ShowWizardChooser() = 0;
    virtual void ShowWizard(Wizard wizard) = 0;
    // INPUTFRM of the legacy import.
    virtual void ShowConversionDialog() = 0;
    // Compact & update all procedures.
    virtual void CompactAllProcedures() = 0;
};

} // namespace stenrow
