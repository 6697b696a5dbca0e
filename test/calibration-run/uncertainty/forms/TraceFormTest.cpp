// The recalibration status window: its lists and captions, the print of both lists, and
// no window at all when nothing needs attention.
#include "calibration-run/uncertainty/forms/TraceForm.h"

#include "FakePrintSystem.h"
#include "HeadingColumns.h"
#include "LabFixture.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

using namespace runval;
using common::traceability::StatusLists;

namespace {

// The entries are padded to fixed widths as the window expects them: location starts at character
// 6, description at 15, serial at 48, due date at 61 and action at 74. The heading check relies on
// these positions, so a changed entry must keep its padding, even around an empty serial.
StatusLists twoLists() {
    StatusLists lists;
    lists.incomplete = {
        QStringLiteral(" 05 : Local  : Meter without serial           :            : 01/01/2027 : Edit")};
    lists.due = {
        QStringLiteral(" 10 : Local  : DEMO Standard Resistor 100 Ohm : DEMO-RES10 : 28/03/2026 : Recal"),
        QStringLiteral(" 11 : Server : Shared shunt                   : SH-1       : 20/03/2026 : Recal")};
    return lists;
}

TEST(TraceFormTest, ShowsBothListsAndPrintsThemAsTheReport) {
    testsupport::TempDir dir;
    common::PrinterChoice target;
    // With an output file set the report is written as a PDF, so the test needs no printer and can
    // read the result back.
    target.outputFile = dir.file("report.pdf");
    TraceForm form(twoLists(), common::lang::LanguageTable(), target);
    form.show();
    EXPECT_EQ(form.windowTitle(), "The Following Traceability Problems Have Been Detected");
    EXPECT_EQ(form.size(), QSize(592, 439));
    EXPECT_EQ(form.findChild<QLabel*>("IncompLab")->text(),
              "Incomplete traceable instrument entries exist :");
    auto* incomplete = form.findChild<QListWidget*>("IncompList");
    auto* due = form.findChild<QListWidget*>("OutCalList");
    ASSERT_EQ(incomplete->count(), 1);
    ASSERT_EQ(due->count(), 2);
    EXPECT_EQ(due->item(1)->text(), twoLists().due[1]);
    EXPECT_EQ(form.findChild<QPushButton*>("PrintBut")->text(), "&Print List");
    EXPECT_EQ(form.findChild<QPushButton*>("OKBut")->text(), "&Close");
    // Each heading over its column of the entries: number, location, description, serial,
    // recalibration due and action.
    testsupport::expectHeadingsOverColumns(&form, incomplete, "HeadPanel_", {0, 6, 15, 48, 61, 74},
                                           testsupport::HeadingFont::Own);
    // Every entry fits its list without a horizontal scroll.
    EXPECT_LE(QFontMetrics(due->font()).horizontalAdvance(due->item(0)->text()), due->viewport()->width());

    form.findChild<QPushButton*>("PrintBut")->click();
    QProcess text;
    // The PDF is complete once the click returns, so it can be converted straight away. This needs
    // the pdftotext program on the path; without it the wait fails and the test stops here.
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), target.outputFile, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    // Runs of spaces are reduced to one, here and in the entries compared below, because the
    // converter sets its own column spacing.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(printed.contains("Runval - Traceability Report")) << printed.toStdString();
    for (const QString& entry : twoLists().incomplete + twoLists().due)
        EXPECT_TRUE(printed.contains(entry.simplified())) << entry.toStdString() << printed.toStdString();
    form.findChild<QPushButton*>("OKBut")->click();
    EXPECT_FALSE(form.isVisible());
}

// Print List on a printer that is not there says so; the lists stay on screen.
TEST(TraceFormTest, PrintListWithoutThePrinterSaysSo) {
    testsupport::FakePrintSystem printSystem; // running, without that printer
    testsupport::ScriptedDialogs dialogs;
    common::PrinterChoice target;
    target.printerName = QStringLiteral("No Such Printer");
    TraceForm form(twoLists(), common::lang::LanguageTable(), target);
    // Routes the message to the script; a real modal box would hold up the click with nobody there
    // to close it.
    form.setDialogs(&dialogs);
    form.show();
    // Gives the reason expected within the message. The checks after the click cover its title and
    // its opening sentence, so both the failed task and its cause have to reach the user.
    dialogs.expectMessage(QStringLiteral("The printer 'No Such Printer' is not installed on this computer."));
    form.findChild<QPushButton*>("PrintBut")->click();
    EXPECT_EQ(dialogs.last().title, "Print List");
    EXPECT_TRUE(dialogs.last().text.startsWith("The traceability report could not be printed :"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.findChild<QListWidget*>("OutCalList")->count(), 2);
}

TEST(TraceFormTest, NoWindowWhenBothListsAreEmptyAndFocusOnCloseOtherwise) {
    testsupport::LabFixture lab;
    ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
    TraceabilityStatusSources sources;
    sources.dataPath = lab.programs();
    sources.resultsPath = lab.certificates();
    const QDate made = QDate::currentDate();
    // The day before the resistor's notice begins nothing is listed and nothing is shown.
    EXPECT_TRUE(ShowTraceabilityStatus(sources, made.addDays(-1), nullptr).empty());

    QString focused;
    // The status window is modal and blocks the call that shows it, so this handler must be in
    // place first. It notes which button has the focus and then presses Close, without which the
    // call would not return.
    testsupport::whenModalUp(QStringLiteral("the traceability window with the keys"), [&](QWidget* modal) {
        auto* form = qobject_cast<TraceForm*>(modal);
        ASSERT_NE(form, nullptr) << modal->metaObject()->className();
        focused = form->focusWidget() ? form->focusWidget()->objectName() : QString();
        form->findChild<QPushButton*>("OKBut")->click();
    });
    // The call hands back the lists it worked from, so the single due entry can be checked after
    // the window has gone. On this date the resistor's notice has begun, one day after the date
    // that listed nothing.
    const StatusLists shown = ShowTraceabilityStatus(sources, made, nullptr);
    ASSERT_EQ(shown.due.size(), 1);
    // With the focus on Close, a stray key press dismisses the window instead of starting a print.
    EXPECT_EQ(focused, "OKBut");
}

} // namespace
