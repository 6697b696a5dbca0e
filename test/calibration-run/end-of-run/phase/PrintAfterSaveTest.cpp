// The run's certificate printed after the final save: the print dialog opens with the
// program options' presets and, on the PDF printer, files the certificate in the customer's
// folder; the text read back by pdftotext.
#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "calibration-run/end-of-run/save/SaveFixture.h"
#include "calibration-run/results/recall/RecallResults.h"
#include "calibration-run/run-flow/phase/RunFlowFixture.h"
#include "certificate-print/forms/PrintCertForm.h"
#include "certificate-print/printjob/PrintFiles.h"
#include "common/settings/LabelPrinterSettings.h"

#include "FakePrintSystem.h"
#include "NumberLocales.h"
#include "PtyPeer.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProgressBar>

namespace {

using namespace runflowtest;

class PrintAfterSave : public RunFlowTest {
protected:
    PrintAfterSave() : RunFlowTest(true) {}
    void SetUp() override {
        RunFlowTest::SetUp();
        savetest::finishDemoUnitRun(phases());
    }

    // Finishes the save on the certificate number screen with `certificate`.
    void saveAs(EndOfRunPhase& phase, const QString& certificate) {
        phase.screens().ShowCertificateNumber();
        flush();
        ASSERT_NE(phase.screens().setCertForm(), nullptr);
        child<QLineEdit>(phase.screens().setCertForm(), "CertNoBox")->setText(certificate);
        click(phase.screens().setCertForm(), "FinBut");
        flush();
    }

    // Readings at their limits, from the run's table to the printed certificate: one longer
    // than its stored column is stored in a shorter form with its unit and its size (never cut
    // to 14 characters), an overload's scientific form is printed whole; recalled, the stored
    // lines give the same texts back. Each case: the reading in the run's table, as stored, as
    // printed.
    struct SavedReading {
        const char* reading;
        const char* stored;
        const char* printed;
    };
    void storedRecalledAndPrinted(const std::vector<SavedReading>& cases) {
        run.Options.OptPrintDialog = 1;
        run.Options.OptPrintChoice = 1; // certificates only
        lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "PDF\r\n");
        RunResultsTable& table = tests().RunResults;
        const int lines = tests().TestCount;
        std::vector<int> rows; // the first test lines, one for each case, always printed
        for (int i = 1; i <= lines && rows.size() < cases.size(); ++i)
            if (table.row(i)[ResultRow::Test_Status] == TestStatus::Done)
                rows.push_back(i);
        ASSERT_EQ(rows.size(), cases.size());
        for (size_t k = 0; k < rows.size(); ++k) {
            table.row(rows[k])[ResultRow::Result_Value_B] = QLatin1String(cases[k].reading);
            table.row(rows[k])[ResultRow::Prn_Type] = QStringLiteral("1");
        }

        EndOfRunPhase& phase = *host->endOfRun();
        phase.saving().setPrintDialogRunner([](tolmere::PrintCertForm& form) { form.print(); });
        ASSERT_NO_FATAL_FAILURE(saveAs(phase, QStringLiteral("R00780")));

