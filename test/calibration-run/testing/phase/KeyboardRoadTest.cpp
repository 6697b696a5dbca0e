// The main road of a run with the keyboard alone, as a bench engineer works: from the start
// screen to a saved certificate with every window opened, answered and closed by keys (the
// boxes are the program's real boxes, answered with Tab and Enter), a stray Alt+letter that
// types nothing, a reading out of specification taken to the abort dialog and back, then
// retried, and a test chosen again from the review. After each window opens or closes, the
// keys are where the engineer types next; Enter goes forward on every screen.
#include "../../run-flow/phase/RunFlowFixture.h"

#include "calibration-run/end-of-run/forms/EndOfRunForms.h"
#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "calibration-run/run-flow/forms/CalOpt1.h"
#include "calibration-run/run-flow/forms/ReLoadForm.h"
#include "calibration-run/run-flow/forms/SelProcForm.h"
#include "calibration-run/testing/phase/TestingPhase.h"
#include "calibration-run/testing/screens-forms/KeyGate.h"
#include "common/gui/KeyboardRules.h"
#include "common/gui/QtDialogService.h"
#include "KeyChecks.h"
#include "KeyedBoxes.h"
#include "QStringPrinter.h"
#include "Waits.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

using namespace runflowtest;

namespace {

class KeyboardRoad : public RunFlowTest {
protected:
    KeyboardRoad() : RunFlowTest(true) {}
    void SetUp() override {
        RunFlowTest::SetUp();
        // As the program does once it has started: the boxes belong to the main window.
        realDialogs.setParent(host->form());
        // The engineer reads each box before answering it.
        testsupport::showThroughRealBoxes(dialogs, realDialogs, [this](QWidget*) { seeScreen(); });
        ASSERT_TRUE(testsupport::showActive(*host->form()));
    }

    // Presses a key where the focus is, then lets the windows it opens or closes settle. The
    // key comes from an event loop, as the program's keys do (a window closed by the key is
    // deleted once the loop has it back, not in a box's loop the key opens).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QPointer<QWidget> focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no control has the keys";
        pressIn(focus, key, modifiers);
    }
    // The same for a key that reaches `target`: the active window itself where no control of
    // it has the keys.
    void pressIn(QPointer<QWidget> target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        testsupport::pressFromEventLoop(target, key, modifiers);
        settle();
    }
    void typeText(const QString& text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no control has the keys";
        QTest::keyClicks(focus, text);
    }
    static void settle() {
        EXPECT_TRUE(testsupport::keyClicksDone()); // a button pressed by its access key clicks a moment later
        flush();
    }
    // The control with the keys: its name, and whether it lies in `window`.
    static QString focusName() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("<none>");
    }
    static bool focusIn(QWidget* window) {
        QWidget* focus = QApplication::focusWidget();
        return window && focus && (focus == window || window->isAncestorOf(focus));
    }
    // The keys are in `window`, in the control named `name`.
    void expectKeysIn(QWidget* window, const char* name) {
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return focusIn(window) && focusName() == QLatin1String(name); },
            QStringLiteral("the keys in %1 of %2").arg(QLatin1String(name), window->objectName())));
    }
    // Alt with any key reaches one thing: a control of `screen` or a menu the menu bar offers
    // while it is shown, never both, and no key of the screen is given twice.
    static void expectOwnKeys(QWidget* screen) {
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(testsupport::keysSharedWithMenuBar(screen), QStringList())
            << screen->objectName().toStdString();
        EXPECT_EQ(testsupport::repeatedAccessKeys(screen), QStringList())
            << screen->objectName().toStdString();
    }
    QLineEdit* readingBox() { return child<QLineEdit>(host->testing()->testScreen(), "ManEnt"); }
    QString testTitle() { return child<QLabel>(host->testing()->testScreen(), "TitleBox")->text(); }
    // The engineer has seen the test screen open now: the keys pressed next act on it.
    void seeScreen() { clock.advanceMs(runval::kReactionMs); }
    // On a test screen, once seen: the reading typed and entered.
    void enterReading(const char* test, const QString& reading) {
        QWidget* screen = host->testing()->testScreen();
        ASSERT_NE(screen, nullptr) << test;
        EXPECT_EQ(testTitle(), QString::fromLatin1(test));
        expectKeysIn(screen, "ManEnt");
        seeScreen();
        typeText(reading);
        press(Qt::Key_Return);
    }

    common::QtDialogService realDialogs;
};

