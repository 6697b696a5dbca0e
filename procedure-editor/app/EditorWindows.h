#pragma once
// The windows the main window opens that live in the editor's libraries, connected to its
// commands: the procedure search (SelProcForm) as a child of the main window, with Accept's
// operations, and the costings (PRICEFORM). Accept's report pop-up is the main window's own,
// the printed summary, the packages and the conversions are the libraries'.

#include "procedure-editor/app/MenuForm.h"
#include "procedure-editor/library/core/ChosenProcedureOperations.h"
#include "procedure-editor/library/forms/LibraryWindows.h"
#include "procedure-editor/library/forms/SelProcForm.h"

#include "common/services/DialogService.h"

#include <functional>
#include <optional>
#include <QPointer>

namespace stenrow {

class EditMainForm;
class PriceForm;

class EditorWindows : public StenrowHooks, private ChosenProcedureOperations {
public:
    explicit EditorWindows(StenrowContext& context);
    ~EditorWindows() override;

    // The main window the search opens in: asked for when a window opens (the welcome screen
    // of the start-up opens the search before the program has returned its main window).
    void SetMainWindow(std::function<MenuForm*()> menu) { menu_ = std::move(menu); }

    void ShowProcedureSearch(Mode mode) override;
    // PRICEFORM over the main window, not modal; one at a time.
    void ShowProcedureCostings() override;
    // The statements editor PUNCFRM and the header editor PROCINST, in the main window.
    void ShowUncertaintyStatements() override;
    void ShowNewProcedureHeader(common::schema::Allocation allocation) override;
    // The package dialog LSFORM (import), and Compact & Update All.
    void ShowPackageDialog(Mode mode) override;
    void CompactAllProcedures() override;
    // The wizard chooser AutoSelForm (modal), then the chosen page; a page in the main window.
    void ShowWizardChooser() override;
    void ShowWizard(Wizard wizard) override;
    // INPUTFRM of the legacy import, in the main window; its scan opens the search.
    void ShowConversionDialog() override;
    // The library's windows (statements, header editor) and the services they call.
    LibraryWindows& Library();
    // The open search window, or nullptr.
    SelProcForm* Search() const { return search_.data(); }
    // The test editor EDITMAIN on the procedure the header editor hands over, in the main
    // window; the header editor comes back when it closes.
    void OpenTestEditor(const TestEditorHandOver& handOver);
    EditMainForm* TestEditor() const;

private:
    // ChosenProcedureOperations. The search they serve is a child of the main window: without
    // one (never while a search is open) an operation does nothing and says so by Cancelled.
    void AcceptStarts(StenrowContext& ctx, Mode mode, bool all) override;
    OperationOutcome EditHeader(StenrowContext& ctx, const Row& row) override;
    OperationOutcome ChooseReport(StenrowContext& ctx, const Row& row) override;
    OperationOutcome PrintSummary(StenrowContext& ctx, const Row& row) override;
    ExportFolderChoice ChooseExportFolder(StenrowContext& ctx, Mode mode) override;
    OperationOutcome SavePackage(StenrowContext& ctx, const Row& row, const QString& packageName,
                                 const QString& model, const QString& folder) override;
    OperationOutcome SaveWebPackage(StenrowContext& ctx, const Row& row, const QString& packageName,
                                    const QString& model, int listIndex, const QString& folder) override;
    OperationOutcome ConvertAccreditation(StenrowContext& ctx, const Row& row, bool toAccredited) override;
    OperationOutcome ConvertLegacy(StenrowContext& ctx, Mode mode, const LegacyDataSet& set) override;

    StenrowContext& ctx_;
    MenuForm* menu() const { return menu_ ? menu_() : nullptr; }
    std::function<MenuForm*()> menu_;
    QPointer<SelProcForm> search_;
    QPointer<PriceForm> costings_;
    QPointer<QWidget> conversion_;
    QPointer<EditMainForm> testEditor_;
    LibraryWindows library_;
    bool libraryAttached_ = false;
    // Where an Accept All's summaries print: asked at its first procedure, kept to its end.
    bool summaryPrinterAsked_ = false;
    std::optional<common::PrinterChoice> summaryPrinter_;
};

} // namespace stenrow