        RunResultsTable recalled;
        recalled.reset(lines);
        const RecallOutcome recall =
            RecallResults(*run.Databases, lab.certificates(), QStringLiteral("P0000001"),
                          QStringLiteral("R00780"), recalled, lines, lines);
        ASSERT_FALSE(recall.mismatch);
        const QDir folder(lab.certificates() + QStringLiteral("/Demo Customer Ltd PDF Certificates"));
        const QStringList files = folder.entryList({QStringLiteral("*R00780.pdf")}, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        const QString printed = testsupport::pdfText(folder.filePath(files[0]));
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        for (size_t k = 0; k < rows.size(); ++k) {
            SCOPED_TRACE(cases[k].reading);
            const QString stored =
                db.scalar(QStringLiteral(
                              "SELECT Result_Value_B FROM Results WHERE Cert_No = 'R00780' AND Test_No = %1")
                              .arg(rows[k]))
                    .toString();
            EXPECT_EQ(stored, QLatin1String(cases[k].stored));
            EXPECT_EQ(recalled.row(rows[k])[ResultRow::Result_Value_B], stored);
            EXPECT_TRUE(printed.contains(testsupport::TypedIn(QLocale(), QLatin1String(cases[k].printed))))
                << printed.mid(printed.indexOf(QStringLiteral("AS FOUND"))).toStdString();
        }
    }
};

TEST_F(PrintAfterSave, TheSavedCertificateIsFiledAsAPdfWithThePresets) {
    run.Options.OptPrintDialog = 1;
    run.Options.OptPrintChoice = 1; // certificates only: no labels
    run.Options.OptCopies = 2;
    run.Options.OptPrintCofC = 1;
    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "PDF\r\n");
    lab.writeFile(QStringLiteral("Certificates/Conformance.txt"), "The unit conforms.\r\n");
    // The dates as the entry screen keeps them: in their stored form, day first.
    setup().CustFields[13] = QStringLiteral("10/03/2026"); // received
    setup().CustFields[14] = QStringLiteral("14/03/2026"); // calibrated
    EndOfRunPhase& phase = *host->endOfRun();
    QStringList shown;
    phase.saving().setPrintDialogRunner([&](tolmere::PrintCertForm& form) {
        shown << form.windowTitle();
        EXPECT_EQ(form.copyCount(), 2);
        EXPECT_FALSE(form.findChild<QCheckBox*>("LABCHK")->isChecked());
        EXPECT_TRUE(form.findChild<QCheckBox*>("CofCCheck")->isChecked());
        host->form()->setStatusText(QStringLiteral("Saving"));
        host->form()->progBar()->setValue(50);
        form.print();
        // The pages showed their progress on the main window and left it empty.
        EXPECT_EQ(host->form()->status().statusText(), QString());
        EXPECT_EQ(host->form()->progBar()->value(), 0);
    });
    phase.screens().ShowCertificateNumber();
    flush();
    SetCertForm* number = phase.screens().setCertForm();
    ASSERT_NE(number, nullptr);
    auto* box = child<QLineEdit>(number, "CertNoBox");
    box->setText(QStringLiteral("R00777"));
    click(number, "FinBut");
    flush();

    EXPECT_EQ(shown, QStringList{"Print Certificate"});
    const QDir folder(lab.certificates() + QStringLiteral("/Demo Customer Ltd PDF Certificates"));
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_EQ(files, QStringList{"Demo Instruments Digital multimeter DM-100 DM100-0001 R00777.pdf"});
    const QString printed = testsupport::pdfText(folder.filePath(files[0]));
    EXPECT_TRUE(printed.contains(QStringLiteral("R00777"))) << printed.left(2000).toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("CERTIFICATE of CONFORMANCE")));
    EXPECT_TRUE(printed.contains(QStringLiteral("The unit conforms.")));
    // The dates are stored as they were kept and printed in the locale's words, never with
    // day and month swapped.
    auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
    const auto stored = [&db](const char* field) {
        return db.scalar(QStringLiteral("SELECT %1 FROM Calibrations WHERE Cert_No = 'R00777'").arg(field))
            .toString();
    };
    EXPECT_EQ(stored("Rec_Date"), "10/03/2026");
    EXPECT_EQ(stored("Cal_Date"), "14/03/2026");
    for (const QDate date : {QDate(2026, 3, 10), QDate(2026, 3, 14)}) {
        const QString printedDate = QLocale().toString(date, QLocale::LongFormat);
        EXPECT_TRUE(printed.contains(printedDate)) << printedDate.toStdString() << "\n"
                                                   << printed.toStdString();
    }
}

