// The print dialog over the print job on the demo laboratory: the printer choice always
// stored, the copies box, the Cal Due choice, a PDF certificate through the dialog, and the run
// program's dialog with its presets, its page options and its conformance documents.
#include "certificate-print/forms/PrintCertForm.h"
#include "../PrinterDouble.h"
#include "certificate-print/forms/GetSigForm.h"
#include "certificate-print/forms/SystemPrinters.h"
#include "certificate-print/printjob/PrintFiles.h"
#include "common/gui/KeyboardRules.h"
#include "common/reports/ReportLayout.h"
#include "common/settings/LabelPrinterSettings.h"
#include "common/text/EngValue.h"
#include "FakePrintSystem.h"
#include "KeyChecks.h"
#include "LabFixture.h"
#include "Poppler.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

using namespace tolmere;
using namespace common::gui;
namespace reports = common::reports;

namespace {

// Gives each test a demo laboratory holding certificate R100, a repository over it, scripted
// message boxes and a printer double. dialog() builds the form over these. Tests steer it through
// files in the Programs folder, expect a message before the action that raises it, and then look
// at the printer's record, the files or the database. The forms hold pointers and callbacks into
// this object, so they have to be destroyed before it; as locals of the test body they are.
class PrintDialogTest : public ::testing::Test {
public:
    testsupport::LabFixture lab;
    common::repositories::Connections connections;
    // Empty until SetUp has checked the laboratory. It is declared after connections, which it is
    // built over, so it is destroyed first.
    std::optional<common::repositories::ResultsRepository> results;
    testsupport::ScriptedDialogs dialogs;
    printtest::PrinterDouble printer;
    // One entry for each call of the signatory chooser, so the size tells how often the user was
    // asked. The report choice test records its labels here instead.
    QStringList signatoriesAsked;

    void SetUp() override {
        // A fatal failure in SetUp keeps googletest from running the test body, so no test goes on
        // with a laboratory that did not come up.
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        results.emplace(connections, lab.certificates());
        // The date is stored as day/month/year text: '05/03/2026' is 5 March 2026, the date a
        // later test looks for on the printed conformance document.
        lab.execResults(
            QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Cal_Date, Cal_By, NAMAS) "
                           "VALUES ('P0000001', 1, 'R100', '05/03/2026', 'E. Green', 'N')"));
        // The A columns hold the After Adjustment values. The B columns, for As Found, are left
        // out, so R100 has nothing to merge.
        lab.execResults(
            QStringLiteral("INSERT INTO Results (Inst_ID, Cert_No, Test_No, Test_Title, Applied_Value_A, "
                           "Result_Value_A, Result_A, PRN_Type, Test_Type, Test_Status) VALUES "
                           "('P0000001', 'R100', 1, 'DC Volts', '10V', '10.001V', 'P', '1', '1', '1')"));
        lab.writeFile(QStringLiteral("Certificates/Conformance.txt"), "Conforms.\r\n");
    }

    // Fills a setup with the fixture's defaults, lets the caller change it, and moves it into the
    // form. The adjustment runs last, so whatever it sets wins over the defaults; an empty
    // function leaves them as they are.
    std::unique_ptr<PrintCertForm> dialog(PrintDialogSetup::Program program,
                                          const std::function<void(PrintDialogSetup&)>& adjust = {}) {
        PrintDialogSetup s;
        s.program = program;
        s.items = {{"P0000001", "R100"}};
        s.programsFolder = lab.programs();
        s.certificatesFolder = lab.certificates();
        s.results = &*results;
        s.dialogs = &dialogs;
        // The order matters to the tests: index 0 is "Office Laser", while the default is the
        // second entry, so a default taken from the system can be told from one that is merely
        // first in the list.
        s.printers = {"Office Laser", "Lab Colour", "PDF"};
        s.defaultPrinter = "Lab Colour";
        // The name is ignored, so whichever printer the form picks, the documents end up in the
        // one double. Tests that need the name to count replace this callback.
        s.printerFor = [this](const QString&) {
            // The job's printer lives as long as the job; it forwards to the test's double.
            struct Forward : CertificatePrinter {
                printtest::PrinterDouble& to;
                explicit Forward(printtest::PrinterDouble& p) : to(p) {}
                std::unique_ptr<PrintDocument> begin(const QString& t, QString* e) override {
                    return to.begin(t, e);
                }
            };
            return std::make_unique<Forward>(printer);
        };
        // The call is noted before the answer is given. The chooser answers with the same name
        // each time, so tests can look for "A. Signer" in the record.
        s.chooseSignatory = [this] {
            signatoriesAsked << "asked";
            return std::optional<QString>("A. Signer");
        };
        if (adjust)
            adjust(s);
        return std::make_unique<PrintCertForm>(std::move(s));
    }

    // R103: As Found results complete, After Adjustment ones not.
    void addMergedCertificate() {
        lab.execResults(
            QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Cal_Date, NAMAS) "
                           "VALUES ('P0000001', 3, 'R103', '08/03/2026', 'N')"));
        // Test 1 has both sides: it failed as found at 10.1V and passed after adjustment at
        // 10.001V. Test 2 has an As Found value and NULL in the three After Adjustment columns,
        // which makes the As Found set complete and the other one not.
        lab.execResults(QStringLiteral(
            "INSERT INTO Results (Inst_ID, Cert_No, Test_No, Test_Title, Applied_Value_B, Result_Value_B, "
            "Result_B, "
            "Applied_Value_A, Result_Value_A, Result_A, PRN_Type, Test_Type, Test_Status) VALUES "
            "('P0000001', 'R103', 1, 'DC Volts', '10V', '10.1V', 'F', '10V', '10.001V', 'P', '1', '1', '1'), "
            "('P0000001', 'R103', 2, 'AC Volts', '1V', '1.001V', 'P', NULL, NULL, NULL, '1', '1', '1')"));
    }

    // Finds a descendant at any depth by type and object name, and gives null where there is none.
    // Renaming a control or changing its class in the form therefore shows up here as a null
    // pointer.
    template <class T> T* child(QWidget& w, const char* name) { return w.findChild<T*>(QLatin1String(name)); }
};

} // namespace

// The choice has to survive the dialog: it is written to PDefault.dat as soon as printerChosen()
// runs, without printing, and the next dialog over the same folder starts from it.
TEST_F(PrintDialogTest, TheChosenPrinterIsAlwaysStored) {
    auto form = dialog(PrintDialogSetup::Program::Tolmere);
    auto* combo = child<QComboBox>(*form, "PrinterCombo");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Lab Colour"); // no PDefault.dat: the system's default
    combo->setCurrentIndex(0);                     // the first printer of the list
    // Called directly because an index set by code does not raise Qt's activated signal as a
    // user's choice does. The check so does not depend on which signal the form listens to.
    form->printerChosen();
    EXPECT_EQ(testsupport::readBytes(lab.programs() + "/PDefault.dat"), QByteArray("Office Laser\r\n"));
    EXPECT_EQ(dialog(PrintDialogSetup::Program::Tolmere)->printerName(), "Office Laser");

    // This stored name is not in the printer list and carries a second part after a comma, yet the
    // dialog must take it to mean the PDF printer.
    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "Acrobat Distiller,winspool\r\n");
    EXPECT_EQ(dialog(PrintDialogSetup::Program::Tolmere)->printerName(), "PDF");
}

