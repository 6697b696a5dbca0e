// The procedure summary printed to a PDF file: its text read back by pdftotext, its pages
// counted, and its first page rendered by pdftoppm against a reference picture
// (SUITE_UPDATE_REFERENCES=1 rewrites the picture in the source tree).
#include "procedure-editor/library/forms/SummaryPrinting.h"

#include "common/canvas/CanvasFont.h"

#include "FakePrintSystem.h"
#include "ImageCompare.h"
#include "Poppler.h"
#include "ProcedureBuilder.h"
#include "StenrowFixture.h"

#include <QImage>

namespace summarypdftest {

// The folder is built from the source directory known at compile time, so a rewritten picture
// lands in the source tree and not beside the test binary.
const QString kReferenceFolder =
    QStringLiteral(QT_TESTCASE_SOURCEDIR "/procedure-editor/library/forms/reference");

class Statements : public stenrow::StatementSource {
public:
    // Answers for line "3" alone. The header below stores "0003" in Uncert_State, so the statement
    // appears in the PDF only if the summary drops the leading zeros before it asks.
    std::optional<Statement> statement(const QString& lineNo) override {
        if (lineNo == QLatin1String("3"))
            return Statement{QStringLiteral("Voltage"), QStringLiteral("0.1% of reading")};
        return std::nullopt;
    }
};

class SummaryPdf : public stenrowtest::StenrowFixture {};

TEST_F(SummaryPdf, TextReadsBackAndTheFirstPageMatchesItsPicture) {
    makeLab();
    ctx.Paths.ProcPath = procedures();
    ctx.CurrentMode = stenrow::Mode::Print;
    std::vector<testsupport::FieldValues> tests;
    // Odd and even tests differ in function, unit and limits, so both volts and ohms go through
    // the summary's formatting. Sixty of them are more than one page holds: the first page ends
    // after test 55.
    for (int n = 1; n <= 60; ++n)
        tests.push_back({{"TEST_NUMBER", n},
                         {"TEST_TYPE", "2"},
                         {"TEST_FUNCTION", n % 2 ? "1" : "5"},
                         {"TEST_TITLE", QStringLiteral("Test %1").arg(n)},
                         {"TEST_VALUE", n % 2 ? "10V" : "100kR"},
                         {"TOLERANCE(+VALUE)", n % 2 ? "5mV" : "50R"},
                         {"UNCERTAINTIES", n % 2 ? "500uV" : "5R"}});
    testsupport::makeProcedure(procedures(), 12,
                               {{"MANUFACTURER", "Maker"},
                                {"MODEL_NUMBER", "DMM-1"},
                                {"VERSION_NUMBER", "1.00"},
                                {"COMM(1)", "Calibrated at 23 degrees"},
                                {"Uncert_State", "0003"}},
                               tests);
    const QString pdf = temp.file(QStringLiteral("summary.pdf"));
    common::PrinterChoice target;
    // A target with an output file and no printer name makes the summary a PDF on disk, so this
    // test needs no print system.
    target.outputFile = pdf;
    stenrow::CreateView view;
    Statements statements;
    const auto outcome =
        stenrow::PrintProcedureSummary(ctx, QStringLiteral("proc12"), target, view, statements);
    ASSERT_TRUE(outcome.printed()) << outcome.message.toStdString();

    // The final "-" sends the text to standard output, and -layout keeps the columns side by side.
    // pdftotext ends each page with a form feed, so two form feeds mean two pages.
    const QString text = QString::fromUtf8(testsupport::runPopplerTool("pdftotext", {"-layout", pdf, "-"}));
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2);
    // The blank after "Test 1" keeps "Test 10" to "Test 19" from satisfying the check. The ohm
    // signs show that a stored "100kR" is printed as 100kΩ.
    for (const char* expected :
         {"Stenrow Procedure Test Summary", "Instrument Information", ": Maker", ": DMM-1", "Test 1 ",
          "Test 55", "Test 56", "Test 60", "100k\u03A9", "5\u03A9", "Accuracy", "Calibrated at 23 degrees",
          "Uncertainties", "Voltage :", "0.1% of reading"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Test 56 starts the second page.
    const qsizetype pageBreak = text.indexOf(QLatin1Char('\f'));
    // indexOf gives -1 for a text that is absent, which would pass this comparison; the loop above
    // has already shown that "Test 55" is there.
    EXPECT_LT(text.indexOf(QStringLiteral("Test 55")), pageBreak);
    EXPECT_GT(text.indexOf(QStringLiteral("Test 56")), pageBreak);

    const QString prefix = temp.file(QStringLiteral("page"));
    // Only page 1 is drawn, in grey at 40 dots per inch, which keeps the picture small. pdftoppm
    // appends the page number to the prefix, hence "-1.png" below.
    testsupport::runPopplerTool("pdftoppm", {"-r", "40", "-gray", "-png", "-f", "1", "-l", "1", pdf, prefix});
    const QImage rendered(prefix + QStringLiteral("-1.png"));
    ASSERT_FALSE(rendered.isNull());
    const QString reference = kReferenceFolder + QStringLiteral("/summary.png");
    // When updating, the test stores the picture and returns before the comparison, so such a run
    // checks the text but not the look of the page.
    if (qEnvironmentVariableIntValue("SUITE_UPDATE_REFERENCES") == 1) {
        QDir().mkpath(kReferenceFolder);
        ASSERT_TRUE(rendered.save(reference));
        return;
    }
    const QImage expected(reference);
    ASSERT_FALSE(expected.isNull()) << reference.toStdString();
    // Less than 0.3 % of the picture may differ, which leaves room for small differences in
    // rendering but not for a moved block of text.
    EXPECT_LT(testsupport::differingShare(rendered, expected), 0.003);
}

// A description with characters no installed font has (an unassigned code point stands for a
// script no font of this computer covers) is printed all the same, and the engineer is told
// which characters print as boxes, as for a certificate or a label; a summary every text font
// has says nothing.
TEST_F(SummaryPdf, CharactersNoFontHasAreToldAndTheSummaryIsPrinted) {
    makeLab();
    ctx.Paths.ProcPath = procedures();
    ctx.CurrentMode = stenrow::Mode::Print;
    const struct {
        const char* description;
        const char* told; // empty: nothing
    } cases[] = {{"Zange ͸͹͸ Ω", "͸͹"}, {"Zange Ω µ", ""}};
    // Each case builds procedure 12 anew under the same name, so the end of the loop has to clear
    // away its file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        testsupport::makeProcedure(procedures(), 12,
                                   {{"MANUFACTURER", "Maker"},
                                    {"MODEL_NUMBER", "DMM-1"},
                                    {"INSTRUMENT_DESCRIPTION", QString::fromUtf8(c.description)}},
                                   {{{"TEST_NUMBER", 1}, {"TEST_TYPE", "2"}, {"TEST_TITLE", "Test 1"}}});
        const QString pdf = temp.file(QStringLiteral("summary.pdf"));
        common::PrinterChoice target;
        target.outputFile = pdf;
        stenrow::CreateView view;
        Statements statements;
        // The message is announced before printing because the dialog comes up during the call.
        // The second case announces none, as Ω and µ are expected to be found in the fonts.
        if (*c.told)
            dialogs.expectMessage(common::canvas::kNoFontTitle);
        const auto outcome =
            stenrow::PrintProcedureSummary(ctx, QStringLiteral("proc12"), target, view, statements);
        EXPECT_TRUE(outcome.printed()) << outcome.message.toStdString();
        const QString text =
            QString::fromUtf8(testsupport::runPopplerTool("pdftotext", {"-layout", pdf, "-"}));
        EXPECT_TRUE(text.contains(QStringLiteral("Zange"))) << "printed all the same";
        if (*c.told) {
            EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("The summary of procedure proc12 ")))
                << dialogs.last().text.toStdString();
            EXPECT_TRUE(dialogs.last().text.contains(QString::fromUtf8(c.told)));
        }
        // Checked inside the loop, so that a message left over or missing is reported under the
        // case it belongs to.
        dialogs.verify();
        // The databases are closed before the file is removed; otherwise the next case could meet
        // a connection to the old proc12.
        ctx.Databases->closeAll();
        ASSERT_TRUE(QFile::remove(procedures() + QStringLiteral("/proc12.MDB")));
    }
}

