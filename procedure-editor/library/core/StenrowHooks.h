#pragma once
// The windows the main window and the welcome screen open that are built elsewhere: the
// procedure search, the package dialog, the header editor that continues a new procedure,
// the uncertainty statements, the costings, the builder wizards, the conversion dialog of
// the legacy import and the compaction of all procedures. Every routine does nothing until
// the window behind it connects it, so the main window runs (and is tested) without them.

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
    virtual void ShowProcedureSearch(Mode /*mode*/) {}
    // LSFORM, modal: the package dialog of the import modes.
    virtual void ShowPackageDialog(Mode /*mode*/) {}
    // PROCINST: the header editor continuing a new procedure. It keeps `allocation` (its
    // claim on the number) until it has registered the procedure or the creation is given up.
    virtual void ShowNewProcedureHeader(common::schema::Allocation /*allocation*/) {}
    // PUNCFRM, PRICEFORM.
    virtual void ShowUncertaintyStatements() {}
    virtual void ShowProcedureCostings() {}
    // AutoSelForm, modal; and one wizard form, not modal.
    virtual void ShowWizardChooser() {}
    virtual void ShowWizard(Wizard /*wizard*/) {}
    // INPUTFRM of the legacy import.
    virtual void ShowConversionDialog() {}
    // Compact & update all procedures.
    virtual void CompactAllProcedures() {}
};

} // namespace stenrow