TEST_F(PrintDialogTest, CopiesAndTheCalDueChoice) {
    auto form = dialog(PrintDialogSetup::Program::Tolmere);
    // The argument is the number of the option, counted from zero, not the number of copies:
    // option 2 gives 3 copies and option 3 starts at 4.
    form->chooseCopies(2);
    EXPECT_EQ(form->copyCount(), 3);
    form->chooseCopies(3);
    EXPECT_EQ(form->copyCount(), 4);
    auto* copies = child<QComboBox>(*form, "NoCopyCombo");
    // Zero, a negative number, a text and a number that is too large are each refused in the same
    // way: one message, the count still 4, and the box put back to "4" so that it agrees with the
    // count.
    for (const char* typed : {"0", "-2", "x", "99999"}) {
        copies->setEditText(QLatin1String(typed));
        dialogs.expectMessage(QStringLiteral("Invalid number of certifcates"));
        form->copiesTyped();
        EXPECT_EQ(form->copyCount(), 4) << typed;
        EXPECT_EQ(copies->currentText(), "4");
    }
    copies->setEditText("7");
    form->copiesTyped();
    EXPECT_EQ(form->copyCount(), 7);

    child<QCheckBox>(*form, "DateChk")->click();
    // The click alone writes the file, with no print in between. The length is given so that
    // exactly two bytes are compared, and the next dialog has to read them back as ticked.
    EXPECT_EQ(testsupport::readBytes(lab.programs() + "/LDOpt.dat"), QByteArray("\xFF\xFF", 2));
    // The dialog is a temporary that lives to the end of this statement, so the pointer to its
    // check box must not be kept beyond it.
    EXPECT_TRUE(child<QCheckBox>(*dialog(PrintDialogSetup::Program::Tolmere), "DateChk")->isChecked());
}

// Alt and a letter reaches one control of the dialog: with the advanced options shown or not,
// for several certificates and for one with merged results, in the utility and in the run
// program; Alt+C is Cancel.
TEST_F(PrintDialogTest, EachAccessKeyIsItsOwn) {
    // R103 is needed for the merge check box, one more control that could claim a letter already
    // in use.
    addMergedCertificate();
    // Two programs by two selections make four dialogs. Each is checked folded and again with the
    // advanced options open, since opening them brings in controls that might repeat a letter.
    for (const auto program : {PrintDialogSetup::Program::Tolmere, PrintDialogSetup::Program::Runval})
        for (const bool several : {false, true}) {
            auto form = dialog(program, [several](PrintDialogSetup& s) {
                s.items = several ? std::vector<PrintItem>{{"P0000001", "R100"}, {"P0000001", "R103"}}
                                  : std::vector<PrintItem>{{"P0000001", "R103"}};
            });
            form->show();
            SCOPED_TRACE(testing::Message()
                         << (program == PrintDialogSetup::Program::Tolmere ? "Tolmere" : "Runval")
                         << (several ? ", two certificates" : ", merged results"));
            EXPECT_EQ(testsupport::repeatedAccessKeys(form.get()), QStringList());
            form->toggleAdvanced();
            EXPECT_EQ(testsupport::repeatedAccessKeys(form.get()), QStringList()) << "advanced options shown";
        }

    auto form = dialog(PrintDialogSetup::Program::Tolmere);
    // Qt delivers shortcuts to the active window, so the key press below would do nothing in a
    // form that is merely shown.
    ASSERT_TRUE(testsupport::showActive(*form));
    const bool calDue = child<QCheckBox>(*form, "DateChk")->isChecked();
    QTest::keyClick(form.get(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return !form->isVisible(); }, QStringLiteral("Alt+C cancelling")));
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // Cancel must be the only control the key reached: had Alt+C landed on the Cal Due box, its
    // tick would have changed.
    EXPECT_EQ(child<QCheckBox>(*form, "DateChk")->isChecked(), calDue);
}

TEST_F(PrintDialogTest, APdfCertificateThroughTheDialog) {
    // The stored name selects the PDF printer, which sends print() down the path that files a
    // document in the customer's folder instead of handing it to a printer.
    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "PDF\r\n");
    auto form = dialog(PrintDialogSetup::Program::Tolmere);
    dialogs.expectMessage(QStringLiteral("PDF Digital Signature")); // A. Signer has no picture
    form->print();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // The certificate has no recorded signatory yet, so the user is asked, and once for the whole
    // print.
    EXPECT_EQ(signatoriesAsked.size(), 1);
    const QString folder = lab.certificates() + "/Demo Customer Ltd PDF Certificates";
    // The file name is put together from the instrument's description, model DM-100, serial
    // DM100-0001 and the certificate number. The exact list also proves that no second file was
    // left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              QStringList{"Demo Instruments Digital multimeter DM-100 DM100-0001 R100.pdf"});
    // The answer is kept in the calibration's Spare_1 field, so that a later print of the same
    // certificate need not ask again.
    EXPECT_EQ(results->certificate("P0000001", "R100")->Spare_1, QString("A. Signer"));
}

// A PDF certificate names its content and its program in the file's information, from either
// program's dialog, so that a viewer or a document system shows more than the file name.
TEST_F(PrintDialogTest, PdfCertificatesCarryTheirTitleAndCreator) {
    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "PDF\r\n");
    ASSERT_TRUE(
        static_cast<bool>(results->recordSignatory("P0000001", "R100", "A. Signer"))); // nobody is asked
    const QString pdf = lab.certificates() +
                        "/Demo Customer Ltd PDF Certificates/Demo Instruments Digital multimeter DM-100 "
                        "DM100-0001 R100.pdf";
    for (const auto& [program, creator] : {std::pair{PrintDialogSetup::Program::Tolmere, "Tolmere"},
                                           std::pair{PrintDialogSetup::Program::Runval, "Runval"}}) {
        SCOPED_TRACE(creator);
        // Both programs file under the same path. Without the removal the second round could pass
        // on the document the first one left.
        QFile::remove(pdf);
        auto form = dialog(program);
        child<QCheckBox>(*form, "LABCHK")->setChecked(false);
        // The missing picture is told by the certificate utility; the run program files the same
        // certificate without that message.
        if (program == PrintDialogSetup::Program::Tolmere)
            dialogs.expectMessage(QStringLiteral("PDF Digital Signature")); // A. Signer has no picture
        form->print();
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const QString info = QString::fromUtf8(testsupport::runPopplerTool("pdfinfo", {pdf}));
        // pdfinfo prints one property to a line. The multiline option lets ^ match at the start of
        // each of them, so Title is found wherever it stands in the output.
        EXPECT_TRUE(info.contains(QRegularExpression(
            "^Title: +Certificate R100 - Demo Instruments Digital multimeter DM-100, serial "
            "DM100-0001\n",
            QRegularExpression::MultilineOption)))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("^Creator: +%1\n").arg(creator),
                                                     QRegularExpression::MultilineOption)))
            << info.toStdString();
    }
}

// Both programs tick "Print Label(s)" only where the laboratory has set a label printer up
// (LabPrintOpt.dat), so that a bench without one prints certificates without a label's error;
// the run program's presets leave it unticked where the laboratory prints no labels.
TEST_F(PrintDialogTest, LabelsAreTickedWhereALabelPrinterIsSetUp) {
    for (const bool setUp : {false, true}) {
        SCOPED_TRACE(setUp ? "label printer set up" : "no label printer");
        // Each round starts without the settings file, so the tick depends on this round's setUp
        // alone.
        QFile::remove(lab.programs() + "/LabPrintOpt.dat");
        if (setUp) {
            // Default settings are enough to count as set up, since no particular value is needed
            // for the box to be ticked.
            ASSERT_TRUE(common::settings::WriteLabelPrinterSettings(lab.programs(), {}));
        }
        EXPECT_EQ(child<QCheckBox>(*dialog(PrintDialogSetup::Program::Tolmere), "LABCHK")->isChecked(),
                  setUp);
        for (const bool labels : {false, true}) {
            SCOPED_TRACE(labels ? "the run's presets print labels" : "the run's presets print none");
            auto run = dialog(PrintDialogSetup::Program::Runval);
            // The first preset is the wish for labels. It can take the tick away but not create
            // it: of the four combinations only a set-up printer with labels wanted gives a ticked
            // box.
            run->applyPresets({labels, true, 0, 1, false});
            EXPECT_EQ(child<QCheckBox>(*run, "LABCHK")->isChecked(), setUp && labels);
        }
    }
}

