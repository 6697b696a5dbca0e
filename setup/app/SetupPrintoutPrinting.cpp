/*
 * Draws the setup print-out on a printer or into a PDF file, and offers the PDF when printing
 * fails. One function does a single attempt and reports failure by throwing; the other calls it
 * first for the default printer and, if the user agrees, again with a chosen file.
 */
#include "setup/app/SetupPrintoutPrinting.h"

#include "common/canvas/PainterCanvas.h"
#include "common/gui/TargetPrinter.h"
#include "common/services/PrintSystem.h"
#include "common/text/ControlChars.h"
#include "setup/core/BramikContext.h"
#include "setup/core/SetupPrintout.h"
#include "setup/core/TracRules.h"

#include <QDir>
#include <QPainter>
#include <stdexcept>

namespace bramik {

namespace {
const QString kPrintTitle = QStringLiteral("Print Setup Information");
} // namespace

// The steps depend on their order: the target is checked before painting starts, the painter is
// ended before the document is sent, and a failure at any of them throws, so a normal return means
// that send accepted the document.
void PrintSetupInformation(BramikContext& context, const common::PrinterChoice& target) {
    common::gui::TargetPrinter chosen(target, QStringLiteral("Setup Information"));
    if (const QString problem = chosen.problem(); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    QPainter painter;
    if (!painter.begin(&chosen.printer()))
        throw std::runtime_error(target.outputFile.isEmpty()
                                     ? "The printer could not start the setup print-out."
                                     : QStringLiteral("The file '%1' could not be written.")
                                           .arg(QDir::toNativeSeparators(target.outputFile))
                                           .toStdString());
    common::canvas::PainterCanvas canvas(painter);
    // An empty server folder is passed on when the results path offers no server link.
    const QString server =
        ServerLinkAvailable(context.ResultsPath) ? ServerSetupFolder(context.ResultsPath) : QString();
    PrintSetupInfo(*context.Databases, context.CurrentFolder(), server, canvas);
    // Ending the painter completes the document, so this must come before send.
    if (!painter.end())
        throw std::runtime_error("The printer could not finish the setup print-out.");
    if (QString refused; !chosen.send(&refused))
        throw std::runtime_error(refused.toStdString());
}

void PrintSetupInformationOrPdf(BramikContext& context) {
    using common::CR;
    try {
        PrintSetupInformation(context);
        return;
    } catch (const std::runtime_error& e) {
        // The reason is copied into the question, so the user sees why printing failed before
        // choosing. Only runtime_error leads here; other exceptions pass to the caller.
        const QString why = QString::fromStdString(e.what());
        if (!context.dialogs->askYesNo(kPrintTitle,
                                       QStringLiteral("The setup information could not be printed :") + CR +
                                           CR + why + CR + CR +
                                           QStringLiteral("Save it as a PDF file instead?"),
                                       common::MsgIcon::Exclamation))
            return;
    }
    common::FileRequest request;
    request.mode = common::FileRequest::Mode::Save;
    request.title = QStringLiteral("Save Setup Information as PDF");
    request.folder = context.CurrentFolder();
    request.filter = QStringLiteral("PDF files (*.pdf)");
    request.defaultName = QStringLiteral("Setup Information.pdf");
    const auto file = context.dialogs->file(request);
    // Leaving the file dialog without a choice ends the command with no message.
    if (!file)
        return;
    common::PrinterChoice pdf;
    // The ending is tested without regard to case: "Lab.PDF" stays as it is, while "Lab" becomes
    // "Lab.pdf".
    pdf.outputFile = file->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) ? *file : *file + ".pdf";
    // Outside the try block, so a failure to write the PDF reaches the caller and the message
    // below appears only after success.
    PrintSetupInformation(context, pdf);
    context.dialogs->show(kPrintTitle,
                          QStringLiteral("The setup information was saved as") + CR + CR +
                              QDir::toNativeSeparators(pdf.outputFile),
                          common::MsgIcon::Information);
}

} // namespace bramik
