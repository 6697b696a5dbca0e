// The test editor's moves and checks as the user meets them in the window: the check of the
// test on screen (its box, the marks, the fields it blanks), the five-line list, Next,
// Previous, list clicks and the deferred move, copy, paste and undo, and the test list window.
#include "procedure-editor/editor/forms/EditorNavigation.h"

#include "EditorLab.h"
#include "FakePrintSystem.h"
#include "procedure-editor/editor/forms/GotoForm.h"

#include <functional>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace stenrow;
using common::MsgAnswer;
using common::repositories::TestInformation;

namespace {

// The box of a test without a value: the value is missing, and it is no number with its unit.
const QString kBoth = QStringLiteral("Missing Data And Data Error(s) Detected");

class EditorNavigationTest : public stenrowtest::EditorLab {
public:
    EditorNavigation& nav() { return form->Navigation(); }
    // A click as the user gives it.
    void click(const QString& name) { QTest::mouseClick(child<QWidget>(name), Qt::LeftButton); }
    // The move chosen, then the timer's tick that loads it.
    void moveTo(int test) {
        nav().JumpTo(test);
        form->Tick();
        ASSERT_EQ(form->Session().currentTestNumber(), test);
    }
    QString text(const QString& name) {
        if (auto* e = form->findChild<QLineEdit*>(name))
            return e->text();
        if (auto* c = form->findChild<QComboBox*>(name))
            return c->currentText();
        if (auto* l = form->findChild<QLabel*>(name))
            return l->text();
        return QStringLiteral("<no %1>").arg(name);
    }
    bool markedBad(const QString& name) {
        return child<QWidget>(name)->styleSheet().contains(
            QStringLiteral("background-color: rgb(255, 0, 0)"));
    }
    void setValue(const QString& value) { child<QComboBox>("TVALTEXT")->setEditText(value); }
};

TEST_F(EditorNavigationTest, TheCheckShowsOneBoxMarksTheFieldsAndDecidesAlone) {
    make({validMeter(1)});
    EditMainForm& f = open();
    // A valid test: no box, nothing marked.
    click("ValidateBut");
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(markedBad("TVALTEXT"));

    setValue(QString());
    dialogs.expectMessage(kBoth);
    click("ValidateBut");
    dialogs.verify();
    EXPECT_TRUE(dialogs.last().text.contains("* Test value\r")) << dialogs.last().text.toStdString();
    EXPECT_TRUE(markedBad("TVALTEXT"));
    EXPECT_FALSE(markedBad("TITLTEXT"));
    dialogs.verify();

    // Errors alone have a title of their own.
    setValue("10mV");
    child<QComboBox>("DPText_0")->setEditText("9");
    dialogs.expectMessage("Data Error(s) Detected");
    EXPECT_FALSE(f.Navigation().ValidateTest());
    EXPECT_TRUE(markedBad("DPText_0"));
    EXPECT_FALSE(markedBad("TVALTEXT"));
    setValue(QString());

    // In raw-edit mode the same test passes without a box; the marks stay as the rules say.
    f.ToggleRawEdit();
    EXPECT_TRUE(f.Navigation().ValidateTest());
    f.ToggleRawEdit();

    setValue("10mV");
    child<QComboBox>("DPText_0")->setEditText("3");
    EXPECT_TRUE(f.Navigation().ValidateTest());
    EXPECT_FALSE(markedBad("TVALTEXT"));
    EXPECT_FALSE(markedBad("DPText_0"));
    dialogs.verify();
}

TEST_F(EditorNavigationTest, TheCheckWritesBackTheDegreeSignAndBlanksUnusedFields) {
    make({validMeter(1)});
    // A graticule height means nothing to a meter test.
    {
        auto db = common::schema::openDatabase(procedures(), "proc41.MDB");
        db.query("UPDATE TEST_INFORMATION SET GRATICULE_HEIGHT = '6'").exec();
    }
    EditMainForm& f = open();
    child<QLineEdit>("TITLTEXT")->setText("25'C check");
    ASSERT_TRUE(f.Navigation().ValidateTest());
    EXPECT_EQ(text("TITLTEXT"), QStringLiteral("25°C check"));
    EXPECT_EQ(f.Session().bound().text(&TestInformation::GRATICULE_HEIGHT), "");
    ASSERT_TRUE(f.Back());
    EXPECT_EQ(stored(1, "TEST_TITLE"), QStringLiteral("25°C check"));
    EXPECT_EQ(stored(1, "GRATICULE_HEIGHT"), "");
}

TEST_F(EditorNavigationTest, BackChecksTheTestBeforeItWritesIt) {
    make({validMeter(1)});
    EditMainForm& f = open();
    child<QLineEdit>("TITLTEXT")->setText("Edited");
    setValue(QString());
    dialogs.expectMessage(kBoth);
    EXPECT_FALSE(f.Back());
    dialogs.verify();
    EXPECT_TRUE(exits.empty());
    EXPECT_EQ(stored(1, "TEST_TITLE"), "Test 1");
    EXPECT_TRUE(testsupport::headerField(procedures(), 41, "SPARE(1)").isNull());
    setValue("10mV");
    ASSERT_TRUE(f.Back());
    EXPECT_EQ(stored(1, "TEST_TITLE"), "Edited");
}

TEST_F(EditorNavigationTest, AValueTooLongForItsFieldKeepsTheUserOnTheTestWithNothingWritten) {
    make({validMeter(1), validMeter(2)});
    EditMainForm& f = open();
    child<QLineEdit>("TITLTEXT")->setText("New title");
    setValue("10.00000000000mV"); // 16 characters; the field holds 14
    dialogs.expectMessage("Data access error");
    f.Navigation().Next();
    dialogs.verify();
    EXPECT_TRUE(dialogs.last().text.contains("TEST_VALUE")) << dialogs.last().text.toStdString();
    f.Tick();
    EXPECT_EQ(f.Session().currentTestNumber(), 1);
    EXPECT_EQ(f.Navigation().Navigator().value(), 1);
    EXPECT_EQ(text("TESTHEADLAB_0"), "1");
    EXPECT_EQ(text("TVALTEXT"), "10.00000000000mV");
    EXPECT_EQ(stored(1, "TEST_TITLE"), "Test 1"); // not half written
    EXPECT_EQ(stored(1, "TEST_VALUE"), "10mV");
    setValue("10.0mV");
    f.Navigation().Next();
    f.Tick();
    EXPECT_EQ(f.Session().currentTestNumber(), 2);
    EXPECT_EQ(stored(1, "TEST_TITLE"), "New title");
}

TEST_F(EditorNavigationTest, TheFiveLineListAroundTheTestOnScreen) {
    make({validMeter(1), test(2, "6", null(), "4", {{"BEFORE_TEST_PROMPT", "Section A"}}),
          test(3, "6", null(), "6"), validMeter(4, "1V"), test(5, "2", "1", "1", {{"TEST_VALUE", "2V"}})});
    EditMainForm& f = open();
    const QString dashes20(20, u'-');
    EXPECT_EQ(text("ITEM1_0"), dashes20);
    EXPECT_EQ(text("ITEM2_0"), dashes20);
    EXPECT_EQ(text("ITEM3_0"), "Test 1");
    EXPECT_EQ(text("ITEM3_1"), "10mV");
    EXPECT_TRUE(visible("PLINE_3"));
    EXPECT_EQ(text("PLINE_3"), "Section A");
    EXPECT_TRUE(visible("PLINE_4"));
    EXPECT_EQ(text("PLINE_4"), QString(60, u'-') + "BLANK LINE" + QString(60, u'-'));
    EXPECT_FALSE(visible("PLINE_2"));
    EXPECT_EQ(child<QPushButton>("NextBut")->text(), "       &Next");

    moveTo(4);
    EXPECT_EQ(text("ITEM3_0"), "Test 4");
    EXPECT_EQ(text("ITEM3_1"), "1V");
    EXPECT_EQ(text("ITEM4_0"), "Test 5");
    EXPECT_EQ(text("ITEM5_0"), dashes20);
    EXPECT_TRUE(visible("PLINE_0"));
    EXPECT_TRUE(visible("PLINE_1"));
    // The row of the test on screen follows its edits at once.
    f.PrintTypeChosen(2);
    child<QLineEdit>("TITLTEXT")->setText("Renamed");
    f.Commands().TestLineChanged();
    EXPECT_EQ(text("ITEM3_0"), "Renamed");
}

TEST_F(EditorNavigationTest, NextOnTheLastTestAddsABlankTestAndTwoPressesInOneTickLoadTheLast) {
    make({validMeter(1), validMeter(2), validMeter(3)});
    EditMainForm& f = open();
    auto* next = child<QPushButton>("NextBut");
    next->click();
    next->click();
    // The list and the number show test 3 at once; the test itself comes with the tick.
    EXPECT_EQ(text("TESTHEADLAB_0"), "3");
    EXPECT_EQ(text("ITEM3_0"), "Test 3");
    EXPECT_EQ(f.Session().currentTestNumber(), 1);
    EXPECT_EQ(next->text(), "      &Add New");
    f.Tick();
    EXPECT_EQ(f.Session().currentTestNumber(), 3);
    EXPECT_EQ(text("TITLTEXT"), "Test 3");

    // The blinking caption: its colour blinks between dark red and grey, its text (and so its
    // access key) stays.
    QSet<QRgb> colours;
    for (int i = 0; i < 2; ++i) {
        f.Tick();
        EXPECT_EQ(next->text(), "      &Add New");
        colours.insert(next->palette().color(QPalette::ButtonText).rgb());
    }
    EXPECT_EQ(colours, (QSet<QRgb>{QColor(192, 0, 0).rgb(), QColor(128, 128, 128).rgb()}));

    f.TabClicked(3);
    f.Navigation().Next();
    EXPECT_EQ(storedCount(), 4);
    EXPECT_EQ(stored(4, "TEST_NUMBER"), "4");
    EXPECT_TRUE(storedNull(4, "TEST_TYPE"));
    EXPECT_EQ(f.Session().currentTestNumber(), 4);
    EXPECT_EQ(text("TESTHEADLAB_0"), "4");
    EXPECT_EQ(text("TITLTEXT"), "");
    EXPECT_EQ(f.ActiveTab(), 0);
    EXPECT_EQ(next->text(), "      &Add New");
    EXPECT_EQ(f.Navigation().Cache().count(), 4);

    // A blank test is incomplete: it is not left until it is filled in.
    dialogs.expectMessage("Missing Data Detected");
    f.Navigation().Previous();
    f.Tick();
    dialogs.verify();
    EXPECT_EQ(f.Session().currentTestNumber(), 4);
    EXPECT_EQ(storedCount(), 4);
}

TEST_F(EditorNavigationTest, AnotherPartThatChangesTheTestsGivesTheListAndTheMovesTheNewCount) {
    make({validMeter(1), validMeter(2)});
    EditMainForm& f = open();
    ASSERT_TRUE(f.Session().appendTest().ok());
    f.Navigation().TestsChanged(1);
    EXPECT_EQ(nav().Cache().count(), 3);
    EXPECT_EQ(nav().Navigator().TestCount(), 3);
    EXPECT_EQ(text("ITEM5_0"), ""); // test 3 is blank, no longer dashes
    click("ITEM5_0");
    f.Tick();
    EXPECT_EQ(f.Session().currentTestNumber(), 3);
    EXPECT_EQ(storedCount(), 3);
}

TEST_F(EditorNavigationTest, AClickOnAListLineMovesByItsDistanceFromTheMiddle) {
    make({validMeter(1), validMeter(2), validMeter(3), validMeter(4), validMeter(5)});
    open();
    struct Case {
        int on;
        int line;
        int reached;
    };
    const Case cases[] = {
        {1, 0, 1}, {1, 1, 1}, {1, 3, 2}, {1, 4, 3}, {2, 0, 2}, {2, 1, 1}, {3, 0, 1},
        {3, 2, 3}, {4, 3, 5}, {4, 4, 4}, {5, 3, 5}, {5, 4, 5}, {5, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("on %1, line %2").arg(c.on).arg(c.line).toStdString());
        moveTo(c.on);
        // A cell of the line, or its print line when it is one: the same move.
        click(QStringLiteral("ITEM%1_%2").arg(c.line + 1).arg(c.line % 4));
        EXPECT_EQ(nav().Navigator().value(), c.reached);
        form->Tick();
        EXPECT_EQ(form->Session().currentTestNumber(), c.reached);
        EXPECT_EQ(storedCount(), 5) << "a click never adds a test";
    }
}

TEST_F(EditorNavigationTest, ATestThatFailsItsCheckCannotBeLeftByAnyRoute) {
    make({validMeter(1), validMeter(2), validMeter(3)});
    open();
    moveTo(2);
    setValue(QString());
    const std::pair<const char*, std::function<void()>> routes[] = {
        {"Next", [&] { click("NextBut"); }},
        {"Previous", [&] { click("PrevBut"); }},
        {"a list click", [&] { click("ITEM4_1"); }},
        {"the test list's jump",
         [&] {
             nav().ShowAll();
             ASSERT_NE(nav().TestListWindow(), nullptr);
             nav().TestListWindow()->selectTest(3);
             nav().TestListWindow()->Jump();
         }},
        {"Back", [&] { EXPECT_FALSE(form->Back()); }},
        {"Copy", [&] { click("COPYBUT"); }},
    };
    for (const auto& [name, route] : routes) {
        SCOPED_TRACE(name);
        dialogs.expectMessage(kBoth);
        route();
        form->Tick();
        dialogs.verify();
        EXPECT_EQ(form->Session().currentTestNumber(), 2);
        EXPECT_EQ(nav().Navigator().value(), 2);
        EXPECT_EQ(text("TESTHEADLAB_0"), "2");
        EXPECT_TRUE(markedBad("TVALTEXT"));
        EXPECT_TRUE(exits.empty());
        EXPECT_FALSE(child<QPushButton>("PASTEBUT")->isEnabled());
    }
    // Filled in again, it is left, and the marks go with it.
    setValue("5mV");
    click("NextBut");
    form->Tick();
    EXPECT_EQ(form->Session().currentTestNumber(), 3);
    EXPECT_FALSE(markedBad("TVALTEXT"));
    EXPECT_EQ(stored(2, "TEST_VALUE"), "5mV");
}

TEST_F(EditorNavigationTest, CopyPasteAndUndoOfWholeTests) {
    make({validMeter(1), validMeter(2, "20mV"), validMeter(3)});
    EditMainForm& f = open();
    auto* paste = child<QPushButton>("PASTEBUT");
    EXPECT_FALSE(paste->isEnabled());
    EXPECT_FALSE(visible("CopyFrame"));

    click("COPYBUT");
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_TRUE(visible("CopyFrame"));
    EXPECT_EQ(text("COPYLAB"), "Test 1 [10mV]");

    moveTo(2);
    child<QLineEdit>("TITLTEXT")->setText("Edited first");
    dialogs.expectMessage("This Will Overwrite :- 'Edited first'", MsgAnswer::No);
    click("PASTEBUT");
    dialogs.verify();
    EXPECT_EQ(stored(2, "TEST_VALUE"), "20mV");

    dialogs.expectMessage("Paste Test", MsgAnswer::Yes);
    click("PASTEBUT");
    dialogs.verify();
    EXPECT_EQ(stored(2, "TEST_TITLE"), "Test 1");
    EXPECT_EQ(stored(2, "TEST_VALUE"), "10mV");
    EXPECT_EQ(stored(2, "TEST_NUMBER"), "2");
    EXPECT_EQ(text("TITLTEXT"), "Test 1");
    EXPECT_EQ(text("ITEM3_1"), "10mV");

    // Undo goes back to the test as it was on arrival, before the edit and the paste.
    dialogs.expectMessage("Undo Test Changes", MsgAnswer::Yes);
    click("UNDOBUT");
    dialogs.verify();
    EXPECT_EQ(stored(2, "TEST_TITLE"), "Test 2");
    EXPECT_EQ(stored(2, "TEST_VALUE"), "20mV");
    EXPECT_EQ(text("TVALTEXT"), "20mV");

    // A paste onto a blank test asks nothing; it keeps its number.
    moveTo(3);
    f.Navigation().Next();
    ASSERT_EQ(f.Session().currentTestNumber(), 4);
    click("PASTEBUT");
    EXPECT_EQ(stored(4, "TEST_TITLE"), "Test 1");
    EXPECT_EQ(stored(4, "TEST_NUMBER"), "4");
    // Undo of the blank test: every field Null again.
    dialogs.expectMessage("Undo Test Changes", MsgAnswer::Yes);
    click("UNDOBUT");
    EXPECT_TRUE(storedNull(4, "TEST_TITLE"));
    EXPECT_TRUE(storedNull(4, "TEST_TYPE"));

    // The buffer belongs to the procedure open: loading it again empties it.
    open();
    EXPECT_FALSE(child<QPushButton>("PASTEBUT")->isEnabled());
    EXPECT_FALSE(visible("CopyFrame"));
    dialogs.verify();
}

// The blank test Next adds after the last is stored as it is added, every field Null but its
// number. A paste into it and an undo give the file back that row exactly. A blank test does
// not pass the check, so Back refuses it until it is filled or deleted; the delete shows the
// test before it unmarked, and Back then leaves the procedure without the blank test.
TEST_F(EditorNavigationTest, PasteAndUndoOnTheAddedBlankTestGiveBackItsRowAndDeleteLeavesNoMark) {
    make({validMeter(1), validMeter(2, "20mV")});
    EditMainForm& f = open();
    // Every field of a stored test, by name (Null as "<Null>").
    const auto row = [this](int number) {
        QStringList fields;
        for (const QLatin1String name : common::repositories::RecordLayout<TestInformation>::names()) {
            const QString field(name);
            fields << field + QLatin1Char('=') +
                          (storedNull(number, field) ? QStringLiteral("<Null>") : stored(number, field));
        }
        return fields;
    };
    const QStringList second = row(2);
    click("COPYBUT");
    moveTo(2);
    click("NextBut");
    ASSERT_EQ(f.Session().currentTestNumber(), 3);
    ASSERT_EQ(storedCount(), 3);
    const QStringList added = row(3);
    for (const QString& field : added)
        EXPECT_TRUE(field == QStringLiteral("TEST_NUMBER=3") || field.endsWith(QStringLiteral("=<Null>")))
            << field.toStdString();

    click("PASTEBUT"); // a blank test: no question
    EXPECT_EQ(stored(3, "TEST_TITLE"), "Test 1");
    EXPECT_EQ(stored(3, "TEST_NUMBER"), "3");
    dialogs.expectMessage("Undo Test Changes", MsgAnswer::Yes);
    click("UNDOBUT");
    dialogs.verify();
    EXPECT_EQ(row(3), added);
    EXPECT_EQ(storedCount(), 3);

    // The refusal lists what is missing and says how to leave without the blank test.
    dialogs.expectMessage("Missing Data Detected");
    EXPECT_FALSE(f.Back());
    dialogs.verify();
    EXPECT_TRUE(dialogs.last().text.contains("* Test type")) << dialogs.last().text.toStdString();
    EXPECT_TRUE(dialogs.last().text.endsWith(
        "\r\rTest 3 holds nothing but its number: fill it in, or remove it with Delete."))
        << dialogs.last().text.toStdString();
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(markedBad("TestTypeList"));
    // A test being filled in is refused without the note.
    child<QLineEdit>("TITLTEXT")->setText("Test 3");
    dialogs.expectMessage("Missing Data Detected");
    EXPECT_FALSE(f.Back());
    dialogs.verify();
    EXPECT_FALSE(dialogs.last().text.contains("nothing but its number"));
    child<QLineEdit>("TITLTEXT")->setText("");

    dialogs.expectMessage("Delete Test", MsgAnswer::Yes);
    click("DELBUT");
    f.Tick();
    dialogs.verify();
    ASSERT_EQ(f.Session().currentTestNumber(), 2);
    EXPECT_EQ(storedCount(), 2);
    EXPECT_FALSE(markedBad("TestTypeList"));
    EXPECT_TRUE(f.Navigation().Marks() == FieldMarks()) << "a field is still marked";
    ASSERT_TRUE(f.Back());
    EXPECT_EQ(exits, std::vector<EditorExit>{EditorExit::Back});
    EXPECT_EQ(storedCount(), 2);
    EXPECT_EQ(row(2), second);
}

TEST_F(EditorNavigationTest, AFailedWriteIsReportedAndTheEditorStillMoves) {
    using common::repositories::ProcedureRepository;
    make({validMeter(1), validMeter(2, "20mV")});
    EditMainForm& f = open();
    click("COPYBUT");
    moveTo(2);

    // The blank test after the last cannot be added: reported, the user stays on test 2.
    ProcedureRepository::setProcedureWriteFaultHook(
        [](common::repositories::ProcedureWriteStep, int) { return false; });
    dialogs.expectMessage("Data access error");
    click("NextBut");
    ProcedureRepository::setProcedureWriteFaultHook({});
    dialogs.verify();
    EXPECT_EQ(storedCount(), 2);
    EXPECT_EQ(f.Session().currentTestNumber(), 2);
    EXPECT_EQ(nav().Navigator().value(), 2);
    EXPECT_EQ(text("TESTHEADLAB_0"), "2");
    EXPECT_FALSE(nav().Navigator().ScrollBusy());

    // A paste whose write fails leaves the test as it was, on screen and stored.
    ProcedureRepository::setTestWriteFaultHook([](common::repositories::TestWriteStep) { return false; });
    dialogs.expectMessage("Paste Test", MsgAnswer::Yes).expectMessage("Data access error");
    click("PASTEBUT");
    ProcedureRepository::setTestWriteFaultHook({});
    dialogs.verify();
    EXPECT_EQ(stored(2, "TEST_VALUE"), "20mV");
    EXPECT_EQ(text("TVALTEXT"), "20mV");

    // The editor still moves, and adds the test once the file takes it.
    click("PrevBut");
    f.Tick();
    EXPECT_EQ(f.Session().currentTestNumber(), 1);
    moveTo(2);
    click("NextBut");
    EXPECT_EQ(storedCount(), 3);
    EXPECT_EQ(f.Session().currentTestNumber(), 3);
}

TEST_F(EditorNavigationTest, TheTestListWindowJumpsAndPrintsAfterItsQuestion) {
    make({validMeter(1), validMeter(2), validMeter(3)});
    EditMainForm& f = open();
    int printed = 0;
    f.Navigation().PrintSummary = [&] {
        ++printed;
        EXPECT_EQ(stored(1, "TEST_TITLE"), "Printed as edited");
    };
    child<QLineEdit>("TITLTEXT")->setText("Printed as edited");
    click("GOTOBUT");
    GotoForm* list = f.Navigation().TestListWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->parentWidget(), f.window());
    EXPECT_EQ(list->selectedTest(), 1);
    EXPECT_EQ(list->lines().rowCount(), 3);
    EXPECT_TRUE(list->lines().data(list->lines().index(0)).toString().contains("Printed as edited"));

