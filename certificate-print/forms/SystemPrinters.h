#pragma once
// The system's printers (CUPS queues through Qt print support) as the print dialog lists them,
// with the built-in PDF printer, and the printer that draws a certificate on one of them.

#include "certificate-print/printjob/PrintDocument.h"

#include <QStringList>

namespace tolmere {

// The system's printers in the system's order, then the built-in "PDF".
QStringList certificatePrinters();
// The system's default printer; empty when it has none.
QString systemDefaultPrinter();
// True when the system has a printer of that name.
bool systemPrinterInstalled(const QString& name);

// Prints each document on the named system printer, looked up again for every document so
// that a printer removed meanwhile is told rather than printed to.
class SystemPrinter : public CertificatePrinter {
public:
    explicit SystemPrinter(QString name) : name_(std::move(name)) {}
    std::unique_ptr<PrintDocument> begin(const QString& title, QString* error) override;

private:
    QString name_;
};

} // namespace tolmere
