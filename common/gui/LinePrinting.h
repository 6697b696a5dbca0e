#pragma once
// Printing of report windows: lines of text in Courier New, or the image of a
// window, on the printer a PrinterChoice names (the default printer when it names none, a
// PDF file when it names one).

#include "common/services/DialogService.h"
#include "common/traceability/RecalibrationStatus.h"

#include <QString>
#include <vector>

class QWidget;

namespace common::gui {

// One line under the other, each in Courier New of its size and weight; false when the
// document could not be printed, with why in `error` when given (the print system's answer
// when it is the reason).
bool printLines(const PrinterChoice& target, const QString& documentName,
                const std::vector<traceability::ReportLine>& lines, QString* error = nullptr);

// The image of `window`, scaled to the page width when wider.
bool printWindow(const PrinterChoice& target, const QString& documentName, QWidget& window,
                 QString* error = nullptr);

} // namespace common::gui
