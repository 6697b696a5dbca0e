// Tolmere's main window over a results database: the search window by each criterion, the
// list and its keys, opening a certificate, the toolbar and the exit question.
#include "certificate-print/app/MainForm.h"
#include "../CertificateFixture.h"
#include "certificate-print/app/TolmereContext.h"
#include "certificate-print/forms/LabPrintForm.h"
#include "common/gui/LineListView.h"
#include "common/settings/LabelPrinterSettings.h"
#include "FakeDesktop.h"
#include "KeyChecks.h"
#include "QStringPrinter.h"
#include "RecordingProcessService.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "Waits.h"
#include "WindowChecks.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace tolmere;
using common::MsgAnswer;

namespace {

class TolmereWindow : public certtest::CertificateFixture {
protected:
    void SetUp() override {
        CertificateFixture::SetUp();
        unit("U1", {{"Model_no", "87V"}, {"Serial_no", "SN1"}, {"Cust_Name", "Acme"}});
        unit("LONG-SYSTEM-ID-20-CH", {{"Model_no", "2000"}, {"Serial_no", "SN2"}, {"Cust_Name", "Bolt"}});
        certificate("U1", 1, "1201", {{"NAMAS", "Y"}, {"Cal_Date", "01/02/2024"}});
        certificate("U1", 2, "1202", {{"NAMAS", "N"}, {"Cal_Date", "01/03/2024"}});
        certificate("LONG-SYSTEM-ID-20-CH", 1, "ABCDEFGHIJKLMNOPQ[u]",
                    {{"NAMAS", "Y"}, {"Cal_Date", "05/03/2024"}});
        result("U1", "1201", 1, {{"Result_Value_B", "1.0"}});
        context.paths.ResultsPath = dir.path();
        context.dialogs = &dialogs;
        window = std::make_unique<MainForm>(context);
        window->setPrintDialogRunner([this](PrintCertForm& form) { printDialogs << form.windowTitle(); });
        window->show();
        window->searchCertificates();
        search = window->searchForm();
        ASSERT_NE(search, nullptr);
    }
    void TearDown() override {
        window.reset();
        dialogs.verify();
    }
    void criterion(Criterion c, const QString& text) {
        search->toggleCriterion(c);
        search->textBox(c)->setText(text);
    }
    QStringList listedKeys() const {
        QStringList out;
        if (auto* list = window->listForm()) {
            for (int i = 0; i < list->count(); ++i)
                list->selectLine(i, false);
            for (const auto& e : list->selected())
                out << e.instId + "/" + e.certNo;
        }
        return out;
    }

