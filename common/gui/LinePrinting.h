#pragma once
// Printing of report windows: lines of text in Courier New, or the image of a
// window, on the printer a PrinterChoice names (the default printer when it names none, a
// PDF file when it names one).

#include "common/services/DialogService.h"
#include "common/traceability/RecalibrationStatus.h"

#include <QString>
#include <vector>

class QPrinter;
class QWidget;

namespace common::gui {

// Points the printer at the choice: its PDF file, its named printer or the default one,
// with its copies and the document's name.
void choosePrinter(QPrinter& printer, const PrinterChoice& target, const QString& documentName);

// Why nothing can be printed on the choice: "No printer is set up on this computer." or the
// named printer is not installed; empty when the choice can print (a PDF file always can).
QString printerProblem(const PrinterChoice& target);

// One line under the other, each in Courier New of its size and weight; false when the
// printer could not start the document.
bool printLines(const PrinterChoice& target, const QString& documentName,
                const std::vector<traceability::ReportLine>& lines);

// The image of `window`, scaled to the page width when wider.
bool printWindow(const PrinterChoice& target, const QString& documentName, QWidget& window);

} // namespace common::gui
