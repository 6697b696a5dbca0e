/*
 * Prints one procedure summary as a document of its own. The chosen target supplies a QPrinter, a
 * painter on it is wrapped as a canvas, and the shared summary code draws on that canvas. The
 * steps depend on each other: the page layout is set before the painter begins, and the painter
 * ends before the document is sent. A failure at any of these stages returns Failed with a text
 * for the caller to show.
 */
#include "procedure-editor/library/forms/SummaryPrinting.h"

#include "common/canvas/CanvasFont.h"
#include "common/canvas/PainterCanvas.h"
#include "common/gui/TargetPrinter.h"
#include "common/services/PrinterDialog.h"
#include "common/services/PrintSystem.h"
#include "common/text/ControlChars.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace stenrow {

std::optional<common::PrinterChoice> chooseSummaryPrinter(StenrowContext& ctx) {
    return common::choosePrinter(*ctx.dialogs, QStringLiteral("Print Procedure Summary"),
                                 common::PrinterChoice{});
}

SummaryOutcome PrintProcedureSummary(StenrowContext& ctx, const QString& procName,
                                     const common::PrinterChoice& target, CreateView& view,
                                     StatementSource& statements, int progressValue) {
    // The document name drops the first four characters of the procedure name: "proc12" becomes
    // "Procedure Summary 12".
    common::gui::TargetPrinter chosen(target, QStringLiteral("Procedure Summary ") + procName.mid(4));
    if (const QString problem = chosen.problem(); !problem.isEmpty())
        return {SummaryOutcome::Kind::Failed, problem + common::CR + common::CR + common::otherPrinterText()};
    QPrinter& printer = chosen.printer();
    // Only size and orientation are forced; the printer's own margins are kept.
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, printer.pageLayout().margins()));
    QPainter painter;
    if (!painter.begin(&printer))
        return {SummaryOutcome::Kind::Failed, QStringLiteral("The printer could not start the document.")};
    common::canvas::PainterCanvas canvas(painter);
    SummaryOutcome outcome = printProcedureSummaryOn(canvas, ctx, procName, view, statements, progressValue);
    // Ending the painter completes the document, so it has to come before send.
    if (!painter.end())
        return {SummaryOutcome::Kind::Failed, QStringLiteral("The printer could not finish the document.")};
    if (QString refused; !chosen.send(&refused))
        return {SummaryOutcome::Kind::Failed, refused + common::CR + common::CR + common::otherPrinterText()};
    // The summary is printed; the engineer learns why some characters show as boxes, as the
    // certificates and labels tell it.
    if (const auto missing = canvas.noFontCharacters(); !missing.isEmpty())
        ctx.dialogs->show(
            common::canvas::kNoFontTitle,
            common::canvas::noFontText(QStringLiteral("The summary of procedure ") + procName, missing),
            common::MsgIcon::Exclamation);
    // The drawing code's own outcome, passed on unchanged even if it reports a procedure that
    // could not be read.
    return outcome;
}

} // namespace stenrow