// The run program's dialog opens with the keys on the number of copies its presets choose,
// and Enter prints that many.
TEST_F(PrintDialogTest, TheKeysStartOnTheCopiesChosen) {
    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "Office Laser\r\n");
    // Options 0 to 2 stand for 1 to 3 copies and ignore the preset number 5; option 3 uses it.
    // Each option is also the suffix of its radio button's name, CopyOpt0 to CopyOpt3.
    for (const int option : {0, 1, 2, 3}) {
        SCOPED_TRACE(option);
        // The double is shared by all four rounds, so what the round before sent would be counted
        // again.
        printer.sent.clear();
        auto form = dialog(PrintDialogSetup::Program::Runval);
        form->applyPresets({false, true, option, 5, false});
        ASSERT_TRUE(testsupport::showActive(*form));
        const QString chosen = QStringLiteral("CopyOpt%1").arg(option);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), chosen);
        EXPECT_TRUE(child<QRadioButton>(*form, chosen.toLatin1().constData())->isChecked());
        // The key goes to the radio button holding the focus. A radio button has no use for
        // Return, so it passes up to the dialog, which presses its default button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(testsupport::waitUntil([&] { return !form->isVisible(); },
                                           QStringLiteral("the dialog printing")));
        // One document a copy, as the conformance document is off in these presets: option 1 gives
        // 2 and option 3 gives 5.
        EXPECT_EQ(printer.sent.size(), static_cast<size_t>(option == 3 ? 5 : option + 1));
    }
}

TEST_F(PrintDialogTest, TheRunProgramsDialogTakesItsPresets) {
    auto form = dialog(PrintDialogSetup::Program::Runval);
    EXPECT_EQ(form->windowTitle(), "Print Certificate");
    // The run program's dialog is built without a printer list, so code shared by both programs
    // must expect this pointer to be null.
    EXPECT_EQ(child<QComboBox>(*form, "PrinterCombo"), nullptr);
    // In order, the presets used here are: labels off, true, copy option 3, its number 6, and the
    // certificate of conformance on. The checks below follow the values into the controls.
    form->applyPresets({false, true, 3, 6, true});
    EXPECT_EQ(form->copyCount(), 6);
    EXPECT_EQ(child<QComboBox>(*form, "NoCopyCombo")->currentText(), "6");
    EXPECT_FALSE(child<QCheckBox>(*form, "LABCHK")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*form, "CofCCheck")->isChecked());

    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "Office Laser\r\n");
    form->print();
    // Per copy the certificate and its certificate of conformance as two documents.
    ASSERT_EQ(printer.sent.size(), 12u);
    // Six copies of two documents make twelve, and they alternate: even positions are the
    // certificate and odd ones its conformance document, so each copy comes out as a set.
    for (size_t d = 0; d < printer.sent.size(); ++d)
        EXPECT_EQ(printer.sent[d].find("CERTIFICATE of CONFORMANCE") != nullptr, d % 2 == 1) << d;
    // The run program prints the test date in the locale's short form; the certificate utility
    // as a long date.
    EXPECT_EQ(printer.sent[1].lineAt({125, 255}),
              "Test Date : " + common::text::ShortDate(QDate(2026, 3, 5)));
    // Paper output needs no signatory, so the chooser was not called at all.
    EXPECT_TRUE(signatoriesAsked.isEmpty());
}

// The run program's print after a save on a computer without a printer: the situation is
// named and the PDF printer offered; declined, the certificate's failure is told and its
// label is still printed.
TEST_F(PrintDialogTest, WithoutAPrinterThePdfPrinterIsOffered) {
    // Created before the dialogs and left without printers, so that the system functions put into
    // the setup below find none.
    testsupport::FakePrintSystem printSystem; // the system has no printer
    // The stored name decides what is said and the answer decides what follows. "Gone Laser" shows
    // that a saved but missing printer is named, and not reported as if the computer had no
    // printer.
    const struct {
        QString stored; // PDefault.dat's printer; empty: none, the system has no default
        common::MsgAnswer answer;
        const char* situation;
    } cases[] = {
        {"", common::MsgAnswer::Yes, "No printer is set up on this computer."},
        {"", common::MsgAnswer::No, "No printer is set up on this computer."},
        {"Gone Laser", common::MsgAnswer::No, "The printer 'Gone Laser' is not installed"},
    };
    const QString folder = lab.certificates() + "/Demo Customer Ltd PDF Certificates";
    ASSERT_TRUE(common::settings::WriteLabelPrinterSettings(lab.programs(), {})); // labels are printed
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString() + (c.answer == common::MsgAnswer::Yes ? " yes" : " no"));
        // The folder and the stored printer are cleared so that the file count at the end of the
        // round covers this round alone.
        QDir(folder).removeRecursively();
        QFile::remove(lab.programs() + "/PDefault.dat");
        if (!c.stored.isEmpty())
            lab.writeFile(QStringLiteral("Programs/PDefault.dat"), c.stored.toUtf8() + "\r\n");
        int labels = 0;
        auto form = dialog(PrintDialogSetup::Program::Runval, [&](PrintDialogSetup& s) {
            // PDF is the one entry left and no default is given, which is how the dialog sees a
            // computer without printers.
            s.printers = {"PDF"};
            s.defaultPrinter.clear();
            // The real lookup and the real printer class take the place of the double here,
            // because the wording of the problem comes from them.
            s.printerProblem = systemPrinterProblem;
            s.printerFor = [](const QString& name) { return std::make_unique<SystemPrinter>(name); };
            s.printLabel = [&labels](const PrintItem&, int) { ++labels; };
        });
        // The list of shown boxes grows over all rounds. Its size now is the index of the first
        // box this round will raise, which must be the offer.
        const size_t before = dialogs.shown().size();
        dialogs.expectMessage(QLatin1String(c.situation), c.answer);
        // Declining brings the reason the certificate was not printed, accepting brings the place
        // where it was filed. Either way exactly one more box is expected after the offer.
        if (c.answer == common::MsgAnswer::No)
            dialogs.expectMessage(c.stored.isEmpty() ? QStringLiteral("could not be printed :\r\rNo printer")
                                                     : QStringLiteral("'Gone Laser' is not installed"));
        else
            dialogs.expectMessage(QStringLiteral("PDF certificate filed as"));
        form->print();
        ASSERT_GT(dialogs.shown().size(), before);
        EXPECT_EQ(dialogs.shown()[before].title, kOfferPdfPrinterTitle);
        EXPECT_TRUE(dialogs.shown()[before].text.contains(
            "(\"<customer> PDF Certificates\"; \"PDF Certificates\" for a unit without a customer)"))
            << dialogs.shown()[before].text.toStdString();
        if (c.answer == common::MsgAnswer::Yes) { // the box after it says where the file went
            EXPECT_TRUE(dialogs.last().text.startsWith("PDF certificate filed as " +
                                                       QDir::toNativeSeparators(folder)))
                << dialogs.last().text.toStdString();
        }
        EXPECT_EQ(labels, 1) << "the label is printed whatever became of the certificate";
        // Accepting files one PDF, and declining must leave none behind, not even a partly written
        // one.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), c.answer == common::MsgAnswer::Yes ? 1 : 0);
    }
}

