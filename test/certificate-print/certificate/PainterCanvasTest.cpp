// The painter canvas draws a certificate header to PDF.
#include "common/canvas/PainterCanvas.h"
#include "certificate-print/certificate/PageHeader.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

using namespace tolmere;
using namespace common::canvas;

namespace {

// Draws through one canvas class onto two devices, a PDF at 300 dpi and an image at 100 dpi, so
// that millimetres given by the caller can be checked against each device's own pixels.
TEST(PainterCanvas, HeaderToPdfAndMillimetresToPixels) {
    testsupport::TempDir dir;
    const QString file = dir.file("header.pdf");
    {
        QPdfWriter pdf(file);
        pdf.setResolution(300);
        QPainter painter(&pdf);
        PainterCanvas canvas(painter);
        EXPECT_NEAR(canvas.pixelsPerMm(), 300 / 25.4, 1e-9);
        CertificateState state;
        state.calibration.Cert_No = "C1";
        CaptionRule captions;
        printPageHeader(canvas, PageHeaderInput{state, captions, true}, true, ResultMode::AsFound);
    }
    // The block above has destroyed the painter and then the writer; a PDF is complete only once
    // painting ends, so it is read from here on.
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF"));
    EXPECT_GT(written.size(), 500);

    // A line 10 mm from the left edge lands 10 mm into a 100 dpi image.
    QImage image(400, 400, QImage::Format_RGB32);
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        canvas.line({10, 5}, {10, 50});
    }
    // 10 mm at 100 dpi is 39.37, so column 39; row 100 is about 25.4 mm down, within the line's 5
    // to 50 mm.
    const int x = qRound(10 * 100 / 25.4);
    EXPECT_NE(image.pixelColor(x, 100), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(x + 5, 100), QColor(Qt::white));
}

} // namespace
