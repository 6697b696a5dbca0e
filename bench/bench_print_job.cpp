// A print job of 50 certificates to the PDF printer (each loaded, drawn into a temporary file
// and moved into the customer's folder) against the same certificates loaded and drawn by the
// same pages straight into a QPdfWriter file each. Target: the job under twice the direct time.
// Measured on the shared 8-processor build machine (Release): the job 1124 ms for 50
// certificates (46 a second), the direct drawing 818 ms (61 a second): 1.37 times.
#include "bench/support/BenchDialogs.h"
#include "certificate-print/pages/ConformancePage.h"
#include "certificate-print/pages/CoverSheet.h"
#include "certificate-print/pages/ResultSheets.h"
#include "certificate-print/printjob/PrintFiles.h"
#include "certificate-print/printjob/PrintJob.h"
#include "common/canvas/PainterCanvas.h"
#include "common/db/Database.h"
#include "common/schema/DemoLab.h"
#include "common/schema/Schema.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

using namespace tolmere;
using namespace common::canvas;

// Both benchmarks multiply by this count for their rate, and the job benchmark also expects
// exactly this many filed PDFs.
constexpr int kCertificates = 50;
// With 50 certificates this makes 2,000 rows in Results.
constexpr int kRowsPerCertificate = 40;

// The demo lab with 50 certificates of its three units, each with its signatory stored.
struct Lab {
    // Declared first so that it is destroyed last: the connections below go before the folder
    // holding their databases is removed.
    QTemporaryDir dir;
    common::schema::LabTree tree;
    std::vector<PrintItem> items;
    common::repositories::Connections connections;
    CaptionRule captions;
    bench::BenchDialogs dialogs{common::MsgAnswer::Ok, true};

