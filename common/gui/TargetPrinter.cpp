/*
 * Sends a drawing either straight to a named PDF file or through a temporary PDF to a print queue.
 * The constructor settles which, and problem and send make the same test on the output file's
 * name. For a queue the caller draws on the printer, ends the painter so that the PDF is complete,
 * and then calls send.
 */
#include "common/gui/TargetPrinter.h"

#include "common/services/PrintSystem.h"

#include <QDir>
#include <QPrinterInfo>

namespace common::gui {

TargetPrinter::TargetPrinter(const PrinterChoice& target, const QString& documentName)
    : target_(target), spool_(QDir::temp().filePath(QStringLiteral("print-XXXXXX.pdf"))) {
    printer_.setDocName(documentName);
    printer_.setOutputFormat(QPrinter::PdfFormat);
    if (!target_.outputFile.isEmpty()) {
        printer_.setOutputFileName(target_.outputFile);
        printer_.setCopyCount(target_.copies);
        return;
    }
    queue_ = queueFor(printSystem(), target_.printerName);
    // The queue's own paper, as the printer's description gives it.
    if (const QPrinterInfo info = QPrinterInfo::printerInfo(queue_); !info.isNull()) {
        // A queue that reports no valid paper leaves the printer's own page size in place.
        if (const QPageSize paper = info.defaultPageSize(); paper.isValid())
            printer_.setPageSize(paper);
    }
    // The print system makes the copies; the file holds the document once.
    if (spool_.open())
        spool_.close();
    // The temporary file keeps its name after closing and is removed with this object, so the
    // object must outlive the drawing and the send.
    printer_.setOutputFileName(spool_.fileName());
}

QString TargetPrinter::problem() const {
    if (!target_.outputFile.isEmpty())
        return {};
    if (queue_.isEmpty())
        return queueProblemText(queueStateFor(printSystem(), {}), {});
    return queueProblemText(printSystem().queue(queue_), queue_);
}

bool TargetPrinter::send(QString* error) {
    if (!target_.outputFile.isEmpty())
        return true;
    JobOptions options;
    options.title = printer_.docName();
    options.copies = std::max(1, target_.copies);
    // Read back from the printer, so the job names the size in force there, including one set
    // through printer(). Custom paper has no standard key, so media is then left as it was.
    const QPageSize paper = printer_.pageLayout().pageSize();
    if (paper.id() != QPageSize::Custom)
        options.media = paper.key();
    const JobAnswer answer = printSystem().print(queue_, spool_.fileName(), options);
    if (answer.taken())
        return true;
    if (error)
        *error = jobRefusedText(queue_, answer.reason);
    return false;
}

} // namespace common::gui
