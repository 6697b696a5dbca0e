/*
 * Opens the library's statements and procedure header forms, as subwindows of an MDI area once
 * Attach has given one, else as windows of their own. The forms share one set of services:
 * printing is set at construction, status and progress by Attach. A header form needs an open
 * HeaderSession first, which then moves into the form.
 */
#include "procedure-editor/library/forms/LibraryWindows.h"

#include "common/gui/WindowFit.h"

#include "common/gui/LinePrinting.h"
#include "procedure-editor/library/core/HeaderSession.h"
#include "procedure-editor/library/forms/HeaderForm.h"
#include "procedure-editor/library/forms/StatementsForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace stenrow {

LibraryWindows::LibraryWindows(StenrowContext& ctx) : ctx_(ctx) {
    services_.PrintLines = [](const common::PrinterChoice& target, const QString& name,
                              const std::vector<common::traceability::ReportLine>& lines) {
        return common::gui::printLines(target, name, lines);
    };
}

void LibraryWindows::Attach(QMdiArea* area, CreateView* view) {
    area_ = area;
    view_ = view;
    // The callbacks keep the bare view pointer, so the view must outlive their use. With a null
    // view they stay unset, and a later Attach can still set them.
    if (view_ && !services_.Status) {
        services_.Status = [view](const QString& text) { view->SetStatusText(text); };
        services_.Progress = [view](int value) { view->SetProgress(value); };
    }
}

void LibraryWindows::place(QWidget* form) {
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (area_) {
        QMdiSubWindow* sub =
            area_->addSubWindow(form, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // A form that deletes itself takes its frame along; otherwise an empty subwindow would
        // stay in the area.
        QObject::connect(form, &QObject::destroyed, sub, &QWidget::close);
        common::gui::PlaceInArea(sub, 500); // 500 twips above the middle of the area
        sub->show();
    } else {
        form->show();
    }
}

void LibraryWindows::ShowUncertaintyStatements() {
    // A second request brings the open form forward instead of building another.
    if (statements_) {
        statements_->activateWindow();
        return;
    }
    auto* form = new StatementsForm(ctx_, services_, view_);
    statements_ = form;
    place(form);
    form->Activate();
}

void LibraryWindows::ShowNewProcedureHeader(common::schema::Allocation allocation) {
    QString refusal;
    auto session = HeaderSession::open(ctx_, std::move(allocation), &refusal);
    if (!session) {
        ctx_.dialogs->show(QStringLiteral("Procedure Instrument Information"), refusal,
                           common::MsgIcon::Exclamation);
        return;
    }
    openHeader(std::move(*session));
}

bool LibraryWindows::openHeader(HeaderSession session) {
    auto* form = new HeaderForm(ctx_, services_, view_, std::move(session));
    // Asked before place(), so a form whose loading was cancelled never appears and can be deleted
    // directly; header_ is left as it was.
    if (form->LoadCancelled()) {
        // Its loading was given up: the procedure's claim goes with the form.
        delete form;
        return false;
    }
    header_ = form;
    place(form);
    form->Activate();
    return true;
}

bool LibraryWindows::ShowProcedureHeader() {
    QString refusal;
    // No allocation is passed here, unlike for a new procedure. False means either a refusal,
    // shown to the user, or a cancelled load, which shows no message here.
    auto session = HeaderSession::open(ctx_, std::nullopt, &refusal);
    if (!session) {
        ctx_.dialogs->show(QStringLiteral("Procedure Instrument Information"), refusal,
                           common::MsgIcon::Exclamation);
        return false;
    }
    return openHeader(std::move(*session));
}

} // namespace stenrow