// The laboratory's printer refusing jobs after the save: the question offering the PDF
// printer, then, answered No, the box naming the printer, the print system's answer and that
// the calibration is saved; nothing reached the printer. The saved certificate prints once the
// printer takes jobs again.
TEST_F(PrintAfterSave, APrinterRefusingTheJobIsToldAndTheSavedCertificatePrintsLater) {
    testsupport::FakePrintSystem printSystem;
    printSystem.add("LabLaser", common::QueueState::Kind::NotAccepting);
    run.Options.OptPrintDialog = 1;
    run.Options.OptPrintChoice = 1; // certificates only: no labels
    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "LabLaser\r\n");
    EndOfRunPhase& phase = *host->endOfRun();
    int documents = -1;
    phase.saving().setPrintDialogRunner([&](tolmere::PrintCertForm& form) {
        form.print();
        documents = form.outcome().documents;
    });
    dialogs.expectMessage(QStringLiteral("The printer 'LabLaser' is not accepting jobs: Rejecting Jobs"),
                          common::MsgAnswer::No);
    dialogs.expectMessage(QStringLiteral("Print Calibration Certificate"));
    ASSERT_NO_FATAL_FAILURE(saveAs(phase, QStringLiteral("R00782")));
    dialogs.verify();
    const QString told = dialogs.last().text;
    EXPECT_TRUE(told.contains("could not be printed on 'LabLaser'")) << told.toStdString();
    EXPECT_TRUE(told.contains(tolmere::runProgramPrinterRemedy())) << told.toStdString();
    EXPECT_EQ(documents, 0);
    EXPECT_TRUE(printSystem.jobs.empty());

    printSystem.states["LabLaser"] = {};
    common::repositories::ResultsRepository results(*run.Databases, lab.certificates());
    tolmere::PrintDialogSetup later = tolmere::printDialogSetup(
        results, lab.programs(), lab.certificates(), QString(), QStringLiteral("English"), dialogs);
    later.items = {{QStringLiteral("P0000001"), QStringLiteral("R00782")}};
    tolmere::PrintCertForm tolmere(std::move(later));
    tolmere.findChild<QCheckBox*>("LABCHK")->setChecked(false);
    tolmere.print();
    EXPECT_EQ(tolmere.outcome().documents, 1);
    ASSERT_EQ(printSystem.jobs.size(), 1u);
    EXPECT_TRUE(printSystem.jobs[0].options.title.contains("R00782"));
}

// A unit calibrated without a customer name has its certificate filed in "PDF Certificates".
TEST_F(PrintAfterSave, AUnitWithoutACustomerIsFiledInPdfCertificates) {
    setup().CustFields[1].clear(); // the Customer Name box left empty
    run.Options.OptPrintDialog = 1;
    run.Options.OptPrintChoice = 1; // certificates only: no labels
    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "PDF\r\n");
    EndOfRunPhase& phase = *host->endOfRun();
    phase.saving().setPrintDialogRunner([&](tolmere::PrintCertForm& form) { form.print(); });
    ASSERT_NO_FATAL_FAILURE(saveAs(phase, QStringLiteral("R00780")));

    const QDir folder(lab.certificates() + QStringLiteral("/PDF Certificates"));
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_EQ(files, QStringList{"Demo Instruments Digital multimeter DM-100 DM100-0001 R00780.pdf"});
    EXPECT_TRUE(testsupport::pdfText(folder.filePath(files[0])).contains(QStringLiteral("R00780")));
}

TEST_F(PrintAfterSave, LongAndOverloadReadingsAreStoredRecalledAndPrintedWhole) {
    storedRecalledAndPrinted({
        {"999999999999999V", "1.0000000E+15V", "1.0000000E+15V"},
        {"123456789.123456V", "123456789.123V", "123 456 789.123V"},
        {"1E+20V", "1E+20V", "1E+20V"},
        {"-1E+20V", "-1E+20V", "-1E+20V"},
    });
}

