// The job sheet window on the demo lab with its stock catalogue: a job's lines filled from
// the catalogue and typed, the totals, the buttons of each way in, and repair mode.
#include "calibration-run/job-forms/JobForm.h"
#include "calibration-run/job-forms/StockForm.h"
#include "calibration-run/job/JobFixture.h"
#include "common/settings/SettingsFiles.h"
#include "NumberLocales.h"
#include "TestFiles.h"
#include "Waits.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>

namespace jobtest {
namespace {

// Counts how the sheet was left, so a test can tell the three ways out apart: 0 and 1 in the right
// counters show both that the expected callback came and that no other did. The counters start at
// zero for each test, as gtest builds a new fixture every time.
struct CountingHooks : JobFormHooks {
    int next = 0, back = 0, closed = 0;
    void jobSheetNext() override { ++next; }
    void jobSheetBack() override { ++back; }
    void jobSheetClosed() override { ++closed; }
};

// Holds one sheet, built in SetUp on a unit with an open job, plus helpers that work it as a user
// would. The widgets are reached by object name, so renaming one in the form breaks the tests at
// run time, not at compile time.
class JobFormTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        // The job row has to be in the database before a sheet is shown on it. Tests of the
        // comments-only mode turn to another unit that has no such row.
        addJob(QStringLiteral("P0000002"), 1, QStringLiteral("J2"));
        form = std::make_unique<JobForm>(run, dialogs, &processes, hooks);
    }
    // The check is an EXPECT because gtest's ASSERT macros work only in functions returning void.
    // The message carries the widget's name, and the null pointer still goes back to the caller.
    template <typename W> W* child(QWidget* parent, const QString& name) {
        auto* w = parent->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Searches the fixture's own sheet. Widgets of a picker or of a second sheet need the overload
    // that takes the parent.
    template <typename W> W* child(const QString& name) { return child<W>(form.get(), name); }
    // Handling one event can post others, for layout or painting, so a few rounds are run instead
    // of one.
    static void flush() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Sends real key events, because a line edit reports textEdited for keys but not for setText.
    // The old text is selected first, so the first key replaces it: "3" typed over "1" gives "3",
    // not "13".
    void type(const QString& name, const QString& text) {
        auto* box = child<QComboBox>(name);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
    }
    // Picks `code` of `category` in the stock picker the add button opens.
    void pickOnAdd(const QString& category, const QString& code, const QString& screenshot = {}) {
        // The runner is only stored here and runs later, when an add button is clicked. It
        // therefore captures the arguments by value, since the caller's strings may be gone by
        // then. It stays in place until another runner is set, so a different item needs a new
        // call.
        form->setStockDialogRunner([=, this](StockForm& stock) {
            // The category comes before the search, because the grid shows the items of the chosen
            // category.
            child<QComboBox>(&stock, QStringLiteral("CatCombo"))->setCurrentText(category);
            auto* grid = child<QTableWidget>(&stock, QStringLiteral("ActGrid"));
            // Column 0 holds the stock code. When no row matches, the current row stays where it
            // was.
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0)->text() == code)
                    grid->setCurrentCell(r, 0);
            if (!screenshot.isEmpty()) {
                // grabWindow(0) copies the screen, not the widget, so the picker must be shown and
                // painted before the picture is taken.
                stock.show();
                flush();
                stock.screen()->grabWindow(0).save(screenshot);
            }
            // The choice is made before the runner returns, so no window is left waiting for a
            // user.
            child<QPushButton>(&stock, QStringLiteral("AddStockBut"))->click();
        });
    }

    // Declared before the form, so that it is destroyed after it: the form reports to these hooks
    // for as long as it lives.
    CountingHooks hooks;
    std::unique_ptr<JobForm> form;
};

