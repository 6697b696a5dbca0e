// The certificate's pages written to PDF through the painter canvas: the text read back by
// pdftotext, the page count, and each kind of page rendered by pdftoppm against its reference
// picture. SUITE_UPDATE_REFERENCES=1 rewrites the reference pictures in the source tree.
#include "certificate-print/pages/ConformancePage.h"
#include "certificate-print/pages/CoverSheet.h"
#include "certificate-print/pages/ResultSheets.h"
#include "common/canvas/PainterCanvas.h"
#include "ImageCompare.h"
#include "PagesFixture.h"
#include "Poppler.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

using namespace tolmere;
using namespace common::canvas;
using namespace pagestest;

namespace {

// The reference pictures are looked up under the source directory, the same folder that update
// mode writes to, so a rewritten picture is what the next run compares against.
const QString kReferenceFolder = QStringLiteral(QT_TESTCASE_SOURCEDIR "/certificate-print/pages/reference");

// A standard certificate of 45 lines: cover, two results pages and the certificate of
// conformance.
struct PdfCertificate {
    CertificateState state;
    CoverData data;
    CaptionRule captions;
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;

    PdfCertificate() {
        std::vector<ResultRecord> rows;
        ResultRecord title;
        title.Test_Title = "DC Voltage 10R and 4.7kR shunts";
        title.PRN_Type = "5";
        rows.push_back(title);
        for (int n = 1; n <= 44; ++n) {
            ResultRecord r = testRow(QStringLiteral("DC %1V").arg(n), "1234.56789V", "1234.5678V");
            // Without an After Adjustment reading the certificate has one section. At 39 lines a
            // page its 45 lines take two results pages (39 and 6), which with the cover gives the
            // "of 3 Pages" the test expects; a second section would add two more.
            r.Result_Value_A = std::nullopt;
            rows.push_back(r);
        }
        // Index 0 is the title row, so this is "DC 3V". It has to change before certificateOf
        // loads the rows; the trailing R is expected in the PDF as an ohm sign.
        rows[3].Result_Value_B = "10.000R";
        // The assignment replaces the whole state, so the calibration fields and the statement
        // below have to be set after it.
        state = certificateOf(rows);
        auto& c = state.calibration;
        c.Calibration_Required = "A";
        c.Cert_Title = "Cal Lab Ltd";
        c.Cal_Date = "05/03/2008";
        c.Lab_Add_1 = "Cal Lab Ltd";
        c.Lab_Add_2 = "1 Volt Street";
        c.Signatory_1 = "A. Smith";
        c.Spare_1 = "A. Smith";
        c.Cal_By = "E. Green";
        c.Temp = "20+/-2";
        c.Inst_Desc_1 = "DEMO Calibrator";
        state.CertUncertStatements[0] = "Voltage : 0.1% of reading";
        data.instrument.Inst_ID = "U1";
        data.instrument.Cust_Name = "Customer Ltd";
        data.instrument.Description = "Multimeter";
        EXPECT_TRUE(testsupport::writeBytes(dir.file("Conformance.txt"),
                                            "We certify that the instrument conforms.\n"));
    }

    // The three printers share one painter and one state, so the call order fixes the sheets:
    // cover 1, results 2 and 3, conformance 4.
    QString write() {
        const QString file = dir.file("certificate.pdf");
        QPdfWriter pdf(file);
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        EXPECT_TRUE(painter.begin(&pdf));
        PainterCanvas canvas(painter);
        state.CertPageNo = 1;
        printCoverSheet(canvas,
                        CoverSheetInput{state, data, captions, true, {}, dir.path(), dialogs, nullptr});
        // The cover counts as page 1; the results pages number on from here.
        state.CertPageNo = 2;
        printResultSheets(canvas, ResultSheetsInput{state, captions, true});
        printConformanceCert(canvas,
                             ConformanceInput{state, data.instrument, dir.path(), dir.path(), dialogs});
        // Ending the painter completes the PDF; pdftotext and pdftoppm open the file by name once
        // this method has returned.
        painter.end();
        return file;
    }
};

QByteArray runPoppler(const QString& program, const QStringList& arguments) {
    return testsupport::runPopplerTool(program, arguments);
}

// Share of pixels whose grey levels differ by more than a quarter of the range.
TEST(PdfPages, TextReadsBackAndPagesMatchTheirPictures) {
    PdfCertificate certificate;
    const QString pdf = certificate.write();

    const QString text = QString::fromUtf8(runPoppler("pdftotext", {"-layout", pdf, "-"}));
    // pdftotext closes each page with a form feed, so the number of feeds is the number of sheets.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 4); // cover, two results pages, conformance; no empty sheet
    for (const char* expected :
         {"CERTIFICATE OF CALIBRATION", "Page 1 of 3 Pages", "Page 2 of 3 Pages", "Page 3 of 3 Pages",
          "Customer Ltd", "20\u00B0C +/- 2\u00B0C", "DEMO Calibrator",
          "DC Voltage 10\u03A9 and 4.7k\u03A9 shunts", "0.1% of reading", "CERTIFICATE of CONFORMANCE",
          "We certify that the instrument conforms.", "Approved By :"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The values in the locale's decimal sign; titles and statements as written.
    for (const char* value : {"1 234.567 89V", "1 234.567 8V", "10.000\u03A9"})
        EXPECT_TRUE(text.contains(shown(QString::fromUtf8(value)))) << value;

    const QString prefix = certificate.dir.file("page");
    runPoppler("pdftoppm", {"-r", "40", "-gray", "-png", pdf, prefix});
    const bool update = qEnvironmentVariableIntValue("SUITE_UPDATE_REFERENCES") == 1;
    // Sheet numbers in the PDF. Sheet 3 is a second results page and gets no picture of its own.
    const std::pair<int, const char*> kinds[] = {{1, "cover"}, {2, "results"}, {4, "conformance"}};
    for (const auto& [page, kind] : kinds) {
        SCOPED_TRACE(kind);
        // pdftoppm pads the page number to the width of the last one: four sheets give page-1.png,
        // while ten or more would give page-01.png and this name would find no file.
        const QImage rendered(QStringLiteral("%1-%2.png").arg(prefix).arg(page));
        ASSERT_FALSE(rendered.isNull());
        const QString reference = kReferenceFolder + QStringLiteral("/%1.png").arg(kind);
        if (update) {
            QDir().mkpath(kReferenceFolder);
            ASSERT_TRUE(rendered.save(reference));
            continue;
        }
        const QImage expected(reference);
        ASSERT_FALSE(expected.isNull()) << reference.toStdString();
        // A4 at 40 dpi is about 331 by 468 pixels, so up to some 460 differing pixels pass.
        EXPECT_LT(testsupport::differingShare(rendered, expected), 0.003);
    }
}

} // namespace