    testsupport::ScriptedDialogs dialogs;
    TolmereContext context;
    std::unique_ptr<MainForm> window;
    QStringList printDialogs; // the print dialogs opened, by caption
    CertSearchForm* search = nullptr;
};

TEST_F(TolmereWindow, SearchByEachCriterion) {
    struct Case {
        Criterion criterion;
        const char* text;
        QStringList keys;
        const char* caption;
    };
    const Case cases[] = {
        {Criterion::SystemId, "u1", {"U1/1202", "U1/1201"}, "Certificate List [System ID = u1]"},
        {Criterion::CertNumber,
         "ABC*",
         {"LONG-SYSTEM-ID-20-CH/ABCDEFGHIJKLMNOPQ[u]"},
         "Certificate List [Certificate Number = ABC*]"},
        {Criterion::CalDate,
         "*/03/2024",
         {"LONG-SYSTEM-ID-20-CH/ABCDEFGHIJKLMNOPQ[u]", "U1/1202"},
         "Certificate List [Calibration Date = */03/2024]"},
        {Criterion::ModelNumber, "87V", {"U1/1202", "U1/1201"}, "Certificate List [Model Number = 87V]"},
        {Criterion::SerialNumber,
         "SN2",
         {"LONG-SYSTEM-ID-20-CH/ABCDEFGHIJKLMNOPQ[u]"},
         "Certificate List [Serial Number =SN2]"},
        {Criterion::CustomerName, "acme", {"U1/1202", "U1/1201"}, "Certificate List [Customer Name = acme]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        criterion(c.criterion, c.text);
        EXPECT_TRUE(search->frame(c.criterion)->isVisible());
        search->findClicked();
        EXPECT_EQ(listedKeys(), c.keys);
        EXPECT_EQ(window->listForm()->windowTitle(), c.caption);
        EXPECT_TRUE(window->menuButton(1)->isEnabled());
        EXPECT_TRUE(window->printAction()->isEnabled());
        EXPECT_EQ(window->listForm()->heading(3)->text(),
                  c.criterion == Criterion::CustomerName ? " Customer Name" : " Model Number");
        // The customer's name where the list has its column (read for that search alone).
        const QString firstLine = window->listForm()->list()->model()->index(0, 0).data().toString();
        EXPECT_EQ(firstLine.contains("Acme"), c.criterion == Criterion::CustomerName)
            << firstLine.toStdString();
        search->toggleCriterion(c.criterion); // off again
        EXPECT_FALSE(search->frame(c.criterion)->isVisible());
    }
}

TEST_F(TolmereWindow, TheTypeFilterAndAllCertificates) {
    search->findClicked();
    EXPECT_EQ(listedKeys().size(), 3);
    EXPECT_EQ(window->listForm()->windowTitle(), "Certificate List [Multi-Search]");
    search->accreditedBox()->click();
    search->findClicked();
    EXPECT_EQ(listedKeys(), QStringList({"U1/1202"}));
    search->standardBox()->click(); // both off: the clicked box comes back
    EXPECT_TRUE(search->standardBox()->isChecked());
    EXPECT_FALSE(search->accreditedBox()->isChecked());
}

// A list longer than its first page fills in the program's window, its window's caption
// saying so until the list is whole, minimised or not; going back to the search stops the
// filling.
TEST_F(TolmereWindow, ALongListFillsUnderACaptionThatSaysSo) {
    search->findClicked();
    CertListForm* list = window->listForm();
    ASSERT_NE(list, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(list->parentWidget());
    ASSERT_NE(frame, nullptr);
    list->setPageSizes(1, 1);
    search->findClicked();
    ASSERT_TRUE(list->stillFilling());
    EXPECT_EQ(frame->windowTitle(), "Certificate List [Multi-Search] - still filling...");
    // Minimised in the program's window, the list goes on filling.
    frame->showMinimized();
    EXPECT_TRUE(list->stillFilling());
    for (int round = 0; round < 100 && list->stillFilling(); ++round)
        QApplication::processEvents();
    EXPECT_FALSE(list->stillFilling());
    frame->showNormal();
    EXPECT_EQ(frame->windowTitle(), "Certificate List [Multi-Search]");
    EXPECT_EQ(listedKeys(), QStringList({"LONG-SYSTEM-ID-20-CH/ABCDEFGHIJKLMNOPQ[u]", "U1/1202", "U1/1201"}));
    search->findClicked();
    ASSERT_TRUE(list->stillFilling());
    list->findChild<QPushButton*>(QStringLiteral("SerBut"))->click();
    EXPECT_FALSE(list->stillFilling());
}

TEST_F(TolmereWindow, MissingTextsAndNoMatchAreSaid) {
    criterion(Criterion::SystemId, " ");
    criterion(Criterion::CustomerName, "");
    dialogs.expectMessage("Unspecified Search Information");
    search->findClicked();
    EXPECT_EQ(dialogs.last().text,
              "Search requires the following item(s) to continue :\rBy System ID\rBy Customer Name");
    EXPECT_EQ(window->listForm(), nullptr);

    search->textBox(Criterion::SystemId)->setText("nobody");
    search->textBox(Criterion::CustomerName)->setText("x'; DROP TABLE Instruments; --");
    dialogs.expectMessage("Search Completed");
    search->findClicked();
    EXPECT_EQ(dialogs.last().text, "No Certificates matched parameters!");
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Information);
    EXPECT_EQ(search->findButton()->text(), "&Start Search");
}

TEST_F(TolmereWindow, ABadPatternIsSaidInTheUsersWordsWithoutTheStatement) {
    criterion(Criterion::SerialNumber, "SN[z-a]");
    dialogs.expectMessage("Problem Reading Database");
    search->findClicked();
    EXPECT_EQ(dialogs.last().text,
              "Error :\rThe pattern is not valid: a range must run from the lower letter to the higher.");
    EXPECT_EQ(window->listForm(), nullptr);
}

TEST_F(TolmereWindow, OpeningACertificateByItsKeptKeys) {
    criterion(Criterion::SerialNumber, "SN*");
    search->findClicked();
    CertListForm* list = window->listForm();
    ASSERT_NE(list, nullptr);
    // The list opens on its first line, selected; with none selected Print asks for one.
    ASSERT_EQ(list->selected().size(), 1u);
    list->list()->clearSelection();
    dialogs.expectMessage("No certificates selected");
    window->printCertificates();
    EXPECT_EQ(dialogs.last().text, "Please select certificate(s) to print.");

    // The long system ID and the number ending like the mark open their own certificate.
    list->selectLine(0);
    ASSERT_EQ(list->selected().size(), 1u);
    EXPECT_EQ(list->selected()[0].certNo, "ABCDEFGHIJKLMNOPQ[u]");
    window->printCertificates();
    EXPECT_EQ(window->certificate().PrintInstId, "LONG-SYSTEM-ID-20-CH");
    EXPECT_TRUE(window->certificate().CertAccredited);

    list->selectLine(2);
    window->printCertificates();
    EXPECT_EQ(window->certificate().PrintCertNo, "1201");
    EXPECT_EQ(window->certificate().CertRowCount(), 1);
    EXPECT_EQ(printDialogs, QStringList({"Print Certificate(s)", "Print Certificate(s)"}));
}

// The program may end while the label printer's set-up is open over its window.
TEST_F(TolmereWindow, TheWindowEndsWithTheLabelPrintersSetUpOpen) {
    window->configureLabelPrinter();
    ASSERT_NE(window->findChild<LabPrintForm*>(), nullptr);
    window.reset();
}

// With report certificates on, the print dialog offers the certificate's stored report from
// the laboratory's report folder.
TEST_F(TolmereWindow, PrintDialogOffersTheStoredReport) {
    context.OptCrystalReports = 1;
    context.paths.DataPath = dir.path() + "/Programs";
    ASSERT_TRUE(
        testsupport::writeBytes(dir.path() + "/Programs/Reports/Certificates/Customer Cert.rpt", "-"));
    ASSERT_TRUE(repo().saveReportName("U1", "1202", "Customer Cert.rpt").ok());
    window = std::make_unique<MainForm>(context);
    QStringList offered;
    window->setPrintDialogRunner([&](PrintCertForm& form) {
        offered << form.findChild<QComboBox*>("RepCombo")->currentText();
        offered << (form.findChild<QWidget*>("ReportPanel")->isHidden() ? "hidden" : "shown");
    });
    window->show();
    window->searchCertificates();
    search = window->searchForm();
    criterion(Criterion::CertNumber, "1202");
    search->findClicked();
    ASSERT_NE(window->listForm(), nullptr);
    window->listForm()->selectLine(0);
    window->printCertificates();
    EXPECT_EQ(offered, QStringList({"Customer Cert.rpt", "shown"}));
}

// The PDF printer is named where the printer is chosen, and after the job the status line
// says where the PDF went.
TEST_F(TolmereWindow, ThePdfPrinterIsNamedAndWhereThePdfWentIsShown) {
    ASSERT_TRUE(static_cast<bool>(repo().recordSignatory("U1", "1202", "A. Signer"))); // nobody is asked
    window->setPrintDialogRunner([&](PrintCertForm& form) {
        EXPECT_TRUE(
            form.findChild<QPushButton*>("AdvBut")->toolTip().contains("\"PDF\" files each certificate"));
        auto* printers = form.findChild<QComboBox*>("PrinterCombo");
        printers->setCurrentIndex(printers->findText("PDF"));
        form.findChild<QCheckBox*>("LABCHK")->setChecked(false);
        dialogs.expectMessage("PDF Digital Signature"); // A. Signer has no picture
        form.print();
    });
    criterion(Criterion::CertNumber, "1202");
    search->findClicked();
    ASSERT_NE(window->listForm(), nullptr);
    window->listForm()->selectLine(0);
    window->printCertificates();
    QString shown; // the main window's toolbar line (the start window has a label of that name too)
    for (const QLabel* label : window->findChildren<QLabel*>("ActionLab"))
        if (qobject_cast<QToolBar*>(label->parentWidget()))
            shown = label->text();
    EXPECT_TRUE(shown.startsWith("PDF certificate filed as " + dir.path() + "/Acme PDF Certificates/"))
        << "[" << shown.toStdString() << "]";
    EXPECT_TRUE(shown.endsWith("87V SN1 1202.pdf")) << shown.toStdString();

    // A window too narrow for the whole line: the line takes the room the buttons leave, the
    // buttons and the progress bar stay on the tool bar (none goes into its overflow menu), and
    // the whole line is in the tooltip.
    QLabel* line = nullptr;
    for (QLabel* label : window->findChildren<QLabel*>("ActionLab"))
        if (qobject_cast<QToolBar*>(label->parentWidget()))
            line = label;
    ASSERT_NE(line, nullptr);
    auto* bar = qobject_cast<QToolBar*>(line->parentWidget());
    window->showNormal();
    window->resize(std::max(window->minimumSizeHint().width(), 640), window->height());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    EXPECT_GT(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width())
        << "the line fits whole";
    EXPECT_EQ(line->toolTip(), shown);
    std::vector<QWidget*> onTheBar{window->findChild<QWidget*>("ProgBar")};
    for (QToolButton* button : bar->findChildren<QToolButton*>(QRegularExpression("^MenuBut")))
        onTheBar.push_back(button);
    ASSERT_GT(onTheBar.size(), 1u);
    for (QWidget* w : onTheBar) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(bar->rect().contains(w->geometry()));
        EXPECT_FALSE(w->geometry().intersects(line->geometry()));
    }
    for (QToolButton* overflow : bar->findChildren<QToolButton*>("qt_toolbar_ext_button"))
        EXPECT_FALSE(overflow->isVisible());
    testsupport::savePicture(window.get(), QStringLiteral("tolmere tool-bar line elided"));
}

// A bench whose label printer cannot be reached (its COM port leads to no device): the
// labels are offered, the first that fails says so once, and neither the next certificate
// of the job nor the next job of the session says it again.
TEST_F(TolmereWindow, AnUnreachableLabelPrinterIsToldOncePerSession) {
    context.paths.DataPath = dir.file("Programs");
    ASSERT_TRUE(QDir().mkpath(context.paths.DataPath));
    ASSERT_TRUE(testsupport::writeBytes(context.paths.DataPath + "/ComPorts.ini",
                                        "COM4=" + dir.file("no-such-device").toUtf8() + "\r\n"));
    common::settings::LabelPrinterSettings printer;
    printer.LabelPrinterPort = "COM4";
    ASSERT_TRUE(common::settings::WriteLabelPrinterSettings(context.paths.DataPath, printer));
    // Without a system printer the dialog offers the PDF printer, whose certificates have their
    // signatory: nobody is asked.
    for (const char* cert : {"1201", "1202"})
        ASSERT_TRUE(static_cast<bool>(repo().recordSignatory("U1", cert, "A. Signer")));
    int jobs = 0;
    window->setPrintDialogRunner([&](PrintCertForm& form) {
        EXPECT_TRUE(form.findChild<QCheckBox*>("LABCHK")->isChecked());
        form.findChild<QCheckBox*>("CERTCHK")->setChecked(false); // the labels alone
        form.print();
        ++jobs;
    });
    criterion(Criterion::SystemId, "U1");
    search->findClicked();
    ASSERT_EQ(window->listForm()->count(), 2);
    window->listForm()->selectLine(0);
    window->listForm()->selectLine(1, false);
    dialogs.expectMessage("Error Printing Label");
    window->printCertificates();
    EXPECT_TRUE(dialogs.last().text.contains("The port COM4 (")) << dialogs.last().text.toStdString();
    EXPECT_TRUE(dialogs.last().text.endsWith(
        "Until the printer can be reached, its labels are not printed and this message is not shown again."));
    window->printCertificates();
    EXPECT_EQ(jobs, 2);
    EXPECT_EQ(
        std::count_if(dialogs.shown().begin(), dialogs.shown().end(),
                      [](const testsupport::ShownPrompt& p) { return p.title == "Error Printing Label"; }),
        1);
}

// A certificate found and printed to PDF with the keyboard alone: a criterion by Tab and Space,
// its number typed, Enter to search, the line chosen in the list, Alt+P, and in the print
// dialog the advanced settings, the PDF printer and OK by their keys. After each window opens or
// closes the focus is where the next key is meant to go.
TEST_F(TolmereWindow, ACertificatePrintedToPdfWithTheKeyboardAlone) {
    ASSERT_TRUE(static_cast<bool>(repo().recordSignatory("U1", "1202", "A. Signer"))); // nobody is asked
    ASSERT_TRUE(testsupport::showActive(*window));
    const auto focus = [] { return QApplication::focusWidget(); };
    const auto named = [](QWidget* w) {
        return w ? std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() : "none";
    };
    const auto tabTo = [&](QWidget* target) {
        for (int i = 0; i < 40 && focus() != target; ++i)
            QTest::keyClick(focus() ? focus() : QApplication::activeWindow(), Qt::Key_Tab);
        return focus() == target;
    };

    // The search window is open: the keys are in it.
    ASSERT_NE(focus(), nullptr);
    EXPECT_TRUE(search->isAncestorOf(focus())) << named(focus());
    auto* byNumber = search->findChild<QPushButton*>("SCatBut1");
    ASSERT_TRUE(tabTo(byNumber)) << named(focus());
    QTest::keyClick(byNumber, Qt::Key_Space);
    EXPECT_EQ(focus(), search->textBox(Criterion::CertNumber));
    QTest::keyClicks(focus(), "1202");
    QTest::keyClick(focus(), Qt::Key_Return);

    CertListForm* list = window->listForm();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    auto* lines = list->findChild<QAbstractItemView*>("List1");
    EXPECT_EQ(focus(), lines) << named(focus());
    QTest::keyClick(lines, Qt::Key_Home);
    QTest::keyClick(lines, Qt::Key_Space);

    // The dialog runs modally as in the program; the keys go to it once it has the focus.
    bool printed = false;
    window->setPrintDialogRunner([&](PrintCertForm& form) {
        testsupport::whenModalUp(QStringLiteral("the print dialog with the keys"), [&](QWidget*) {
            QTest::keyClick(focus(), Qt::Key_V, Qt::AltModifier); // Advanced Settings
            auto* printers = form.findChild<QComboBox*>("PrinterCombo");
            // A mnemonic presses its button as a click does, after the button is drawn down.
            ASSERT_TRUE(testsupport::waitUntil([&] { return printers->isVisible(); },
                                               QStringLiteral("the printer list shown")));
            ASSERT_TRUE(tabTo(printers)) << named(focus());
            QTest::keyClick(printers, Qt::Key_End); // the built-in PDF printer, last in the list
            EXPECT_EQ(printers->currentText(), "PDF");
            EXPECT_FALSE(form.findChild<QCheckBox*>("LABCHK")->isChecked()); // no label printer set up
            dialogs.expectMessage("PDF Digital Signature");                  // A. Signer has no picture
            QTest::keyClick(focus(), Qt::Key_O, Qt::AltModifier);
            printed = true;
        });
        form.exec();
    });
    QTest::keyClick(lines, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(testsupport::waitUntil([&] { return printed && !QApplication::activeModalWidget(); },
                                       QStringLiteral("the print dialog answered and closed")));
    // Back in the list window the dialog was opened from (on its Print button, which Alt+P
    // pressed), once the main window is active again.
    EXPECT_TRUE(testsupport::waitUntil([&] { return focus() && list->isAncestorOf(focus()); },
                                       QStringLiteral("the keys back in the list window")));
    EXPECT_EQ(QDir(dir.file("Acme PDF Certificates")).entryList(QDir::Files),
              QStringList{"87V SN1 1202.pdf"});
}

// The search window's keys: Enter starts the search from a text box, presses Close when the
// keys are on Close, and Escape closes the window; Start Search keeps its access key after
// a search. Each time the list opens its first line is selected, so Print prints it.
TEST_F(TolmereWindow, TheSearchAndListKeysActOnWhatTheyShow) {
    ASSERT_TRUE(testsupport::showActive(*window));
    const auto focus = [] { return QApplication::focusWidget(); };
    auto* find = search->findChild<QPushButton*>("FINDBUT");
    auto* close = search->findChild<QPushButton*>("EXITBUT");
    ASSERT_TRUE(find && close);
    EXPECT_EQ(find->text(), "&Start Search");
    EXPECT_EQ(testsupport::keysSharedWithMenuBar(search), QStringList());

    int printed = 0;
    window->setPrintDialogRunner([&](PrintCertForm&) { ++printed; });
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        window->searchCertificates();
        search = window->searchForm();
        criterion(Criterion::CertNumber, "1202");
        search->textBox(Criterion::CertNumber)->setFocus();
        QTest::keyClick(focus(), Qt::Key_Return);
        search->toggleCriterion(Criterion::CertNumber); // off again for the next round
        EXPECT_EQ(find->text(), "&Start Search");
        CertListForm* list = window->listForm();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        ASSERT_EQ(list->selected().size(), 1u);
        EXPECT_EQ(list->selected()[0].certNo, "1202");
        EXPECT_EQ(testsupport::keysSharedWithMenuBar(list), QStringList());
        list->findChild<QPushButton*>("PrintBut")->click();
        EXPECT_EQ(printed, round);
    }

    // With the keys on Close, Enter closes the window and searches nothing.
    window->searchCertificates();
    search = window->searchForm();
    QWidget* shown = search->parentWidget();
    ASSERT_TRUE(shown->isVisible());
    close->setFocus();
    ASSERT_EQ(focus(), close);
    const QString listCaption = window->listForm()->windowTitle();
    QTest::keyClick(close, Qt::Key_Return);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(window->listForm()->windowTitle(), listCaption);

    // Escape closes it too, from any control.
    window->searchCertificates();
    search = window->searchForm();
    shown = search->parentWidget();
    ASSERT_TRUE(shown->isVisible());
    ASSERT_TRUE(search->isVisible());
    ASSERT_TRUE(close->isVisible());
    search->accreditedBox()->setFocus();
    ASSERT_EQ(focus(), search->accreditedBox());
    QTest::keyClick(focus(), Qt::Key_Escape);
    EXPECT_FALSE(shown->isVisible());
}

// The search opened anew from the File menu after Close starts as at first: no criterion chosen,
// no entry shown, both kinds ticked, the keys on the first criterion. The box of a criterion
// chosen without its text gives the keys to that criterion's entry, wherever they were when the
// search started (here on a criterion's button, the search started by its access key).
TEST_F(TolmereWindow, TheSearchOpensAnewAndItsBoxGivesTheKeysToTheEntryToFill) {
    ASSERT_TRUE(testsupport::showActive(*window));
    const auto focus = [] { return QApplication::focusWidget(); };
    criterion(Criterion::SystemId, "U1");
    criterion(Criterion::CustomerName, "");
    search->accreditedBox()->setChecked(false);
    QTest::keyClick(search->textBox(Criterion::SystemId), Qt::Key_Escape);
    ASSERT_FALSE(search->isVisible());

    window->searchCertificates();
    search = window->searchForm();
    ASSERT_TRUE(testsupport::waitUntil([&] { return focus() && search->isAncestorOf(focus()); },
                                       QStringLiteral("the keys in the search")));
    for (int c = 0; c < kCriterionCount; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(search->isActive(static_cast<Criterion>(c)));
        EXPECT_FALSE(search->frame(static_cast<Criterion>(c))->isVisible());
    }
    EXPECT_TRUE(search->accreditedBox()->isChecked());
    EXPECT_TRUE(search->standardBox()->isChecked());
    auto* bySystemId = search->findChild<QPushButton*>("SCatBut0");
    EXPECT_EQ(focus(), bySystemId);

    // The serial number chosen with the keys and left empty; the keys back on its button; the
    // search started by its access key.
    auto* bySerial = search->findChild<QPushButton*>("SCatBut4");
    bySerial->setFocus();
    QTest::keyClick(bySerial, Qt::Key_Space);
    ASSERT_TRUE(search->isActive(Criterion::SerialNumber));
    bySerial->setFocus();
    dialogs.expectMessage("Unspecified Search Information");
    QTest::keyClick(bySerial, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(testsupport::keyClicksDone());
    EXPECT_EQ(dialogs.last().text, "Search requires the following item(s) to continue :\rBy Serial Number");
    EXPECT_TRUE(testsupport::waitUntil([&] { return focus() == search->textBox(Criterion::SerialNumber); },
                                       QStringLiteral("the keys in the serial number's entry")));
}

// Each criterion of the search is chosen by its own access key, from wherever the keys are in
// the search; every button has a key, none given twice, and the captions keep their words (the
// box of missing criteria names them without the key).
TEST_F(TolmereWindow, EachCriterionHasItsOwnAccessKey) {
    ASSERT_TRUE(testsupport::showActive(*window));
    EXPECT_EQ(testsupport::buttonsWithoutAccessKey(search), QStringList());
    EXPECT_EQ(testsupport::repeatedAccessKeys(search), QStringList());
    const struct {
        Criterion criterion;
        Qt::Key key;
        const char* words;
    } keys[] = {{Criterion::SystemId, Qt::Key_I, "By System ID >"},
                {Criterion::CertNumber, Qt::Key_N, "By Cert Number >"},
                {Criterion::CalDate, Qt::Key_D, "By Calibration Date >"},
                {Criterion::ModelNumber, Qt::Key_M, "By Model Number >"},
                {Criterion::SerialNumber, Qt::Key_R, "By Serial Number >"},
                {Criterion::CustomerName, Qt::Key_U, "By Customer Name >"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.words);
        const auto* button =
            search->findChild<QPushButton*>(QStringLiteral("SCatBut%1").arg(static_cast<int>(k.criterion)));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(QString(button->text()).remove(QLatin1Char('&')), k.words);
        search->accreditedBox()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), k.key, Qt::AltModifier);
        EXPECT_TRUE(testsupport::keyClicksDone());
        EXPECT_TRUE(search->isActive(k.criterion));
    }
    dialogs.expectMessage("Unspecified Search Information");
    search->findClicked();
    EXPECT_FALSE(dialogs.last().text.contains(QLatin1Char('&'))) << dialogs.last().text.toStdString();
}

