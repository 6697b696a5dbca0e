// The print job on the demo laboratory: certificates filed as PDFs in the customer's folder
// (text read back by pdftotext), the signatory asked once and stored, the overwrite question,
// customer names of every kind, and the job loop on a printer double (copies, documents, a printer that
// disappears).
#include "certificate-print/printjob/PrintJob.h"
#include "../PrinterDouble.h"
#include "certificate-print/printjob/PrintDocument.h"
#include "common/canvas/CanvasFont.h"
#include "common/canvas/RecordingCanvas.h"
#include "LabFixture.h"
#include "LabGroupUsers.h"
#include "MemoryDisk.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

using namespace tolmere;
using namespace common::canvas;
using common::MsgAnswer;
using printtest::PrinterDouble;

namespace {

class RecordingHooks : public PrintJobHooks {
public:
    std::optional<QString> signatory = QStringLiteral("A. Signer");
    int signatoryAsked = 0;
    std::vector<std::pair<QString, int>> labels;
    QStringList statuses;
    std::optional<QString> chooseSignatory() override {
        ++signatoryAsked;
        return signatory;
    }
    void printLabel(const PrintItem& item, int copy) override { labels.emplace_back(item.certNo, copy); }
    void status(const QString& text) override { statuses << text; }
};

// Every text of a recorded document, page by page.
QStringList pageTexts(const RecordingCanvas& canvas) {
    QStringList pages(canvas.pagesEnded() + 1);
    for (const CanvasItem& item : canvas.items())
        if (item.kind == CanvasItem::Kind::Text)
            pages[item.page] += item.text + QLatin1Char('\n');
    if (pages.back().isEmpty())
        pages.removeLast();
    return pages;
}

// Every file below `folder`, relative to it.
QStringList filesBelow(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Page `page` of a PDF as a grey picture at `dpi` (nothing when it cannot be drawn).
QImage pdfPage(const QString& file, int page, int dpi) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), file, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftoppm failed on " << file.toStdString();
        return {};
    }
    return QImage(prefix + QStringLiteral(".pgm"));
}

// Whether any pixel of `area` (in millimetres from the sheet's corner) is inked.
bool inked(const QImage& image, QRectF areaMm, int dpi) {
    const double px = dpi / 25.4;
    const QRect area = QRect(QPoint(qRound(areaMm.left() * px), qRound(areaMm.top() * px)),
                             QPoint(qRound(areaMm.right() * px), qRound(areaMm.bottom() * px)))
                           .intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// The middle of signatory box n (1 to 5) of a PDF cover, which only the box's cross inks.
QRectF signatoryBoxMiddle(int n) {
    const QPointF middle(kPdfMarginMm + 168 - 25.0 * (n - 1), kPdfMarginMm + 96.5);
    return {middle - QPointF(0.3, 0.3), QSizeF(0.6, 0.6)};
}

class PrintJobTest : public ::testing::Test {
public:
    testsupport::LabFixture lab;
    common::repositories::Connections connections;
    std::optional<common::repositories::ResultsRepository> results;
    testsupport::ScriptedDialogs dialogs;
    CaptionRule captions;
    RecordingHooks hooks;
    PrinterDouble printer;

    void SetUp() override {
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        results.emplace(connections, lab.certificates());
        certify("P0000001", 1, "C1001");
        certify("P0000002", 1, "C1002");
        certify("P0000003", 1, "12/345");
        lab.writeFile(QStringLiteral("Certificates/Conformance.txt"),
                      "We certify that the unit conforms.\r\n");
    }

    void certify(const QString& id, int ref, const QString& certNo) {
        lab.execResults(
            QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Cal_Date, Cal_By, "
                           "NAMAS, Lab_Add_1) VALUES (:id, :ref, :c, '05/03/2026', 'E. Green', 'N', "
                           "'Demo Calibration Laboratory')"),
            {{"id", id}, {"ref", ref}, {"c", certNo}});
        for (int n = 1; n <= 3; ++n)
            lab.execResults(
                QStringLiteral(
                    "INSERT INTO Results (Inst_ID, Cert_No, Test_No, Test_Title, Applied_Value_A, "
                    "Result_Value_A, HI_Lim, Per_Spec_A, Result_A, PRN_Type, Test_Type, Test_Status) "
                    "VALUES (:id, :c, :n, :t, '10.000V', '10.001V', '1234', '12.5', 'P', '1', '1', '1')"),
                {{"id", id}, {"c", certNo}, {"n", n}, {"t", QStringLiteral("DC Volts %1").arg(n)}});
    }

    PrintJobInput input(const QString& printerName, std::vector<PrintItem> items) {
        PrintJobInput in{std::move(items), {},       printerName, &printer, *results, lab.certificates(),
                         lab.programs(),   captions, true,        dialogs};
        in.selection.copies = 2;
        return in;
    }

    QString customerFolder() const {
        return lab.certificates() + QStringLiteral("/Demo Customer Ltd PDF Certificates");
    }

    std::optional<QString> storedSignatory(const QString& id, const QString& certNo) {
        auto c = results->certificate(id, certNo);
        return c ? c->Spare_1 : std::nullopt;
    }
};

