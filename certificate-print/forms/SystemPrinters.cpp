#include "certificate-print/forms/SystemPrinters.h"

#include "certificate-print/printjob/PrintFiles.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace tolmere {

namespace {

class PrinterDocument : public PrintDocument {
public:
    explicit PrinterDocument(const QPrinterInfo& info) : printer_(info, QPrinter::HighResolution) {}
    bool begin(const QString& title, QString* error) {
        printer_.setDocName(title);
        printer_.setFullPage(false);
        if (!painter_.begin(&printer_)) {
            *error =
                QStringLiteral("The printer '%1' could not start the document.").arg(printer_.printerName());
            return false;
        }
        canvas_ = std::make_unique<common::canvas::PainterCanvas>(painter_);
        return true;
    }
    common::canvas::PageCanvas& canvas() override { return *canvas_; }
    bool finish(QString* error) override {
        if (painter_.isActive() && !painter_.end()) {
            *error =
                QStringLiteral("The printer '%1' did not take the document.").arg(printer_.printerName());
            return false;
        }
        return true;
    }

private:
    QPrinter printer_;
    QPainter painter_;
    std::unique_ptr<common::canvas::PainterCanvas> canvas_;
};

} // namespace

QStringList certificatePrinters() {
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.removeIf([](const QString& n) { return isPdfPrinter(n); });
    names << kPdfPrinterName;
    return names;
}

QString systemDefaultPrinter() {
    return QPrinterInfo::defaultPrinterName();
}

bool systemPrinterInstalled(const QString& name) {
    return !name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull();
}

std::unique_ptr<PrintDocument> SystemPrinter::begin(const QString& title, QString* error) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(name_);
    if (name_.isEmpty()) {
        *error = noPrinterText();
        return nullptr;
    }
    if (info.isNull()) {
        *error = QStringLiteral("The printer '%1' is no longer installed.").arg(name_);
        return nullptr;
    }
    auto document = std::make_unique<PrinterDocument>(info);
    if (!document->begin(title, error))
        return nullptr;
    return document;
}

} // namespace tolmere
