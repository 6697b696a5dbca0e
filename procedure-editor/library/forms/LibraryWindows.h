#pragma once
// The windows of the procedure library that the main window's hooks open: the uncertainty
// statements (PUNCFRM) and the header editor (PROCINST) of a new or chosen procedure. The
// program attaches the main window once it exists; before that the windows open on their own.

#include "common/schema/Creators.h"
#include "procedure-editor/library/core/CreateSequence.h"
#include "procedure-editor/library/core/LibraryServices.h"
#include "procedure-editor/library/forms/HeaderForm.h"

#include <QPointer>

class QMdiArea;
class QWidget;

namespace stenrow {

class LibraryWindows {
public:
    explicit LibraryWindows(StenrowContext& ctx);

    void Attach(QMdiArea* area, CreateView* view);
    // The services the windows call; the program connects those it has.
    LibraryServices& Services() { return services_; }

    void ShowUncertaintyStatements();
    void ShowNewProcedureHeader(common::schema::Allocation allocation);
    // The header editor of ctx.CurrentProc in mode "EDIT" (the search's Accept). False when
    // the procedure is held elsewhere or unreadable (the box was shown).
    bool ShowProcedureHeader();

    QWidget* StatementsWindow() const { return statements_; }
    HeaderForm* HeaderWindow() const { return header_; }

private:
    void place(QWidget* form);
    // The header editor over `session`, unless its loading is given up (false).
    bool openHeader(HeaderSession session);

    StenrowContext& ctx_;
    LibraryServices services_;
    QMdiArea* area_ = nullptr;
    CreateView* view_ = nullptr;
    QPointer<QWidget> statements_;
    QPointer<HeaderForm> header_;
};

} // namespace stenrow