// Follows one job from the empty sheet to the database: a part from the catalogue, a typed
// quantity, a refused one, a calibration line and the hours, then tab by tab to the end. The
// amounts are compared twice, on screen in the locale's form and in the database in the stored
// form.
TEST_F(JobFormTest, LinesFromTheCatalogueAndTypedQuantitiesMakeTheTotals) {
    form->showFromMenu();
    flush();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Job Information"));
    EXPECT_TRUE(child<QWidget>(QStringLiteral("ServPanel"))->isVisible());
    EXPECT_FALSE(child<QWidget>(QStringLiteral("CommFrame"))->isVisible());
    EXPECT_EQ(child<QPushButton>(QStringLiteral("ContBut"))->text(), QStringLiteral("&OK"));
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("PrevBut"))->isVisible());
    // With a stock catalogue, descriptions and prices come only from it.
    EXPECT_FALSE(child<QComboBox>(QStringLiteral("PartsCombo_1"))->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(QStringLiteral("PriceText_1"))->isReadOnly());
    // The run takes its job number from the row added in SetUp once the sheet is shown.
    EXPECT_EQ(run.Ending.jobNo(run.Setup), QStringLiteral("J2"));

    auto* tabs = child<QTabWidget>(QStringLiteral("ServiceTab"));
    tabs->setCurrentIndex(1);
    // The runner has to be in place before the add button is clicked, because the click is what
    // calls it.
    pickOnAdd(QStringLiteral("Spare Parts - Fuses"), QStringLiteral("F10A"));
    child<QPushButton>(QStringLiteral("AddBut_1"))->click();
    // The expected description ends in the middle of a word, at 30 characters.
    EXPECT_EQ(child<QComboBox>(QStringLiteral("PartsCombo_1"))->currentText(),
              QStringLiteral("Fuse 10 A high breaking capaci"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("PriceText_1"))->text(), testsupport::Shown("4.50"));
    // Three fuses at 4.50 make 13.50.
    type(QStringLiteral("QuanCombo_1"), QStringLiteral("3"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("TotalCostText"))->text(), testsupport::Shown("13.50"));

    // A quantity that is not a number: the box, the line and the totals as they were.
    dialogs.expectMessage(QStringLiteral("Quantity Not Valid"));
    type(QStringLiteral("QuanCombo_1"), QStringLiteral("x"));
    // The "x" had already replaced the selected "3" when it was refused, so the box must be put
    // back to "3" and not just left alone.
    EXPECT_EQ(child<QComboBox>(QStringLiteral("QuanCombo_1"))->currentText(), QStringLiteral("3"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("TotalCostText"))->text(), testsupport::Shown("13.50"));

    // The calibration line on the standard price.
    tabs->setCurrentIndex(0);
    // No category or row is chosen here, so Select takes the item the picker opens on. The radio
    // button switches to the standard price, which for that item is 70.00.
    form->setStockDialogRunner([this](StockForm& stock) {
        child<QRadioButton>(&stock, QStringLiteral("StdOpt"))->click();
        child<QPushButton>(&stock, QStringLiteral("AddStockBut"))->click();
    });
    // The lines are numbered through: 1 to 10 are parts and 11 to 15 are services. Button 11
    // therefore fills the first service line, which is stored in SCode_1 further down.
    child<QPushButton>(QStringLiteral("AddBut_11"))->click();
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("CalCost"))->text(),
              testsupport::Shown("70.00")); // CAL-CLAMP first

    child<QLineEdit>(QStringLiteral("HourText"))->setText(QStringLiteral("1.5"));
    // Each click moves one tab on. From tab 0, four clicks reach tab 4, the last one, with the
    // sheet still open; only the fifth closes it.
    for (int tab = 0; tab < 4; ++tab)
        child<QPushButton>(QStringLiteral("ContBut"))->click();
    EXPECT_EQ(tabs->currentIndex(), 4);
    EXPECT_TRUE(form->isVisible());
    child<QPushButton>(QStringLiteral("ContBut"))->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(hooks.closed, 1);
    EXPECT_EQ(hooks.next, 0); // "&OK": back to the main window only
    // The columns are joined into one string to compare them in a single check. In SQL a NULL in
    // any of them makes the whole result NULL, so a column left unset fails the check too.
    EXPECT_EQ(
        results("SELECT Parts_Cost || '|' || Cal_Cost || '|' || Repair_Time FROM Calibrations").toString(),
        QStringLiteral("13.50|70.00|1.5"))
        << "the amounts are stored with \".\" whatever the locale";
    EXPECT_EQ(
        results("SELECT PCount_1 || '|' || PCode_1 || '|' || PNom_1 || '|' || SCode_1 FROM [Additional Data]")
            .toString(),
        QStringLiteral("3|F10A|5000|CAL-CLAMP"));
}