const std::vector<PrintItem> kThree{{"P0000001", "C1001"}, {"P0000002", "C1002"}, {"P0000003", "12/345"}};

} // namespace

TEST_F(PrintJobTest, FilesEachCertificateAsAPdfInTheCustomersFolder) {
    // The signatory's picture is missing: each cover says so and goes on without it.
    for (int n = 0; n < 3; ++n)
        dialogs.expectMessage(QStringLiteral("PDF Digital Signature"));
    PrintJobInput in = input(QStringLiteral("PDF"), kThree);
    in.selection.conformance = true;
    const PrintJobOutcome out = runPrintJob(in, hooks);

    EXPECT_FALSE(out.ended);
    const QStringList expected{"Demo Instruments Bench power supply PS-30 PS30-0042 C1002.pdf",
                               "Demo Instruments Clamp meter CM-20 CM20-0007 12_345.pdf",
                               "Demo Instruments Digital multimeter DM-100 DM100-0001 C1001.pdf"};
    EXPECT_EQ(filesBelow(customerFolder()), expected); // no temporary file left beside them
    ASSERT_EQ(out.pdfs.size(), 3);
    const QString text = testsupport::pdfText(out.pdfs[0]);
    for (const char* shown : {"C1001", "DC Volts 3", "CERTIFICATE of CONFORMANCE", "Demo Customer Ltd"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown;
    EXPECT_EQ(text.count(QStringLiteral("CERTIFICATE of CONFORMANCE")), 1); // one copy in the file
    EXPECT_FALSE(text.contains(QStringLiteral("C1002")));
    EXPECT_TRUE(testsupport::pdfText(out.pdfs[1]).contains(QStringLiteral("C1002")));

    // Labels follow the copies; the signatory was asked once a certificate and stored.
    EXPECT_EQ(hooks.labels.size(), 6u);
    EXPECT_EQ(hooks.signatoryAsked, 3);
    EXPECT_EQ(storedSignatory("P0000003", "12/345"), QStringLiteral("A. Signer"));
    EXPECT_TRUE(printer.sent.empty());
    EXPECT_EQ(hooks.statuses.back(), QStringLiteral("\rReady."));
}

// The footer file as a text editor saves it, in UTF-8 or in Windows-1252, prints as written.
TEST_F(PrintJobTest, TheFooterPrintsAsItsEditorWroteIt) {
    const struct {
        QByteArray bytes;
        QString printed;
    } footers[] = {
        {QStringLiteral("– Prüflabor Müller, Łódź\r\nȘtefan 23 °C Ω µ €\r\n").toUtf8(),
         QStringLiteral("– Prüflabor Müller, Łódź\nȘtefan 23 °C Ω µ €")},
        {"\x96 Pr\xFC"
         "flabor M\xFCller, K\xF6ln\r\n23 \xB0"
         "C \xB5 \x80\r\n",
         QStringLiteral("– Prüflabor Müller, Köln\n23 °C µ €")},
    };
    for (const auto& footer : footers) {
        SCOPED_TRACE(footer.printed.toStdString());
        lab.writeFile(QStringLiteral("Certificates/StdFooter.txt"), footer.bytes);
        dialogs.expectMessage(QStringLiteral("PDF Digital Signature"));
        const PrintJobOutcome out = runPrintJob(input(QStringLiteral("PDF"), {{"P0000001", "C1001"}}), hooks);
        ASSERT_EQ(out.pdfs.size(), 1u);
        const QString text = testsupport::pdfText(out.pdfs[0]);
        for (const QString& line : footer.printed.split(QLatin1Char('\n')))
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
        QFile::remove(out.pdfs[0]); // the next footer's certificate is filed as a new one
    }
}

// Characters no installed font has (an unassigned code point stands for a script no font of
// this computer covers) are named once for the certificate, whichever page drew them; the
// certificate is printed and filed all the same.
TEST_F(PrintJobTest, ACharacterNoFontHasIsToldAndTheCertificateIsFiled) {
    lab.writeFile(QStringLiteral("Certificates/StdFooter.txt"),
                  QStringLiteral("Prüflabor Łódź \u0378\u0379\u0378 Ω µ €\r\n").toUtf8());
    dialogs.expectMessage(QStringLiteral("PDF Digital Signature"));
    dialogs.expectMessage(common::canvas::kNoFontTitle);
    PrintJobInput in = input(QStringLiteral("PDF"), {{"P0000001", "C1001"}});
    in.selection.conformance = true;
    const PrintJobOutcome out = runPrintJob(in, hooks);
    EXPECT_EQ(dialogs.last().text,
              "Certificate C1001 holds characters that no font on this computer has:\r"
              "    U+0378, U+0379 in \"Prüflabor Łódź \u0378\u0379\u0378 Ω µ €\"\r\rThey print as empty "
              "boxes. Install a font that has them (for Chinese, Japanese and Korean names the Debian "
              "package fonts-noto-cjk) and print it again.");
    ASSERT_EQ(out.pdfs.size(), 1u);
    EXPECT_TRUE(testsupport::pdfText(out.pdfs[0]).contains(QStringLiteral("Prüflabor Łódź")));

    // A footer every text font has: no word.
    lab.writeFile(QStringLiteral("Certificates/StdFooter.txt"),
                  QStringLiteral("Prüflabor Łódź Ω µ €\r\n").toUtf8());
    dialogs.expectMessage(QStringLiteral("PDF Digital Signature"));
    QFile::remove(out.pdfs[0]);
    EXPECT_EQ(runPrintJob(input(QStringLiteral("PDF"), {{"P0000001", "C1001"}}), hooks).pdfs.size(), 1u);
}

TEST_F(PrintJobTest, ASecondPdfPrintKeepsTheSignatoryAndAsksBeforeOverwriting) {
    lab.execResults(
        QStringLiteral("UPDATE Calibrations SET Spare_1 = 'B. Stored' WHERE Inst_ID = 'P0000001'"));
    PrintJobInput in = input(QStringLiteral("Acrobat Distiller"), {{"P0000001", "C1001"}});
    in.selection.copies = 1;
    dialogs.expectMessage(QStringLiteral("PDF Digital Signature"));
    ASSERT_EQ(runPrintJob(in, hooks).pdfs.size(), 1);
    EXPECT_EQ(hooks.signatoryAsked, 0);
    const QString file = customerFolder() + QStringLiteral("/") + filesBelow(customerFolder()).value(0);
    ASSERT_TRUE(testsupport::writeBytes(file, "older certificate"));

    dialogs.expectMessage(QStringLiteral("PDF Digital Signature"))
        .expectMessage(QStringLiteral("PDF Already Exists"), MsgAnswer::No);
    EXPECT_TRUE(runPrintJob(in, hooks).pdfs.isEmpty());
    EXPECT_EQ(testsupport::readBytes(file), QByteArray("older certificate"));
    EXPECT_EQ(filesBelow(customerFolder()).size(), 1); // the declined PDF leaves nothing behind

    dialogs.expectMessage(QStringLiteral("PDF Digital Signature"))
        .expectMessage(QStringLiteral("PDF Already Exists"), MsgAnswer::Yes);
    EXPECT_EQ(runPrintJob(in, hooks).pdfs, QStringList{file});
    EXPECT_TRUE(testsupport::readBytes(file).startsWith("%PDF"));
    EXPECT_EQ(storedSignatory("P0000001", "C1001"), QStringLiteral("B. Stored"));
}

// The signatory chosen for a certificate's first PDF is crossed on that PDF's cover, as on
// every later print of it.
TEST_F(PrintJobTest, TheFirstPdfCrossesTheSignatoryJustChosen) {
    lab.execResults(QStringLiteral("UPDATE Calibrations SET Calibration_Required = 'C', Signatory_1 = "
                                   "'Demo Engineer', Signatory_2 = 'A. Signer' WHERE Inst_ID = 'P0000001'"));
    PrintJobInput in = input(QStringLiteral("PDF"), {{"P0000001", "C1001"}});
    in.selection.copies = 1;
    for (const bool first : {true, false}) {
        dialogs.expectMessage(QStringLiteral("PDF Digital Signature"));
        if (!first)
            dialogs.expectMessage(QStringLiteral("PDF Already Exists"), MsgAnswer::Yes);
        const PrintJobOutcome out = runPrintJob(in, hooks);
        ASSERT_EQ(out.pdfs.size(), 1);
        EXPECT_EQ(hooks.signatoryAsked, 1) << "asked for the first PDF only";
        const QImage cover = pdfPage(out.pdfs[0], 1, 300);
        ASSERT_FALSE(cover.isNull());
        EXPECT_TRUE(inked(cover, signatoryBoxMiddle(2), 300)) << (first ? "first" : "second") << " PDF";
        EXPECT_FALSE(inked(cover, signatoryBoxMiddle(1), 300)) << (first ? "first" : "second") << " PDF";
    }
}

// A PDF page is drawn inside a printer's printable area: the margins stay blank on every
// page, the conformance page's frame included, and the drawing is centred across the sheet.
TEST_F(PrintJobTest, PdfPagesKeepAPrintersMargins) {
    hooks.signatory = std::nullopt;
    PrintJobInput in = input(QStringLiteral("PDF"), {{"P0000001", "C1001"}});
    in.selection.copies = 1;
    in.selection.conformance = true;
    const PrintJobOutcome out = runPrintJob(in, hooks);
    ASSERT_EQ(out.pdfs.size(), 1);
    constexpr int dpi = 100;
    const double edge = kPdfMarginMm - 0.5;
    for (int page = 1; page <= 3; ++page) {
        const QImage image = pdfPage(out.pdfs[0], page, dpi);
        ASSERT_FALSE(image.isNull()) << page;
        EXPECT_NEAR(image.width() * 25.4 / dpi, 210, 0.5);
        EXPECT_FALSE(inked(image, {0, 0, 210, edge}, dpi)) << "top of page " << page;
        EXPECT_FALSE(inked(image, {0, 0, edge, 297}, dpi)) << "left of page " << page;
        EXPECT_TRUE(inked(image, {0, 0, 210, 297}, dpi)) << "page " << page << " is drawn";
    }
    EXPECT_TRUE(inked(pdfPage(out.pdfs[0], 3, dpi), {20, kPdfMarginMm - 0.2, 170, 0.6}, dpi))
        << "the conformance frame starts at the margin";
}

// Each certificate is filed in its customer's folder inside the certificates folder, a unit
// without a customer in "PDF Certificates"; only a name that no folder can hold is refused, and
// that certificate alone prints nothing.
TEST_F(PrintJobTest, EveryCustomerNameFilesInsideTheTreeOrIsRefused) {
    hooks.signatory = std::nullopt; // no signatory chosen: nothing stored, no signature drawn
    const struct {
        PrintItem item;
        std::optional<QString> customer; // nullopt: Null
        const char* folder;              // below the certificates folder; nullptr: refused
    } cases[] = {
        {kThree[0], QStringLiteral("../../outside"), ".._.._outside PDF Certificates"},
        {kThree[1], std::nullopt, "PDF Certificates"},
        {kThree[2], QStringLiteral("Demo\u200FLtd"), nullptr},
    };
    const QStringList before = filesBelow(lab.root());
    std::vector<PrintItem> items;
    for (const auto& c : cases) {
        lab.execResults(QStringLiteral("UPDATE Instruments SET Cust_Name = :n WHERE Inst_ID = :id"),
                        {{"n", c.customer ? QVariant(*c.customer) : QVariant()}, {"id", c.item.instId}});
        items.push_back(c.item);
        if (!c.folder)
            dialogs.expectMessage(QStringLiteral("'Demo<U+200F>Ltd' cannot name a folder"));
    }
    const PrintJobOutcome out = runPrintJob(input(QStringLiteral("PDF"), items), hooks);

    QStringList expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.certNo.toStdString());
        const auto filed = std::find_if(out.pdfs.begin(), out.pdfs.end(), [&](const QString& pdf) {
            return pdf.endsWith(QLatin1Char(' ') + QString(c.item.certNo).replace(QLatin1Char('/'), '_') +
                                QStringLiteral(".pdf"));
        });
        if (!c.folder) {
            EXPECT_EQ(filed, out.pdfs.end());
            continue;
        }
        ASSERT_NE(filed, out.pdfs.end());
        EXPECT_EQ(QFileInfo(*filed).absolutePath(), lab.certificates() + QLatin1Char('/') + c.folder);
        EXPECT_TRUE(testsupport::pdfText(*filed).contains(c.item.certNo));
        expected << QDir(lab.root()).relativeFilePath(*filed);
    }
    EXPECT_EQ(out.pdfs.size(), 2);
    EXPECT_EQ(hooks.labels.size(), 4u); // a refused certificate prints nothing, labels included
    EXPECT_EQ(storedSignatory("P0000001", "C1001"), std::nullopt);
    QStringList after = filesBelow(lab.root());
    for (const QString& f : before)
        after.removeOne(f);
    expected.sort();
    EXPECT_EQ(after, expected);
    EXPECT_FALSE(QFileInfo::exists(lab.root() + QStringLiteral("/../outside PDF Certificates")));
}