TEST_F(TolmereWindow, ToolbarFollowsTheWindows) {
    EXPECT_FALSE(window->menuButton(0)->isEnabled()); // the search is open
    EXPECT_FALSE(window->menuButton(1)->isEnabled());
    search->findClicked();
    window->listForm()->searchClicked();
    EXPECT_FALSE(window->menuButton(1)->isEnabled());
    EXPECT_FALSE(window->printAction()->isEnabled());
    search->findClicked();
    window->listForm()->exitClicked();
    EXPECT_TRUE(window->menuButton(0)->isEnabled());
    EXPECT_FALSE(window->menuButton(1)->isEnabled());
    EXPECT_FALSE(window->searchForm()->isVisible());
}

// Within each menu of the main window, and on its menu bar, every access key is one entry's,
// and the captions keep their words.
TEST_F(TolmereWindow, NoAccessKeyIsSharedWithinAMenu) {
    ASSERT_GE(window->findChildren<QMenu*>().size(), 4);
    EXPECT_EQ(testsupport::repeatedMenuAccessKeys(window.get()), QStringList());
    auto* footer = window->findChild<QAction*>(QStringLiteral("EditFooterMenu"));
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text().remove(QLatin1Char('&')), QStringLiteral("Edit Certificate Footer Text"));
}

