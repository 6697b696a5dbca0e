#pragma once
// What the header editor and the statements editor call that other parts of the editor
// build: each a typed function, every one connected by the program's windows (the library's
// own in LibraryWindows, the rest in app/EditorWindows); tests put doubles in.

#include "common/services/DialogService.h"
#include "common/traceability/RecalibrationStatus.h"

#include "procedure-editor/library/core/ProcedureFiles.h"

#include <array>
#include <functional>
#include <optional>
#include <QString>
#include <vector>

namespace stenrow {

// The slot labels the test editor shows (GpibSlotLabel 1..8, UutSlotLabel, Rs232SlotLabel
// 1 and 2): a chosen standard's entry cut to 27 characters (">" added when longer), "" for
// none.
struct TestEditorHandOver {
    std::array<QString, 8> gpibSlotLabels;
    QString uutSlotLabel;
    std::array<QString, 2> rs232SlotLabels;
};

struct LibraryServices {
    // The package writer: saves the procedure open in the context (CurrentProc, CurrentMode
    // "ARCHIVE") as `packageName` + ".MD_" with its prompt folder into the archive folder.
    // True when the package was written. Not available: false.
    std::function<bool(const QString& packageName, const QString& model, const ProcedureClaim* heldClaim)>
        SaveProcedure;
    // The stock-code picker (modal): the chosen stock code, nullopt when none was chosen.
    std::function<std::optional<QString>()> PickStockCode;
    // The registry's schema upgrade, run after a search of all procedures.
    std::function<void(const QString& procPath)> UpdateRegistrySchema;
    // The main window's report menu, popped up at the pointer.
    std::function<void()> PopupReportMenu;
    // The test editor, taking over the procedure (CurrentProc, CurrentMode "EDIT") after the
    // header's Next. Not available: the header editor stays open.
    std::function<void(const TestEditorHandOver&)> OpenTestEditor;
    // Prints lines on the printer or PDF file chosen; false when the document could not start.
    std::function<bool(const common::PrinterChoice&, const QString& documentName,
                       const std::vector<common::traceability::ReportLine>&)>
        PrintLines;
    // The main window's status text and progress bar (0..100).
    std::function<void(const QString&)> Status;
    std::function<void(int)> Progress;
};

} // namespace stenrow