// OK without a choice tells the user and does not close the window; the same form is then
// completed and accepted.
TEST_F(PrintDialogTest, TheSignatoryMustBeChosen) {
    GetSigForm form({"A. Smith", "B. Jones"}, dialogs);
    dialogs.expectMessage(QStringLiteral("Please select a signatory from the list."));
    form.pressOk();
    // Rejected is also the result a QDialog has before it is closed, so this shows that OK did not
    // accept, not that the window was cancelled.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // Index 1 gives "B. Jones", the second name handed in: the list has no blank line in front of
    // the names.
    form.findChild<QComboBox*>("SigCombo")->setCurrentIndex(1);
    form.pressOk();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.chosen(), "B. Jones");
}

// The list holds the laboratory's signatories and nothing else, none chosen at first; a
// laboratory without any is told where they are entered, in the window and by OK, which then
// leaves the window open.
TEST_F(PrintDialogTest, TheSignatoryListHoldsOnlyTheSignatories) {
    // The same checks run over a full and an empty list, because the note, the message and the
    // selection all depend on whether there is a name to choose.
    for (const QStringList& signatories : {QStringList{"A. Smith", "B. Jones"}, QStringList{}}) {
        SCOPED_TRACE(signatories.size());
        GetSigForm form(signatories, dialogs);
        auto* list = child<QComboBox>(form, "SigCombo");
        ASSERT_NE(list, nullptr);
        QStringList listed;
        for (int i = 0; i < list->count(); ++i)
            listed << list->itemText(i);
        EXPECT_EQ(listed, signatories);
        // Nothing is preselected even when names are there, so a signatory cannot get onto a
        // certificate without somebody choosing one.
        EXPECT_EQ(form.chosen(), QString());
        auto* note = form.findChild<QLabel*>("NoSigLab");
        // The note is created for an empty list and is absent otherwise, hence the null test
        // before its text is read.
        EXPECT_EQ(note != nullptr, signatories.isEmpty());
        if (note) {
            EXPECT_TRUE(note->text().contains(QStringLiteral("entered in Bramik")))
                << note->text().toStdString();
        }
        dialogs.expectMessage(signatories.isEmpty() ? QStringLiteral("entered in Bramik")
                                                    : QStringLiteral("Please select a signatory"));
        form.pressOk();
        EXPECT_EQ(form.result(), QDialog::Rejected);
        dialogs.verify();
    }
}

// The signatory list opened with Alt+Down shows its first line highlighted: Enter takes it,
// and one Down takes the second.
TEST_F(PrintDialogTest, TheSignatoryListOpensOnTheLineEnterTakes) {
    // The number of Down presses after opening is the index of the name expected: none takes "A.
    // Smith", one takes "B. Jones".
    for (int downs : {0, 1}) {
        SCOPED_TRACE(downs);
        GetSigForm form({"A. Smith", "B. Jones", "C. Brown"}, dialogs);
        ASSERT_TRUE(testsupport::showActive(form));
        EXPECT_EQ(testsupport::listsOpeningWithoutTheLineEnterTakes(&form), QStringList());
        auto* list = child<QComboBox>(form, "SigCombo");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* view = list->view();
        // The keys below go to the popup's own view, so the list has to be on the screen before
        // they are sent.
        ASSERT_TRUE(
            testsupport::waitUntil([view] { return view->isVisible(); }, QStringLiteral("the list open")));
        // Row 0 is highlighted although nothing has been chosen yet. If the view opened without a
        // current line, Return would take nothing and the first Down would land on "A. Smith".
        EXPECT_EQ(view->currentIndex().row(), 0);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_TRUE(
            testsupport::waitUntil([view] { return !view->isVisible(); }, QStringLiteral("the list shut")));
        EXPECT_EQ(form.chosen(), downs == 0 ? "A. Smith" : "B. Jones");
    }
}

// Without signatories the window's way on is a button of its own, which Enter presses: the
// certificate is then filed without a signatory. With signatories there is no such button.
TEST_F(PrintDialogTest, WithoutSignatoriesAButtonGoesOnWithoutOne) {
    for (const QStringList& signatories : {QStringList{"A. Smith"}, QStringList{}}) {
        SCOPED_TRACE(signatories.size());
        GetSigForm form(signatories, dialogs);
        form.show();
        // The window is made active and the events are processed so that the focus is settled
        // before Return is sent to whatever holds it.
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
        auto* without = form.findChild<QPushButton*>("NoSigBut");
        auto* ok = child<QPushButton>(form, "OKBut");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(without != nullptr, signatories.isEmpty());
        // OK exists in both cases and is hidden where there is nothing to choose. isVisibleTo asks
        // about the button in relation to its form, so it does not depend on the form being on the
        // screen.
        EXPECT_EQ(ok->isVisibleTo(&form), !signatories.isEmpty());
        if (!without)
            continue;
        // As the default button it receives Return from any control that does not use the key
        // itself.
        EXPECT_TRUE(without->isDefault());
        EXPECT_FALSE(common::gui::accessKey(without->text()).isNull());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_Return);
        // Accepted with an empty name is what distinguishes going on without a signatory from
        // cancelling, so a caller has to look at the result and not at the name alone.
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(form.chosen(), QString());
    }
    dialogs.verify();
}

// Saves pictures of the windows for a person to look at; the only checks are that the files could
// be saved. The steps depend on their order, as the merged certificate and the stored printer are
// added on the way and change what the later dialogs show.
TEST_F(PrintDialogTest, Screenshot) {
    const QString folder = qEnvironmentVariable("TOLMERE_PRINT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set TOLMERE_PRINT_SCREENSHOTS to a folder to save pictures";
    auto tolmere = dialog(PrintDialogSetup::Program::Tolmere);
    tolmere->show();
    tolmere->toggleAdvanced();
    tolmere->chooseCopies(3);
    child<QRadioButton>(*tolmere, "CopyOpt3")->setChecked(true);
    QApplication::processEvents();
    EXPECT_TRUE(tolmere->grab().save(folder + "/printcert.png"));
    addMergedCertificate();
    auto merged = dialog(PrintDialogSetup::Program::Tolmere, [](PrintDialogSetup& s) {
        s.items = {{"P0000001", "R103"}};
    });
    merged->show();
    merged->toggleAdvanced();
    QApplication::processEvents();
    EXPECT_TRUE(merged->grab().save(folder + "/printcert-merge.png"));
    // A name that is not in the setup's list, so the dialog shows its missing printer state.
    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "OldLaser\r\n");
    auto missing = dialog(PrintDialogSetup::Program::Tolmere);
    missing->show();
    missing->toggleAdvanced();
    QApplication::processEvents();
    EXPECT_TRUE(missing->grab().save(folder + "/printcert-missing-printer.png"));
    // Taken away again, otherwise the run program's picture would also be made with a missing
    // printer stored.
    QFile::remove(lab.programs() + "/PDefault.dat");
    auto run = dialog(PrintDialogSetup::Program::Runval);
    run->applyPresets({true, true, 1, 1, true});
    run->show();
    QApplication::processEvents();
    EXPECT_TRUE(run->grab().save(folder + "/printcert-run.png"));
    GetSigForm sig({"A. Smith", "B. Jones"}, dialogs);
    sig.show();
    QApplication::processEvents();
    EXPECT_TRUE(sig.grab().save(folder + "/getsigform.png"));
    GetSigForm none({}, dialogs);
    none.show();
    QApplication::processEvents();
    EXPECT_TRUE(none.grab().save(folder + "/getsigform-none.png"));
}

