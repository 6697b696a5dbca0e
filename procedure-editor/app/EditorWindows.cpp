#include "procedure-editor/app/EditorWindows.h"

#include "common/gui/ScreenKeys.h"
#include "common/gui/WindowFit.h"
#include "procedure-editor/editor/forms/EditMainForm.h"
#include "procedure-editor/editor/forms/EditorFieldWiring.h"
#include "procedure-editor/legacy-import/core/LegacyImport.h"
#include "procedure-editor/legacy-import/forms/InputForm.h"
#include "procedure-editor/library/core/Accreditation.h"
#include "procedure-editor/library/core/Packages.h"
#include "procedure-editor/library/core/ProcedureSearch.h"
#include "procedure-editor/library/core/ProcedureUpkeep.h"
#include "procedure-editor/library/forms/LSFORM.h"
#include "procedure-editor/library/forms/PriceForm.h"
#include "procedure-editor/library/forms/ProdSelForm.h"
#include "procedure-editor/library/forms/SummaryPrinting.h"
#include "procedure-editor/wizards/forms/AutoSelForm.h"
#include "procedure-editor/wizards/forms/WizardPages.h"

#include <algorithm>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace stenrow {

namespace {

// Sizes a fixed child window within the main window's area and centres it across the area,
// 500 twips above its middle.
void placeAboveMiddle(QMdiArea* /*area*/, QMdiSubWindow* window) {
    common::gui::PlaceInArea(window, 500);
}

// The control the report menu opens at: the window's button of that name while it is shown,
// else the control that has the keys, else `otherwise`.
QWidget* reportMenuControl(QWidget* window, const QString& button, QWidget* otherwise) {
    if (window)
        if (auto* control = window->findChild<QWidget*>(button); control && control->isVisible())
            return control;
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : otherwise;
}

} // namespace

EditorWindows::EditorWindows(StenrowContext& context) : ctx_(context), library_(context) {
    LibraryServices& services = library_.Services();
    services.PickStockCode = [this] { return pickStockCode(ctx_, menu()); };
    // Archive before editing: the package written while the header editor holds the claim.
    services.SaveProcedure = [this](const QString& packageName, const QString& model,
                                    const ProcedureClaim* heldClaim) {
        MenuForm* main = menu();
        if (!main)
            return false;
        const PackageOutcome written = SaveProcedure(ctx_, *main, ctx_.CurrentProc, packageName, model,
                                                     ctx_.ArchivePath, Mode::Archive, heldClaim);
        if (!written.ok)
            ctx_.dialogs->show(written.title, written.message, common::MsgIcon::Exclamation);
        return written.ok;
    };
    services.UpdateRegistrySchema = [this](const QString&) { stenrow::UpdateRegistrySchema(ctx_); };
    services.OpenTestEditor = [this](const TestEditorHandOver& handOver) { OpenTestEditor(handOver); };
    // At the header editor's Print Procedure.
    services.PopupReportMenu = [this] {
        if (MenuForm* main = menu(); main && main->ReportMenu())
            common::gui::openMenuAt(main->ReportMenu(), reportMenuControl(library_.HeaderWindow(),
                                                                          QStringLiteral("PRINTBUT"), main));
    };
}

LibraryWindows& EditorWindows::Library() {
    // The library's windows open in the main window once there is one.
    if (!libraryAttached_) {
        if (MenuForm* main = menu()) {
            library_.Attach(main->MdiArea(), main);
            libraryAttached_ = true;
        }
    }
    return library_;
}

void EditorWindows::ShowPackageDialog(Mode mode) {
    if (MenuForm* main = menu())
        stenrow::ShowPackageDialog(ctx_, *main, mode, main);
}

void EditorWindows::CompactAllProcedures() {
    if (MenuForm* main = menu())
        stenrow::CompactAllProcedures(ctx_, *main);
}

void EditorWindows::ShowWizardChooser() {
    MenuForm* main = menu();
    if (!main)
        return;
    std::optional<Wizard> chosen;
    {
        AutoSelForm chooser(ctx_, main);
        chooser.onShowWelcome = [main] { main->ShowWelcome(); };
        chooser.Load(main);
        chooser.exec();
        chosen = chooser.Chosen();
    }
    // The chooser has gone before the page opens as a child of the main window.
    if (chosen)
        ShowWizard(*chosen);
}