TEST_F(PrintJobTest, EachCopyIsADocumentOfCoverResultsAndConformance) {
    PrintJobInput in = input(QStringLiteral("Office Laser"), {{"P0000001", "C1001"}, {"P0000002", ""}});
    in.selection.conformance = true;
    dialogs.expectMessage(QStringLiteral("No Certificate number"));
    const PrintJobOutcome out = runPrintJob(in, hooks);
    EXPECT_EQ(out.documents, 2);
    ASSERT_EQ(printer.sent.size(), 2u);
    for (const RecordingCanvas& doc : printer.sent) {
        const QStringList pages = pageTexts(doc);
        ASSERT_EQ(pages.size(), 3) << pages.join("----").toStdString(); // cover, results, conformance
        EXPECT_FALSE(pages[0].contains(QStringLiteral("DC Volts 1")));
        EXPECT_TRUE(pages[1].contains(QStringLiteral("DC Volts 1")));
        EXPECT_TRUE(pages[2].contains(QStringLiteral("CERTIFICATE of CONFORMANCE")));
    }
    EXPECT_EQ(hooks.labels, (std::vector<std::pair<QString, int>>{{"C1001", 1}, {"C1001", 2}}));
    EXPECT_TRUE(hooks.statuses.contains(QStringLiteral(" ------ Now printing ------\rInst  : P0000001\r"
                                                       "Cert : C1001\rwith C of C\rCopy 2 of 2\r")));

    // The run program's certificate of conformance leaves as a document of its own.
    printer.sent.clear();
    in.items = {{"P0000001", "C1001"}};
    in.conformanceOwnDocument = true;
    EXPECT_EQ(runPrintJob(in, hooks).documents, 4);
    ASSERT_EQ(printer.sent.size(), 4u);
    EXPECT_EQ(pageTexts(printer.sent[0]).size(), 2);
    EXPECT_EQ(pageTexts(printer.sent[1]).size(), 1);
    EXPECT_TRUE(pageTexts(printer.sent[1])[0].contains(QStringLiteral("CERTIFICATE of CONFORMANCE")));
}