TEST_F(PrintDialogTest, TheRunProgramsReportChoiceIsRecordedWithTheCertificate) {
    lab.writeFile(QStringLiteral("Reports/Certificates/Calibration.rpt"), "report");
    ASSERT_TRUE(common::settings::WriteLabelPrinterSettings(lab.programs(), {})); // labels are printed
    // Builds its own setup with reports on, because it needs callbacks the fixture's dialog() does
    // not set. Viewer requests go into the caller's vector and labels into signatoriesAsked. The
    // vector is held by pointer, so it must outlive the form; below it is declared before all of
    // them.
    const auto make = [&](const QString& procedureReport, std::vector<ReportViewerRequest>* shown) {
        PrintDialogSetup setup;
        setup.program = PrintDialogSetup::Program::Runval;
        setup.items = {{"P0000001", "R100"}};
        setup.programsFolder = lab.programs();
        setup.certificatesFolder = lab.certificates();
        setup.results = &*results;
        setup.dialogs = &dialogs;
        setup.reportsOn = true;
        setup.reportFolder = lab.root() + "/Reports/Certificates/";
        setup.procedureReportName = procedureReport;
        setup.defaultReportName = "Default.rpt";
        setup.showReport = [shown](const ReportViewerRequest& r) { shown->push_back(r); };
        setup.printLabel = [this](const PrintItem& item, int copy) {
            signatoriesAsked << QStringLiteral("label %1 %2").arg(item.certNo).arg(copy);
        };
        return std::make_unique<PrintCertForm>(std::move(setup));
    };

    // A procedure report no longer in the folder: told, the box left empty.
    std::vector<ReportViewerRequest> shown;
    // Expected before the form is made, as the missing report is already told while the dialog is
    // being built.
    dialogs.expectMessage(QStringLiteral("Procedure Defined Report File Not Found"));
    auto missing = make("Gone.rpt", &shown);
    EXPECT_EQ(child<QComboBox>(*missing, "RepCombo")->currentText(), "");
    // The forms here are not shown, so isVisible() would be false for every control. isHidden()
    // tells whether the control itself was switched off.
    EXPECT_TRUE(missing->findChild<QWidget*>("ReportPanel")->isHidden());

    // The procedure's report: the panel instead of the advanced settings; printing records it
    // in a new Additional Data row, prints the labels, then shows the report of the certificate.
    auto form = make("Calibration.rpt", &shown);
    EXPECT_FALSE(form->findChild<QWidget*>("ReportPanel")->isHidden());
    EXPECT_TRUE(child<QPushButton>(*form, "AdvBut")->isHidden());
    // Option 1 means two copies. They show up as two labels, numbered from 1, while the report is
    // requested once.
    form->chooseCopies(1);
    form->print();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].reportFile, lab.root() + "/Reports/Certificates/Calibration.rpt");
    EXPECT_EQ(shown[0].instId, "P0000001");
    EXPECT_EQ(signatoriesAsked, QStringList({"label R100 1", "label R100 2"}));
    // The lookup can fail, so ok() is checked before the value is read. The name is stored without
    // its folder, although the viewer was given the full path.
    auto report = results->certificateReportName("P0000001", "R100");
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(*report, "Calibration.rpt");

    // Clearing the box and keeping the report puts the procedure's report back.
    auto again = make("Calibration.rpt", &shown);
    auto* combo = child<QComboBox>(*again, "RepCombo");
    // Index 0 is the empty line. Leaving the report is a question to the user: No restores the
    // procedure's report in the box, Yes drops it and hides the report panel.
    combo->setCurrentIndex(0);
    dialogs.expectMessage(QStringLiteral("Use Internal Certificate Format"), common::MsgAnswer::No);
    again->reportChosen();
    EXPECT_EQ(combo->currentText(), "Calibration.rpt");
    combo->setCurrentIndex(0);
    dialogs.expectMessage(QStringLiteral("Use Internal Certificate Format"), common::MsgAnswer::Yes);
    again->reportChosen();
    EXPECT_TRUE(again->findChild<QWidget*>("ReportPanel")->isHidden());
}

// A report file the viewer cannot open: the launch box names the report, the dialog closes.
TEST_F(PrintDialogTest, TheRunProgramsReportThatCannotBeLaunchedIsTold) {
    // The file exists, so building the dialog raises no "not found" message; the fault appears
    // when the report is opened. That is Error 2, whereas a file that is missing at launch is told
    // as Error 1.
    lab.writeFile(QStringLiteral("Reports/Certificates/Broken.rpt"), "not a report");
    // showReport is left unset, so the form launches the report itself instead of handing a
    // request to the test.
    auto form = dialog(PrintDialogSetup::Program::Runval, [&](PrintDialogSetup& s) {
        s.reportsOn = true;
        s.reportFolder = lab.root() + "/Reports/Certificates/";
        s.procedureReportName = "Broken.rpt";
    });
    dialogs.expectMessage(QStringLiteral("Problem Detected While Launching Report"));
    form->print();
    EXPECT_TRUE(dialogs.last().text.startsWith(
        "The following problem was detected while launching report 'Broken.rpt' :\r\rError 2 : "))
        << dialogs.last().text.toStdString();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // A failed launch does not fall back to the built-in certificate: nothing is printed, and the
    // report's name is recorded with the certificate all the same.
    EXPECT_TRUE(printer.sent.empty());
    EXPECT_EQ(*results->certificateReportName("P0000001", "R100"), "Broken.rpt");
}

namespace {

// The certificate utility with report-file certificates on: the demo laboratory's report
// folder, a label printer set up, labels recorded.
class ReportCertificatesTest : public PrintDialogTest {
public:
    // One entry such as "R100 2" for each label, the certificate and then the copy, in the order
    // the labels were asked for. The order is part of what the tests check.
    QStringList labels;

    void SetUp() override {
        // The base goes first, as everything below needs the laboratory it has checked.
        PrintDialogTest::SetUp();
        // A laboratory with a label printer: the dialog offers the labels ticked.
        ASSERT_TRUE(common::settings::WriteLabelPrinterSettings(lab.programs(), {}));
        // R101 belongs to the same instrument as R100. A report selecting by instrument alone
        // would show both, which the viewer test would notice.
        lab.execResults(
            QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Cal_Date, NAMAS) "
                           "VALUES ('P0000001', 2, 'R101', '06/03/2026', 'N')"));
        lab.execResults(
            QStringLiteral("INSERT INTO Results (Inst_ID, Cert_No, Test_No, Test_Title, Applied_Value_A, "
                           "Result_Value_A, Result_A, PRN_Type, Test_Type, Test_Status) VALUES "
                           "('P0000001', 'R101', 1, 'AC Volts', '1V', '1.002V', 'P', '1', '1', '1')"));
        // R102 belongs to another instrument and is given no results, so it serves as the
        // certificate whose report fails without adding result texts of its own.
        lab.execResults(
            QStringLiteral("INSERT INTO Calibrations (Inst_ID, Cal_Ref, Cert_No, Cal_Date, NAMAS) "
                           "VALUES ('P0000002', 1, 'R102', '07/03/2026', 'N')"));
    }
    // The setup's changes are made inside dialog() before it returns, so capturing items by
    // reference and moving them is sound. The label callback is kept by the form and therefore
    // captures only the fixture.
    std::unique_ptr<PrintCertForm> reportDialog(std::vector<PrintItem> items) {
        return dialog(PrintDialogSetup::Program::Tolmere, [&](PrintDialogSetup& s) {
            s.items = std::move(items);
            s.reportsOn = true;
            s.reportFolder = reports::certificateReportFolder(lab.certificates(), lab.programs());
            s.printLabel = [this](const PrintItem& item, int copy) {
                labels << QStringLiteral("%1 %2").arg(item.certNo).arg(copy);
            };
        });
    }
    // Has to be called before the dialog is made, because the dialog already looks the stored
    // report up while it is being built.
    void store(const QString& instId, const QString& certNo, const QString& report) {
        ASSERT_TRUE(results->saveReportName(instId, certNo, report).ok());
    }
    // Writes the laid-out report as a PDF and has pdftotext send its text to standard output. The
    // checks are EXPECT and not ASSERT because googletest's fatal assertions work only in
    // functions returning void.
    static QString pdfText(const reports::LaidOutReport& laidOut, const QString& file) {
        EXPECT_TRUE(reports::writeReportPdf(laidOut, file));
        QProcess p;
        p.start("pdftotext", {"-layout", file, "-"});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

} // namespace