    Lab() {
        tree = common::schema::makeDemoLab(dir.filePath(QStringLiteral("lab"))).tree;
        auto db = common::schema::openDatabase(tree.certificates, common::schema::kResultsDatabaseFile);
        // One transaction covers the 50 calibrations and their result rows, so the inserts are not
        // each committed to disk on their own.
        auto t = db.transaction();
        for (int n = 1; n <= kCertificates; ++n) {
            // The units take turns: n = 1 gives P0000002, n = 2 gives P0000003 and n = 3 gives
            // P0000001.
            const QString id = QStringLiteral("P000000%1").arg(1 + n % 3);
            // Padded to five digits, so n = 7 gives B00007. The number is unique, which the direct
            // benchmark needs because it names its files by it.
            const QString cert = QStringLiteral("B%1").arg(n, 5, 10, QLatin1Char('0'));
            items.push_back({id, cert});
            // The name in Spare_1 must match the picture file saved below and the name given to
            // printCoverSheet.
            common::schema::insertRow(db, QStringLiteral("Calibrations"),
                                      {{"Inst_ID", id},
                                       {"Cal_Ref", n},
                                       {"Cert_No", cert},
                                       {"Cal_Date", "05/03/2026"},
                                       {"Cal_By", "E. Green"},
                                       {"NAMAS", "N"},
                                       {"Spare_1", "A. Signer"}});
            // Each row repeats the unit and certificate number of its calibration, which tie it to
            // that certificate; Test_No restarts at 1.
            for (int r = 1; r <= kRowsPerCertificate; ++r)
                common::schema::insertRow(db, QStringLiteral("Results"),
                                          {{"Inst_ID", id},
                                           {"Cert_No", cert},
                                           {"Test_No", r},
                                           {"Test_Title", QStringLiteral("DC Voltage %1").arg(r)},
                                           {"Applied_Value_A", "10.000V"},
                                           {"Result_Value_A", "10.001V"},
                                           {"HI_Lim", "1234"},
                                           {"Per_Spec_A", "12.5"},
                                           {"Result_A", "P"},
                                           {"PRN_Type", "1"},
                                           {"Test_Type", "1"},
                                           {"Test_Status", "1"}});
        }
        // The benchmarks read through `connections`, not through db, so the rows have to be
        // committed before they start.
        t.commit();
        QFile text(tree.certificates + QStringLiteral("/Conformance.txt"));
        if (text.open(QIODevice::WriteOnly))
            text.write("We certify that the instrument conforms.\n");
        // The signature picture, so that no box is shown.
        QImage signature(200, 60, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        signature.fill(Qt::white);
        signature.save(tree.programs + QStringLiteral("/A. Signer.bmp"));
    }
    // The job benchmark empties this folder before each round, so it has to be the one the job
    // files into, or PDFs of an earlier round would stay.
    QString pdfFolder() const {
        return tree.certificates + QStringLiteral("/Demo Customer Ltd PDF Certificates");
    }
};

// Built on the first call and shared afterwards. Both benchmarks call it before their loop, so
// making the lab is never timed.
Lab& lab() {
    static Lab l;
    return l;
}

void BM_PrintJobOf50ToPdf(benchmark::State& st) {
    Lab& l = lab();
    common::repositories::ResultsRepository results(l.connections, l.tree.certificates);
    PrintJobHooks hooks;
    for (auto _ : st) {
        // Every round starts without the PDFs of the one before, and removing them is not timed.
        st.PauseTiming();
        QDir(l.pdfFolder()).removeRecursively();
        st.ResumeTiming();
        PrintJobInput in{
            l.items,    {},   kPdfPrinterName, nullptr, results, l.tree.certificates, l.tree.programs,
            l.captions, true, l.dialogs};
        // Without labels and with the conformance page, the job draws the same kinds of page as
        // the direct benchmark: cover, results, conformance.
        in.selection.labels = false;
        in.selection.conformance = true;
        const PrintJobOutcome out = runPrintJob(in, hooks);
        // A job that filed fewer certificates would look faster than it is, so the run is marked
        // as failed.
        if (out.pdfs.size() != kCertificates)
            st.SkipWithError("not every certificate was filed");
    }
    st.SetItemsProcessed(st.iterations() * kCertificates);
}
BENCHMARK(BM_PrintJobOf50ToPdf)->Unit(benchmark::kMillisecond);

void BM_SameCertificatesDirectToPdf(benchmark::State& st) {
    Lab& l = lab();
    common::repositories::ResultsRepository results(l.connections, l.tree.certificates);
    // Beside the lab folder, not in it, so the two benchmarks never touch each other's PDFs.
    const QString folder = l.dir.filePath(QStringLiteral("direct"));
    for (auto _ : st) {
        st.PauseTiming();
        QDir(folder).removeRecursively();
        // QPdfWriter does not create missing folders, so the folder is made again after the
        // removal.
        QDir().mkpath(folder);
        st.ResumeTiming();
        for (const PrintItem& item : l.items) {
            // A fresh state for each certificate, so that nothing carries over from the last one.
            CertificateState state;
            (void)loadCertData(results, item.instId, item.certNo, false, state);
            // Takes the state that loadCertData was given, so it has to come second.
            const CoverData cover = loadCoverData(results, state, l.tree.certificates);
            QPdfWriter pdf(folder + QLatin1Char('/') + item.certNo + QStringLiteral(".pdf"));
            // Resolution and layout are set before the painter starts on the file. A4 at 300 dots
            // per inch is about 2480 by 3508 units, and with no margins the origin is the corner
            // of the paper.
            pdf.setResolution(300);
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            // Destroyed before pdf at the end of each pass, which ends the painting and completes
            // the file inside the timed part.
            QPainter painter(&pdf);
            PainterCanvas canvas(painter);
            // The pages are numbered by hand here: the cover is 1 and the results start at 2. This
            // loop starts no new page itself, so page breaks are left to the print functions.
            state.CertPageNo = 1;
            printCoverSheet(canvas,
                            CoverSheetInput{state, cover, l.captions, true, QStringLiteral("A. Signer"),
                                            l.tree.programs, l.dialogs, nullptr});
            state.CertPageNo = 2;
            // The range from 1 to CertRowCount() takes in the whole certificate, 1 to 40 for 40
            // rows.
            printResultSheets(canvas, ResultSheetsInput{state, l.captions, true, 1, state.CertRowCount()});
            printConformanceCert(canvas, ConformanceInput{state, cover.instrument, l.tree.certificates,
                                                          l.tree.programs, l.dialogs});
        }
    }
    // Counted as in the job benchmark, so the two rates compare directly as certificates per
    // second.
    st.SetItemsProcessed(st.iterations() * kCertificates);
}
BENCHMARK(BM_SameCertificatesDirectToPdf)->Unit(benchmark::kMillisecond);

} // namespace