// A new quantity makes the sheet work out its totals again. If that refreshed every box from the
// job's data, hours and report text typed but not yet stored would be lost, so both are filled in
// before the quantity is typed.
TEST_F(JobFormTest, ALineEditKeepsWhatWasTypedInTheOtherBoxes) {
    form->showFromMenu();
    flush();
    child<QTabWidget>(QStringLiteral("ServiceTab"))->setCurrentIndex(1);
    pickOnAdd(QStringLiteral("Spare Parts - Fuses"), QStringLiteral("F10A"));
    child<QPushButton>(QStringLiteral("AddBut_1"))->click();
    child<QLineEdit>(QStringLiteral("HourText"))->setText(QStringLiteral("2.5"));
    child<QPlainTextEdit>(QStringLiteral("ReportMemo"))->setPlainText(QStringLiteral("Fuse replaced"));

    type(QStringLiteral("QuanCombo_1"), QStringLiteral("2"));
    // Two fuses at 4.50, which shows that the recalculation did take place before the other boxes
    // are looked at.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("TotalCostText"))->text(), testsupport::Shown("9.00"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("HourText"))->text(), QStringLiteral("2.5"));
    EXPECT_EQ(child<QPlainTextEdit>(QStringLiteral("ReportMemo"))->toPlainText(),
              QStringLiteral("Fuse replaced"));
}

// The unit is switched before the sheet is shown, since showing it is what settles which panels
// appear. The sheet is then left once by each button, and the counters tell which callback was
// made.
TEST_F(JobFormTest, EndOfRunButtonsAndCommentsOnlyMode) {
    run.Setup.Unit.CurInstId = QStringLiteral("P0000003"); // no job row: comments only
    form->showAtEndOfRun(QStringLiteral("&Next >>"));
    flush();
    EXPECT_TRUE(child<QWidget>(QStringLiteral("CommFrame"))->isVisible());
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("PrevBut"))->isVisible());
    auto* line = child<QComboBox>(QStringLiteral("JobComBox2"));
    EXPECT_EQ(line->itemText(2), QStringLiteral("Returned by courier"));
    line->setCurrentIndex(2);
    // Box 2 writes to element 1, as the boxes count from one and the array from zero. The comment
    // is in the run as soon as the entry is chosen, before a button is pressed.
    EXPECT_EQ(run.Ending.JobComments[1], QStringLiteral("Returned by courier"));
    child<QPushButton>(QStringLiteral("PrevBut"))->click();
    EXPECT_EQ(hooks.back, 1);
    form->showAtEndOfRun(QStringLiteral("&Next >>"));
    // One click is enough here, while the full sheet first walks through its tabs.
    child<QPushButton>(QStringLiteral("ContBut"))->click();
    EXPECT_EQ(hooks.next, 1);
}

// Enter in a box of the sheet presses Next, drawn as the default button; on Back, Back.
TEST_F(JobFormTest, EnterPressesNextOrTheButtonWithTheKeys) {
    run.Setup.Unit.CurInstId = QStringLiteral("P0000003"); // comments only
    form->showAtEndOfRun(QStringLiteral("&Next >>"));
    // Key focus needs an active window. Without one, focusWidget() could be null and the key
    // events below would have no target, so the test stops here if activation fails.
    ASSERT_TRUE(testsupport::showActive(*form));
    auto* line = child<QComboBox>(QStringLiteral("JobComBox1"));
    line->setFocus();
    // The keys go to whichever widget really has the focus, as they would for a user.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Collected"));
    // One Return has to do two things: keep the comment just typed and leave the sheet by Next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(hooks.next, 1);
    EXPECT_EQ(run.Ending.JobComments[0], QStringLiteral("Collected"));
    form->showAtEndOfRun(QStringLiteral("&Next >>"));
    auto* back = child<QPushButton>(QStringLiteral("PrevBut"));
    back->setFocus();
    // With the focus on Back, Return belongs to that button. The next counter staying at 1 shows
    // that the default button did not fire as well.
    QTest::keyClick(back, Qt::Key_Return);
    EXPECT_EQ(hooks.back, 1);
    EXPECT_EQ(hooks.next, 1);
}