TEST_F(KeyboardRoad, FromTheStartScreenToASavedCertificate) {
    run.Roles.CalibratorModel = "DEMO";
    run.Roles.MeterModel = "DEMO";
    run.Options.OptFailMessage = 1; // the lab asks about a reading out of specification

    // The start screen: the system ID typed, Enter.
    host->ShowStartScreen();
    flush();
    expectKeysIn(lookup(), "IDText");
    expectOwnKeys(lookup());
    typeText("P0000001");
    press(Qt::Key_Return);

    // The entry screen: the unit is known, its serial fixed, so the keys start on its model;
    // Tab walks the entries in the order they stand, Enter the chain the screen gives it.
    expectKeysIn(entry(), "ModelBox");
    // Alt reaches every menu the menu bar offers while the screen is shown ("&About" beside
    // "A&dd Contact").
    expectOwnKeys(entry());
    press(Qt::Key_Tab);
    expectKeysIn(entry(), "Refbox");
    press(Qt::Key_Tab);
    expectKeysIn(entry(), "CintervalBox");
    typeText("52");
    press(Qt::Key_Return);
    expectKeysIn(entry(), "Refbox");
    press(Qt::Key_Return);
    expectKeysIn(entry(), "RoomTempCombo");
    typeText("21.5");
    for (const char* next : {"HumCombo", "MainsVCombo", "MainsFCombo", "CertTypeCombo"}) {
        press(Qt::Key_Tab);
        expectKeysIn(entry(), next);
    }
    press(Qt::Key_Home); // a standard certificate
    press(Qt::Key_Return);

    // The procedure list: the unit's procedure is the line chosen; Enter opens it.
    SelProcForm* procedures = flow().procedureList();
    ASSERT_NE(procedures, nullptr);
    expectKeysIn(procedures, "QList");
    expectOwnKeys(procedures);
    press(Qt::Key_Return);

    // The options: As Found by its key (Alt+F stays the main window's File menu), Enter is
    // Next.
    QWidget* options = flow().calibrationOptions();
    ASSERT_NE(options, nullptr);
    expectOwnKeys(options);
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(child<QRadioButton>(options, "CalOption_0")->isChecked());
    expectKeysIn(options, "CalOption_0");
    press(Qt::Key_Return);

    // The tests. Alt+letters that nothing on the screen answers type nothing: no reading, no
    // verdict.
    QWidget* screen = host->testing()->testScreen();
    ASSERT_NE(screen, nullptr);
    expectKeysIn(screen, "ManEnt");
    expectOwnKeys(screen);
    seeScreen();
    press(Qt::Key_C, Qt::AltModifier);
    press(Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(readingBox()->text(), "");
    EXPECT_FALSE(child<QLabel>(screen, "ShowStateLab")->isVisible()) << "a verdict on no reading";
    expectKeysIn(screen, "ManEnt");

    // The main window's Control, Abort Calibration Run, with the keys: the main window made
    // active (as the window manager's key does), Alt+O, B. Continue Testing gives the keys back
    // to the reading, as it does when the abort dialog opens from the screen.
    typeText("1.2");
    ASSERT_TRUE(testsupport::showActive(*host->form()));
    pressIn(host->form(), Qt::Key_O, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr) << "the Control menu";
    testsupport::pressInNextDialog(QStringLiteral("AbortForm"), Qt::Key_Return);
    pressIn(menu, Qt::Key_B);
    EXPECT_EQ(host->testing()->testScreen(), screen) << "testing goes on";
    expectKeysIn(screen, "ManEnt");
    EXPECT_EQ(readingBox()->selectedText(), "1.2");
    readingBox()->clear();

    // A reading out of specification; Abort on the question opens the abort dialog, whose
    // Continue Testing gives the keys back to the reading, selected. Retry on the question
    // does the same, so that the corrected reading replaces it.
    dialogs.expectMessage("The current test is out of specification", common::MsgAnswer::Abort);
    testsupport::pressInNextDialog(QStringLiteral("AbortForm"), Qt::Key_Return);
    enterReading("Test 2 : DCV 1V", "1.5");
    EXPECT_EQ(host->testing()->testScreen(), screen) << "testing goes on";
    expectKeysIn(screen, "ManEnt");
    EXPECT_EQ(readingBox()->selectedText(), "1.5");
    dialogs.expectMessage("The current test is out of specification", common::MsgAnswer::Retry);
    press(Qt::Key_Return);
    expectKeysIn(host->testing()->testScreen(), "ManEnt");
    EXPECT_EQ(readingBox()->selectedText(), "1.5");
    typeText("1.0005");
    press(Qt::Key_Return);
    enterReading("Test 3 : DCV 10V", "10.01");
    dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::No);
    enterReading("Test 6 : ACV 1V 1kHz", "1.001");
    EXPECT_EQ(host->testing()->testScreen(), nullptr);

    // The review opens with the keys on Next; test 3 is chosen again with the arrows and
    // Enter, and the walk goes on from it to the review.
    runval::EndOfRunPhase& end = *host->endOfRun();
    expectKeysIn(end.screens().endForm(), "OKBut");
    expectOwnKeys(end.screens().endForm());
    press(Qt::Key_Tab);
    expectKeysIn(end.screens().endForm(), "TestList");
    auto* lines = child<QListWidget>(end.screens().endForm(), "TestList");
    while (lines->currentRow() < 2)
        press(Qt::Key_Down);
    while (lines->currentRow() > 2)
        press(Qt::Key_Up);
    ASSERT_TRUE(lines->currentItem()->text().startsWith("3 "));
    press(Qt::Key_Return);
    enterReading("Test 3 : DCV 10V", "10.005");
    dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::No);
    enterReading("Test 6 : ACV 1V 1kHz", "1.001");
    expectKeysIn(end.screens().endForm(), "OKBut");
    EXPECT_EQ(tests().RunResults.row(3)[runval::ResultRow::Result_Value_B], "10.005V");

    // The comments, the job sheet, the status and the certificate number, each opening with
    // the keys on its first entry, and Enter going on from there. The status screen opens
    // with the keys on the unit's status, "E" under "Other", shown chosen; the arrows move the
    // choice up to "Calibration Complete", which Enter saves.
    press(Qt::Key_Return);
    expectKeysIn(end.screens().saveForm(), "Com1");
    expectOwnKeys(end.screens().saveForm());
    press(Qt::Key_Return);
    expectKeysIn(end.screens().jobForm(), "JobComBox1");
    expectOwnKeys(end.screens().jobForm());
    press(Qt::Key_Return);
    EndRunForm* status = end.screens().endRunForm();
    expectKeysIn(status, "StatSetOpt_4");
    EXPECT_TRUE(child<QRadioButton>(status, "StatSetOpt_4")->isChecked());
    EXPECT_TRUE(child<QComboBox>(status, "StatCombo")->currentText().startsWith("E : "));
    expectOwnKeys(status);
    for (int o = 0; o < 5; ++o) {
        const QString caption =
            child<QRadioButton>(status, qPrintable(QStringLiteral("StatSetOpt_%1").arg(o)))->text();
        EXPECT_FALSE(common::gui::accessKey(caption).isNull()) << caption.toStdString();
    }
    for (int up = 0; up < 4; ++up)
        press(Qt::Key_Up);
    expectKeysIn(status, "StatSetOpt_0");
    EXPECT_TRUE(child<QRadioButton>(status, "StatSetOpt_0")->isChecked());
    press(Qt::Key_Return);
    expectKeysIn(end.screens().setCertForm(), "CertNoBox");
    expectOwnKeys(end.screens().setCertForm());
    const QString number = child<QLineEdit>(end.screens().setCertForm(), "CertNoBox")->text();
    press(Qt::Key_Return);

    // Saved; the start screen has the keys again.
    auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Calibrations WHERE Cert_No = '" + number + "'").toInt(), 1);
    EXPECT_EQ(
        db.scalar("SELECT Result_Value_B FROM Results WHERE Cert_No = '" + number + "' AND Test_No = '3'")
            .toString(),
        "10.005V");
    EXPECT_EQ(db.scalar("SELECT Status FROM Instruments WHERE Inst_ID = 'P0000001'").toString(), "M");
    EXPECT_TRUE(setup().ProcName.isEmpty()) << "the run is over";
    expectKeysIn(lookup(), "IDText");

    // The same unit's After Adjustment readings, appended to the certificate just saved, with
    // Enter going forward on every screen: Enter on "Append / New certificate" appends, and on
    // the number screen, whose number is the certificate's own and cannot be changed, Enter
    // saves (never Back).
    typeText("P0000001");
    press(Qt::Key_Return);
    expectKeysIn(entry(), "ModelBox");
    while (focusName() != QLatin1String("CertTypeCombo") && focusIn(entry()))
        press(Qt::Key_Tab);
    expectKeysIn(entry(), "CertTypeCombo");
    press(Qt::Key_Return);
    procedures = flow().procedureList();
    ASSERT_NE(procedures, nullptr);
    expectKeysIn(procedures, "QList");
    press(Qt::Key_Return);
    options = flow().calibrationOptions();
    ASSERT_NE(options, nullptr);
    press(Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(child<QRadioButton>(options, "CalOption_1")->isChecked());
    expectKeysIn(options, "CalOption_1");
    press(Qt::Key_Return);
    QWidget* reload = flow().reloadForm();
    ASSERT_NE(reload, nullptr) << "Append / New certificate";
    expectKeysIn(reload, "RecAsFoundOpt");
    expectOwnKeys(reload);
    EXPECT_TRUE(child<QRadioButton>(reload, "RecAsFoundOpt")->isChecked());
    press(Qt::Key_Return);
    EXPECT_EQ(flow().reloadForm(), nullptr);
    EXPECT_EQ(setup().RunKind, 2) << "appended to the last certificate";
    enterReading("Test 2 : DCV 1V", "1.0001");
    enterReading("Test 3 : DCV 10V", "10.001");
    dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::No);
    enterReading("Test 6 : ACV 1V 1kHz", "1.0002");
    expectKeysIn(end.screens().endForm(), "OKBut");
    press(Qt::Key_Return);
    expectKeysIn(end.screens().saveForm(), "Com1");
    press(Qt::Key_Return);
    // The job sheet of the job under way: Enter goes through its pages to the status.
    QWidget* jobSheet = end.screens().jobForm();
    expectKeysIn(jobSheet, "qt_tabwidget_tabbar");
    expectOwnKeys(jobSheet);
    for (int page = 0; page < 5 && jobSheet->isVisible(); ++page)
        press(Qt::Key_Return);
    EXPECT_FALSE(jobSheet->isVisible());
    status = end.screens().endRunForm();
    ASSERT_NE(status, nullptr);
    expectKeysIn(status, "StatSetOpt_0");
    EXPECT_TRUE(child<QRadioButton>(status, "StatSetOpt_0")->isChecked());
    press(Qt::Key_Return);
    SetCertForm* numberScreen = end.screens().setCertForm();
    ASSERT_NE(numberScreen, nullptr);
    EXPECT_FALSE(child<QLineEdit>(numberScreen, "CertNoBox")->isEnabled());
    EXPECT_EQ(child<QLineEdit>(numberScreen, "CertNoBox")->text(), number);
    expectKeysIn(numberScreen, "FinBut");
    expectOwnKeys(numberScreen);
    press(Qt::Key_Return);

    EXPECT_EQ(db.scalar("SELECT count(*) FROM Calibrations WHERE Cert_No = '" + number + "'").toInt(), 1);
    EXPECT_EQ(
        db.scalar("SELECT Result_Value_A FROM Results WHERE Cert_No = '" + number + "' AND Test_No = '3'")
            .toString(),
        "10.001V");
    EXPECT_EQ(
        db.scalar("SELECT Result_Value_B FROM Results WHERE Cert_No = '" + number + "' AND Test_No = '3'")
            .toString(),
        "10.005V")
        << "the As Found reading stays";
    EXPECT_TRUE(setup().ProcName.isEmpty()) << "the run is over";
    expectKeysIn(lookup(), "IDText");
}

} // namespace
