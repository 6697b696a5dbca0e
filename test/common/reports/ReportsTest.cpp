// The suite's report files: the reader's checks, the records a selection leaves (values bound,
// never read as SQL or patterns), the demo laboratory's reports written to PDF and read back
// with pdftotext, the viewer's error box and the stored report name of a certificate.
#include "common/db/Database.h"
#include "common/gui/CRForm.h"
#include "common/reports/ReportFiles.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/DemoLab.h"
#include "common/schema/Schema.h"
#include "FakePrintSystem.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace common::canvas;
using namespace common::gui;
using namespace common::reports;
namespace db = common::db;

namespace {

// The demo laboratory with two certificates of P0000001 and one of P0000002.
class DemoReports : public ::testing::Test {
protected:
    // Runs once for the whole suite because building the laboratory is shared work; what a test
    // writes into it stays for the tests after it. Three certificates with two results each leave
    // six rows in Results, a number that SelectionValuesStayValues counts on.
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir;
        lab_ = new common::schema::DemoLabResult(
            common::schema::makeDemoLab(dir_->file("lab"), {QDate(2026, 1, 5)}));
        ASSERT_TRUE(lab_->outcome.ok) << lab_->outcome.message.toStdString();
        db::Database results = db::Database::open(certificates() + "/ZynResDB.MDB");
        // Titles and values differ between the certificates, so any text found in a PDF tells
        // which certificate it came from.
        addCertificate(results, "P0000001", 1, "C1001", "DC 1V", "0.9998", "1.0001");
        addCertificate(results, "P0000001", 2, "C1002", "DC 10V", "10.0071", "10.0002");
        addCertificate(results, "P0000002", 1, "C2001", "Output 30V", "30.12", "30.01");
    }
    static void TearDownTestSuite() {
        delete lab_;
        delete dir_;
    }

    // Writes one Calibrations row and two Results rows. They share Inst_ID and Cert_No, while
    // Cal_Ref stands only in the Calibrations row.
    static void addCertificate(db::Database& results, const QString& id, int calRef, const QString& cert,
                               const QString& title, const QString& asFound, const QString& after) {
        results
            .query("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Cal_Date) VALUES (:i, :r, :c, "
                   "'05/01/2026')")
            .bind("i", id)
            .bind("r", calRef)
            .bind("c", cert)
            .exec();
        // The titles are numbered, so "DC 10V" gives "DC 10V #1" and "DC 10V #2", and a test can
        // tell whether both rows were printed.
        for (int n = 1; n <= 2; ++n)
            results
                .query("INSERT INTO Results (Inst_ID, Cert_No, Test_No, Test_Title, Result_Value_B, "
                       "Result_Value_A, "
                       "Result_A) VALUES (:i, :c, :n, :t, :b, :a, 'P')")
                .bind("i", id)
                .bind("c", cert)
                .bind("n", QString::number(n))
                .bind("t", QStringLiteral("%1 #%2").arg(title).arg(n))
                .bind("b", asFound)
                .bind("a", after)
                .exec();
    }

    static QString certificates() { return lab_->tree.certificates; }
    static QString certificateReport() {
        return lab_->tree.root + "/Reports/Certificates/Standard Certificate.rpt";
    }
    static QString unitsReport() { return lab_->tree.root + "/Reports/General/Units.rpt"; }