TEST_F(PrintJobTest, APrinterThatDisappearsIsToldOnceAndEndsTheJob) {
    printer.available = 1;
    dialogs.expectMessage(QStringLiteral("is no longer installed"));
    const PrintJobOutcome out = runPrintJob(input(QStringLiteral("Office Laser"), kThree), hooks);
    EXPECT_EQ(out.documents, 1);
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Print Calibration Certificate"));
    EXPECT_TRUE(out.ended);
    // The labels of the certificate the printer failed are still tried; nothing after it.
    EXPECT_EQ(hooks.labels, (std::vector<std::pair<QString, int>>{{"C1001", 1}, {"C1001", 2}}));
    EXPECT_EQ(hooks.statuses.back(), QStringLiteral("\rReady."));
}

TEST_F(PrintJobTest, ASelectionThatPrintsNothingEndsTheJobBeforeAnyPage) {
    using Box = PrintSelection::ResultBox;
    const struct {
        PrintSelection selection;
        const char* problem; // a fragment; nullptr: printable
    } cases[] = {
        {{1, false, true, true, Box::Checked, Box::Checked, false, false},
         "Nothing to print! - please check"},
        {{1, true, false, false, Box::Checked, Box::Checked, false, false}, "'print cover sheet'"},
        {{1, true, true, true, Box::Unchecked, Box::Unchecked, false, false}, "'Print Before results sheet'"},
        {{1, true, true, true, Box::Disabled, Box::Unchecked, false, false}, "(As found not available)"},
        {{1, true, true, true, Box::Unchecked, Box::Disabled, false, false}, "(After not available)"},
        {{1, true, false, false, Box::Checked, Box::Checked, false, true}, nullptr},
        {{1, false, true, true, Box::Checked, Box::Checked, true, false}, nullptr},
    };
    for (const auto& c : cases) {
        const QString problem = selectionProblem(c.selection);
        if (!c.problem) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            continue;
        }
        EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << c.problem;
        PrintJobInput in = input(QStringLiteral("Office Laser"), kThree);
        in.selection = c.selection;
        dialogs.expectMessage(kSelectionProblemTitle);
        EXPECT_TRUE(runPrintJob(in, hooks).ended);
        EXPECT_TRUE(printer.sent.empty());
    }
}

