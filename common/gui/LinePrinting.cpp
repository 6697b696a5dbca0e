/*
 * Prints either text lines, each with its own size and weight, or a picture of a window. Both go
 * through one helper that opens the chosen printer, lets a callback paint, and sends the document
 * once painting has ended. A step runs only while no problem has been reported, and the reason for
 * a failure becomes the error text.
 */
#include "common/gui/LinePrinting.h"

#include "common/gui/TargetPrinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace common::gui {

namespace {

// Draws the document with `draw` on the choice's printer and hands it over; false with why
// (the print system's answer when it cannot take the document, or refused it).
template <typename Draw>
bool printOn(const PrinterChoice& target, const QString& documentName, QString* error, Draw draw) {
    TargetPrinter chosen(target, documentName);
    QString why = chosen.problem();
    if (why.isEmpty()) {
        QPainter painter;
        if (!painter.begin(&chosen.printer()))
            why = QStringLiteral("The printer could not start the document.");
        else {
            draw(chosen.printer(), painter);
            // Painting has to end before the document is sent, since ending it completes the
            // output.
            if (!painter.end())
                why = QStringLiteral("The printer could not finish the document.");
            else
                chosen.send(&why);
        }
    }
    // Written on success as well, which clears any earlier text; a null `error` is allowed.
    if (error)
        *error = why;
    return why.isEmpty();
}

} // namespace

bool printLines(const PrinterChoice& target, const QString& documentName,
                const std::vector<traceability::ReportLine>& lines, QString* error) {
    return printOn(target, documentName, error, [&](QPrinter& printer, QPainter& painter) {
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        double y = 0;
        for (const auto& line : lines) {
            QFont font(QStringLiteral("Courier New"));
            font.setStyleHint(QFont::Courier);
            font.setPointSize(line.pointSize);
            font.setBold(line.bold);
            painter.setFont(font);
            // Measured for the printer, so heights are in the same pixels as `page`.
            const QFontMetricsF metrics(font, &printer);
            // On a page of 1000 with lines of 60, the 17th would end at 1020 and starts a new
            // page. The test on `y` stops an oversized line from leaving a blank page before it.
            if (y + metrics.height() > page.height() && y > 0) {
                printer.newPage();
                y = 0;
            }
            // Text is placed by its baseline, hence the ascent.
            painter.drawText(QPointF(0, y + metrics.ascent()), line.text);
            y += metrics.height();
        }
    });
}

bool printWindow(const PrinterChoice& target, const QString& documentName, QWidget& window, QString* error) {
    const QPixmap image = window.grab();
    return printOn(target, documentName, error, [&](QPrinter& printer, QPainter& painter) {
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        // The smaller ratio keeps the proportions and fits both ways: 800 by 600 on 4000 by 6000
        // scales by 5, to 4000 by 3000.
        const double scale = std::min(page.width() / image.width(), page.height() / image.height());
        painter.drawPixmap(QRectF(0, 0, image.width() * scale, image.height() * scale), image, image.rect());
    });
}

} // namespace common::gui