TEST_F(ReportCertificatesTest, ACertificatesStoredReportOpensInAViewerOfItsOwn) {
    store("P0000001", "R100", "Standard Certificate.rpt");
    auto form = reportDialog({{"P0000001", "R100"}});
    EXPECT_EQ(child<QComboBox>(*form, "RepCombo")->currentText(), "Standard Certificate.rpt");
    EXPECT_FALSE(form->findChild<QWidget*>("ReportPanel")->isHidden());
    EXPECT_TRUE(child<QPushButton>(*form, "AdvBut")->isHidden());

    // Option 1 gives two copies, which means two labels but a single viewer.
    form->chooseCopies(1);
    form->print();
    // The labels first, one a copy; the report instead of the built-in pages; the dialog closed.
    EXPECT_EQ(labels, QStringList({"R100 1", "R100 2"}));
    EXPECT_TRUE(printer.sent.empty());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->outcome().reports, 1);
    ASSERT_EQ(form->viewers().size(), 1u);
    CRForm* viewer = form->viewers().front();
    // The viewer is checked before use, and again for its report, since a window could be open
    // without a report loaded.
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->isVisible());
    // It must not block the program: the dialog has already closed, and the user goes on working
    // beside the open report.
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(viewer->windowTitle(), "Tolmere : Standard Certificate For Instrument P0000001");
    ASSERT_TRUE(viewer->report());
    // The viewer's report holds this certificate's records only.
    const QString text = pdfText(*viewer->report(), lab.root() + "/viewer.pdf");
    for (const char* shown : {"Certificate Number: R100", "System ID: P0000001", "DC Volts", "10.001V"})
        EXPECT_TRUE(text.contains(shown)) << shown << "\n" << text.toStdString();
    // R101 and its "AC Volts" test are on the same instrument, and R102 is on another one. Their
    // absence shows that the records are limited by certificate as well as by instrument.
    for (const char* hidden : {"R101", "AC Volts", "R102"})
        EXPECT_FALSE(text.contains(hidden)) << hidden;
    // The viewer stays open after the dialog is accepted, so it is closed here explicitly.
    viewer->close();
}

TEST_F(ReportCertificatesTest, AReportNoLongerInTheFolderIsToldAndTheBuiltInCertificatePrinted) {
    store("P0000001", "R100", "Gone.rpt");
    // For a single certificate the missing report is told while the dialog opens, not when it
    // prints, so the message is expected before the form is made.
    dialogs.expectMessage(QStringLiteral("Report File Not Found"));
    auto form = reportDialog({{"P0000001", "R100"}});
    EXPECT_TRUE(dialogs.last().text.contains("Report 'Gone.rpt' cannot be found - "));
    EXPECT_EQ(child<QComboBox>(*form, "RepCombo")->currentText(), "");
    EXPECT_TRUE(form->findChild<QWidget*>("ReportPanel")->isHidden());
    EXPECT_FALSE(child<QPushButton>(*form, "AdvBut")->isHidden());
    form->print();
    // With the report dropped, the certificate takes the ordinary path: one built-in document and
    // no viewer.
    EXPECT_EQ(printer.sent.size(), 1u);
    EXPECT_TRUE(form->viewers().empty());

    // With the option off the stored report is not looked at.
    auto off = dialog(PrintDialogSetup::Program::Tolmere);
    EXPECT_TRUE(off->findChild<QWidget*>("ReportPanel")->isHidden());
}

TEST_F(ReportCertificatesTest, SeveralCertificatesEachTakeTheirStoredReport) {
    store("P0000001", "R100", "Standard Certificate.rpt");
    store("P0000002", "R102", "Gone.rpt");
    // One certificate for each case: a report that opens, no report stored, and a report whose
    // file is missing. The faulty one comes last.
    auto form = reportDialog({{"P0000001", "R100"}, {"P0000001", "R101"}, {"P0000002", "R102"}});
    EXPECT_FALSE(child<QPushButton>(*form, "AdvBut")->isHidden()); // several certificates
    // With several certificates the missing report is not told while the dialog opens; it comes up
    // as a launch error during the print.
    dialogs.expectMessage(QStringLiteral("Problem Detected While Launching Report"));
    form->print();
    // R100 in its viewer, R101 built in, R102's report told and the job gone on.
    const testsupport::ShownPrompt& told = dialogs.last();
    EXPECT_TRUE(
        told.text.startsWith("The following problem was detected while launching report 'Gone.rpt' :"))
        << told.text.toStdString();
    EXPECT_TRUE(told.text.contains("Error 1 : "));
    EXPECT_TRUE(told.text.endsWith("Click OK to Continue."));
    EXPECT_EQ(told.icon, common::MsgIcon::Exclamation);
    ASSERT_EQ(form->viewers().size(), 1u);
    EXPECT_EQ(form->viewers().front()->windowTitle(),
              "Tolmere : Standard Certificate For Instrument P0000001");
    // R101 is the one built-in document. R102 does not fall back to the built-in pages when its
    // report fails.
    ASSERT_EQ(printer.sent.size(), 1u);
    EXPECT_NE(printer.sent[0].find("R101"), nullptr);
    // Each report-file certificate's labels come before its viewer, the failing one's included.
    EXPECT_EQ(labels, QStringList({"R100 1", "R101 1", "R102 1"}));
    form->viewers().front()->close();
}

