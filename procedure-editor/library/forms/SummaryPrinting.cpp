#include "procedure-editor/library/forms/SummaryPrinting.h"

#include "common/canvas/PainterCanvas.h"
#include "common/gui/LinePrinting.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace stenrow {

std::optional<common::PrinterChoice> chooseSummaryPrinter(StenrowContext& ctx) {
    return ctx.dialogs->printer(QStringLiteral("Print Procedure Summary"), common::PrinterChoice{});
}

SummaryOutcome PrintProcedureSummary(StenrowContext& ctx, const QString& procName,
                                     const common::PrinterChoice& target, CreateView& view,
                                     StatementSource& statements, int progressValue) {
    QPrinter printer(QPrinter::HighResolution);
    common::gui::choosePrinter(printer, target, QStringLiteral("Procedure Summary ") + procName.mid(4));
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, printer.pageLayout().margins()));
    QPainter painter;
    if (!painter.begin(&printer))
        return {SummaryOutcome::Kind::Failed, QStringLiteral("The printer could not start the document.")};
    common::canvas::PainterCanvas canvas(painter);
    SummaryOutcome outcome = printProcedureSummaryOn(canvas, ctx, procName, view, statements, progressValue);
    if (!painter.end())
        return {SummaryOutcome::Kind::Failed, QStringLiteral("The printer could not finish the document.")};
    return outcome;
}

} // namespace stenrow
