#include "common/gui/LinePrinting.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

namespace common::gui {

void choosePrinter(QPrinter& printer, const PrinterChoice& target, const QString& documentName) {
    if (!target.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target.outputFile);
    } else if (!target.printerName.isEmpty()) {
        printer.setPrinterName(target.printerName);
    }
    printer.setCopyCount(target.copies);
    printer.setDocName(documentName);
}

QString printerProblem(const PrinterChoice& target) {
    if (!target.outputFile.isEmpty())
        return {};
    if (!target.printerName.isEmpty()) {
        if (QPrinterInfo::printerInfo(target.printerName).isNull())
            return QStringLiteral("The printer '%1' is not installed on this computer.")
                .arg(target.printerName);
        return {};
    }
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return QStringLiteral("No printer is set up on this computer.");
    return {};
}

bool printLines(const PrinterChoice& target, const QString& documentName,
                const std::vector<traceability::ReportLine>& lines) {
    QPrinter printer(QPrinter::HighResolution);
    choosePrinter(printer, target, documentName);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    double y = 0;
    for (const auto& line : lines) {
        QFont font(QStringLiteral("Courier New"));
        font.setStyleHint(QFont::Courier);
        font.setPointSize(line.pointSize);
        font.setBold(line.bold);
        painter.setFont(font);
        const QFontMetricsF metrics(font, &printer);
        if (y + metrics.height() > page.height() && y > 0) {
            printer.newPage();
            y = 0;
        }
        painter.drawText(QPointF(0, y + metrics.ascent()), line.text);
        y += metrics.height();
    }
    return painter.end();
}

bool printWindow(const PrinterChoice& target, const QString& documentName, QWidget& window) {
    QPrinter printer(QPrinter::HighResolution);
    choosePrinter(printer, target, documentName);
    const QPixmap image = window.grab();
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double scale = std::min(page.width() / image.width(), page.height() / image.height());
    painter.drawPixmap(QRectF(0, 0, image.width() * scale, image.height() * scale), image, image.rect());
    return painter.end();
}

} // namespace common::gui
