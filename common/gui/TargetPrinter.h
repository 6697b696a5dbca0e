#pragma once
// The printer a PrinterChoice names, ready to draw on. A PDF file is written as it stands. A
// document for a queue (the named one, or the print system's default) is drawn on the queue's
// paper into a temporary PDF file and handed to the print system once drawn, whose answer
// says whether it took the job: a queue that refuses it, a printer removed or a print system
// that is not running is told, never taken for printed.

#include "common/services/DialogService.h"

#include <QPrinter>
#include <QString>
#include <QTemporaryFile>

namespace common::gui {

class TargetPrinter {
public:
    TargetPrinter(const PrinterChoice& target, const QString& documentName);

    // The printer to draw on (a QPagedPaintDevice).
    QPrinter& printer() { return printer_; }
    // The queue the document goes to; empty for a PDF file, or when there is none.
    const QString& queue() const { return queue_; }
    // Why the print system cannot take the document now (no printer, not installed, not
    // accepting jobs, not reachable); empty when it can. A PDF file always can.
    QString problem() const;
    // Once the painter has ended: hands the document to the queue; false with `error` (the
    // print system's refusal) when it made no job. A PDF file is done.
    bool send(QString* error);

private:
    PrinterChoice target_;
    QString queue_;
    QTemporaryFile spool_;
    QPrinter printer_{QPrinter::HighResolution};
};

} // namespace common::gui
