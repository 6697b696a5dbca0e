// PRICEFORM and ProdSelForm offscreen: codes typed or picked and stored whole, the picker's
// categories and prices, the printed list, and pictures of both windows when
// STENROW_SCREENSHOT_DIR names a folder.
#include "procedure-editor/library/forms/PriceForm.h"
#include "procedure-editor/library/forms/ProdSelForm.h"

#include "CostingLab.h"
#include "FakePrintSystem.h"
#include "Poppler.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace costingwindowstest {

using stenrow::PriceForm;
using stenrow::ProdSelForm;
using testsupport::kLongStockCode;

// Stands in for the main window and keeps the calls in order, so a test sees both that the menu
// was switched and when.
class MainWindowView : public stenrow::CreateView {
public:
    void DisableMainMenu() override { events << "disable"; }
    void EnableMainMenu() override { events << "enable"; }
    QStringList events;
};

// Procedures 1 to 3 become rows 0 to 2 of the list. Only the first has a code, which gives the
// tests a stored code to replace and rows without one.
class CostingWindows : public testsupport::CostingFixture {
protected:
    void SetUp() override {
        CostingFixture::SetUp();
        registerProcedure(1, "ONE", "1.00", QStringLiteral("CAL-1"));
        registerProcedure(2, "TWO", "1.00/N");
        registerProcedure(3, "THREE", "2.00");
    }
    void TearDown() override {
        // The pointer turns null by itself once the window is deleted, so a window already gone is
        // not closed again.
        if (form)
            form->close();
        // Deferred deletions wait for an event loop, which these tests do not run. Sending them
        // here removes the window before the base class takes down the context it was given.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CostingFixture::TearDown();
    }
    // The window has no parent and no owner in the test; TearDown closes it and lets its deferred
    // deletion run.
    PriceForm* open() {
        form = new PriceForm(ctx, view);
        return form;
    }
    QPushButton* button(const char* name) const {
        return form->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Changing the current row is also what stores the code typed for the row being left.
    void chooseRow(int row) { form->PROCLIST()->setCurrentIndex(form->model().index(row)); }

    MainWindowView view;
    QPointer<PriceForm> form;
};

TEST_F(CostingWindows, ATypedCodeOfFortyCharactersIsStoredWholeWhenAnotherRowIsChosen) {
    open();
    EXPECT_EQ(view.events, QStringList{"disable"});
    EXPECT_EQ(form->currentRow(), 0);
    EXPECT_EQ(form->PRICETEXT()->text(), QStringLiteral("CAL-1"));
    EXPECT_FALSE(button("StockBut")->isVisibleTo(form)); // no stock catalogue named
    form->PRICETEXT()->clear();
    // Three characters more than the box takes, so that the limit is met while typing.
    QTest::keyClicks(form->PRICETEXT(), kLongStockCode + QStringLiteral("XYZ"));
    EXPECT_EQ(form->PRICETEXT()->text(), kLongStockCode); // the box takes 40 characters
    EXPECT_TRUE(form->model().data(form->model().index(0)).toString().contains(kLongStockCode.left(20)));
    // The list already shows the typed code while the database still holds the old one: nothing is
    // stored until the row is left.
    EXPECT_EQ(storedCode(1), QStringLiteral("CAL-1"));

    chooseRow(1);
    EXPECT_EQ(storedCode(1), kLongStockCode);
    EXPECT_TRUE(form->PRICETEXT()->text().isEmpty());
    EXPECT_EQ(form->findChild<QGroupBox*>(QStringLiteral("DataPanel"))->title(),
              QStringLiteral(" Costs For Instrument Model...TWO"));
    // Showing a row's code is not typing: row 2 keeps its Null.
    chooseRow(2);
    EXPECT_EQ(storedCode(2), QStringLiteral("(Null)"));

    QTest::keyClicks(form->PRICETEXT(), QStringLiteral("CAL-3"));
    // Exit stores the current row's code too, though no other row was chosen first.
    button("EXITBUT")->click();
    EXPECT_EQ(storedCode(3), QStringLiteral("CAL-3"));
    EXPECT_EQ(view.events, (QStringList{"disable", "enable"}));
}

TEST_F(CostingWindows, APickedCodeFillsTheBoxWholeAndCancelLeavesIt) {
    makeStock();
    open();
    ASSERT_TRUE(button("StockBut")->isVisibleTo(form));
    // Starts empty, which the picker reports as cancelled. The lambda holds it by reference, so
    // setting it later changes what the next click gets.
    std::optional<QString> answer;
    int picks = 0;
    form->SetPicker([&] {
        ++picks;
        return answer;
    });
    button("StockBut")->click(); // cancelled
    EXPECT_EQ(form->PRICETEXT()->text(), QStringLiteral("CAL-1"));
    answer = kLongStockCode;
    button("StockBut")->click();
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(form->PRICETEXT()->text(), kLongStockCode);
    button("EXITBUT")->click();
    EXPECT_EQ(storedCode(1), kLongStockCode);
}

TEST_F(CostingWindows, AMissingCatalogueIsReportedInsteadOfThePicker) {
    // A catalogue is named but makeStock is not called, so the button is there to click and the
    // file is not.
    ctx.StockDbFile = at(QStringLiteral("Stock/StockDB.mdb"));
    open();
    form->SetPicker([] {
        ADD_FAILURE() << "the picker opened without a catalogue";
        return std::optional<QString>();
    });
    dialogs.expectMessage(QStringLiteral("Stock Database Not Found"));
    button("StockBut")->click();
}

TEST_F(CostingWindows, PrintsTheListToTheChosenPdf) {
    testsupport::FakePrintSystem printSystem; // answering, with no queue: a PDF file is printed
    open();
    const QString pdf = temp.file(QStringLiteral("costings.pdf"));
    common::PrinterChoice choice;
    choice.outputFile = pdf;
    // The boxes come in this order: the question, the choice of printer, the closing message.
    dialogs.expectMessage(QStringLiteral("Procedure Costings"), common::MsgAnswer::Yes)
        .expectPrinter(QStringLiteral("Print Procedure Costings"), choice)
        .expectMessage(QStringLiteral("Print Procedure Costings"));
    button("PRINTBUT")->click();
    // The layout option keeps the columns apart by blanks, which the text with three blanks looked
    // for below relies on.
    const QString text = QString::fromUtf8(testsupport::runPopplerTool("pdftotext", {"-layout", pdf, "-"}));
    EXPECT_TRUE(text.contains(QStringLiteral("Stenrow Procedure Costing Information")));
    EXPECT_TRUE(text.contains(QStringLiteral("Calibration Cost")));
    EXPECT_TRUE(text.contains(QStringLiteral("2u   TWO")));
    EXPECT_TRUE(text.contains(QStringLiteral("CAL-1")));

    // No printer choice is expected after No, so going on to print would fail the test.
    dialogs.expectMessage(QStringLiteral("Procedure Costings"), common::MsgAnswer::No);
    button("PRINTBUT")->click();
}

TEST_F(CostingWindows, PictureOfTheCostingsWindow) {
    makeStock();
    // Registered before the window opens, so it is in the list as the fourth row, index 3, chosen
    // below.
    registerProcedure(12, "34401A", "1.00/N", kLongStockCode);
    open();
    chooseRow(3);
    screenshot(form, QStringLiteral("PRICEFORM.png"));
}

TEST_F(CostingWindows, ThePickerListsACategoryWithItsPricesAndReturnsTheWholeCode) {
    makeStock();
    ProdSelForm picker(ctx);
    EXPECT_EQ(picker.CatCombo()->currentText(), QStringLiteral("Calibration : Analysers"));
    ASSERT_EQ(picker.StockList()->count(), 2);
    EXPECT_EQ(picker.findChild<QLabel*>(QStringLiteral("PricePanel_0"))->text(),
              QStringLiteral(" UKAS Price"));
    // Asked relative to the picker, which is never shown itself: isVisible would be false for all
    // its children.
    EXPECT_TRUE(picker.findChild<QLabel*>(QStringLiteral("PricePanel_1"))->isVisibleTo(&picker));
    screenshot(&picker, QStringLiteral("ProdSelForm.png"));

    // No row is chosen yet, so Select must answer with a box and leave the picker without a code.
    dialogs.expectMessage(QStringLiteral("Stenrow : Calibration Product Selection"));
    picker.findChild<QPushButton*>(QStringLiteral("SelectBut"))->click();
    EXPECT_FALSE(picker.chosenCode());

    picker.CatCombo()->setCurrentText(QStringLiteral("Calibration - Meters"));
    ASSERT_EQ(picker.StockList()->count(), 1);
    EXPECT_EQ(picker.findChild<QLabel*>(QStringLiteral("PricePanel_0"))->text(), QStringLiteral(" Price"));
    EXPECT_FALSE(picker.findChild<QLabel*>(QStringLiteral("PricePanel_1"))->isVisibleTo(&picker));
    // A category without products empties the list and does not keep the previous one's entry.
    picker.CatCombo()->setCurrentText(QStringLiteral("Calibration : Empty"));
    EXPECT_EQ(picker.StockList()->count(), 0);

    picker.CatCombo()->setCurrentText(QStringLiteral("Calibration : Analysers"));
    picker.StockList()->setCurrentRow(0);
    picker.findChild<QPushButton*>(QStringLiteral("SelectBut"))->click();
    EXPECT_EQ(picker.chosenCode(), kLongStockCode);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}

} // namespace costingwindowstest