// The toolbar's action line is drawn in grey (#808080), not in the window's black: its pen is
// that grey, and no pixel of its text is darker, whatever font draws it.
TEST_F(TolmereWindow, TheToolbarActionLineIsGrey) {
    QLabel* line = nullptr;
    for (QLabel* label : window->findChildren<QLabel*>("ActionLab"))
        if (qobject_cast<QToolBar*>(label->parentWidget()))
            line = label;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->palette().color(line->foregroundRole()), QColor(0x80, 0x80, 0x80));
    line->setText("IIIIIIII ||||||||");
    // As wide as its text: the line asks for no width of its own (it takes what the bar leaves).
    line->resize(line->fontMetrics().horizontalAdvance(line->text()) + 8, line->fontMetrics().height() + 4);
    QImage drawn(line->size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    line->render(&drawn);
    int darkest = 255;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            darkest = std::min(darkest, qGray(drawn.pixel(x, y)));
    // Grey ink on white: the text is drawn, and nowhere darker than its grey.
    EXPECT_GE(darkest, 0x80);
    EXPECT_LT(darkest, 0xC0);
}

TEST_F(TolmereWindow, ClosingAsksFirst) {
    dialogs.expectMessage("Exit Application", MsgAnswer::No);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(dialogs.last().text, "Exit Tolmere?");
    EXPECT_TRUE(window->isVisible());
    dialogs.expectMessage("Exit Application", MsgAnswer::Yes);
    EXPECT_TRUE(window->close());
}