// The summary on the laboratory's printer: the print system's answer is the outcome. A queue
// not accepting jobs, one refusing the document and a print system that is not running are
// told with the printer's name and what to do, and nothing is printed; a queue that takes it
// gets one job on A4.
TEST_F(SummaryPdf, OnAPrinterThePrintSystemsAnswerIsTheOutcome) {
    using Kind = common::QueueState::Kind;
    makeLab();
    ctx.Paths.ProcPath = procedures();
    ctx.CurrentMode = stenrow::Mode::Print;
    testsupport::makeProcedure(procedures(), 12, {{"MANUFACTURER", "Maker"}, {"MODEL_NUMBER", "DMM-1"}},
                               {{{"TEST_NUMBER", 1}, {"TEST_TYPE", "2"}, {"TEST_TITLE", "Test 1"}}});
    // Each failing row breaks one thing only: the queue's state, the handing over or the print
    // system itself. The second and third rows keep the queue Ready, so a ready queue alone is not
    // enough for success.
    const struct {
        const char* name;
        Kind state;
        bool running;
        QString refusal;
        const char* told; // empty: printed
    } cases[] = {
        {"rejecting jobs", Kind::NotAccepting, true, {}, "The printer 'LabLaser' is not accepting jobs"},
        {"refused when handed over", Kind::Ready, true, "Forbidden",
         "did not take the document for the printer 'LabLaser': Forbidden"},
        {"print system stopped", Kind::Ready, false, {}, "(CUPS) cannot be reached"},
        {"taken", Kind::Ready, true, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case starts with no jobs, so the job counts below belong to this
        // case alone.
        testsupport::FakePrintSystem printSystem;
        printSystem.add("LabLaser", c.state);
        printSystem.running = c.running;
        printSystem.refuseJobs = c.refusal;
        common::PrinterChoice target;
        target.printerName = QStringLiteral("LabLaser");
        target.copies = 2;
        stenrow::CreateView view;
        Statements statements;
        const auto outcome =
            stenrow::PrintProcedureSummary(ctx, QStringLiteral("proc12"), target, view, statements);
        // An empty text marks the case that prints. It checks the job and goes on to the next
        // case, so the checks after this block concern failures only.
        if (!*c.told) {
            EXPECT_TRUE(outcome.printed()) << outcome.message.toStdString();
            ASSERT_EQ(printSystem.jobs.size(), 1u);
            EXPECT_EQ(printSystem.jobs[0].options.copies, 2);
            EXPECT_EQ(printSystem.jobs[0].options.media, "A4");
            // A PDF file begins with "%PDF", so this shows that the queue was handed a finished
            // document and not an empty or foreign one.
            EXPECT_TRUE(printSystem.jobs[0].pdf.startsWith("%PDF"));
            continue;
        }
        // The failure comes back in the outcome with its full wording; the advice about another
        // printer must follow whatever the cause was.
        EXPECT_EQ(outcome.kind, stenrow::SummaryOutcome::Kind::Failed);
        EXPECT_TRUE(outcome.message.contains(QLatin1String(c.told))) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(common::otherPrinterText()));
        EXPECT_TRUE(printSystem.jobs.empty());
    }
}

} // namespace summarypdftest