// In a comma locale the same rows are stored and recalled in the one stored form, and the
// certificate prints them in the locale's decimal sign.
TEST_F(PrintAfterSave, ReadingsAreStoredInOneFormAndPrintedInTheLocalesSign) {
    testsupport::InLocale german(QLocale(QStringLiteral("de_DE")));
    storedRecalledAndPrinted({
        {"10.0250V", "10.0250V", "10,025 0V"},
        {"999999999999999V", "1.0000000E+15V", "1,0000000E+15V"},
        {"123456789.123456V", "123456789.123V", "123 456 789,123V"},
        {"1E-06V", "1E-06V", "1E-06V"},
    });
}

// The label of the saved certificate goes to the laboratory's label printer with the job.
TEST_F(PrintAfterSave, TheRunsLabelIsPrintedWithTheCertificate) {
    testsupport::PtyPeer com1;
    ASSERT_TRUE(com1.isOpen());
    lab.writeFile(QStringLiteral("Programs/ComPorts.ini"), "COM1=" + com1.devicePath().toUtf8() + "\n");
    common::settings::LabelPrinterSettings printer;
    printer.LabelPrinterCode = 0; // the serial label printer
    printer.LabelPrinterPort = QStringLiteral("COM1");
    ASSERT_TRUE(common::settings::WriteLabelPrinterSettings(lab.programs(), printer));
    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "PDF\r\n");
    run.Options.OptPrintDialog = 1;
    EndOfRunPhase& phase = *host->endOfRun();
    phase.saving().setPrintDialogRunner([&](tolmere::PrintCertForm& form) {
        form.findChild<QCheckBox*>("LABCHK")->setChecked(true);
        form.print();
    });
    ASSERT_NO_FATAL_FAILURE(saveAs(phase, QStringLiteral("R00778")));
    ASSERT_TRUE(com1.waitForReceived("\r\n\r\n\r\n", 5000)) << com1.received().toStdString();
    EXPECT_TRUE(com1.received().contains("R00778")) << com1.received().toStdString();
    EXPECT_TRUE(com1.received().contains("DM100-0001")) << com1.received().toStdString();
}

// "Print Cal Due?" ticked in the dialog holds for the run's label printed from it: the label
// drawn for the label queue (the program's process service keeps each one it spools)
// changes with it.
TEST_F(PrintAfterSave, TheDialogsCalDueChoiceHoldsForTheRunsLabel) {
    testsupport::FakePrintSystem printSystem;
    printSystem.add(QStringLiteral("Labels"));
    testsupport::TempDir spool;
    int spooled = 0;
    processes.setOnCall([&](const testsupport::ProcessCall& call) {
        if (call.program == QLatin1String("lp"))
            QFile::copy(call.arguments.last(), spool.file(QStringLiteral("label-%1.png").arg(spooled++)));
    });
    processes.setOutput(common::ProgramOutput{true, 0, {}, {}, {}});
    common::settings::LabelPrinterSettings printer;
    printer.LabelPrinterCode = common::settings::SeikoSlp100;
    ASSERT_TRUE(common::settings::WriteLabelPrinterSettings(lab.programs(), printer));
    ASSERT_TRUE(tolmere::writeCalDueOption(lab.programs(), false));
    setup().CertificateType = QStringLiteral("A"); // a label with its due date when asked for
    run.Options.OptPrintDialog = 1;
    EndOfRunPhase& phase = *host->endOfRun();
    phase.saving().setPrintDialogRunner([&](tolmere::PrintCertForm& form) {
        form.findChild<QCheckBox*>("CERTCHK")->setChecked(false);
        form.findChild<QCheckBox*>("LABCHK")->setChecked(true);
        form.print();
        form.findChild<QCheckBox*>("DateChk")->click();
        form.print();
    });
    ASSERT_NO_FATAL_FAILURE(saveAs(phase, QStringLiteral("R00779")));
    EXPECT_TRUE(tolmere::readCalDueOption(lab.programs()));
    const QImage withoutDue(spool.file(QStringLiteral("label-0.png")));
    const QImage withDue(spool.file(QStringLiteral("label-1.png")));
    ASSERT_FALSE(withoutDue.isNull());
    ASSERT_FALSE(withDue.isNull());
    EXPECT_NE(withoutDue, withDue);
}

} // namespace