TEST_F(TolmereWindow, TextFilesOpenInTheEditorWithoutWaiting) {
    testsupport::RecordingProcessService processes;
    context.processes = &processes;
    testsupport::writeBytes(dir.file("StdFooter.txt"), "Kept footer\r\n");
    struct Case {
        const char* action;
        const char* file;
        QByteArray content; // after the edit is started
    };
    const Case cases[] = {{"EditConformText", "Conformance.txt", ""}, // created empty
                          {"EditFooterMenu", "StdFooter.txt", "Kept footer\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        processes.clear();
        window->findChild<QAction*>(QLatin1String(c.action))->trigger();
        ASSERT_EQ(processes.calls().size(), 1u);
        EXPECT_EQ(processes.last().kind, testsupport::ProcessCall::Kind::EditText);
        EXPECT_EQ(processes.last().program, dir.file(QLatin1String(c.file)));
        EXPECT_EQ(testsupport::readBytes(dir.file(QLatin1String(c.file)), "missing"), c.content);
    }
    // The toolbar button starts the same edit.
    processes.clear();
    window->searchForm()->exitClicked();
    window->menuButton(3)->click();
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.last().program, dir.file("Conformance.txt"));
}

// A bench whose desktop has no text editor, only the opener that fails on its own: the
// toolbar's edit button says so, naming the file and how to open it, instead of starting the
// opener and showing nothing. Once an editor is installed the same button opens the file.
TEST_F(TolmereWindow, WithoutATextEditorTheEditButtonSaysWhichFileToOpen) {
    testsupport::FakeDesktop desktop;
    desktop.failingOpener();
    desktop.defaultTextProgram("");
    common::SystemProcessService system;
    testsupport::RecordingProcessService processes;
    processes.setEditorService(&system);
    context.processes = &processes;
    window->searchForm()->exitClicked();

    dialogs.expectMessage("Could not edit file 'Conformance.txt'");
    window->menuButton(3)->click();
    const QStringList lines = dialogs.last().text.split(QLatin1Char('\r'));
    ASSERT_GE(lines.size(), 4) << dialogs.last().text.toStdString();
    EXPECT_EQ(lines[0], "No text editor could open the file :");
    EXPECT_EQ(lines[1], dir.file("Conformance.txt"));
    EXPECT_TRUE(lines[3].startsWith("Open that file in any plain-text editor")) << lines[3].toStdString();
    EXPECT_TRUE(processes.calls().empty());

    desktop.recordingProgram("mousepad");
    window->menuButton(3)->click();
    ASSERT_EQ(processes.calls().size(), 1u);
    EXPECT_EQ(processes.last().program, dir.file("Conformance.txt"));
}