TEST_F(ReportCertificatesTest, Screenshot) {
    const QString folder = qEnvironmentVariable("TOLMERE_PRINT_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set TOLMERE_PRINT_SCREENSHOTS to a folder to save pictures";
    store("P0000001", "R100", "Standard Certificate.rpt");
    auto form = reportDialog({{"P0000001", "R100"}});
    form->show();
    QApplication::processEvents();
    EXPECT_TRUE(form->grab().save(folder + "/printcert-report.png"));
    form->print();
    ASSERT_EQ(form->viewers().size(), 1u);
    CRForm* viewer = form->viewers().front();
    QApplication::processEvents();
    // Waits until the window system has really put the viewer on the screen, as the picture of the
    // whole screen below would otherwise miss it.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer));
    EXPECT_TRUE(viewer->grab().save(folder + "/printcert-report-viewer.png"))
        << viewer->width() << "x" << viewer->height();
    // The whole screen, as the user sees the viewer over the other windows.
    EXPECT_TRUE(QApplication::primaryScreen()->grabWindow(0).save(folder + "/printcert-report-screen.png"));
    viewer->close();

    // Each entry gives the screen, the key and the translation. The dialog looks its captions up
    // in the database made from them.
    lab.makeLanguage("Deutsch",
                     {{"RVScreen 29", "Print Certificate", "Zertifikat drucken"},
                      {"RVScreen 29", "Number of Copies", "Anzahl der Kopien"},
                      {"RVScreen 29", "Print Options", "Druckoptionen"},
                      {"RVScreen 29", "Print Calibration Certificates", "Kalibrierscheine drucken"},
                      {"RVScreen 29", "Print Certificate of Conformance", "Konformitaetserklaerung drucken"},
                      {"RVScreen 29", "Print Labels", "Etiketten drucken"},
                      {"RVScreen 29", "Advanced Settings", "Erweitert"},
                      {"RVScreen 29", "Cancel", "Abbrechen"}});
    auto german = dialog(PrintDialogSetup::Program::Tolmere, [&](PrintDialogSetup& s) {
        s.languageDatabasePath = lab.languages() + "/Deutsch.mdb";
        s.languageName = "Deutsch";
    });
    german->show();
    QApplication::processEvents();
    EXPECT_TRUE(german->grab().save(folder + "/printcert-deutsch.png"));
}

// The information box is checked with R100's data in both programs, which share the layout but
// differ in the wording of one flag and in the page count.
TEST_F(PrintDialogTest, QuestionMarkShowsTheLoadedCertificatesFlags) {
    for (const auto program : {PrintDialogSetup::Program::Tolmere, PrintDialogSetup::Program::Runval}) {
        const bool run = program == PrintDialogSetup::Program::Runval;
        SCOPED_TRACE(run ? "run program" : "certificate utility");
        auto form = dialog(program);
        form->toggleAdvanced();
        dialogs.expectMessage(QStringLiteral("Certificate Information"));
        // The event is built by hand and sent straight to the form, so the check needs neither a
        // shown window nor the focus.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Question, Qt::ShiftModifier, QStringLiteral("?"));
        QApplication::sendEvent(form.get(), &key);
        const QString text = dialogs.last().text;
        EXPECT_TRUE(text.startsWith("=============================\rCertificate Data\r"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("After Results Present  : -1\rAfter Results Complete : True"));
        // R100 was entered with NAMAS 'N', which appears as 0. The run program keeps the name
        // NAMAS on this line and the certificate utility says UKAS.
        EXPECT_TRUE(
            text.contains(run ? "NAMAS Certificate (0=No 1=Yes) : 0" : "UKAS Certificate (0=No 1=Yes) : 0"));
        // The certificate utility lists a total of 2 pages for R100; the run program's box must
        // not contain that line.
        EXPECT_EQ(text.contains("Total Page Count = 2"), !run);
    }
}

// A certificate whose As Found results are complete and After Adjustment ones are not: the
// advanced settings show the merge, with the result boxes only.
TEST_F(PrintDialogTest, TheMergeOfAsFoundResultsIsShownWithTheResultBoxes) {
    addMergedCertificate();
    for (const auto program : {PrintDialogSetup::Program::Tolmere, PrintDialogSetup::Program::Runval}) {
        auto form = dialog(program, [](PrintDialogSetup& s) { s.items = {{"P0000001", "R103"}}; });
        auto* merge = child<QCheckBox>(*form, "MergeCheck");
        auto* results = child<QCheckBox>(*form, "AdvResCheck");
        // Hidden while the advanced settings are folded, even though R103 qualifies for the merge.
        EXPECT_TRUE(merge->isHidden());
        form->toggleAdvanced();
        EXPECT_FALSE(merge->isHidden());
        EXPECT_TRUE(merge->isChecked());
        // The results box starts ticked, so the first click clears it and takes the merge choice
        // away, and the second brings both back.
        results->click();
        EXPECT_TRUE(merge->isHidden());
        results->click();
        EXPECT_FALSE(merge->isHidden());
        // Folding the settings also clears the tick, so a merge cannot stay in force while its
        // control is out of sight.
        form->toggleAdvanced();
        EXPECT_TRUE(merge->isHidden());
        EXPECT_FALSE(merge->isChecked());
    }
    // R100 has After Adjustment results only: nothing to merge.
    auto plain = dialog(PrintDialogSetup::Program::Tolmere);
    plain->toggleAdvanced();
    EXPECT_TRUE(child<QCheckBox>(*plain, "MergeCheck")->isHidden());
}

TEST_F(PrintDialogTest, CaptionsInTheLaboratorysLanguage) {
    // The second text of each entry is the lookup key and need not be the full caption: "Please
    // Select the cert" stands for the signatory window's whole prompt. Some captions are left out
    // on purpose for the check of the fallback below.
    lab.makeLanguage("Deutsch",
                     {{"RVScreen 29", "Print Certificate", "Zertifikat drucken"},
                      {"RVScreen 29", "Number of Copies", "Anzahl der Kopien"},
                      {"RVScreen 29", "Print Labels", "Etiketten drucken"},
                      {"RVScreen 29", "Cancel", "Abbrechen"},
                      {"RVScreen 29", "File In Use", "Berichtsdatei aktiv"},
                      {"RVScreen 29", "Please Select the cert", "Bitte den Unterzeichner waehlen."}});
    for (const auto program : {PrintDialogSetup::Program::Tolmere, PrintDialogSetup::Program::Runval}) {
        auto form = dialog(program, [&](PrintDialogSetup& s) {
            s.languageDatabasePath = lab.languages() + "/Deutsch.mdb";
            s.languageName = "Deutsch";
        });
        EXPECT_EQ(form->windowTitle(), "Zertifikat drucken");
        EXPECT_EQ(child<QGroupBox>(*form, "CopyFrame")->title(), "Anzahl der Kopien");
        EXPECT_EQ(child<QCheckBox>(*form, "LABCHK")->text(), "Etiketten drucken");
        EXPECT_EQ(child<QPushButton>(*form, "CANBUT")->text(), "Abbrechen");
        // Without a translation the built-in English caption stays, including its access key mark.
        EXPECT_EQ(child<QCheckBox>(*form, "CERTCHK")->text(), "&Print Calibration Certificate(s)"); // no key
        // The "File In Use" entry is taken up by the run program alone; the certificate utility
        // keeps its own longer sentence in the same label.
        EXPECT_EQ(child<QLabel>(*form, "Label1")->text(),
                  program == PrintDialogSetup::Program::Runval
                      ? QString("Berichtsdatei aktiv")
                      : QString("Report file in use - Print options available during preview"));
    }
    GetSigForm sig({"A. Smith"}, dialogs);
    // This window is built in English and translated afterwards by a call of its own, unlike the
    // print dialog, which gets its language with the setup.
    sig.initLang(lab.languages() + "/Deutsch.mdb", "Deutsch");
    EXPECT_EQ(child<QLabel>(sig, "Label1")->text(), "Bitte den Unterzeichner waehlen.");
}

// A printer the print system will not print on is told with its name, the print system's
// answer and what to do, in the certificate utility and in the run program after its save;
// nothing counts as printed. The print system says so before the pages are drawn (a queue
// not accepting jobs, a print system not running: the PDF printer is offered first) or when
// the document is handed to it (refused then).
TEST_F(PrintDialogTest, APrinterThatTakesNoJobIsToldAndNothingCountsAsPrinted) {
    using Kind = common::QueueState::Kind;
    // The first and last cases are noticed before any page is drawn, so the PDF printer is
    // offered. In the second the queue looks ready and the refusal comes with the document, too
    // late for an offer, so asked is empty.
    const struct {
        const char* name;
        Kind state;
        bool running;
        QString refusal;   // the print system's answer to the document itself
        const char* asked; // the question offering the PDF printer; empty: none
        const char* told;
    } cases[] = {
        {"rejecting jobs",
         Kind::NotAccepting,
         true,
         {},
         "'LabLaser' is not accepting jobs: Rejecting Jobs",
         "'LabLaser' is not accepting jobs: Rejecting Jobs"},
        {"refused when handed over", Kind::Ready, true, QStringLiteral("Forbidden"), "",
         "The print system did not take the document for the printer 'LabLaser': Forbidden"},
        {"print system stopped",
         Kind::Ready,
         false,
         {},
         "(CUPS) cannot be reached",
         "(CUPS) cannot be reached"},
    };
    for (const auto program : {PrintDialogSetup::Program::Tolmere, PrintDialogSetup::Program::Runval}) {
        const bool runval = program == PrintDialogSetup::Program::Runval;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (runval ? " in Runval" : " in Tolmere"));
            // A new print system for each round, so that its job list starts empty and the check
            // at the end covers this round alone.
            testsupport::FakePrintSystem printSystem;
            printSystem.add("LabLaser", c.state);
            printSystem.running = c.running;
            printSystem.refuseJobs = c.refusal;
            lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "LabLaser\r\n");
            auto form = dialog(program, [](PrintDialogSetup& s) {
                s.printers = {"LabLaser", "PDF"};
                // Without a factory the form falls back on the system's printer, which reaches the
                // fake print system; the fixture's double would have taken the document without
                // complaint.
                s.printerFor = nullptr; // the system's printer
            });
            // Looks at the first character: an empty question means that no offer is expected.
            // Where there is one it is declined, so the failure itself has to be told.
            if (*c.asked)
                dialogs.expectMessage(QLatin1String(c.asked), common::MsgAnswer::No);
            dialogs.expectMessage(QStringLiteral("Print Calibration Certificate"));
            form->print();
            dialogs.verify();
            const QString told = dialogs.last().text;
            EXPECT_TRUE(told.contains("could not be printed on 'LabLaser'")) << told.toStdString();
            EXPECT_TRUE(told.contains(QLatin1String(c.told))) << told.toStdString();
            // The advice depends on the program, so each is checked against its own text and not
            // one common sentence.
            EXPECT_TRUE(told.contains(runval ? runProgramPrinterRemedy() : certificateUtilityPrinterRemedy()))
                << told.toStdString();
            EXPECT_EQ(form->outcome().documents, 0);
            EXPECT_TRUE(printSystem.jobs.empty());
        }
    }
}