// Repair mode works on RepairInstId, not on the unit of the run, and swaps the service panel for
// the repair panel. The test edits one part line and the engineer, then goes through the status
// question that saving asks.
TEST_F(JobFormTest, RepairModeSavesPartCodesAndTheStatus) {
    run.Setup.Unit.RepairInstId = QStringLiteral("P0000002");
    ASSERT_TRUE(form->showRepair());
    flush();
    EXPECT_TRUE(child<QWidget>(QStringLiteral("RepairPanel"))->isVisible());
    EXPECT_FALSE(child<QWidget>(QStringLiteral("ServPanel"))->isVisible());
    EXPECT_EQ(child<QPushButton>(QStringLiteral("PrevBut"))->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("SerLab"))->text(),
              QStringLiteral("Serial No.          : PS30-0042"));
    auto* parts = child<QListWidget>(QStringLiteral("PartsList"));
    ASSERT_EQ(parts->count(), 15);
    parts->setCurrentRow(3);
    EXPECT_EQ(child<QLabel>(QStringLiteral("EditPartLab"))->text(), QStringLiteral("Editing Part Line 4"));
    // The choice goes to the line selected in the list, so the row has to be set first.
    child<QComboBox>(QStringLiteral("PartCombo"))->setCurrentIndex(2); // LCD1 : Display assembly DM-100
    EXPECT_EQ(parts->item(3)->text(), QStringLiteral("4  : LCD1 : Display assembly DM-100"));
    child<QLineEdit>(QStringLiteral("EngText"))->setText(QStringLiteral("EF"));
    // The dialogs are expected in this order: "Q" is refused with a message, the question comes
    // again, and "i" is accepted. The status read back below is "I", so a small letter is stored
    // as a capital.
    dialogs.expectInput(QStringLiteral("Set Status Code"), QStringLiteral("Q"))
        .expectMessage(QStringLiteral("Invalid status code entered"))
        .expectInput(QStringLiteral("Set Status Code"), QStringLiteral("i"));
    child<QPushButton>(QStringLiteral("ContBut"))->click();
    EXPECT_FALSE(form->isVisible());
    // Only the code before the colon is stored; the description is for display.
    EXPECT_EQ(results("SELECT PartCode_4 || '|' || Engineer FROM Calibrations").toString(),
              QStringLiteral("LCD1|EF"));
    EXPECT_EQ(results("SELECT Status FROM Instruments WHERE Inst_ID = 'P0000002'").toString(),
              QStringLiteral("I"));
}

// The picker as the comments screen opens it (no type chosen first): its first category with
// the items and the certificate-type frame; Select on an empty category says so and stays.
// Under a display, JOB_SHEET_SCREENSHOTS=<folder> also saves StockFormOpening.png there.
TEST_F(JobFormTest, TheStockPickerOpensOnItsFirstCategoryFilled) {
    // The picker is built here without a job sheet. StockPicker holds the category, the items and
    // the choice, and StockForm shows them, so the picker is declared first and outlives the form.
    common::repositories::StockRepository stock(*run.Program.Databases, run.Program.Paths.StockDbPath);
    StockPicker picker(stock, dialogs);
    ASSERT_TRUE(picker.open());
    StockForm picking(picker, common::settings::DefaultCurrencySymbol);
    picking.show();
    flush();
    EXPECT_EQ(child<QComboBox>(&picking, QStringLiteral("CatCombo"))->currentText(),
              QStringLiteral("Calibration - Electrical"));
    auto* grid = child<QTableWidget>(&picking, QStringLiteral("ActGrid"));
    EXPECT_GT(grid->rowCount(), 0);
    // The first row is current from the start, so Select works without a click in the grid. Other
    // tests rely on this when they press it at once.
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_TRUE(child<QWidget>(&picking, QStringLiteral("TypeFrame"))->isVisible());
    EXPECT_TRUE(child<QRadioButton>(&picking, QStringLiteral("AcredOpt"))->isChecked());
    if (const QString folder = qEnvironmentVariable("JOB_SHEET_SCREENSHOTS"); !folder.isEmpty())
        picking.screen()->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("StockFormOpening.png")));

    // The blank category is set on the picker itself, not through the combo box, so Select has no
    // item to take. The message is queued before the click that raises it.
    picker.chooseCategory(QStringLiteral("  "));
    dialogs.expectMessage(QStringLiteral("Item Not Selected"));
    child<QPushButton>(&picking, QStringLiteral("AddStockBut"))->click();
    EXPECT_TRUE(picking.isVisible()) << "the picker stays for a choice";
    EXPECT_EQ(picker.picked(), nullptr);
}

