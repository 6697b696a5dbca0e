// A 20-page certificate (cover, 18 results pages of 39 lines, certificate of conformance)
// written to PDF through the page painters, against the same texts, lines and boxes drawn
// directly with QPainter on a QPdfWriter. Target: the painters under twice the direct time.
#include "bench/support/BenchDialogs.h"
#include "certificate-print/pages/ConformancePage.h"
#include "certificate-print/pages/CoverSheet.h"
#include "certificate-print/pages/ResultSheets.h"
#include "common/canvas/CanvasFont.h"
#include "common/canvas/PainterCanvas.h"
#include "common/canvas/RecordingCanvas.h"

#include <benchmark/benchmark.h>
#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

using namespace tolmere;
using namespace common::canvas;
using common::repositories::ResultRecord;

// Times the writing of one certificate to an in-memory PDF in two ways. The first benchmark runs
// the page painters on a PainterCanvas in each pass; the second has them draw once into a
// RecordingCanvas, before the timed loop, and then replays the recorded items with QPainter alone.
// Both go through the same Certificate fixture and the same PDF set-up, so the cost of opening,
// filling and closing the document falls on both sides.
constexpr int kResultsPages = 18;

// Owns the state, texts and folder that the painters are handed on each draw, so it must outlive
// the drawing; the temporary folder is deleted with it.
struct Certificate {
    CertificateState state;
    CoverData data;
    CaptionRule captions;
    QTemporaryDir dir;
    bench::BenchDialogs dialogs;

    Certificate() {
        std::vector<ResultRecord> rows;
        // With 39 lines to a page this makes 18 * 39 = 702 rows, so the last results page is full
        // as well. No row is given an uncertainty, in keeping with the per-page constant used
        // here.
        for (int n = 1; n <= kResultsPages * kLinesWithoutUncertainties; ++n) {
            ResultRecord r;
            r.Test_Title = QStringLiteral("DC Voltage %1 10kR").arg(n);
            r.Applied_Value_B = QStringLiteral("1234.56789V");
            r.Result_Value_B = QStringLiteral("1234.5678V");
            r.HI_Lim = QStringLiteral("1.5mV");
            r.Result_B = QStringLiteral("P");
            r.PRN_Type = QStringLiteral("1");
            rows.push_back(r);
        }
        state.PrintInstId = state.PrintCertNo = QStringLiteral("C1");
        state.calibration.Cert_No = QStringLiteral("C1");
        state.calibration.Calibration_Required = QStringLiteral("A");
        state.calibration.Lab_Add_1 = QStringLiteral("Cal Lab Ltd");
        state.CertUncertStatements[0] = QStringLiteral("Voltage : 0.1% of reading");
        // The rows go in first, the result mode is chosen next and the pages are counted last,
        // from the state those two calls leave.
        fillResults(state, rows, false);
        (void)chooseResultMode(state, false);
        state.CertPageCount = countPages(state);
        data.instrument.Cust_Name = QStringLiteral("Customer Ltd");
        // The file object is local, so its destructor flushes and closes the text before any draw
        // can look for it.
        QFile text(dir.filePath(QStringLiteral("Conformance.txt")));
        if (text.open(QIODevice::WriteOnly))
            text.write("We certify that the instrument conforms.\n");
    }

    void draw(PageCanvas& canvas) {
        // Drawing runs once per pass on the same state, so the page number is set back to 1 here;
        // without that a later pass would start from the number the last one left.
        state.CertPageNo = 1;
        printCoverSheet(canvas,
                        CoverSheetInput{state, data, captions, true, {}, dir.path(), dialogs, nullptr});
        state.CertPageNo = 2;
        printResultSheets(canvas, ResultSheetsInput{state, captions, true});
        printConformanceCert(canvas,
                             ConformanceInput{state, data.instrument, dir.path(), dir.path(), dialogs});
    }
};

// One A4 PDF at 300 dpi in memory, drawn by `draw(painter, pdf)`.
template <class Draw> void toPdf(Draw draw) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&out);
    // Resolution and layout are set before the painter begins, so the first page has them too.
    // With no margins the origin is the corner of the sheet.
    pdf.setResolution(300);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&pdf);
    draw(painter, pdf);
    // Ending the painter finishes the document, so the closing part of the PDF is inside the
    // timing and in the size read next.
    painter.end();
    benchmark::DoNotOptimize(out.size());
}

void BM_CertificatePagesToPdf(benchmark::State& state) {
    Certificate certificate;
    for (auto _ : state) {
        toPdf([&](QPainter& painter, QPdfWriter&) {
            PainterCanvas canvas(painter);
            certificate.draw(canvas);
        });
    }
}
BENCHMARK(BM_CertificatePagesToPdf)->Unit(benchmark::kMillisecond);

// Draws what `recorded` holds with plain QPainter calls.
void replay(const RecordingCanvas& recorded, QPainter& painter, QPdfWriter& pdf) {
    // Dots per millimetre, about 11.81, so 10 mm becomes 118.1 dots. The 300 must stay equal to
    // the resolution set in toPdf, or the replay is drawn at another scale.
    const double mm = 300 / 25.4;
    for (const CanvasItem& item : recorded.items()) {
        switch (item.kind) {
        case CanvasItem::Kind::Text: {
            painter.setFont(canvasFont(item.style));
            painter.setPen(item.style.colour);
            // Measured against the PDF device, since metrics for the screen would give an ascent
            // in the wrong dots.
            const QFontMetricsF metrics(painter.font(), &pdf);
            // The recorded position is the top of the text while drawText wants the baseline,
            // hence the added ascent. The raise is in millimetres and is taken off before scaling:
            // a raise of 1 moves the text up 11.8 dots.
            painter.drawText((item.pos - QPointF(0, item.raise)) * mm + QPointF(0, metrics.ascent()),
                             item.text);
            break;
        }
        case CanvasItem::Kind::Line:
            painter.setPen(QPen(item.style.colour, item.style.lineWidth));
            painter.drawLine(*item.at * mm, item.to * mm);
            break;
        case CanvasItem::Kind::Box:
        case CanvasItem::Kind::Picture:
            // A picture is replayed as the outline of its rectangle, the same as a box. The pen
            // width is passed on unscaled, unlike the corners.
            painter.setPen(QPen(item.style.colour, item.style.lineWidth));
            painter.drawRect(QRectF(item.rect.topLeft() * mm, item.rect.bottomRight() * mm));
            break;
        case CanvasItem::Kind::NewPage:
            // The last item is recognised by its address, so the loop variable has to stay a
            // reference; a copy would never match.
            if (&item != &recorded.items().back()) // no empty sheet after the last page
                pdf.newPage();
            break;
        }
    }
}

// The same drawing, recorded once, replayed with plain QPainter calls.
void BM_SameDrawingDirectToPdf(benchmark::State& state) {
    Certificate certificate;
    RecordingCanvas recorded;
    // Recorded outside the loop, so the painters' layout work is not part of the direct time.
    certificate.draw(recorded);
    for (auto _ : state)
        toPdf([&](QPainter& painter, QPdfWriter& pdf) { replay(recorded, painter, pdf); });
}
BENCHMARK(BM_SameDrawingDirectToPdf)->Unit(benchmark::kMillisecond);

} // namespace