// After the run program's print was refused the saved certificate is printed whole once the
// printer takes jobs again: one job on A4 holding the certificate.
TEST_F(PrintDialogTest, TheCertificateARefusedPrintLeftIsPrintedLater) {
    testsupport::FakePrintSystem printSystem;
    printSystem.add("LabLaser", common::QueueState::Kind::NotAccepting);
    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "LabLaser\r\n");
    // Used by both dialogs, so the refused and the later print go through the same queue and
    // differ in the program and the state of the printer.
    const auto systemPrinter = [](PrintDialogSetup& s) {
        s.printers = {"LabLaser", "PDF"};
        s.printerFor = nullptr;
    };
    auto run = dialog(PrintDialogSetup::Program::Runval, systemPrinter);
    // Two boxes in this order: the offer of the PDF printer, declined, and then the message that
    // the calibration itself is saved although nothing was printed.
    dialogs.expectMessage(QStringLiteral("not accepting jobs"), common::MsgAnswer::No);
    dialogs.expectMessage(QStringLiteral("The calibration is saved"));
    run->print();
    dialogs.verify();
    ASSERT_TRUE(printSystem.jobs.empty());

    // The default state lets the queue take jobs again. Nothing in the laboratory's data is
    // changed between the two prints.
    printSystem.states["LabLaser"] = {};
    // The second print comes from a new dialog of the other program, so whatever it prints must
    // come from the stored records and not from the refused dialog's memory.
    auto later = dialog(PrintDialogSetup::Program::Tolmere, systemPrinter);
    later->print();
    EXPECT_EQ(later->outcome().documents, 1);
    ASSERT_EQ(printSystem.jobs.size(), 1u);
    EXPECT_EQ(printSystem.jobs[0].queue, "LabLaser");
    EXPECT_EQ(printSystem.jobs[0].options.media, "A4");
    EXPECT_TRUE(printSystem.jobs[0].options.title.contains("R100"));
    testsupport::TempDir dir;
    const QString pdf = dir.path() + "/job.pdf";
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(printSystem.jobs[0].pdf);
    // Closed before pdftotext runs, so that the buffered end of the document is on the disk when
    // the tool reads it.
    file.close();
    const QString text = QString::fromUtf8(
        testsupport::runPopplerTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"}));
    EXPECT_TRUE(text.contains("R100")) << text.toStdString();
}

// The laboratory's printer saved in PDefault.dat and no longer installed (or not reachable,
// the print system stopped) stays chosen, shown as such; OK asks before anything is printed,
// and the saved name is kept.
TEST_F(PrintDialogTest, ASavedPrinterThatIsMissingIsKeptAndAskedAbout) {
    // Both causes end alike but are told apart by name: a running system that lacks the printer,
    // and a stopped one where it cannot be known whether the printer exists.
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "not installed" : "print system stopped");
        testsupport::FakePrintSystem printSystem;
        printSystem.add("Office Laser").add("Lab Colour");
        printSystem.defaultQueue = "Lab Colour";
        printSystem.running = running;
        lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "OldLaser\r\n");
        auto form = dialog(PrintDialogSetup::Program::Tolmere, [running](PrintDialogSetup& s) {
            // A stopped print system reports no queues, so the list shrinks to PDF even though the
            // fake one has two printers defined.
            s.printers = running ? QStringList{"Office Laser", "Lab Colour", "PDF"} : QStringList{"PDF"};
            s.printSystemReachable = running;
            s.printerFor = nullptr;
        });
        auto* combo = child<QComboBox>(*form, "PrinterCombo");
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentText(),
                  running ? "OldLaser (not installed)" : "OldLaser (print system not reachable)");
        // The addition in brackets is for display. The name used for printing, and kept in the
        // file, is the bare one.
        EXPECT_EQ(form->printerName(), "OldLaser");
        // 99 cannot be a real count here, so if the offer were not shown the check for 0 below
        // would fail instead of passing by chance.
        size_t printedBeforeAnswer = 99;
        // Runs as each box comes up and notes the number of jobs at the moment of the offer. That
        // proves the order, which the empty job list at the end would not show.
        dialogs.onMessage = [&](const testsupport::ShownPrompt& prompt) {
            if (prompt.title == kOfferPdfPrinterTitle)
                printedBeforeAnswer = printSystem.jobs.size();
        };
        dialogs.expectMessage(
            running ? QStringLiteral("The printer 'OldLaser' is not installed on this computer.")
                    : QStringLiteral("(CUPS) cannot be reached"),
            common::MsgAnswer::No);
        dialogs.expectMessage(QStringLiteral("could not be printed on 'OldLaser'"));
        form->print();
        dialogs.verify();
        // The callback refers to locals of this round, so it is taken off before they go out of
        // scope.
        dialogs.onMessage = nullptr;
        EXPECT_EQ(printedBeforeAnswer, 0u);
        EXPECT_TRUE(printSystem.jobs.empty());
        // Neither the failed print nor the declined offer may replace the saved name, so the
        // printer is chosen again once it is back.
        EXPECT_EQ(testsupport::readBytes(lab.programs() + "/PDefault.dat"), QByteArray("OldLaser\r\n"));
    }
}