// The certificates of one customer filed as PDFs by one user of the lab's group with the common
// umask 022, then by one with 002, in turn: the customer's folder the first print makes, the
// PDFs, the results database (its signatory stored) and its lock file stay the other's to write.
TEST_F(PrintJobTest, TheUsersOfALabGroupWithEitherUmaskFileInTurnAndKeepEachOthersFilesWritable) {
    SKIP_UNLESS_LAB_GROUP_USERS();
    connections.closeAll();
    ASSERT_EQ(testsupport::shareWithLabGroup(lab.root()), QString());
    // The second user files another certificate in the folder the first made; the first then
    // files that one again, over the second's PDF.
    const PrintItem items[] = {{"P0000001", "C1001"}, {"P0000002", "C1002"}, {"P0000002", "C1002"}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& turn = testsupport::labTurns()[i];
        SCOPED_TRACE(turn.user.name);
        {
            testsupport::AsLabUser tolmere(turn.user, {lab.root()});
            SKIP_UNLESS_ORDINARY_USER(tolmere);
            dialogs.expectMessage(QStringLiteral("PDF Digital Signature"));
            if (i == 2)
                dialogs.expectMessage(QStringLiteral("PDF Already Exists"), MsgAnswer::Yes);
            PrintJobInput in = input(QStringLiteral("PDF"), {items[i]});
            const PrintJobOutcome out = runPrintJob(in, hooks);
            EXPECT_EQ(out.pdfs.size(), 1);
            connections.closeAll();
            dialogs.verify();
        }
        EXPECT_ALL_WRITABLE_BY_THE_OTHER(turn, lab.root());
    }
    EXPECT_EQ(filesBelow(customerFolder()).size(), 2);
}