// The job sheet's prices are in the laboratory's currency, its symbol whole, whatever the bench's
// desktop: the pound sign of the price lists unless the laboratory names another once
// (Currency.dat); the picker's prices carry it too, their number in the locale's form.
TEST_F(JobFormTest, PricesShowTheLaboratorysWholeCurrencySymbol) {
    // The pound sign has to come first: it is the default and can be tested only while no
    // Currency.dat exists. The later rounds write that file, each with its own symbol.
    for (const QString& symbol : {QStringLiteral("\u00A3"), QStringLiteral("CHF"), QStringLiteral("kr")}) {
        SCOPED_TRACE(symbol.toStdString());
        // The file is written as UTF-8 with a line end. The labels are compared exactly, so the
        // line end must not reach them.
        if (symbol != QStringLiteral("\u00A3"))
            testsupport::writeBytes(run.Program.Paths.DataPath + QStringLiteral("/Currency.dat"),
                                    symbol.toUtf8() + "\r\n");
        // A new sheet is built for each symbol, because the fixture's own was made before the file
        // was written.
        JobForm sheet(run, dialogs, &processes, hooks);
        const QList<QLabel*> signs =
            sheet.findChildren<QLabel*>(QRegularExpression(QStringLiteral("PriceLab_")));
        // A fatal check, as the loop below would pass without testing anything if the search found
        // no labels.
        ASSERT_EQ(signs.size(), 13 + 5); // ten parts lines and three totals, five service lines
        for (const QLabel* sign : signs)
            EXPECT_EQ(sign->text(), symbol) << sign->objectName().toStdString();

        common::repositories::StockRepository stock(*run.Program.Databases, run.Program.Paths.StockDbPath);
        StockPicker picker(stock, dialogs);
        ASSERT_TRUE(picker.open());
        picker.chooseCategory(QStringLiteral("Spare Parts - Fuses"));
        // The picker's form is handed its symbol by whoever opens it, so the test reads it from
        // the data folder first.
        StockForm picking(picker, common::settings::ReadCurrencySymbol(run.Program.Paths.DataPath));
        picking.chooseType(0);
        child<QComboBox>(&picking, QStringLiteral("CatCombo"))
            ->setCurrentText(QStringLiteral("Spare Parts - Fuses"));
        auto* grid = child<QTableWidget>(&picking, QStringLiteral("ActGrid"));
        ASSERT_GT(grid->rowCount(), 0);
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text() == QStringLiteral("F10A")) {
                // Column 3 is the price, with the symbol directly before the number and no space:
                // "CHF4.50" where the locale uses a point.
                EXPECT_EQ(grid->item(r, 3)->text(), symbol + testsupport::Shown(QStringLiteral("4.50")));
            }
    }
}

// Under a display: JOB_SHEET_SCREENSHOTS=<folder> saves JobForm.png (the parts tab of a
// priced job) and StockForm.png (the picker on a calibration category) there.
TEST_F(JobFormTest, Screenshots) {
    const QString folder = qEnvironmentVariable("JOB_SHEET_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set JOB_SHEET_SCREENSHOTS to save pictures";
    form->showFromMenu();
    // The sheet and the picker are put at different places, because the pictures show the whole
    // screen with both windows on it.
    form->move(20, 20);
    auto* tabs = child<QTabWidget>(QStringLiteral("ServiceTab"));
    tabs->setCurrentIndex(1);
    pickOnAdd(QStringLiteral("Spare Parts - Fuses"), QStringLiteral("F1A"));
    child<QPushButton>(QStringLiteral("AddBut_1"))->click();
    type(QStringLiteral("QuanCombo_1"), QStringLiteral("2"));
    // A new runner is needed for the second line; the old one would pick F1A again.
    pickOnAdd(QStringLiteral("Spare Parts - Displays"), QStringLiteral("LCD1"));
    child<QPushButton>(QStringLiteral("AddBut_2"))->click();
    tabs->setCurrentIndex(0);
    // Capturing by reference is enough here, since the runner is called by the click below, while
    // the test's variables are still alive.
    form->setStockDialogRunner([&](StockForm& stock) {
        stock.move(60, 60);
        stock.show();
        flush();
        stock.screen()->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("StockForm.png")));
        child<QPushButton>(&stock, QStringLiteral("AddStockBut"))->click();
    });
    child<QPushButton>(QStringLiteral("AddBut_11"))->click();
    tabs->setCurrentIndex(1);
    // The focus is set and the events are handled before the picture, so that it shows the
    // finished state of the parts tab.
    child<QComboBox>(QStringLiteral("QuanCombo_2"))->setFocus();
    flush();
    EXPECT_TRUE(form->screen()->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("JobForm.png"))));
}

} // namespace
} // namespace jobtest

