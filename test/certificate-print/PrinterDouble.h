#pragma once
// A printer for the print job's tests: each document's pages kept on a recording canvas, and
// a printer that leaves the system after a number of documents.

#include "certificate-print/printjob/PrintDocument.h"
#include "common/canvas/RecordingCanvas.h"

#include <vector>

namespace printtest {

using common::canvas::PageCanvas;
using common::canvas::RecordingCanvas;
using tolmere::PrintDocument;

// A document of the printer double: its pages kept on a recording canvas.
class RecordedDocument : public PrintDocument {
public:
    explicit RecordedDocument(std::vector<RecordingCanvas>& sent) : sent_(sent) {}
    PageCanvas& canvas() override { return canvas_; }
    bool finish(QString*) override {
        sent_.push_back(canvas_);
        return true;
    }

private:
    std::vector<RecordingCanvas>& sent_;
    RecordingCanvas canvas_;
};

// A printer that takes `available` documents, then has gone from the system.
class PrinterDouble : public tolmere::CertificatePrinter {
public:
    std::vector<RecordingCanvas> sent;
    int available = 1000;
    std::unique_ptr<PrintDocument> begin(const QString&, QString* error) override {
        if (available-- <= 0) {
            *error = QStringLiteral("The printer 'Office Laser' is no longer installed.");
            return nullptr;
        }
        return std::make_unique<RecordedDocument>(sent);
    }
};

} // namespace printtest
