#pragma once
// The system's printers (the print system's queues) as the print dialog asks about them, and
// the printer that draws a certificate on one of them.

#include "certificate-print/printjob/PrintDocument.h"
#include "common/services/PrintSystem.h"

#include <QStringList>

namespace tolmere {

// Why a certificate cannot be printed on the named printer now (not installed, not accepting
// jobs, the print system not reachable); empty when it can.
QString systemPrinterProblem(const QString& name);

// Prints each document on the named system printer, asking the print system for every
// document, so that a printer removed or refusing meanwhile is told rather than printed to;
// each finished document is handed to it and its answer read.
class SystemPrinter : public CertificatePrinter {
public:
    explicit SystemPrinter(QString name) : name_(std::move(name)) {}
    std::unique_ptr<PrintDocument> begin(const QString& title, QString* error) override;

private:
    QString name_;
};

} // namespace tolmere