namespace jobtest {
namespace {

// Builds a small language database whose rows give a section, the English text and its
// translation, then checks captions both of the sheet and of the picker it opens.
TEST_F(JobFormTest, CaptionsAndTypeEntriesInTheLaboratorysLanguage) {
    lab.makeLanguage(
        QStringLiteral("Deutsch"),
        {{QStringLiteral("RVScreen 11"), QStringLiteral("Job Information"), QStringLiteral("Auftrag")},
         {QStringLiteral("RVScreen 11"), QStringLiteral("Part"), QStringLiteral("Teil")},
         {QStringLiteral("RVScreen 11"), QStringLiteral("Quote"), QStringLiteral("Angebot")},
         {QStringLiteral("RVScreen 11"), QStringLiteral("Total Parts Cost"), QStringLiteral("Teile")},
         {QStringLiteral("RVScreen 32"), QStringLiteral("Select Product"), QStringLiteral("Produkt")},
         {QStringLiteral("RVScreen 32"), QStringLiteral("Type1"), QStringLiteral("ERSATZTEIL")},
         {QStringLiteral("RVScreen 32"), QStringLiteral("Type2"), QStringLiteral("KALIBRIERUNG")},
         {QStringLiteral("RVScreen 32"), QStringLiteral("Type3"), QStringLiteral("REPARATUR")},
         {QStringLiteral("RVScreen 32"), QStringLiteral("Type4"), QStringLiteral("DIENSTE")},
         {QStringLiteral("RVScreen 32"), QStringLiteral("Type5"), QStringLiteral("ALLES")}});
    // Both settings must be made before the sheet is built, because its captions are checked
    // without showing it. The fixture's own form, built earlier, is of no use here.
    run.Program.Paths.LanguageName = QStringLiteral("Deutsch");
    run.Program.Paths.LanguageDatabasePath = lab.languages() + QStringLiteral("/Deutsch.mdb");
    JobForm german(run, dialogs, &processes, hooks);
    EXPECT_EQ(german.windowTitle(), QStringLiteral("Auftrag"));
    // Only the word "Part" is translated; the line's number is added after it, giving "Teil 3".
    EXPECT_EQ(child<QLabel>(&german, QStringLiteral("LineLab_3"))->text(), QStringLiteral("Teil 3"));
    EXPECT_EQ(child<QLabel>(&german, QStringLiteral("TotalCostTextLab"))->text(), QStringLiteral("Teile"));
    EXPECT_EQ(child<QTabWidget>(&german, QStringLiteral("ServiceTab"))->tabText(4),
              QStringLiteral("Angebot"));

    german.showFromMenu();
    QStringList entries;
    QString caption;
    // The texts are copied out while the runner has the picker, as it is handed the form only for
    // the length of the call.
    german.setStockDialogRunner([&](StockForm& stock) {
        caption = stock.windowTitle();
        auto* types = child<QComboBox>(&stock, QStringLiteral("PSCombo"));
        for (int k = 0; k < types->count(); ++k)
            entries << types->itemText(k);
        child<QPushButton>(&stock, QStringLiteral("CloseBut"))->click();
    });
    child<QPushButton>(&german, QStringLiteral("AddBut_12"))->click();
    EXPECT_EQ(caption, QStringLiteral("Produkt"));
    // The five types are expected in the order of their keys, Type1 to Type5.
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("ERSATZTEIL"), QStringLiteral("KALIBRIERUNG"),
                           QStringLiteral("REPARATUR"), QStringLiteral("DIENSTE"), QStringLiteral("ALLES")}));
    // Cancelled: the line stays empty.
    EXPECT_EQ(german.sheet().lines().line(12).code, QString());
}

} // namespace
} // namespace jobtest