void EditorWindows::ShowWizard(Wizard wizard) {
    MenuForm* main = menu();
    if (!main)
        return;
    WizardForm* page = MakeWizardPage(wizard, ctx_, *main);
    if (!page)
        return; // not a wizard of the menu
    QMdiArea* area = main->MdiArea();
    QMdiSubWindow* window =
        area->addSubWindow(page, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    page->onClosed = [window] {
        window->close();
        window->deleteLater();
    };
    page->Load();
    placeAboveMiddle(area, window);
    window->show();
}

void EditorWindows::ShowUncertaintyStatements() {
    Library().ShowUncertaintyStatements();
}

void EditorWindows::ShowNewProcedureHeader(common::schema::Allocation allocation) {
    Library().ShowNewProcedureHeader(std::move(allocation));
}

void EditorWindows::OpenTestEditor(const TestEditorHandOver& handOver) {
    MenuForm* main = menu();
    if (!main)
        return;
    // The header editor stays open, hidden, holding the procedure's claim until the test
    // editor gives the procedure back.
    // The header editor's frame goes with it while the test editor is open.
    HeaderForm* header = Library().HeaderWindow();
    if (header && header->parentWidget())
        header->parentWidget()->hide();
    auto* form = new EditMainForm(ctx_, *main, handOver);
    testEditor_ = form;
    // The symbols button pops up the main window's symbol menu; its choice goes to the editor.
    form->Fields().hooks.ShowSymbolMenu = [main](const QPoint& at) { main->SymMenu()->popup(at); };
    QObject::connect(main, &MenuForm::symbolChosen, form,
                     [form](const QString& symbol) { form->Fields().SymbolChosen(symbol); });
    QMdiArea* area = main->MdiArea();
    QMdiSubWindow* window =
        area->addSubWindow(form, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form->onClosed = [this, main, window](EditorExit exit) {
        if (exit == EditorExit::LoadFailed)
            main->EnableMainMenu();
        if (HeaderForm* back = Library().HeaderWindow()) {
            if (back->parentWidget())
                back->parentWidget()->show();
            back->ReturnFromTestEditor();
        }
        window->close();
        window->deleteLater();
    };
    // A procedure that does not load is never shown: its box was shown, and the editor
    // closes at once or at the timer's next tick.
    if (form->LoadProcedure() != LoadOutcome::Loaded)
        return;
    placeAboveMiddle(area, window);
    window->show();
}

EditMainForm* EditorWindows::TestEditor() const {
    return testEditor_.data();
}

EditorWindows::~EditorWindows() {
    delete search_.data();
}

void EditorWindows::ShowProcedureSearch(Mode /*mode*/) {
    MenuForm* main = menu();
    if (!main)
        return;
    if (search_) {
        search_->TakeMode();
        return;
    }
    auto* form = new SelProcForm(ctx_, *main, *this);
    search_ = form;
    // A fixed window without a control box, centred across the main window's area and a
    // little above its middle.
    QMdiArea* area = main->MdiArea();
    QMdiSubWindow* window =
        area->addSubWindow(form, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form->onShowWelcome = [main] { main->ShowWelcome(); };
    form->onClosed = [this, window] {
        search_.clear();
        window->close();
        window->deleteLater();
    };
    form->Load();
    placeAboveMiddle(area, window);
    window->show();
    form->Activate();
}

OperationOutcome EditorWindows::EditHeader(StenrowContext& /*ctx*/, const Row& /*row*/) {
    // The header editor of CurrentProc; a procedure held elsewhere or unreadable has had its box.
    if (!Library().ShowProcedureHeader())
        return OperationOutcome::cancelled();
    // The search waits behind the editor and comes back when it closes.
    if (HeaderForm* header = Library().HeaderWindow(); header && search_)
        QObject::connect(header, &HeaderForm::closed, search_.data(), &SelProcForm::ReturnFromHeaderEditor);
    return OperationOutcome::done();
}

OperationOutcome EditorWindows::ChooseReport(StenrowContext& /*ctx*/, const Row& /*row*/) {
    MenuForm* main = menu();
    if (!main || !main->ReportMenu())
        return OperationOutcome::cancelled();
    // At the search's Accept; the chosen report runs for CurrentProc as the menu's own item does.
    return common::gui::chooseFromMenuAt(main->ReportMenu(),
                                         reportMenuControl(search_, QStringLiteral("SERRESACCBUT"), main))
               ? OperationOutcome::done()
               : OperationOutcome::cancelled();
}

void EditorWindows::ShowProcedureCostings() {
    MenuForm* main = menu();
    if (!main)
        return;
    if (costings_) {
        costings_->raise();
        costings_->activateWindow();
        return;
    }
    costings_ = new PriceForm(ctx_, *main, main);
}

void EditorWindows::AcceptStarts(StenrowContext& /*ctx*/, Mode /*mode*/, bool /*all*/) {
    summaryPrinterAsked_ = false;
    summaryPrinter_.reset();
}

OperationOutcome EditorWindows::PrintSummary(StenrowContext& ctx, const Row& /*row*/) {
    MenuForm* main = menu();
    if (!main)
        return OperationOutcome::cancelled();
    if (!summaryPrinterAsked_) {
        summaryPrinterAsked_ = true;
        summaryPrinter_ = chooseSummaryPrinter(ctx);
    }
    if (!summaryPrinter_)
        return OperationOutcome::cancelled();
    LabStatements statements(ctx);
    // Into a PDF, each procedure of the batch gets its own file beside the one chosen
    // ("Summaries.pdf" -> "Summaries-proc12.pdf"), so no summary overwrites another.
    common::PrinterChoice target = *summaryPrinter_;
    if (!target.outputFile.isEmpty()) {
        const QFileInfo chosen(target.outputFile);
        const QString suffix = chosen.suffix().isEmpty() ? QStringLiteral("pdf") : chosen.suffix();
        target.outputFile = chosen.dir().filePath(chosen.completeBaseName() + QLatin1Char('-') +
                                                  ctx.CurrentProc + QLatin1Char('.') + suffix);
    }
    const SummaryOutcome printed = PrintProcedureSummary(ctx, ctx.CurrentProc, target, *main, statements);
    if (printed.kind == SummaryOutcome::Kind::Failed)
        return OperationOutcome::failed(printed.message);
    // An unreadable procedure's page says why; the next procedure goes on.
    return OperationOutcome::done();
}

ExportFolderChoice EditorWindows::ChooseExportFolder(StenrowContext& ctx, Mode mode) {
    MenuForm* main = menu();
    if (!main)
        return {OperationOutcome::cancelled(), {}};
    // The package dialog, modal: OK gives the folder, Cancel gives the export up.
    ExportFolderChoice choice{OperationOutcome::cancelled(), {}};
    LSFORM form(ctx, *main, mode, main);
    form.exportFolderChosen = [&choice](const QString& folder) {
        choice = {OperationOutcome::done(), folder};
    };
    form.exec();
    return choice;
}

namespace {

// A package that could not be written is named in its box, and the export goes on with the
// next procedure, as the import does. A package written is named in the outcome, with the
// entries of its prompt folder that were left out, for the box that ends the export.
OperationOutcome packageOutcome(StenrowContext& ctx, const PackageOutcome& written) {
    if (written.ok) {
        OperationOutcome done = OperationOutcome::done();
        done.message = QDir::toNativeSeparators(written.packagePath);
        for (const QString& left : written.notCopied)
            done.message += QStringLiteral("\r    ") + left;
        return done;
    }
    ctx.dialogs->show(written.title, written.message, common::MsgIcon::Exclamation);
    return OperationOutcome::cancelled();
}

} // namespace

OperationOutcome EditorWindows::SavePackage(StenrowContext& ctx, const Row& /*row*/,
                                            const QString& packageName, const QString& model,
                                            const QString& folder) {
    MenuForm* main = menu();
    if (!main)
        return OperationOutcome::cancelled();
    return packageOutcome(ctx,
                          SaveProcedure(ctx, *main, ctx.CurrentProc, packageName, model, folder, Mode::Save));
}

OperationOutcome EditorWindows::SaveWebPackage(StenrowContext& ctx, const Row& row,
                                               const QString& packageName, const QString& model,
                                               int /*listIndex*/, const QString& folder) {
    MenuForm* main = menu();
    if (!main)
        return OperationOutcome::cancelled();
    // The web version mark is best effort: a procedure whose mark cannot be written is still
    // packed as it stands.
    if (const auto number = procedureNumber(row))
        MarkWebExport(ctx, *number);
    return packageOutcome(
        ctx, SaveProcedure(ctx, *main, ctx.CurrentProc, packageName, model, folder, Mode::GenWeb));
}

OperationOutcome EditorWindows::ConvertAccreditation(StenrowContext& ctx, const Row& /*row*/,
                                                     bool toAccredited) {
    const ConversionOutcome converted = stenrow::ConvertAccreditation(
        ctx, ctx.CurrentProc,
        toAccredited ? AccreditationDirection::ToAccredited : AccreditationDirection::ToStandard);
    // The conversion has shown its own boxes (a procedure open elsewhere, a failure); the
    // Accept goes on with the next procedure.
    return converted.converted() ? OperationOutcome::done() : OperationOutcome::cancelled();
}

OperationOutcome EditorWindows::ConvertLegacy(StenrowContext& ctx, Mode mode, const LegacyDataSet& set) {
    MenuForm* main = menu();
    CreateView noView;
    return legacy::ConvertLegacySlot(ctx, main ? static_cast<CreateView&>(*main) : noView, mode, set);
}

void EditorWindows::ShowConversionDialog() {
    MenuForm* main = menu();
    if (!main)
        return;
    if (conversion_) {
        conversion_->raise();
        return;
    }
    auto* form = new legacy::InputForm(ctx_, *main);
    conversion_ = form;
    form->onHandOver = [this](Mode mode, const QStringList& lines) {
        ctx_.CurrentMode = mode;
        ShowProcedureSearch(mode);
        if (search_)
            search_->ShowDataSets(lines);
    };
    QMdiArea* area = main->MdiArea();
    QMdiSubWindow* window =
        area->addSubWindow(form, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    placeAboveMiddle(area, window);
    window->show();
}

} // namespace stenrow