// A customer's first PDF on a full disk: the folder made for it is not left behind empty, as the
// box says nothing was.
TEST_F(PrintJobTest, TheFolderMadeForAPdfAFullDiskRefusedIsNotLeftBehind) {
    const QString certificates = lab.root() + "/Full Certificates";
    const testsupport::MemoryDisk disk(certificates, "4m");
    SKIP_UNLESS_MOUNTED(disk);
    testsupport::fillDisk(certificates, 16 * 1024);
    dialogs.expectMessage(QStringLiteral("PDF Digital Signature"))
        .expectMessage(QStringLiteral("Problem Detected While Processing PDF"));
    PrintJobInput in = input(QStringLiteral("PDF"), {{"P0000002", "C1002"}});
    in.certificatesFolder = certificates;
    in.selection.copies = 1;
    const PrintJobOutcome out = runPrintJob(in, hooks);
    EXPECT_TRUE(out.pdfs.isEmpty());
    EXPECT_TRUE(dialogs.last().text.contains("nothing of it was left in the folder"))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(QDir(certificates).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"filler"});
    dialogs.verify();
}

// A PDF filed on a full disk is told as every writer tells it: which disk is full and what was
// left unchanged, the PDF already filed under its name among it; nothing is left half written.
TEST_F(PrintJobTest, APdfOnAFullDiskSaysWhichDiskAndWhatWasLeftUnchanged) {
    const testsupport::MemoryDisk disk(customerFolder(), "4m");
    SKIP_UNLESS_MOUNTED(disk);
    const QString filed =
        customerFolder() + "/Demo Instruments Digital multimeter DM-100 DM100-0001 C1001.pdf";
    testsupport::writeBytes(filed, "the PDF filed before");
    testsupport::fillDisk(customerFolder(), 16 * 1024);
    const QString start =
        QStringLiteral("The following problem was detected while processing the PDF file '%1' :\r\r"
                       "The disk holding the folder \"%2\" is full: ");
    const QString end = QStringLiteral(". Free some space on that disk, then try again.\r\r"
                                       "PDF Certificate HAS NOT been created !");
    const struct {
        PrintItem item;
        const char* fileName;
        const char* unchanged;
    } cases[] = {
        {{"P0000001", "C1001"},
         "Demo Instruments Digital multimeter DM-100 DM100-0001 C1001.pdf",
         "the PDF was not written, and the one already filed under its name was left unchanged"},
        {{"P0000002", "C1002"},
         "Demo Instruments Bench power supply PS-30 PS30-0042 C1002.pdf",
         "the PDF was not written, and nothing of it was left in the folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        dialogs.expectMessage(QStringLiteral("PDF Digital Signature"));
        if (c.item.certNo == QLatin1String("C1001"))
            dialogs.expectMessage(QStringLiteral("PDF Already Exists"), MsgAnswer::Yes);
        dialogs.expectMessage(QStringLiteral("Problem Detected While Processing PDF"));
        PrintJobInput in = input(QStringLiteral("PDF"), {c.item});
        in.selection.copies = 1;
        const PrintJobOutcome out = runPrintJob(in, hooks);
        EXPECT_TRUE(out.pdfs.isEmpty());
        EXPECT_EQ(dialogs.last().text,
                  start.arg(QLatin1String(c.fileName), customerFolder()) + QLatin1String(c.unchanged) + end);
        dialogs.verify();
    }
    EXPECT_EQ(testsupport::readBytes(filed), "the PDF filed before");
    EXPECT_EQ(filesBelow(customerFolder()),
              (QStringList{"Demo Instruments Digital multimeter DM-100 DM100-0001 C1001.pdf", "filler"}));
}