TEST_F(TolmereWindow, ATextFileThatCannotBeEditedIsSaid) {
    testsupport::RecordingProcessService processes;
    context.processes = &processes;
    processes.setEditorAvailable(false);
    dialogs.expectMessage("No text editor could open the file");
    window->editConformanceText();
    EXPECT_EQ(dialogs.last().title, "Could not edit file 'Conformance.txt'");
    EXPECT_EQ(dialogs.last().text.section(QLatin1Char('\r'), 0, 1),
              "No text editor could open the file :\r" + dir.file("Conformance.txt"));
    EXPECT_TRUE(processes.calls().empty());
    processes.setEditorAvailable(true);

    processes.setSucceeds(false);
    dialogs.expectMessage("No text editor could open the file");
    window->editConformanceText();
    EXPECT_EQ(dialogs.last().title, "Could not edit file 'Conformance.txt'");
    EXPECT_EQ(dialogs.last().text,
              common::launchFailureText(common::Launch::TextEditor, dir.file("Conformance.txt"),
                                        "The certificate of conformance text file could not be loaded."));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Information);

    processes.setSucceeds(true);
    processes.setThrows(true);
    dialogs.expectMessage("No text editor could open the file");
    window->editFooterText();
    EXPECT_EQ(dialogs.last().title, "Could not edit file 'StdFooter.txt'");
    EXPECT_EQ(dialogs.last().text,
              common::launchFailureText(common::Launch::TextEditor, dir.file("StdFooter.txt"),
                                        "The certificate footer text file could not be loaded."));

    // A certificates folder that does not exist: nothing is created, the box is shown.
    processes.setThrows(false);
    processes.clear();
    context.paths.ResultsPath = dir.file("missing");
    dialogs.expectMessage("The certificate footer text file could not be loaded.");
    window->editFooterText();
    EXPECT_EQ(dialogs.last().title, "Could not load file 'StdFooter.txt'");
    EXPECT_TRUE(processes.calls().empty());
}

TEST_F(TolmereWindow, SearchAndListStandOnTheBackgroundPicture) {
    EXPECT_FALSE(search->autoFillBackground()); // no picture in the programs folder
    testsupport::TempDir programs;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(programs.file("background.JPG"), "JPG"));
    context.paths.DataPath = programs.path();
    window->searchCertificates();
    search->findClicked();
    for (QWidget* form : {static_cast<QWidget*>(search), static_cast<QWidget*>(window->listForm())}) {
        SCOPED_TRACE(form->objectName().toStdString());
        EXPECT_TRUE(form->autoFillBackground());
        EXPECT_FALSE(form->palette().brush(QPalette::Window).texture().isNull());
    }
}

TEST(TolmereStart, WithoutTheSetupDatabaseTheProgramEnds) {
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
    TolmereContext context;
    context.StartFolder = dir.path();
    context.dialogs = &dialogs;
    dialogs.expectMessage("Cannot find 'ZynInit.MDB'.");
    EXPECT_FALSE(startTolmere(context));
    EXPECT_EQ(dialogs.last().text, "Initialisation file not found -\rCannot find 'ZynInit.MDB'.\rRun Bramik "
                                   "to create initialisation datafile");
}

} // namespace
