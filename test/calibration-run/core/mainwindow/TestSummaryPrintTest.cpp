// "Print &Test Summary" from the main window: the run's summary written as a PDF (read back
// with pdftotext), and a printer that cannot start the document.
#include "calibration-run/context/RunContext.h"
#include "calibration-run/core/mainwindow/IdentForm.h"
#include "calibration-run/core/summary/TestSummary.h"
#include "common/services/Clock.h"
#include "NumberLocales.h"
#include "RecordingProcessService.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace summaryprinttest {

// The end of a run as the summary asks it: unit P0000001's run of procedure 1, 55 tests.
class FinishedRun : public runval::EndOfRunCommands {
public:
    FinishedRun() {
        results.reset(55);
        // Rows are numbered from 1, so the titles run from DCV 1V to DCV 55V and tell the page
        // test which row landed on which page. Row 3 alone has status "0", which the summary is
        // expected to report as "One test failed". The result's last digit is i % 10: row 7 gives
        // 1.0007V and row 50 gives 1.0000V.
        for (int i = 1; i <= results.rowCount(); ++i) {
            runval::ResultRow& r = results.row(i);
            r[runval::ResultRow::Test_Title] = QStringLiteral("DCV %1V").arg(i);
            r[runval::ResultRow::Test_Status] = i == 3 ? "0" : "1";
            r[runval::ResultRow::APV_Swap] = "0";
            r[runval::ResultRow::Applied_Value_B] = "1.0000V";
            r[runval::ResultRow::Result_Value_B] = QStringLiteral("1.000%1V").arg(i % 10);
        }
    }
    bool fillTestSummary(runval::TestSummaryInput& input) const override {
        input.instrumentId = "P0000001";
        input.modelNumber = "DM-100";
        input.procedure = "1";
        input.qualityCode = 3;
        // Hands out the address of this object's own table, so the object must outlive whatever
        // reads the input. The fixture keeps it as a member for that reason.
        input.results = &results;
        input.testCount = results.rowCount();
        return true;
    }
    runval::RunResultsTable results;
};

// Holds everything the form is given by pointer, so that it lives as long as the form. A test
// scripts the boxes it expects, then calls open() and triggers the print command on the returned
// form.
class SummaryPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(temp.path()).mkpath("Programs"));
        run.Paths.DataPath = temp.file("Programs");
    }
    runval::IdentForm& open(const QString& pdf) {
        runval::IdentFormContext c;
        c.run = &run;
        c.dialogs = &dialogs;
        c.clock = &clock;
        c.processes = &processes;
        c.programFolder = temp.file("Programs");
        // Sends the printout to this path as a PDF; the test chooses a path that can or cannot be
        // written.
        c.summaryPrinter.outputFile = pdf;
        form = std::make_unique<runval::IdentForm>(c);
        runval::MenuCommands commands;
        commands.endOfRun = &finished;
        form->setCommands(commands);
        // Offered by the review of the run.
        form->command("FilePrintTestMenu")->setEnabled(true);
        return *form;
    }
    // The "-" argument makes pdftotext write to standard output, and -layout keeps the columns in
    // place. If the tool is missing or takes longer than 20 seconds to finish, the text comes back
    // empty or cut short, and the caller's page count fails.
    static QString pdfText(const QString& path) {
        QProcess p;
        p.start("pdftotext", {"-layout", path, "-"});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    void TearDown() override {
        // The form goes first because it was given pointers to the other members. A box raised
        // while it closes also comes before verify().
        form.reset();
        dialogs.verify();
    }

    testsupport::TempDir temp;
    runval::RunContext run;
    FinishedRun finished;
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 0))};
    testsupport::RecordingProcessService processes;
    std::unique_ptr<runval::IdentForm> form;
};

TEST_F(SummaryPrintTest, TheRunsSummaryIsWrittenAsAPdfOnTwoPages) {
    const QString pdf = temp.file("summary.pdf");
    open(pdf).command("FilePrintTestMenu")->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString text = pdfText(pdf);
    // pdftotext puts a form feed after each page, the last one included, so the empty part behind
    // it must be skipped to count two pages.
    const QStringList pages = text.split(QChar(u'\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2) << text.toStdString();
    EXPECT_TRUE(pages[0].contains("Runval Test Results Summary"));
    EXPECT_TRUE(pages[0].contains("P0000001"));
    EXPECT_TRUE(pages[0].contains("One test failed"));
    EXPECT_TRUE(pages[0].contains("NOT TESTED"));
    EXPECT_TRUE(pages[0].contains("DCV 50V"));
    EXPECT_FALSE(pages[0].contains("DCV 51V")) << "test 51 starts the second page";
    EXPECT_TRUE(pages[1].contains("Runval Test Results Summary (Continued)"));
    EXPECT_TRUE(pages[1].contains("Page 2"));
    EXPECT_TRUE(pages[1].contains("DCV 51V"));
    EXPECT_TRUE(pages[1].contains("DCV 55V"));
    // Only row 55 can supply this value on page 2: 55 % 10 is 5, while rows 51 to 54 end in 1 to
    // 4.
    EXPECT_TRUE(pages[1].contains(testsupport::Shown("1.0005V")));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == "STATFORM" && w->isVisible()) << "the status window is closed";
}

TEST_F(SummaryPrintTest, APrinterThatCannotStartGivesTheBoxAndPrintsNothing) {
    // The folder is never created, so the file cannot be opened for writing.
    const QString pdf = temp.file("no such folder/summary.pdf");
    // Scripted before the trigger because the box comes up while the print command runs. The text
    // must match in full, including the path and the \r breaks.
    dialogs.expectMessage(
        "The following error occurred while Printing the test results summary : \r\rError 482 : "
        "The printer could not start the document (" +
        pdf + ")\r\rClick OK to Cancel Print");
    open(pdf).command("FilePrintTestMenu")->trigger();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

} // namespace summaryprinttest
