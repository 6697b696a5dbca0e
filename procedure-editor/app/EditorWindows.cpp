#include "procedure-editor/app/EditorWindows.h"

#include "common/gui/Twips.h"

#include <algorithm>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace stenrow {

EditorWindows::EditorWindows(StenrowContext& context, ChosenProcedureOperations& operations)
    : ctx_(context), operations_(operations) {}

EditorWindows::~EditorWindows() {
    delete search_.data();
}

void EditorWindows::ShowProcedureSearch(Mode /*mode*/) {
    MenuForm* main = menu();
    if (!main)
        return;
    if (search_) {
        search_->raise();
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
    window->adjustSize();
    window->move(
        std::max(0, (area->viewport()->width() - window->width()) / 2),
        std::max(0, (area->viewport()->height() - window->height()) / 2 - 500 / common::kTwipsPerPixel));
    window->show();
    form->Activate();
}

OperationOutcome EditorWindows::EditHeader(StenrowContext& ctx, const Row& row) {
    return operations_.EditHeader(ctx, row);
}

OperationOutcome EditorWindows::ChooseReport(StenrowContext& ctx, const Row& row) {
    MenuForm* main = menu();
    if (!main || !main->ReportMenu())
        return operations_.ChooseReport(ctx, row);
    // The chosen report runs for CurrentProc as the menu's own item does.
    return main->ReportMenu()->exec(QCursor::pos()) ? OperationOutcome::done()
                                                    : OperationOutcome::cancelled();
}

OperationOutcome EditorWindows::PrintSummary(StenrowContext& ctx, const Row& row) {
    return operations_.PrintSummary(ctx, row);
}

ExportFolderChoice EditorWindows::ChooseExportFolder(StenrowContext& ctx, Mode mode) {
    return operations_.ChooseExportFolder(ctx, mode);
}

OperationOutcome EditorWindows::SavePackage(StenrowContext& ctx, const Row& row, const QString& packageName,
                                            const QString& model, const QString& folder) {
    return operations_.SavePackage(ctx, row, packageName, model, folder);
}

OperationOutcome EditorWindows::SaveWebPackage(StenrowContext& ctx, const Row& row,
                                               const QString& packageName, const QString& model,
                                               int listIndex, const QString& folder) {
    return operations_.SaveWebPackage(ctx, row, packageName, model, listIndex, folder);
}

OperationOutcome EditorWindows::ConvertAccreditation(StenrowContext& ctx, const Row& row, bool toAccredited) {
    return operations_.ConvertAccreditation(ctx, row, toAccredited);
}

OperationOutcome EditorWindows::ConvertLegacy(StenrowContext& ctx, Mode mode, const LegacyDataSet& set) {
    return operations_.ConvertLegacy(ctx, mode, set);
}

} // namespace stenrow