    // The report as PDF, read back by pdftotext (-layout keeps each printed line whole).
    QString pdfText(const LaidOutReport& laidOut) {
        // Each call overwrites the same file in this test's own folder, which does no harm because
        // the text is returned before the next report is written.
        const QString pdf = out_.file("report.pdf");
        EXPECT_TRUE(writeReportPdf(laidOut, pdf));
        return readPdf(pdf);
    }
    static QString readPdf(const QString& pdf) {
        QProcess p;
        // The dash sends the text to standard output, and pdftotext has to be on the search path.
        // If it cannot start, the wait fails and the text is empty; the failed EXPECT matters
        // then, as checks for absent words would pass on an empty text.
        p.start("pdftotext", {"-layout", pdf, "-"});
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Opens a report on the shared results folder.
    // ProcedureSummaryShowsTheInstrumentAndEveryTestInOrder calls openReportOn instead, because it
    // reads a single database file.
    OpenedReport open(const QString& file, const ReportSelection& selection) {
        return openReport(file, selection, certificates());
    }

    static testsupport::TempDir* dir_;
    static common::schema::DemoLabResult* lab_;
    // Not static, unlike the two above: each test gets a fresh folder for the files it writes.
    testsupport::TempDir out_;
};

testsupport::TempDir* DemoReports::dir_ = nullptr;
common::schema::DemoLabResult* DemoReports::lab_ = nullptr;

TEST_F(DemoReports, CertificateReportPrintsOnlyTheSelectedCertificate) {
    const OpenedReport opened = open(certificateReport(), certificateSelection("P0000001", "C1002"));
    ASSERT_TRUE(opened.laidOut) << opened.error.description.toStdString();
    ASSERT_EQ(opened.laidOut->pages.size(), 1u);
    const QString text = pdfText(*opened.laidOut);
    for (const char* shown :
         {"Certificate of Calibration", "Certificate Number: C1002", "System ID: P0000001", "Model: DM-100",
          "Serial Number: DM100-0001", "Customer: Demo Customer Ltd", "DC 10V #1", "DC 10V #2", "10.0071",
          "10.0002", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(shown)) << shown << "\n" << text.toStdString();
    // C1001 belongs to the same instrument and C2001 to another, so both the instrument and the
    // certificate number have to narrow the records. "DC 1V" is no part of "DC 10V", so the check
    // cannot trip over the selected rows.
    for (const char* hidden : {"C1001", "DC 1V", "C2001", "Output 30V"})
        EXPECT_FALSE(text.contains(hidden)) << hidden;
}

TEST_F(DemoReports, WithoutSelectionEachCertificateStartsAPage) {
    const OpenedReport opened = open(certificateReport(), {});
    ASSERT_TRUE(opened.laidOut);
    ASSERT_EQ(opened.laidOut->pages.size(), 3u);
    const QString text = pdfText(*opened.laidOut);
    // pdftotext closes each page with a form feed, which would leave an empty piece after the last
    // page if empty parts were kept.
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains("C1001") && !pages[0].contains("C1002"));
    // The total is printed on a page before the last one, so the pages must be counted before this
    // text is final.
    EXPECT_TRUE(pages[1].contains("C1002") && pages[1].contains("Page 2 of 3"));
    EXPECT_TRUE(pages[2].contains("C2001") && pages[2].contains("PS-30"));
}

TEST_F(DemoReports, GeneralReportListsEveryUnit) {
    const OpenedReport opened = open(unitsReport(), {});
    ASSERT_TRUE(opened.laidOut);
    const QString text = pdfText(*opened.laidOut);
    // SetUpTestSuite adds no certificate for P0000003, yet it has to be listed like the other
    // units.
    for (const char* shown : {"Registered Units", "P0000001", "Digital multimeter", "P0000002", "PS30-0042",
                              "P0000003", "Clamp meter"})
        EXPECT_TRUE(text.contains(shown)) << shown;
}

// The procedure summary every laboratory is given, over a procedure's own database: the
// instrument once, then each test in test order with its values and accuracy.
TEST_F(DemoReports, ProcedureSummaryShowsTheInstrumentAndEveryTestInOrder) {
    const QString summary = lab_->tree.root + "/Reports/Procedures/Procedure Summary.rpt";
    // The empty selection keeps every record, and the path names the database file itself instead
    // of the results folder.
    const OpenedReport opened = openReportOn(summary, {}, lab_->tree.procedures + "/proc1.MDB");
    ASSERT_TRUE(opened.laidOut) << opened.error.description.toStdString();
    const QString text = pdfText(*opened.laidOut);
    for (const char* shown : {"Procedure Test Summary", "Instrument Description: Digital multimeter",
                              "Manufacturer: Demo Instruments", "Model Number: DM-100", "Version Number: 1.0",
                              "Accuracy", "DCV 10V", "20mV", "Res 10kR", "A.C. Voltage",
                              "Calibrated with the demo standards.", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(shown)) << shown << "\n" << text.toStdString();
    // By name ACV would come before DCV, so this order can only come from the order of the tests.
    EXPECT_LT(text.indexOf("DCV 1V"), text.indexOf("ACV 1V 1kHz"));
    EXPECT_LT(text.indexOf("ACV 1V 1kHz"), text.indexOf("Res 100R"));
    EXPECT_EQ(text.count("Manufacturer:"), 1) << "the instrument is printed once";
}

// Values with quotes, wildcards, braces or SQL are compared as they stand: they select
// nothing (and harm nothing) unless a record holds exactly that text.
TEST_F(DemoReports, SelectionValuesStayValues) {
    // Each value would select something if it were taken for more than text: the quotes would
    // close a string, and C100* or C100% would match both C1001 and C1002 as patterns. The last
    // differs from a real number only by its trailing space, since letter case does not count.
    const char* values[] = {"C1002\" OR \"1\"=\"1",
                            "C100*",
                            "C100%",
                            "C100_",
                            "C100?",
                            "' OR '1'='1",
                            "\"); DELETE FROM Results; --",
                            "{Calibrations.Cert_No}",
                            "c1002 "};
    for (const char* value : values) {
        const OpenedReport opened = open(certificateReport(), certificateSelection("P0000001", value));
        // A selection that matches nothing is no error: the report is still laid out, only without
        // result rows.
        ASSERT_TRUE(opened.laidOut) << value;
        const QString text = pdfText(*opened.laidOut);
        EXPECT_FALSE(text.contains("DC 10V") || text.contains("DC 1V")) << value;
    }
    db::Database results = db::Database::open(certificates() + "/ZynResDB.MDB", db::Database::Mode::ReadOnly);
    // Six is three certificates with two results each, so the DELETE among the values was never
    // run.
    EXPECT_EQ(results.scalar("SELECT COUNT(*) FROM Results").toInt(), 6);
    // Letter case is ignored as in every lookup of the results database.
    const OpenedReport lower = open(certificateReport(), certificateSelection("p0000001", "c1002"));
    ASSERT_TRUE(lower.laidOut);
    EXPECT_TRUE(pdfText(*lower.laidOut).contains("DC 10V #1"));
}

// These files are well formed and pass the reader; they fail only when their names are looked up
// in the database. That is why the error is RecordsFailed and not Unreadable.
TEST_F(DemoReports, NamesTheDatabaseDoesNotHoldAreRefused) {
    struct Case {
        const char* body;
        ReportSelection selection;
        const char* message;
    };
    // A table that does not exist, a field that does not exist, and a selection on a real table
    // which the report itself does not read.
    const Case cases[] = {
        {"from: Gadgets\ncolumn: Gadgets.Name | N | 20\n", {}, "no table Gadgets"},
        {"from: Instruments\ncolumn: Instruments.Colour | C | 20\n", {}, "no field Colour"},
        {"from: Instruments\ncolumn: Instruments.Inst_ID | ID | 20\n",
         {{{"Results", "Cert_No"}, "C1002"}},
         "does not read the table Results"},
    };
    for (const Case& c : cases) {
        const QString file = out_.file("names.rpt");
        // The first two lines are the same for every case, so each body only carries what is wrong
        // with it.
        ASSERT_TRUE(testsupport::writeBytes(file, QByteArray("SUITE REPORT 1\ntitle: T\n") + c.body));
        const OpenedReport opened = open(file, c.selection);
        ASSERT_FALSE(opened.laidOut) << c.body;
        EXPECT_EQ(opened.error.number, ReportErrorNumber::RecordsFailed);
        EXPECT_TRUE(opened.error.description.contains(c.message)) << opened.error.description.toStdString();
    }
}

TEST_F(DemoReports, ViewerShowsTheReportWithItsCaption) {
    testsupport::ScriptedDialogs dialogs;
    // The report's path is given twice, so the caption below shows the whole path and not just a
    // file name.
    CRForm form({"Runval", certificateReport(), certificateReport(), "P0000001", certificates(),
                 certificateSelection("P0000001", "C1001")},
                dialogs);
    ASSERT_TRUE(form.load());
    EXPECT_EQ(form.pageCount(), 1);
    // chopped(4) takes off ".rpt", which the caption leaves out.
    EXPECT_EQ(form.windowTitle(), "Runval : " + certificateReport().chopped(4) + " For Instrument P0000001");
    EXPECT_NE(form.findChild<QWidget*>("CRV"), nullptr);
    EXPECT_NE(form.findChild<QWidget*>("Page_1"), nullptr);

    // Printing through the printer the dialog service names (a PDF file here).
    testsupport::FakePrintSystem cups;
    cups.add("LabLaser");
    const QString pdf = out_.file("printed.pdf");
    // Scripted before the click, because the form asks the dialog service while printClicked()
    // runs. The choice names no printer, only a PDF path, so the print ends up in a file that can
    // be read back.
    dialogs.expectPrinter("Print", common::PrinterChoice{{}, 1, pdf});
    form.printClicked();
    // The second test is the last row of the certificate, so finding it shows that the print goes
    // on to the end.
    EXPECT_TRUE(readPdf(pdf).contains("DC 1V #2"));
}

// With the print system stopped the printer dialog would offer a PDF file alone, without a
// word: a box says why first, and the dialog opens only when a PDF file is wanted.
TEST_F(DemoReports, ViewerSaysThatThePrintSystemCannotBeReachedBeforeItsPrinterDialog) {
    testsupport::FakePrintSystem cups;
    cups.add("LabLaser");
    // The printer stays added, so the box must come from the stopped system and not from an empty
    // list of printers.
    cups.running = false;
    testsupport::ScriptedDialogs dialogs;
    CRForm form({"Stenrow", certificateReport(), certificateReport(), "P0000001", certificates(),
                 certificateSelection("P0000001", "C1001")},
                dialogs);
    ASSERT_TRUE(form.load());
    // Only the box is scripted for this first click: after No the print ends there, without a
    // printer dialog.
    dialogs.expectMessage("cannot be reached", common::MsgAnswer::No);
    form.printClicked();
    dialogs.verify();
    EXPECT_EQ(dialogs.last().title, "Print");
    EXPECT_EQ(dialogs.last().text, "The print system of this computer (CUPS) cannot be reached: it is not "
                                   "running, or it does not answer. No printer can be used until it does."
                                   "\r\rPrint to a PDF file instead?");

    const QString pdf = out_.file("instead.pdf");
    // The same form is clicked again. With Yes the box comes first and the printer dialog after
    // it, in the order scripted here.
    dialogs.expectMessage("cannot be reached", common::MsgAnswer::Yes)
        .expectPrinter("Print", common::PrinterChoice{{}, 1, pdf});
    form.printClicked();
    dialogs.verify();
    EXPECT_TRUE(readPdf(pdf).contains("DC 1V #2"));
}

TEST_F(DemoReports, ViewerGivesTheBoxForAFileNotInTheFormat) {
    const QString file = out_.file("Jobs.rpt");
    // The length is given because the data holds zero bytes, at which a plain C string would end:
    // 8 bytes, 2 zeros and the 6 letters make 16.
    ASSERT_TRUE(testsupport::writeBytes(file, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0binary", 16)));
    testsupport::ScriptedDialogs dialogs;
    dialogs.expectMessage(kReportLaunchErrorTitle);
    CRForm form({"Runval", file, file, "P0000001", certificates(), {}}, dialogs);
    EXPECT_FALSE(form.load());
    dialogs.verify();
    const QString text = dialogs.last().text;
    // Only the beginning and the end of the text are fixed here; the description between them is
    // left open. The path in it is the full one the form was given.
    EXPECT_TRUE(text.startsWith("The following error occurred while launching report\r" + file + "\r\r2 : "))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\rClick OK to continue"));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Information);
    // A failed load leaves the form without caption or pages, so it does not look as if a report
    // were open.
    EXPECT_TRUE(form.windowTitle().isEmpty());
    EXPECT_EQ(form.pageCount(), 0);

    // Tolmere leaves the failure to its print job: no box, the error kept.
    testsupport::ScriptedDialogs silent;
    // Nothing is scripted for this form, since no box is due; the caller learns of the failure
    // from load() and loadError().
    CRForm tolmere(
        {"Tolmere", out_.file("Missing.rpt"), "Missing.rpt", "P0000001", certificates(), {}, false, false},
        silent);
    EXPECT_FALSE(tolmere.load());
    // ASSERT, because the next line reads through the result and must not run when there is none.
    ASSERT_TRUE(tolmere.loadError());
    EXPECT_EQ(tolmere.loadError()->number, ReportErrorNumber::Unreadable);
}

TEST_F(DemoReports, StoredReportNameOfACertificate) {
    db::Database results = db::Database::open(certificates() + "/ZynResDB.MDB");
    // The row is keyed by Cal_Ref 2 and holds no certificate number, while the lookup is given
    // C1002. The repository has to find the calibration of C1002 first, the one added with Cal_Ref
    // 2, to reach the name.
    results.exec("INSERT INTO \"Additional Data\" (Inst_ID, Cal_Ref, ReportName) "
                 "VALUES ('P0000001', 2, 'Standard Certificate.rpt')");
    common::repositories::Connections connections;
    common::repositories::ResultsRepository repo(connections, certificates());
    // The "?" keeps two outcomes apart: it would appear if the lookup gave no value at all, while
    // an empty string means that no report name is stored.
    EXPECT_EQ(repo.certificateReportName("P0000001", "C1002").value_or("?"), "Standard Certificate.rpt");
    // C1001 was added with Cal_Ref 1, which has no row, so the name of the other certificate of
    // this instrument must not be given for it.
    EXPECT_EQ(repo.certificateReportName("P0000001", "C1001").value_or("?"), "");
    EXPECT_EQ(repo.certificateReportName("P0000001\" OR \"1\"=\"1", "C1002").value_or("?"), "");
    // "/elsewhere" is only the fallback folder. The report is found in the laboratory, so the
    // folder was derived from the certificates path.
    EXPECT_EQ(loadReports(certificateReportFolder(certificates(), "/elsewhere")),
              QStringList{"Standard Certificate.rpt"});
}

// A folder's reports are its files ending in .rpt in any case; folders, hidden files and
// other names are not reports.
TEST(ReportFolder, ListsTheFilesEndingInRptInAnyCase) {
    testsupport::TempDir dir;
    // "rpt" lacks the dot, "c.rpt.bak" has the ending in the middle, and ".hidden.rpt" ends
    // rightly but is hidden; the first three names are the ones to be found.
    for (const char* name : {"a.rpt", "B.RPT", "Mixed.Rpt", "notes.txt", "c.rpt.bak", "rpt", ".hidden.rpt"}) {
        QFile file(dir.file(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.rpt")));
    QStringList found = loadReports(dir.path());
    // Sorted here, so the test asks for no order from loadReports. The sort is by character code,
    // which puts capitals first: B, M, then a.
    found.sort();
    EXPECT_EQ(found, (QStringList{"B.RPT", "Mixed.Rpt", "a.rpt"}));
    // A folder that does not exist gives an empty list, the same as one without reports.
    EXPECT_TRUE(loadReports(dir.file(QStringLiteral("absent"))).isEmpty());
}

TEST(ReportReader, MalformedFilesSayWhichLine) {
    // A text, the line its error must name and a part of the message. Lines count from 1; 0 means
    // that the error belongs to the file as a whole.
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"", 0, "empty"},
        {"title: T\n", 1, "does not begin with"},
        {"SUITE REPORT 1\ntitle T\n", 2, "keyword: value"},
        {"SUITE REPORT 1\ncolour: red\n", 2, "no keyword"},
        {"SUITE REPORT 1\nfrom: Instruments\ncolumn: Inst_ID | ID | 20\n", 3, "Table.Field"},
        {"SUITE REPORT 1\nfrom: Instruments\ncolumn: Instruments.Inst_ID | ID\n", 3, "width"},
        {"SUITE REPORT 1\nfrom: Instruments\ncolumn: Instruments.Inst_ID | ID | -3\n", 3, "positive"},
        {"SUITE REPORT 1\nfrom: Instruments\"; DROP TABLE x\n", 2, "not a table name"},
        {"SUITE REPORT 1\nfrom: Instruments\ncolumn: Instruments.\"Inst_ID\" | ID | 20\n", 3, "Table.Field"},
        {"SUITE REPORT 1\nfrom: Instruments\njoin: Results Results.Inst_ID = Instruments.Inst_ID\n", 3,
         "join"},
        {"SUITE REPORT 1\nfrom: Instruments\npage: A3 portrait 10\n", 3, "A3"},
        {"SUITE REPORT 1\nfrom: Instruments\npage: A4 sideways 10\n", 3, "sideways"},
        {"SUITE REPORT 1\nfrom: Instruments\ncolumn: Results.Cert_No | C | 20\n", 0, "does not read"},
        {"SUITE REPORT 1\ntitle: T\ncolumn: Instruments.Inst_ID | ID | 20\n", 0, "no table"},
        {"SUITE REPORT 1\nfrom: Instruments\n", 0, "no field"},
    };
    for (const Case& c : cases) {
        const ReportReading r = parseReport(QString::fromUtf8(c.text));
        ASSERT_FALSE(r.report) << c.text;
        EXPECT_EQ(r.error.line, c.line) << c.text;
        EXPECT_TRUE(r.error.message.contains(c.message)) << c.text << " -> " << r.error.message.toStdString();
    }
}

TEST(ReportReader, ReadsEveryKeyword) {
    // The text is built to be awkward: a comment and a blank line before the opening line, a colon
    // inside the title, a font name of three words before its size, a table name with a space, and
    // keywords' values in mixed letter case.
    const ReportReading r = parseReport(
        "# a comment\n\nSUITE REPORT 1\ntitle: Jobs: open\npage: letter LANDSCAPE 10\nfont: Times New Roman "
        "11\n"
        "from: Instruments\njoin: Additional Data ON Additional Data.Inst_ID = Instruments.Inst_ID and "
        "Additional Data.Cal_Ref = Instruments.No_Certs\ngroup: Instruments.Cust_Name | Customer\n"
        "heading: Instruments.Cust_Add1 | Address\ncolumn: Additional Data.ReportName | Report | 40.5\n"
        "sort: Instruments.Inst_ID\nsort: Additional Data.Cal_Ref NUMBER\n");
    ASSERT_TRUE(r.report) << r.error.text().toStdString();
    const ReportDefinition& d = *r.report;
    EXPECT_EQ(d.title, "Jobs: open");
    // Written as "letter" in the file; the reader stores one spelling, whatever the case.
    EXPECT_EQ(d.page.size, "Letter");
    EXPECT_TRUE(d.page.landscape);
    EXPECT_EQ(d.fontFamily, "Times New Roman");
    EXPECT_EQ(d.fontPoints, 11);
    // The table of the from line comes first and the joined one after it.
    EXPECT_EQ(d.tables(), (QStringList{"Instruments", "Additional Data"}));
    // The "and" in the join splits it into two pairs of fields. In the second, Additional
    // Data.Cal_Ref is the first half and Instruments.No_Certs the second, which the next check
    // reads.
    ASSERT_EQ(d.joins[0].equal.size(), 2u);
    EXPECT_EQ(d.joins[0].equal[1].second.field, "No_Certs");
    EXPECT_EQ(d.group->caption, "Customer");
    // Exact comparison works for this width, as 40.5 has an exact binary form.
    EXPECT_EQ(d.columns[0].widthMm, 40.5);
    ASSERT_EQ(d.sort.size(), 2u);
    // A sort compares as text unless the line ends in NUMBER. As text, "10" would come before "9".
    EXPECT_FALSE(d.sort[0].numeric);
    EXPECT_TRUE(d.sort[1].numeric);
    EXPECT_EQ(d.sort[1].ref.table, "Additional Data");
}

// A procedure's database: field names with signs, and its one instrument row joined to each
// test without a condition.
TEST(ReportReader, ReadsProcedureFieldNamesAndAJoinWithoutCondition) {
    // The join line gives only a table, with no ON part, which the reader must accept and not take
    // for an unfinished condition.
    const ReportReading r =
        parseReport("SUITE REPORT 1\nfrom: TEST_INFORMATION\njoin: INSTRUMENT_INFORMATION\n"
                    "heading: INSTRUMENT_INFORMATION.IDENT/STORES_NUMBER | Date Created\n"
                    "column: TEST_INFORMATION.%READING | Value(%) | 20\n"
                    "column: TEST_INFORMATION.TOLERANCE(+VALUE) | Accuracy | 20\n");
    ASSERT_TRUE(r.report) << r.error.text().toStdString();
    ASSERT_EQ(r.report->joins.size(), 1u);
    EXPECT_EQ(r.report->joins[0].table, "INSTRUMENT_INFORMATION");
    EXPECT_TRUE(r.report->joins[0].equal.empty());
    EXPECT_EQ(r.report->headings[0].ref.field, "IDENT/STORES_NUMBER");
    // The brackets and the plus sign belong to the field name; the bar is what ends it and begins
    // the caption.
    EXPECT_EQ(r.report->columns[1].ref.field, "TOLERANCE(+VALUE)");
    // A quote or a semicolon is still no part of a name.
    EXPECT_FALSE(parseReport("SUITE REPORT 1\nfrom: T\ncolumn: T.A\"B | X | 5\n").report);
    // The semicolon is tried in a join without a condition, where the rest of the line is the
    // table name and could otherwise slip through whole.
    EXPECT_FALSE(parseReport("SUITE REPORT 1\nfrom: T\njoin: U; DROP TABLE T\ncolumn: T.A | X | 5\n").report);
}

TEST(ReportCaptionsAndFolders, AsTheViewerAndThePrintDialogUseThem) {
    // The caption drops the ending of the file name but leaves any folders before it, as the
    // second case shows.
    EXPECT_EQ(reportCaption("Tolmere", "Standard Cert.rpt", "AB123"),
              "Tolmere : Standard Cert For Instrument AB123");
    EXPECT_EQ(reportCaption("Runval", "/lab/Reports/General/Jobs.rpt", "P1"),
              "Runval : /lab/Reports/General/Jobs For Instrument P1");
    EXPECT_EQ(certificateReportFolder("/lab/Certificates", "/cwd"), "/lab/Reports/Certificates/");
    // The path is cut at the first "certificates" in any letter case, even inside a longer folder
    // name: "/lab/old " is kept, and "Reports/Certificates/" follows it.
    EXPECT_EQ(certificateReportFolder("/lab/old certificates/certificates", "/cwd"),
              "/lab/old Reports/Certificates/");
    // With no such word in the path, the folder given as second argument is the base instead.
    EXPECT_EQ(certificateReportFolder("/lab/Results", "/cwd"), "/cwd/Reports/Certificates/");
}

TEST(ReportLayout, LongReportsBreakPagesAndRepeatTheColumnCaptions) {
    const ReportReading r =
        parseReport("SUITE REPORT 1\ntitle: Many\nfrom: Results\ncolumn: Results.Test_No | Test | 20\n");
    ASSERT_TRUE(r.report);
    ReportData data;
    // The values of a record go by position, so this list must name the fields in the order in
    // which each record holds them. The records are made by hand, so the layout is tested without
    // a database.
    data.fields = {{"Results", "Test_No"}};
    // Numbers from 1 to 200, each used once, so that the printed rows can be told from other text
    // and counted.
    for (int n = 1; n <= 200; ++n)
        data.records.push_back({{QString::number(n)}});
    const LaidOutReport laidOut = layoutReport(*r.report, data);
    ASSERT_GT(laidOut.pages.size(), 2u);
    int printed = 0;
    for (const LaidOutPage& page : laidOut.pages) {
        // Counts texts that are exactly "Test", the column's caption: each page must carry it
        // once, including those after a break.
        EXPECT_EQ(std::count_if(page.texts.begin(), page.texts.end(),
                                [](const PlacedText& t) { return t.text == "Test"; }),
                  1);
        for (const PlacedText& t : page.texts) {
            // The y position grows down the page, so no text may stand below 267. This holds for
            // every text placed on the page, not just for the rows.
            EXPECT_LE(t.at.y(), 297 - 30) << t.text.toStdString();
            // toInt() gives 0 for a text that is no number, so the title and the captions add
            // nothing, and starting the records at 1 keeps any row from being taken for such a
            // text.
            printed += t.text.toInt() > 0 && !t.text.startsWith("Page") ? 1 : 0;
        }
    }
    // The sum runs over all pages, so a row lost or printed twice at a page break would move it
    // away from 200.
    EXPECT_EQ(printed, 200);
}

} // namespace