    dialogs.expectMessage("Print FLUKE 8846A DIGITAL MULTIMETER (Procedure : 41) ?", MsgAnswer::No);
    list->Print();
    EXPECT_EQ(printed, 0);
    dialogs.expectMessage("Confirm Print Procedure", MsgAnswer::Yes);
    list->Print();
    EXPECT_EQ(printed, 1);

    list->selectTest(3);
    list->Jump();
    EXPECT_FALSE(list->isVisible());
    f.Tick();
    EXPECT_EQ(f.Session().currentTestNumber(), 3);

    // Shown again, the same window lists the procedure as it is now, the new test on screen
    // selected.
    child<QLineEdit>("TITLTEXT")->setText("Third");
    click("GOTOBUT");
    EXPECT_EQ(f.Navigation().TestListWindow(), list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->selectedTest(), 3);
    EXPECT_TRUE(list->lines().data(list->lines().index(2)).toString().contains("Third"));
    list->Cancel();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(f.Session().currentTestNumber(), 3);
    dialogs.verify();
}

TEST_F(EditorNavigationTest, TheTestListPrintsTheSummaryToTheChosenPdf) {
    testsupport::FakePrintSystem printSystem; // answering, with no queue: a PDF file is printed
    make({validMeter(1), validMeter(2)});
    EditMainForm& f = open();
    f.Navigation().ShowAll();
    const QString pdf = temp.file("summary.pdf");
    dialogs.expectMessage("Confirm Print Procedure", MsgAnswer::Yes);
    common::PrinterChoice target;
    target.outputFile = pdf;
    dialogs.expectPrinter("Print Procedure Summary", target);
    f.Navigation().TestListWindow()->Print();
    dialogs.verify();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

TEST_F(EditorNavigationTest, TheTestListWindowClosesWithTheEditor) {
    make({validMeter(1)});
    open();
    nav().ShowAll();
    QPointer<GotoForm> list = nav().TestListWindow();
    ASSERT_FALSE(list.isNull());
    form.reset();
    EXPECT_TRUE(list.isNull());
}

} // namespace
