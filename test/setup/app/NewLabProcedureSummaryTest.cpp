// A laboratory set up by Bramik from three empty folders holds what Stenrow needs from the
// start: a procedure its wizard made opens in the header editor without a box, and Print
// Procedure offers the procedure summary, which prints to a PDF file.
#include "FakePrintSystem.h"
#include "NewLabFixture.h"
#include "Poppler.h"
#include "QStringPrinter.h"
#include "Waits.h"
#include "WindowChecks.h"

#include "common/gui/CRForm.h"
#include "procedure-editor/app/EditorWindows.h"
#include "procedure-editor/app/StenrowProgram.h"
#include "procedure-editor/library/forms/HeaderForm.h"
#include "procedure-editor/wizards/forms/AutoRCD.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using common::MsgAnswer;
using namespace bramiktest;

namespace {

class NewLabSummary : public NewLabFixture {};

TEST_F(NewLabSummary, AWizardProcedureOpensWithoutABoxAndItsSummaryPrintsToPdf) {
    testsupport::FakePrintSystem printSystem; // answering, with no queue: a PDF file is printed
    // Bramik on three empty folders, as the set-up guide has them made.
    setUpNewLab();

    // Stenrow on that laboratory, with its own windows; the report viewer prints what it shows.
    stenrow::StenrowContext editor;
    prepareEditor(editor);
    stenrow::EditorWindows windows(editor);
    stenrow::StenrowProgram program(editor, windows);
    windows.SetMainWindow([&program] { return program.menuForm(); });
    const QString pdf = temp.file(QStringLiteral("summary.pdf"));
    int viewersShown = 0;
    program.SetModalRunner([&](QDialog& dialog) {
        auto* viewer = qobject_cast<common::gui::CRForm*>(&dialog);
        if (!viewer)
            return; // the welcome screen of the first start
        ++viewersShown;
        common::PrinterChoice target;
        target.outputFile = pdf;
        dialogs.expectPrinter(QStringLiteral("Print"), target);
        viewer->printClicked();
    });
    ASSERT_TRUE(program.Main()); // the registry is Bramik's: no question
    dialogs.verify();
    stenrow::MenuForm* main = program.menuForm();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(testsupport::showActive(*main));

    // The RCD tester wizard makes procedure 1.
    windows.ShowWizard(stenrow::Wizard::Rcd);
    const auto pages = main->MdiArea()->subWindowList();
    ASSERT_FALSE(pages.isEmpty());
    auto* page = qobject_cast<stenrow::AutoRCD*>(pages.back()->widget());
    ASSERT_NE(page, nullptr);
    page->Manufacturers()->setEditText(QStringLiteral("Megger"));
    page->findChild<QLineEdit*>(QStringLiteral("MODTEXT"))->setText(QStringLiteral("RCDT320"));
    page->findChild<QLineEdit*>(QStringLiteral("VERTEXT"))->setText(QStringLiteral("1.00"));
    page->findChild<QPushButton*>(QStringLiteral("CurrAllBut"))->click();
    page->TimeCheck(1)->setChecked(true);
    page->findChild<QLineEdit*>(QStringLiteral("CurrRead"))->setText(QStringLiteral("2.5"));
    page->findChild<QLineEdit*>(QStringLiteral("TimeZero"))->setText(QStringLiteral("5"));
    dialogs.expectMessage(QStringLiteral("Auto create another procedure?"), MsgAnswer::No);
    const auto built = page->Build();
    ASSERT_EQ(built.end, stenrow::wizards::BuildEnd::ClosePage) << built.build.reason.toStdString();
    ASSERT_EQ(built.build.number, 1);
    dialogs.verify();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Opened in the header editor: no box about a missing statements file (or anything else:
    // a box not scripted fails the test).
    editor.CurrentProc = QStringLiteral("proc1");
    editor.CurrentMode = stenrow::Mode::Edit;
    ASSERT_TRUE(windows.Library().ShowProcedureHeader());
    stenrow::HeaderForm* header = windows.Library().HeaderWindow();
    ASSERT_NE(header, nullptr);

    // Print Procedure: the pop-up offers the summary, chosen with the keys.
    auto* print = header->findChild<QPushButton*>(QStringLiteral("PRINTBUT"));
    ASSERT_NE(print, nullptr);
    print->click();
    auto* reports = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(reports, nullptr) << "Print Procedure pops up the reports";
    QStringList offered;
    for (QAction* item : reports->actions())
        if (item->isVisible())
            offered << item->text();
    EXPECT_EQ(offered, QStringList{QStringLiteral("Procedure Summary.rpt")});
    testsupport::savePicture(reports, QStringLiteral("stenrow print procedure on a new laboratory"));
    QTest::keyClick(reports, Qt::Key_Down);
    QTest::keyClick(reports, Qt::Key_Return);
    ASSERT_EQ(viewersShown, 1);
    dialogs.verify();

    const QString text = QString::fromUtf8(testsupport::runPopplerTool("pdftotext", {"-layout", pdf, "-"}));
    for (const char* shown : {"Procedure Test Summary", "Manufacturer: Megger", "Model Number: RCDT320",
                              "Version Number: 1.00", "Test Title", "Accuracy", "Page 1 of"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    EXPECT_GE(text.count(QLatin1Char('\n')), 20) << "a line per test";
    header->close();
}

} // namespace
