#pragma once
// A report laid out on pages: the title on every page, for each group its caption line and
// heading lines, then the column captions (repeated on each page the group runs over) and
// one line per record; "Page n of m" at the foot. A group starts a page. Positions are in
// millimetres from the top left of the area inside the report's margins. The laid-out pages
// are painted on any page canvas: the viewer's page images, a printer, a PDF file.

#include "common/reports/ReportData.h"
#include "common/reports/ReportDefinition.h"

#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <vector>

class QPagedPaintDevice;

namespace common::canvas {
class PageCanvas;
}

namespace common::reports {

struct PlacedText {
    QPointF at;
    QString text;
    bool bold = false;
    double points = 9;
    double maxWidthMm = 0; // 0: no limit; else cut to fit
};

struct LaidOutPage {
    std::vector<PlacedText> texts;
    std::vector<QLineF> lines;
};

struct LaidOutReport {
    ReportDefinition report;
    std::vector<LaidOutPage> pages; // at least one
};

// The paper, orientation and margins of the report.
QPageLayout reportPageLayout(const ReportDefinition& report);

LaidOutReport layoutReport(const ReportDefinition& report, const ReportData& data);

// Paints every page, each after the first on a new page of the canvas.
void paintReport(canvas::PageCanvas& canvas, const LaidOutReport& laidOut);
// Paints one page.
void paintReportPage(canvas::PageCanvas& canvas, const LaidOutReport& laidOut, int page);

// The whole paper of one page as a picture at `dotsPerInch`, for the screen.
QImage reportPageImage(const LaidOutReport& laidOut, int page, double dotsPerInch);

// Prints on a printer or PDF writer, set to the report's page first; false when the
// device could not start the document.
bool printReport(QPagedPaintDevice& device, const LaidOutReport& laidOut);
bool writeReportPdf(const LaidOutReport& laidOut, const QString& file);

} // namespace common::reports
