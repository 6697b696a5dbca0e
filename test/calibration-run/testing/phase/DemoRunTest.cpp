// A whole run of the demo laboratory's procedures from the windows: the multimeter's tests
// typed on the calibrator-sourced screen (stored, failed by a fault, jumped to through the
// list), the power supply read, answered and typed on the other screens, the
// recovery file after each stored result, and the review reached at the end.
#include "DemoRunFixture.h"

#include "calibration-run/end-of-run/forms/MsgForm.h"
#include "calibration-run/end-of-run/phase/EndOfRunPhase.h"
#include "calibration-run/run-flow/start/LastRunRecord.h"
#include "calibration-run/testing/recovery/RecoveryFile.h"
#include "certificate-print/forms/PrintCertForm.h"
#include "common/canvas/CanvasFont.h"
#include "common/files/FileLayer.h"
#include "common/repositories/Connections.h"
#include "common/repositories/ResultsRepository.h"
#include "common/schema/Schema.h"
#include "common/settings/ProgramOptions.h"
#include "common/text/EngValue.h"
#include "NumberLocales.h"
#include "TestFiles.h"
#include "TestListView.h"
#include "Waits.h"

#include <functional>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace runflowtest;

namespace demoruntest {

using runval::ResultRow;

class ReviewRecorder : public runval::AfterTesting {
public:
    void ShowReview() override { ++reviews; }
    void EndRun() override { ++ends; }
    AbortChoice AbortRun() override {
        ++aborts;
        return abortChoice;
    }
    int reviews = 0;
    int ends = 0;
    int aborts = 0;
    AbortChoice abortChoice = AbortChoice::ContinueTesting;
};

class DemoRunTest : public DemoRunFixture {
protected:
    void startRun(const QString& unit, const QString& procedure) {
        DemoRunFixture::startRun(unit, procedure, recordEnd ? &after : nullptr);
    }
    QString title() { return child<QLabel>(screen(), "TitleBox")->text(); }
    // A reading typed as the locale's user types it: with its decimal sign.
    void type(const QString& reading) {
        auto* box = child<QLineEdit>(screen(), "ManEnt");
        box->setText(testsupport::TypedIn(QLocale(), reading));
    }
    const ResultRow& row(int r) { return tests().RunResults.row(r); }
    // The demo procedure's tests changed: "SET ... WHERE ..." over its tests ("": none).
    void changeProcedure(const char* procedure, const char* change) {
        if (!*change)
            return;
        auto db =
            common::schema::openProcedureDatabase(lab.procedures(), QString::fromLatin1(procedure).toInt());
        EXPECT_GT(db.query("UPDATE TEST_INFORMATION " + QString::fromLatin1(change)).exec().rowsAffected(), 0)
            << change;
    }
    // The multimeter's tests typed, each within its tolerance, and its optional section
    // declined: the walk reaches the review.
    void walkMultimeterToTheReview() {
        const std::pair<const char*, const char*> readings[] = {
            {"Test 2 : DCV 1V", "1.0005"}, {"Test 3 : DCV 10V", "10.01"}, {"Test 6 : ACV 1V 1kHz", "1.001"}};
        for (const auto& [test, reading] : readings) {
            ASSERT_NE(screen(), nullptr) << test;
            EXPECT_EQ(title(), test);
            type(reading);
            if (QLatin1String(test).startsWith(QLatin1String("Test 6")))
                dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::No);
            click(screen(), "EntBut");
        }
    }
    QStringList recoveryLines() {
        const auto bytes =
            common::files::readAll(runval::RecoveryFilePath(run.Paths.DataPath, setup().Unit.CurInstId));
        return bytes ? QString::fromUtf8(*bytes).split("\r\n", Qt::SkipEmptyParts) : QStringList{};
    }

    ReviewRecorder after;
    bool recordEnd = true; // false: the run goes on to the program's own end of run
};

TEST_F(DemoRunTest, TheMultimeterIsWalkedTestByTestToTheReview) {
    startRun("P0000001", "1");
    ASSERT_NE(screen(), nullptr) << "the first meter test opens the calibrator-sourced screen";
    EXPECT_TRUE(screen()->isVisible());
    EXPECT_EQ(title(), "Test 2 : DCV 1V");
    EXPECT_EQ(child<QLabel>(screen(), "NomBox")->text(), testsupport::Shown("1.0000V"));
    testsupport::TestListView list(screen());
    ASSERT_EQ(list.count(), 12);
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_TRUE(list.text(3).startsWith("4   " + QString(27, '-')));

    // A typed reading is judged at once and shown on the list line.
    type("1.0005");
    EXPECT_EQ(child<QLabel>(screen(), "ShowStateLab")->text(), "TEST PASSED");
    EXPECT_EQ(child<QLabel>(screen(), "PerSpecPanel")->text(), "25% of Spec.");
    EXPECT_TRUE(list.text(1).contains(testsupport::Shown("1.0005V")));
    click(screen(), "EntBut");
    EXPECT_EQ(row(2)[ResultRow::Result_Value_B], "1.0005V");
    EXPECT_EQ(row(2)[ResultRow::Applied_Value_B], "1.0000V");
    EXPECT_EQ(row(2)[ResultRow::Per_Spec_B], " 25");
    EXPECT_EQ(row(2)[ResultRow::Result_B], "P");
    EXPECT_EQ(row(2)[ResultRow::Test_Status], "1");
    QStringList lines = recoveryLines();
    ASSERT_EQ(lines.size(), 12) << "the recovery file holds every row after the first result";
    EXPECT_TRUE(lines[1].contains("\"1.0005V\""));

    // Test 3: a fault.
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 3 : DCV 10V");
    click(screen(), "FaultBut");
    EXPECT_EQ(row(3)[ResultRow::Result_Value_B], "FAULT");
    EXPECT_EQ(row(3)[ResultRow::Test_Status], "2");

    // Test 6: a pick of a blank line is refused and the test stays; leaving through the list
    // without a reading leaves the test not run.
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 6 : ACV 1V 1kHz");
    dialogs.expectMessage("Repeat Test");
    testsupport::TestListView(screen()).setCurrentRow(3);
    flush();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 6 : ACV 1V 1kHz");
    EXPECT_EQ(testsupport::TestListView(screen()).currentRow(), 5);
    // A comment line picked in the list is edited in place; the test stays.
    tests().RunResults.row(12)[ResultRow::Test_Title] = "Calibrated with the demo standards. <Q>";
    dialogs.expectInput("Enter / Edit Comment :", QString("Checked by the engineer"));
    testsupport::TestListView(screen()).setCurrentRow(11);
    flush();
    EXPECT_EQ(row(12)[ResultRow::Test_Title], "Checked by the engineer <Q>");
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 6 : ACV 1V 1kHz");
    EXPECT_EQ(testsupport::TestListView(screen()).currentRow(), 5);
    EXPECT_EQ(testsupport::TestListView(screen()).text(11), "12  Checked by the engineer <Q>");
    testsupport::TestListView(screen()).setCurrentRow(2); // back to test 3
    flush();
    EXPECT_EQ(row(6)[ResultRow::Test_Status], "0") << "an untouched test is not stored as its nominal";
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 3 : DCV 10V");
    type("10.01");
    click(screen(), "EntBut");
    EXPECT_EQ(row(3)[ResultRow::Result_Value_B], "10.010V");
    EXPECT_EQ(row(3)[ResultRow::Per_Spec_B], " 50");
    EXPECT_EQ(row(3)[ResultRow::Test_Status], "1");

    // Test 6 again; out of specification (the lab asks no question): stored as failed.
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 6 : ACV 1V 1kHz");
    type("1.02");
    EXPECT_EQ(child<QLabel>(screen(), "ShowStateLab")->text(), "TEST FAILED");
    dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::No);
    click(screen(), "EntBut");
    EXPECT_EQ(row(6)[ResultRow::Per_Spec_B], " 200");
    EXPECT_EQ(row(6)[ResultRow::Result_B], "F");

    // The optional section declined, the walk reaches the review.
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(after.reviews, 1);
    EXPECT_EQ(row(9)[ResultRow::Test_Status], "0");
    lines = recoveryLines();
    ASSERT_EQ(lines.size(), 12);
    EXPECT_TRUE(lines[5].contains("\" 200\""));
}

// A reading out of specification, when the lab asks: the box offers what its text says, and
// its default (Enter after the reading) tries again instead of opening the abort dialog.
TEST_F(DemoRunTest, TheOutOfSpecificationQuestionOffersWhatItSaysAndDefaultsToRetry) {
    struct Case {
        int option;
        common::MsgButtons buttons;
        const char* line; // the last line of the box
    } cases[] = {
        // Ignore disabled, as the text says: no Ignore button.
        {1, common::MsgButtons::AbortRetry, "(Ignore is currently disabled)."},
        {2, common::MsgButtons::AbortRetryIgnore, "Ignore to continue onto the next test."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        run.Options.OptFailMessage = c.option;
        startRun("P0000001", "1");
        ASSERT_NE(screen(), nullptr);
        EXPECT_EQ(title(), "Test 2 : DCV 1V");
        type("1.5");
        dialogs.expectMessage("The current test is out of specification", common::MsgAnswer::Retry);
        click(screen(), "EntBut");
        const auto& asked = dialogs.last();
        EXPECT_EQ(asked.buttons, c.buttons);
        EXPECT_EQ(asked.defaultButton, 1) << "Retry";
        EXPECT_TRUE(asked.text.endsWith(QString::fromLatin1(c.line))) << asked.text.toStdString();
        // Retry: the test stays on screen, nothing stored.
        ASSERT_NE(screen(), nullptr);
        EXPECT_EQ(title(), "Test 2 : DCV 1V");
        EXPECT_EQ(row(2)[ResultRow::Test_Status], "0");
        host->testing()->abandon();
        flush();
    }
}

// The main road: from the start screen through every test of the multimeter to a saved
// certificate, with the rows in the results database and the number in AutoNum.Txt.
TEST_F(DemoRunTest, FromTheStartScreenToASavedCertificate) {
    recordEnd = false;
    startRun("P0000001", "1");
    walkMultimeterToTheReview();
    EXPECT_EQ(screen(), nullptr);

    runval::EndOfRunPhase& end = *host->endOfRun();
    ASSERT_NE(end.screens().endForm(), nullptr) << "the walk ends on the review";
    // Every test that was run passed: the review goes on without a question.
    click(end.screens().endForm(), "OKBut");
    ASSERT_NE(end.screens().saveForm(), nullptr) << "the review leads to the comments";
    click(end.screens().saveForm(), "OKBut");
    ASSERT_NE(end.screens().jobForm(), nullptr) << "the comments lead to the job sheet";
    click(end.screens().jobForm(), "ContBut");
    ASSERT_NE(end.screens().endRunForm(), nullptr);
    auto* complete = child<QRadioButton>(end.screens().endRunForm(), "StatSetOpt_0");
    ASSERT_TRUE(complete->isEnabled()) << "every test that was run passed";
    complete->click();
    click(end.screens().endRunForm(), "OKBut");
    ASSERT_NE(end.screens().setCertForm(), nullptr);
    auto* box = child<QLineEdit>(end.screens().setCertForm(), "CertNoBox");
    const QString number = box->text();
    EXPECT_EQ(number, "00001") << "the laboratory's first standard certificate";
    click(end.screens().setCertForm(), "FinBut");

    auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
    const QString cert = "'" + number + "'"; // digits and letters the screen proposed
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Calibrations WHERE Inst_ID = 'P0000001' AND Cert_No = " + cert)
                  .toInt(),
              1);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Results WHERE Cert_No = " + cert).toInt(), 12);
    EXPECT_EQ(db.scalar("SELECT Result_Value_B FROM Results WHERE Cert_No = " + cert + " AND Test_No = '2'")
                  .toString(),
              "1.0005V");
    EXPECT_TRUE(setup().ProcName.isEmpty()) << "the run is over";
}

// Edit, Job Information during the tests: the job sheet opens with the keys in its first
// comment line; what is typed there and confirmed with OK is in the job sheet at the end of
// the run and is saved with the certificate.
TEST_F(DemoRunTest, WhatIsTypedInTheJobSheetDuringTheTestsIsSavedWithTheCertificate) {
    recordEnd = false;
    startRun("P0000001", "1");
    QWidget* testScreen = screen();
    ASSERT_NE(testScreen, nullptr);
    runval::EndOfRunPhase& end = *host->endOfRun();
    trigger("EditJobSheet");
    JobForm* job = end.screens().jobForm();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(testsupport::waitUntil(
        [job] { return job->isVisible() && job->isActiveWindow() && QApplication::focusWidget(); },
        QStringLiteral("the job sheet with the keys")));
    auto* line = child<QComboBox>(job, "JobComBox1");
    EXPECT_TRUE(line->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == line);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Customer to collect"));
    EXPECT_EQ(line->currentText(), "Customer to collect");
    EXPECT_EQ(child<QPushButton>(job, "ContBut")->text(), "&OK");
    click(job, "ContBut");
    EXPECT_FALSE(job->isVisible());
    EXPECT_EQ(screen(), testScreen) << "the tests go on";

    walkMultimeterToTheReview();
    ASSERT_NE(end.screens().endForm(), nullptr);
    click(end.screens().endForm(), "OKBut");
    click(end.screens().saveForm(), "OKBut");
    job = end.screens().jobForm();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(child<QComboBox>(job, "JobComBox1")->currentText(), "Customer to collect");
    click(job, "ContBut");
    ASSERT_NE(end.screens().endRunForm(), nullptr);
    child<QRadioButton>(end.screens().endRunForm(), "StatSetOpt_0")->click();
    click(end.screens().endRunForm(), "OKBut");
    ASSERT_NE(end.screens().setCertForm(), nullptr);
    const QString number = child<QLineEdit>(end.screens().setCertForm(), "CertNoBox")->text();
    click(end.screens().setCertForm(), "FinBut");
    auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
    EXPECT_EQ(db.scalar("SELECT Job_Comment_1 FROM Calibrations WHERE Cert_No = '" + number + "'").toString(),
              "Customer to collect");
}

// In the review a test is chosen for a repeat with the keys as with a click: the arrows to its
// line, then Enter or Space; the walk goes on from it back to the review.
TEST_F(DemoRunTest, TheReviewsTestIsChosenForARepeatWithEnterOrSpace) {
    recordEnd = false;
    startRun("P0000001", "1");
    walkMultimeterToTheReview();
    runval::EndOfRunPhase& end = *host->endOfRun();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(QTest::toString(QKeySequence(key)));
        ASSERT_NE(end.screens().endForm(), nullptr);
        auto* lines = child<QListWidget>(end.screens().endForm(), "TestList");
        lines->setFocus(Qt::TabFocusReason);
        while (lines->currentRow() < 5)
            QTest::keyClick(lines, Qt::Key_Down);
        while (lines->currentRow() > 5)
            QTest::keyClick(lines, Qt::Key_Up);
        QTest::keyClick(lines, key);
        flush();
        ASSERT_NE(screen(), nullptr) << "the test chosen is run again";
        EXPECT_EQ(title(), "Test 6 : ACV 1V 1kHz");
        type("1.002");
        dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::No);
        click(screen(), "EntBut");
        EXPECT_EQ(row(6)[ResultRow::Result_Value_B], "1.0020V");
    }
}

// The judged reading travels with the step: a jump through the list stores the open
// screen's reading and verdict in its row before the walk moves, as Next does.
TEST_F(DemoRunTest, AJumpThroughTheListStoresTheOpenScreensJudgedReading) {
    startRun("P0000001", "1");
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 2 : DCV 1V");
    type("1.003");
    EXPECT_EQ(child<QLabel>(screen(), "ShowStateLab")->text(), "TEST FAILED");
    testsupport::TestListView(screen()).setCurrentRow(2);
    flush();
    EXPECT_EQ(row(2)[ResultRow::Result_Value_B], "1.0030V");
    EXPECT_EQ(row(2)[ResultRow::Per_Spec_B], " 150");
    EXPECT_EQ(row(2)[ResultRow::Result_B], "F");
    EXPECT_EQ(row(2)[ResultRow::Test_Status], "1");
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 3 : DCV 10V");
}

// The engineer types the next readings at once after Enter, faster than the screens come: the
// keys reach the window that had the keys when they were typed, the screen just closed or,
// until the next screen has them, the main window. Each reading is taken by the screen it was
// typed for, in order; a key typed after the last screen is refused with a beep.
TEST_F(DemoRunTest, ReadingsTypedAheadOfTheirScreensAreTakenByThem) {
    startRun("P0000001", "1");
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 2 : DCV 1V");
    QPointer<QWidget> first = child<QLineEdit>(screen(), "ManEnt");
    const auto typed = [](QWidget* into, const QString& keys) {
        for (const QChar c : keys) {
            const int key = c == QLatin1Char('\r') ? int(Qt::Key_Return) : c.unicode();
            QCoreApplication::postEvent(into,
                                        new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
            QCoreApplication::postEvent(into,
                                        new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
        }
    };
    typed(first, testsupport::TypedIn(QLocale(), "1.0005\r"));
    typed(first, testsupport::TypedIn(QLocale(), "10.01\r"));
    typed(host->form(), testsupport::TypedIn(QLocale(), "1.001\r"));
    dialogs.expectMessage("Proceed To Resistance (optional)", common::MsgAnswer::No);
    EXPECT_TRUE(testsupport::waitUntil([&] { return after.reviews == 1; }, "the review reached by the keys"));
    EXPECT_EQ(row(2)[ResultRow::Result_Value_B], "1.0005V");
    EXPECT_EQ(row(3)[ResultRow::Result_Value_B], "10.010V");
    EXPECT_EQ(row(6)[ResultRow::Result_Value_B], "1.0010V");
    flush();
    EXPECT_TRUE(first.isNull()) << "the closed screens are gone once the keys are given";
}

// Keys as the window system brings them: each press and release posted to the control that
// had the keys when they were typed, taken in turn by the event loop.
void postKeys(QWidget* into, const QString& keys) {
    for (const QChar c : keys) {
        const int key = c == QLatin1Char('\r') ? int(Qt::Key_Return) : c.unicode();
        QCoreApplication::postEvent(into, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(into, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
}

// Keys that reach `into` while the program is busy elsewhere: each delivered at once.
void sendKeys(QWidget* into, const QString& keys) {
    for (const QChar c : keys) {
        const int key = c == QLatin1Char('\r') ? int(Qt::Key_Return) : c.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(into, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(into, &release);
    }
}

// Calls `act` once, as the first window named one of `names` other than `except` is shown:
// while the program builds that screen, before it has handed it the keys.
class AtNextScreen : public QObject {
public:
    AtNextScreen(QWidget* except, std::function<void()> act) : except_(except), act_(std::move(act)) {
        qApp->installEventFilter(this);
    }
    bool done() const { return !act_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        static const QStringList screens{"MulForm",   "GenForm", "ValueForm",  "YNform",
                                         "ScopeForm", "PmtScrn", "BefTestScrn"};
        if (act_ && event->type() == QEvent::Show && w && w->isWindow() && w != except_ &&
            screens.contains(w->objectName()))
            std::exchange(act_, nullptr)();
        return false;
    }

private:
    QPointer<QWidget> except_;
    std::function<void()> act_;
};

// A screen ready for the engineer's keys: its answers, or its Next after the meter's readings,
// enabled.
bool readyForKeys(QWidget* s) {
    if (!s || !s->isVisible())
        return false;
    if (s->objectName() == "YNform")
        return s->findChild<QPushButton*>("LeftButton")->isEnabled();
    if (s->objectName() == "GenForm") // two settled readings in
        return s->findChild<QPushButton*>("EntBut")->isEnabled() &&
               s->findChild<QLabel*>("SampPanel")->text().endsWith("Samples : 2");
    return true;
}

QString titleOf(QWidget* s) {
    const auto* box = s ? s->findChild<QLabel*>("TitleBox") : nullptr;
    return box ? box->text() : QString();
}

// A run driven by the keys alone, typed faster than the screens come: each Enter stores the
// test of the screen it was pressed on, and that one only; a screen whose result is set or
// answered on it (deviation, stepped value, yes/no, prompt, meter read) is never passed by a key
// typed before it showed; and a reading typed ahead still reaches the screen it was typed for.
struct KeyStep {
    const char* screen; // the screen the keys are typed on (its object name), once it is ready
    const char* title;  // its title ("": a screen without one)
    const char* keys;   // typed on it, '\r' for Enter
    // Typed into the same control while the next screen is being built (before it shows).
    const char* whileNextIsBuilt = "";
};
struct RunByKeys {
    const char* name;
    const char* unit;
    const char* procedure;
    const char* change; // the procedure's test changed for the case: "SET ... WHERE ..." ("": as shipped)
    std::vector<KeyStep> steps;
    std::vector<std::pair<int, const char*>> stored; // tests stored, with the reading as stored ("": any)
    std::vector<int> notStored;
    const char* endsOn; // the screen open at the end, "name|title" ("": the review)
};

// The engineer's hand on the keyboard: each step's keys typed on its screen once that screen is
// open and ready, from the event loop as the program runs (a screen's loop of meter readings
// runs the rest of the run within it).
class KeyHand {
public:
    KeyHand(std::function<QWidget*()> screen, const std::vector<KeyStep>& steps)
        : screen_(std::move(screen)), steps_(steps) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { type(); });
        timer_.start();
    }
    bool done() const { return next_ == steps_.size(); }
    std::string waitingFor() const {
        QWidget* s = screen_();
        return done() ? std::string()
                      : std::string("keys for ") + steps_[next_].screen + " " + steps_[next_].title +
                            ", open: " + (s ? (s->objectName() + " " + titleOf(s)).toStdString() : "none");
    }

private:
    void type() {
        QWidget* s = screen_();
        if (done() || !readyForKeys(s) || s == typedOn_)
            return;
        const KeyStep& step = steps_[next_];
        if (s->objectName() != QLatin1String(step.screen) || titleOf(s) != QLatin1String(step.title))
            return;
        typedOn_ = s;
        ++next_;
        QPointer<QWidget> control = s->focusWidget() ? s->focusWidget() : s;
        if (*step.whileNextIsBuilt)
            whileBuilt_ = std::make_unique<AtNextScreen>(
                s, [control, keys = testsupport::TypedIn(QLocale(), step.whileNextIsBuilt)] {
                    if (control)
                        sendKeys(control, keys);
                });
        postKeys(control, testsupport::TypedIn(QLocale(), step.keys));
    }

    std::function<QWidget*()> screen_;
    std::vector<KeyStep> steps_;
    size_t next_ = 0;
    QPointer<QWidget> typedOn_;
    std::unique_ptr<AtNextScreen> whileBuilt_;
    QTimer timer_;
};

class DemoRunByKeys : public DemoRunTest, public ::testing::WithParamInterface<RunByKeys> {};

TEST_P(DemoRunByKeys, EachEnterStoresItsOwnScreensTestOnly) {
    const RunByKeys& c = GetParam();
    changeProcedure(c.procedure, c.change);
    KeyHand hand([this] { return screen(); }, c.steps);
    startRun(c.unit, c.procedure);
    const auto openNow = [this] {
        return screen() ? screen()->objectName() + "|" + titleOf(screen()) : QString();
    };
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return hand.done() && (*c.endsOn ? openNow() == QLatin1String(c.endsOn) : after.reviews == 1);
        },
        "the keys typed and the run where they take it"))
        << hand.waitingFor() << " / " << openNow().toStdString();
    // Every key typed is taken.
    for (int i = 0; i < 5; ++i)
        flush();
    if (*c.endsOn) {
        EXPECT_EQ(openNow(), QLatin1String(c.endsOn));
        // Nothing of the keys before was replayed on it.
        if (auto* entry = screen() ? screen()->findChild<QLineEdit*>("ManEnt") : nullptr) {
            EXPECT_EQ(entry->text(), "");
            EXPECT_EQ(entry->placeholderText(), "");
        }
    } else {
        EXPECT_EQ(after.reviews, 1);
    }
    for (const auto& [test, reading] : c.stored) {
        EXPECT_EQ(row(test)[ResultRow::Test_Status], "1") << "test " << test << " stored, and passed";
        if (*reading) {
            // Typed with the locale's decimal sign, stored in the one form.
            EXPECT_EQ(row(test)[ResultRow::Result_Value_B], QLatin1String(reading)) << test;
        }
    }
    for (int test : c.notStored)
        EXPECT_EQ(row(test)[ResultRow::Test_Status], "0") << "test " << test << " was stored";
    EXPECT_TRUE(dialogs.shown().empty())
        << (dialogs.shown().empty() ? "" : dialogs.last().title.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreenKind, DemoRunByKeys,
    ::testing::Values(
        // Calibrator-sourced screens with typed readings: the second reading typed while its
        // screen is built reaches it.
        RunByKeys{"TypedReadings",
                  "P0000001",
                  "1",
                  "",
                  {{"MulForm", "Test 2 : DCV 1V", "1.0005\r", "10.01\r"}},
                  {{2, "1.0005V"}, {3, "10.010V"}},
                  {6},
                  "MulForm|Test 6 : ACV 1V 1kHz"},
        // A deviation test after a typed one: the Enter that stored the typed one, and an Enter
        // typed ahead of it, leave it waiting for its own.
        RunByKeys{"DeviateCalibrator",
                  "P0000001",
                  "1",
                  "SET INPUT_METHOD = '1' WHERE TEST_NUMBER = 3",
                  {{"MulForm", "Test 2 : DCV 1V", "1.0005\r", "\r"}},
                  {{2, "1.0005V"}},
                  {3, 6},
                  "MulForm|Test 3 : DCV 10V"},
        RunByKeys{"DeviateCalibratorByItsOwnEnter",
                  "P0000001",
                  "1",
                  "SET INPUT_METHOD = '1' WHERE TEST_NUMBER = 3",
                  {{"MulForm", "Test 2 : DCV 1V", "1.0005\r"}, {"MulForm", "Test 3 : DCV 10V", "\r"}},
                  {{2, "1.0005V"}, {3, "10.000V"}},
                  {6},
                  "MulForm|Test 6 : ACV 1V 1kHz"},
        RunByKeys{"SteppedValue",
                  "P0000001",
                  "1",
                  "SET INPUT_METHOD = '4' WHERE TEST_NUMBER = 3",
                  {{"MulForm", "Test 2 : DCV 1V", "1.0005\r", "\r"}, {"MulForm", "Test 3 : DCV 10V", "\r"}},
                  {{2, "1.0005V"}, {3, ""}},
                  {6},
                  "MulForm|Test 6 : ACV 1V 1kHz"},
        RunByKeys{"YesNo",
                  "P0000001",
                  "1",
                  "SET TEST_TYPE = '5', TEST_FUNCTION = NULL, TEST_VALUE = 'YES', "
                  "BEFORE_TEST_PROMPT = 'Is the display lit?' WHERE TEST_NUMBER = 3",
                  {{"MulForm", "Test 2 : DCV 1V", "1.0005\r", "\r"}, {"YNform", "Test 3 : DCV 10V", "\r"}},
                  {{2, "1.0005V"}, {3, ""}},
                  {6},
                  "MulForm|Test 6 : ACV 1V 1kHz"},
        // A prompt before the test: passed by an Enter pressed on it, and its test's reading
        // typed after.
        RunByKeys{
            "Prompt",
            "P0000001",
            "1",
            "SET PROMPT_BEFORE_TEST = '1', BEFORE_TEST_PROMPT = 'Set the 20 V range.' WHERE TEST_NUMBER = 3",
            {{"MulForm", "Test 2 : DCV 1V", "1.0005\r", "\r"},
             {"PmtScrn", "", "\r"},
             {"MulForm", "Test 3 : DCV 10V", "10.01\r"}},
            {{2, "1.0005V"}, {3, "10.010V"}},
            {6},
            "MulForm|Test 6 : ACV 1V 1kHz"},
        // Meter-read screens, a yes/no answer and a value typed ahead of its screen: a second
        // Enter typed on a meter-read screen passes nothing.
        RunByKeys{"MeterReadYesNoAndValue",
                  "P0000002",
                  "2",
                  "",
                  {{"GenForm", "Test 2 : Output 5V", "\r", "\r"},
                   {"GenForm", "Test 3 : Output 12V", "\r"},
                   {"GenForm", "Test 4 : Current limit 1A", "\r"},
                   {"YNform", "Test 7 : Display legible", "\r", "10.5\r"}},
                  {{2, ""}, {3, ""}, {4, ""}, {7, ""}, {8, "10.5mV"}},
                  {},
                  ""}),
    [](const ::testing::TestParamInfo<RunByKeys>& info) { return std::string(info.param.name); });

// The window manager's close on a test screen of each kind (Alt+F4, the title bar's close):
// the abort question; after Continue Testing the same screen is there with its test, after
// Save Results the run leaves the test as the abort does. The main window's menus open from
// the screen by their access keys, the screen's own keys first.
struct ClosedScreen {
    const char* name;
    const char* unit;
    const char* procedure;
    const char* change; // the first test changed for the case ("": as shipped)
    const char* screen; // the screen's object name
};

// The window manager's close as the window system hands it on: to the widget's window, which
// asks the widget whether it closes (QWindow::close() would be the program's own close).
void closeByWindowManager(QWidget* window) {
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

class DemoRunClosedScreen : public DemoRunTest, public ::testing::WithParamInterface<ClosedScreen> {};

TEST_P(DemoRunClosedScreen, TheWindowManagersCloseAsksTheAbortQuestion) {
    const ClosedScreen& c = GetParam();
    changeProcedure(c.procedure, c.change);
    // Done on the first screen once it is ready, from the event loop: a screen's loop of meter
    // readings goes on meanwhile.
    bool closed = false;
    QTimer onScreen;
    onScreen.setInterval(0);
    QObject::connect(&onScreen, &QTimer::timeout, [&] {
        if (!readyForKeys(screen()))
            return;
        onScreen.stop();
        QPointer<QWidget> first = screen();
        EXPECT_EQ(first->objectName(), QLatin1String(c.screen));
        const QString shownTitle = titleOf(first);
        const int testNumber = tests().TestNumber;

        // The main window's Control menu by its access key, from the screen's control with the
        // keys.
        QWidget* control = first->focusWidget() ? first->focusWidget() : first.data();
        QTest::keyClick(control, Qt::Key_O, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr) << "Alt+O opened no menu";
        if (menu) {
            EXPECT_EQ(menu->objectName(), "ControlMenu");
            EXPECT_NE(menu->activeAction(), nullptr) << "the keys start on its first item";
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(screen(), first.data());

        // Closed by the window manager: the question, and back to the test.
        closeByWindowManager(first);
        EXPECT_TRUE(testsupport::waitUntil([&] { return after.aborts == 1; }, "the abort question"));
        EXPECT_EQ(screen(), first.data()) << "Continue Testing: the same screen";
        if (!first)
            return;
        EXPECT_TRUE(first->isVisible()) << "the screen was hidden";
        EXPECT_EQ(titleOf(first), shownTitle);
        EXPECT_EQ(tests().TestNumber, testNumber);
        EXPECT_EQ(row(testNumber)[ResultRow::Test_Status], "0");

        // Closed again, the results saved as they stand: the test screen goes as the abort's
        // own.
        after.abortChoice = runval::AfterTesting::AbortChoice::SaveResults;
        closeByWindowManager(first);
        EXPECT_TRUE(testsupport::waitUntil([&] { return after.aborts == 2; }, "the abort question again"));
        EXPECT_EQ(screen(), nullptr);
        EXPECT_EQ(row(testNumber)[ResultRow::Test_Status], "0") << "nothing stored by a close";
        closed = true;
    });
    onScreen.start();
    startRun(c.unit, c.procedure);
    EXPECT_TRUE(testsupport::waitUntil([&] { return closed; }, "the screen closed by the window manager"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreenKind, DemoRunClosedScreen,
    ::testing::Values(
        ClosedScreen{"CalibratorSourced", "P0000001", "1", "", "MulForm"},
        ClosedScreen{"DeviateCalibrator", "P0000001", "1", "SET INPUT_METHOD = '1' WHERE TEST_NUMBER = 2",
                     "MulForm"},
        ClosedScreen{"SteppedValue", "P0000001", "1", "SET INPUT_METHOD = '4' WHERE TEST_NUMBER = 2",
                     "MulForm"},
        ClosedScreen{
            "Prompt", "P0000001", "1",
            "SET PROMPT_BEFORE_TEST = '1', BEFORE_TEST_PROMPT = 'Set the 2 V range.' WHERE TEST_NUMBER = 2",
            "PmtScrn"},
        ClosedScreen{"YesNo", "P0000003", "3", "", "YNform"},
        ClosedScreen{"MeterRead", "P0000002", "2", "", "GenForm"},
        // The power supply's ripple alone: the tests before it made layout lines.
        ClosedScreen{"Value", "P0000002", "2",
                     "SET TEST_TYPE = '6', PRINT_RESULTS = '6' WHERE TEST_NUMBER IN (2, 3, 4, 7)",
                     "ValueForm"}),
    [](const ::testing::TestParamInfo<ClosedScreen>& info) { return std::string(info.param.name); });

// A wrong answer on the yes/no screen taken back with Retry: the keys go to the other answer,
// and Enter gives it.
TEST_F(DemoRunTest, AfterARefusedAnswerTheKeysAreOnTheOtherOne) {
    run.Options.OptFailMessage = 2; // a failed test asks
    startRun("P0000003", "3");
    ASSERT_TRUE(testsupport::waitUntil([&] { return readyForKeys(screen()); }, "the yes/no screen"));
    QWidget* yn = screen();
    ASSERT_EQ(yn->objectName(), "YNform");
    auto* no = child<QPushButton>(yn, "RightButton");
    auto* yes = child<QPushButton>(yn, "LeftButton");
    no->setFocus();
    dialogs.expectMessage("The current test is out of specification", common::MsgAnswer::Retry);
    QTest::keyClick(no, Qt::Key_Return);
    flush();
    ASSERT_EQ(screen(), yn);
    EXPECT_EQ(row(2)[ResultRow::Test_Status], "0");
    EXPECT_EQ(yn->focusWidget(), yes) << "the keys stayed on the refused answer";
    QTest::keyClick(yn->focusWidget(), Qt::Key_Return);
    flush();
    EXPECT_EQ(row(2)[ResultRow::Test_Status], "1");
    EXPECT_EQ(row(2)[ResultRow::Result_B], "Pass");
}

TEST_F(DemoRunTest, ThePauseKeyPausesTheRunningTestUntilRestartOrReview) {
    recordEnd = false;
    auto* pauseKey = host->window()->findChild<QShortcut*>("PauseKey");
    ASSERT_NE(pauseKey, nullptr);
    int pauses = 0;
    const char* button = "";
    host->endOfRun()->setPauseRunner([&](runval::MsgForm& pause) {
        ++pauses;
        pause.show();
        flush();
        EXPECT_EQ(pause.windowTitle(), "CALIBRATION PAUSED");
        click(&pause, button);
    });
    emit pauseKey->activated();
    EXPECT_EQ(pauses, 0) << "no test is running before the run starts";

    startRun("P0000001", "1");
    ASSERT_NE(screen(), nullptr);
    const size_t soundsBefore = sounds.calls().size();
    button = "ConBut"; // Restart Test: the test goes on where it was
    emit pauseKey->activated();
    EXPECT_EQ(pauses, 1);
    EXPECT_GT(sounds.calls().size(), soundsBefore) << "the pause warns at once";
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(title(), "Test 2 : DCV 1V");
    EXPECT_EQ(host->endOfRun()->screens().endForm(), nullptr);

    button = "StopBut"; // Review Results: the test is left for the review list
    emit pauseKey->activated();
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_NE(host->endOfRun()->screens().endForm(), nullptr);
    EXPECT_EQ(row(2)[ResultRow::Result_B], "") << "the paused test was not measured";
}

TEST_F(DemoRunTest, AKilledRunResumesFromItsRecoveryFile) {
    startRun("P0000001", "1");
    ASSERT_NE(screen(), nullptr);
    type("0.999");
    click(screen(), "EntBut");
    const auto stored = tests().RunResults.row(2).cells;

    // The program dies: the table is gone; a new run of the unit reads the file back.
    tests().RunResults.reset(tests().TestCount);
    dialogs.expectMessage("Recover Certificate Data : Success");
    host->testing()->LoadRecoveryFile(setup().Unit.CurInstId);
    EXPECT_EQ(tests().RunResults.row(2).cells, stored);
    EXPECT_EQ(tests().RunResults.row(2)[ResultRow::Per_Spec_B], " 50");

    dialogs.expectMessage("Recover Certificate Data : Failure");
    host->testing()->LoadRecoveryFile("P0000002");
    EXPECT_EQ(tests().RunResults.row(2).cells, stored) << "a failed recovery changes nothing";
}

// The power supply's outputs are read by the demo meter on the unit-sourced screen (Next
// once two settled readings are in), its inspection answered on the yes/no screen and its
// ripple typed on the manual value screen; every test is stored and the review follows.
TEST_F(DemoRunTest, ThePowerSupplyIsReadAnsweredAndTypedToTheReview) {
    OperatorHand hand([this] { return screen(); }, {{"Output ripple", "10.5"}});
    startRun("P0000002", "2");
    ASSERT_TRUE(testsupport::waitUntil([&] { return after.reviews == 1; }, QStringLiteral("the review")))
        << hand.seen();
    hand.stop();
    EXPECT_EQ(hand.screens, (QStringList{"GenForm:V", "GenForm:V", "GenForm:A", "YNform:YES",
                                         "ValueForm:" + testsupport::Shown("10.0mV")}));
    EXPECT_EQ(screen(), nullptr);
    for (int r : {2, 3, 4, 7, 8})
        EXPECT_EQ(row(r)[ResultRow::Test_Status], "1") << r;
    EXPECT_EQ(row(7)[ResultRow::Result_B], "Pass") << "the answer YES was the expected one";
}

} // namespace demoruntest

namespace demoruntest {

// Each shipped demo procedure calibrated whole, as an engineer would: from the start screen
// through every test (the optional sections taken), the review, comments, job sheet, status
// and certificate number to the saved certificate and its PDF, with no box that is not part
// of the procedure's story (the dialog double fails on any other).
struct WholeRun {
    const char* unit;
    const char* procedure;
    OperatorHand::Readings readings;
    std::vector<const char*> questions; // the boxes of the story, answered Yes
    std::vector<const char*> printed;   // on the PDF's results
    const char* pdfName;
    // Stored result lines of typed readings and answers: "title|per cent|verdict".
    std::vector<const char*> stored;
    // The procedure's tests changed before the run ("SET ... WHERE ..."; "": as shipped).
    const char* change = "";
};

class WholeDemoRun : public DemoRunTest, public ::testing::WithParamInterface<WholeRun> {};

TEST_P(WholeDemoRun, FromTheStartScreenToTheSavedCertificateAndItsPdf) {
    const WholeRun& w = GetParam();
    recordEnd = false;
    // The demo's own options (the print dialog after the save, certificates only), and its
    // PDF printer.
    run.Options = common::settings::ReadProgramOptions(lab.programs());
    ASSERT_EQ(run.Options.OptPrintDialog, 1);
    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "PDF\r\n");
    for (const char* question : w.questions)
        dialogs.expectMessage(QLatin1String(question), common::MsgAnswer::Yes);
    changeProcedure(w.procedure, w.change);

    OperatorHand hand([this] { return screen(); }, w.readings);
    // The customer as the engineer confirms it on the entry screen.
    DemoRunFixture::startRun(w.unit, w.procedure, nullptr, QStringLiteral("Demo Customer Ltd"));
    runval::EndOfRunPhase& end = *host->endOfRun();
    ASSERT_TRUE(testsupport::waitUntil([&] { return end.screens().endForm() != nullptr; },
                                       QStringLiteral("the review at the end of the run")))
        << hand.seen();
    hand.stop();

    // Every test of the procedure was run and passed: the review goes on without a question.
    for (int r = 1; r <= tests().TestCount; ++r) {
        if (row(r)[ResultRow::Test_Status] != "3") { // "3": a layout line of the certificate
            EXPECT_EQ(row(r)[ResultRow::Test_Status], "1") << "test " << r;
        }
    }
    QString number;
    int printed = 0;
    saveFromTheReview(number, printed);
    EXPECT_EQ(number, "00001");
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(setup().ProcName.isEmpty()) << "the run is over";

    const QString folder = lab.certificates() + "/Demo Customer Ltd PDF Certificates/";
    const QString pdf = folder + QLatin1String(w.pdfName);
    ASSERT_TRUE(QFileInfo::exists(pdf)) << QDir(folder).entryList().join(", ").toStdString();
    const QString text = testsupport::pdfText(pdf);
    for (const char* shown : {"Issued By", "Demo Calibration Laboratory", "00001"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown;
    EXPECT_FALSE(text.contains("Issued By CERTIFICATE")) << "the title line names the laboratory";
    for (const char* shown : w.printed) { // a value is printed with the locale's decimal sign
        const QString printed = QString::fromUtf8(shown).replace(QLatin1Char('.'), QLocale().decimalPoint());
        EXPECT_TRUE(text.contains(printed)) << shown << "\n" << text.toStdString();
    }
    dialogs.verify();

    // The stored rows read back: the same per cents and verdicts in every locale (the test command
    // runs this suite under several, the readings typed with the locale's decimal sign), and the
    // calibration date in its one stored form.
    common::repositories::Connections connections;
    common::repositories::ResultsRepository results(connections, lab.certificates(),
                                                    common::db::Database::Mode::ReadOnly);
    const auto lines = results.certificateResults(QLatin1String(w.unit), number);
    ASSERT_TRUE(lines.ok());
    QStringList stored;
    for (const auto& line : lines.value()) {
        const QString perCent = common::repositories::text(line.Per_Spec_B).trimmed();
        if (!perCent.isEmpty())
            stored << common::repositories::text(line.Test_Title).trimmed() + "|" + perCent + "|" +
                          common::repositories::text(line.Result_B).trimmed();
    }
    for (const char* line : w.stored) {
        const QString expected = QString::fromUtf8(line);
        EXPECT_TRUE(stored.contains(expected))
            << line << " in " << stored.join(", ").toStdString() << " " << QLocale().name().toStdString();
        // The per cent on the certificate too.
        EXPECT_TRUE(text.contains(expected.section('|', 1, 1))) << line;
    }
    const auto certificate = results.certificate(QLatin1String(w.unit), number);
    ASSERT_TRUE(certificate.ok());
    const QString calDate = common::repositories::text(certificate.value().Cal_Date);
    EXPECT_EQ(calDate, common::text::StoredDate(common::text::ReadStoredDate(calDate)));

    // RUNVAL_DEMO_PDF_PAGES=/tmp/prefix keeps the pages as pictures, to look at them.
    const QString pictures = qEnvironmentVariable("RUNVAL_DEMO_PDF_PAGES");
    if (!pictures.isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"), pdf,
                 pictures + QLatin1String(w.procedure)});
        EXPECT_TRUE(p.waitForFinished(60000));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachShippedProcedure, WholeDemoRun,
    ::testing::Values(
        WholeRun{"P0000001",
                 "1",
                 {{"DCV 1V", "1.0005"},
                  {"DCV 10V", "10.01"},
                  {"ACV 1V 1kHz", "1.001"},
                  {"Res 100R", "100.05"},
                  {"Res 10kR", "10.002"}},
                 {"Proceed To Resistance (optional)"},
                 // The ten-kilohm test with the decimals of its reading: 10.002 kΩ, 4 % of spec.
                 {"DCV 10V", "Res 10k\u03a9", "10.002k\u03a9"},
                 "Demo Instruments Digital multimeter DM-100 DM100-0001 00001.pdf",
                 {"DCV 1V|25|P", "DCV 10V|50|P", "ACV 1V 1kHz|10|P", "Res 100R|10|P", "Res 10kR|4|P"}},
        WholeRun{"P0000002",
                 "2",
                 {{"Output ripple", "10.5"}},
                 {},
                 {"Output 12V", "Display legible", "Output ripple"},
                 "Demo Instruments Bench power supply PS-30 PS30-0042 00001.pdf",
                 {"Display legible|---|P", "Output ripple|10|P"}},
        WholeRun{"P0000003",
                 "3",
                 {{"Zero offset", "2"}},
                 {"Proceed To Zero check (optional)"},
                 {"Case intact", "Jaws close"},
                 "Demo Instruments Clamp meter CM-20 CM20-0007 00001.pdf",
                 {"Case intact|---|P", "Jaws close|---|P", "Zero offset|20|P"}}),
    [](const ::testing::TestParamInfo<WholeRun>& info) {
        return std::string("Procedure") + info.param.procedure;
    });

// The multimeter's procedure as an older editor stored a tolerance typed on a German desk,
// "2.000,5uV": judged by its whole number (25 % of 2000.5 µV), stored and printed so, never by
// the 2 µV in front of its point.
INSTANTIATE_TEST_SUITE_P(OlderStoredForms, WholeDemoRun,
                         ::testing::Values(WholeRun{
                             "P0000001",
                             "1",
                             {{"DCV 1V", "1.0005"},
                              {"DCV 10V", "10.01"},
                              {"ACV 1V 1kHz", "1.001"},
                              {"Res 100R", "100.05"},
                              {"Res 10kR", "10.002"}},
                             {"Proceed To Resistance (optional)"},
                             {"DCV 10V", "Res 10k\u03a9", "10.002k\u03a9"},
                             "Demo Instruments Digital multimeter DM-100 DM100-0001 00001.pdf",
                             {"DCV 1V|25|P", "DCV 10V|50|P", "ACV 1V 1kHz|10|P", "Res 100R|10|P",
                              "Res 10kR|4|P"},
                             "SET \"TOLERANCE(+VALUE)\" = '2.000,5uV' WHERE TEST_TITLE = 'DCV 1V'"}),
                         [](const ::testing::TestParamInfo<WholeRun>& info) {
                             return std::string("Procedure") + info.param.procedure + "WithAGermanTolerance";
                         });

// A customer named in several languages, with three address lines after a customer of four:
// the run stores the name and address whole with its unit, files the certificate in the
// customer's own folder and keeps them for the next run, which offers the customer; chosen,
// the same name and address are stored whole with the next unit, without the fourth line.
TEST_F(DemoRunTest, ACustomerInAnyLanguageIsStoredOfferedToTheNextRunAndStoredAgainWhole) {
    recordEnd = false;
    run.Options = common::settings::ReadProgramOptions(lab.programs());
    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "PDF\r\n");
    QByteArray previous(1322, ' ');
    previous.replace(15, 40, QByteArray("Previous Customer").leftJustified(40));
    previous.replace(295, 80, QByteArray("Fourth line of the previous customer").leftJustified(80));
    lab.writeFile(QStringLiteral("Certificates/LastCalData.Txt"), previous);

    const QString name = QStringLiteral("Société Générale Łódź");
    const QStringList address = {QStringLiteral("Ștefan cel Mare 3, Iași"), QStringLiteral("東京計測"),
                                 QStringLiteral("Ω µ °C €"), QString()};
    const auto addressBoxes = [this](QWidget* form) {
        QStringList lines;
        for (int k = 1; k <= 4; ++k)
            lines << child<QLineEdit>(form, QStringLiteral("CustAdd%1Box").arg(k).toLatin1().constData())
                         ->text();
        return lines;
    };
    const auto stored = [this](const char* unit) {
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        auto q = db.query(QStringLiteral("SELECT Cust_Name, Cust_Add1, Cust_Add2, Cust_Add3, Cust_Add4 "
                                         "FROM Instruments WHERE Inst_ID = :id"));
        q.bind(QStringLiteral("id"), QString::fromLatin1(unit));
        QStringList row;
        if (q.next())
            for (int c = 0; c < 5; ++c)
                row << q.value(c).toString();
        return row;
    };
    const auto finish = [this](const char* unit, const char* procedure, OperatorHand::Readings readings,
                               const QString& customer) {
        OperatorHand hand([this] { return screen(); }, std::move(readings));
        DemoRunFixture::startRun(QLatin1String(unit), QLatin1String(procedure), nullptr, customer);
        ASSERT_TRUE(
            testsupport::waitUntil([this] { return host->endOfRun()->screens().endForm() != nullptr; },
                                   QStringLiteral("the review at the end of the run")))
            << hand.seen();
        hand.stop();
        QString number;
        int printed = 0;
        saveFromTheReview(number, printed);
        EXPECT_EQ(printed, 1);
        EXPECT_TRUE(setup().ProcName.isEmpty()) << "the run is over";
    };
    const QString folder = lab.certificates() + QStringLiteral("/Société Générale Łódź PDF Certificates");
    // Where no installed font has the CJK line, each print says so and goes on.
    const auto noFontWord = [this, &address] {
        if (!common::canvas::charactersNoFontHas(address[1], QFont()).isEmpty())
            dialogs.expectMessage(common::canvas::kNoFontTitle);
    };

    // The first run: the name and address typed.
    onEntry = [&](QWidget* form) {
        for (int k = 1; k <= 4; ++k)
            child<QLineEdit>(form, QStringLiteral("CustAdd%1Box").arg(k).toLatin1().constData())
                ->setText(address[k - 1]);
    };
    noFontWord();
    finish("P0000002", "2", {{"Output ripple", "10.5"}}, name);
    EXPECT_EQ(stored("P0000002"), QStringList{name} + address);
    QStringList pdfs = QDir(folder).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1) << QDir(lab.certificates()).entryList().join(", ").toStdString();
    EXPECT_TRUE(testsupport::pdfText(folder + "/" + pdfs[0]).contains(name));
    runval::LastRunRecord last;
    ASSERT_FALSE(last.load(lab.certificates()));
    namespace L = common::settings::LastCalLayout;
    EXPECT_EQ(last.value(L::CustomerName), name);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(last.value(L::Address[k]), address[k]) << k;

    // The next run offers the customer first; chosen, it fills the name and address.
    QStringList offered;
    onEntry = [&](QWidget* form) {
        auto* names = child<QComboBox>(form, "CustNameCombo");
        offered << names->itemText(0) << name;
        names->setCurrentIndex(0);
        emit names->activated(0);
        offered << names->currentText();
        offered << addressBoxes(form);
    };
    dialogs.expectMessage("Proceed To Zero check (optional)", common::MsgAnswer::Yes);
    noFontWord();
    finish("P0000003", "3", {{"Zero offset", "2"}}, QString());
    EXPECT_EQ(offered, (QStringList{name, name, name} + address));
    EXPECT_EQ(stored("P0000003"), QStringList{name} + address);
    pdfs = QDir(folder).entryList({QStringLiteral("*.pdf")});
    EXPECT_EQ(pdfs.size(), 2) << pdfs.join(", ").toStdString();
    dialogs.verify();
}

// After Adjustment results added to a certificate with comments: its comments screen opens with
// the certificate's stored comments (not the procedure's), and what the engineer leaves there
// is what the certificate keeps and prints.
TEST_F(DemoRunTest, AddedAfterAdjustmentResultsKeepTheCommentsTheEngineerSaw) {
    recordEnd = false;
    run.Options = common::settings::ReadProgramOptions(lab.programs());
    lab.writeFile(QStringLiteral("Programs/PDefault.dat"), "PDF\r\n");
    runval::EndOfRunPhase& end = *host->endOfRun();
    const auto line = [&end, this](int n) {
        return child<QComboBox>(end.screens().saveForm(),
                                QStringLiteral("Com%1").arg(n).toLatin1().constData());
    };
    // From the review to the saved and printed certificate, the comment lines set as `comment`
    // sets them on the comments screen (which gets what it opened with).
    const auto save = [&, this](const std::function<void(QStringList)>& comment) {
        ASSERT_TRUE(testsupport::waitUntil([&end] { return end.screens().endForm() != nullptr; },
                                           QStringLiteral("the review at the end of the run")));
        click(end.screens().endForm(), "OKBut");
        ASSERT_NE(end.screens().saveForm(), nullptr);
        QStringList opened;
        for (int n = 1; n <= 5; ++n)
            opened << line(n)->currentText();
        comment(opened);
        click(end.screens().saveForm(), "OKBut");
        ASSERT_NE(end.screens().jobForm(), nullptr);
        // The job sheet of a job (the certificate's own row) is passed tab by tab.
        for (int tab = 0; tab < 8 && !end.screens().endRunForm(); ++tab)
            click(end.screens().jobForm(), "ContBut");
        ASSERT_NE(end.screens().endRunForm(), nullptr);
        child<QRadioButton>(end.screens().endRunForm(), "StatSetOpt_0")->click();
        click(end.screens().endRunForm(), "OKBut");
        ASSERT_NE(end.screens().setCertForm(), nullptr);
        EXPECT_EQ(child<QLineEdit>(end.screens().setCertForm(), "CertNoBox")->text(), "00001");
        end.saving().setPrintDialogRunner([](tolmere::PrintCertForm& form) { form.print(); });
        click(end.screens().setCertForm(), "FinBut");
        flush();
        EXPECT_TRUE(setup().ProcName.isEmpty()) << "the run is over";
    };
    const auto stored = [this] {
        auto db = common::schema::openDatabase(lab.certificates(), common::schema::kResultsDatabaseFile);
        QStringList comments;
        for (int n = 1; n <= 5; ++n)
            comments << db.scalar(QStringLiteral("SELECT Comment_%1 FROM Calibrations WHERE Inst_ID = "
                                                 "'P0000002' AND Cert_No = '00001'")
                                      .arg(n))
                            .toString();
        return comments;
    };

    // The certificate: every comment line typed, the second left empty.
    const QStringList typed{"Keep me", "", "Third line", "Fourth line", "Fifth line"};
    {
        OperatorHand hand([this] { return screen(); }, {{"Output ripple", "10.5"}});
        DemoRunFixture::startRun("P0000002", "2", nullptr);
        save([&](const QStringList&) {
            for (int n = 1; n <= 5; ++n)
                line(n)->setEditText(typed[n - 1]);
        });
        hand.stop();
    }
    ASSERT_EQ(stored(), typed);

    // After Adjustment: the comments screen opens with the certificate's comments, the last
    // line among them, and the empty second line is filled.
    QStringList opened;
    {
        OperatorHand hand([this] { return screen(); }, {{"Output ripple", "10.2"}});
        dialogs.expectMessage("PDF Already Exists", common::MsgAnswer::Yes); // the certificate printed again
        flow().ShowIdEntry(Box::SystemId, true, QStringLiteral("Add After Adjustment Results"));
        lookUp("IDText", "P0000002");
        ASSERT_NE(entry(), nullptr);
        child<QComboBox>(entry(), "RoomTempCombo")->setEditText("21.5");
        click(entry(), "ContBut");
        save([&](const QStringList& shown) {
            opened = shown;
            line(2)->setEditText("Adjusted and tested again");
        });
        hand.stop();
    }
    EXPECT_EQ(opened, typed);
    EXPECT_EQ(stored(), (QStringList{"Keep me", "Adjusted and tested again", "Third line", "Fourth line",
                                     "Fifth line"}));
    const QString folder = lab.certificates() + "/Demo Customer Ltd PDF Certificates/";
    const QStringList pdfs = QDir(folder).entryList({QStringLiteral("*00001.pdf")});
    ASSERT_EQ(pdfs.size(), 1) << QDir(lab.certificates()).entryList().join(", ").toStdString();
    const QString text = testsupport::pdfText(folder + pdfs[0]);
    EXPECT_TRUE(text.contains("Keep me")) << text.toStdString();
    EXPECT_TRUE(text.contains("Adjusted and tested again")) << text.toStdString();
    EXPECT_TRUE(text.contains("Fifth line")) << text.toStdString();
    dialogs.verify();
}

// Saves a picture of the screen with a reading typed (to look at it as its user would):
// RUNVAL_MULFORM_SCREENSHOT=/tmp/mulform.png.
TEST_F(DemoRunTest, Screenshot) {
    const QString target = qEnvironmentVariable("RUNVAL_MULFORM_SCREENSHOT");
    if (target.isEmpty())
        GTEST_SKIP() << "set RUNVAL_MULFORM_SCREENSHOT to save a picture";
    startRun("P0000001", "1");
    ASSERT_NE(screen(), nullptr);
    type("1.0015");
    screen()->activateWindow();
    flush();
    EXPECT_TRUE(screen()->grab().save(target));
    tests().RunResults.reset(tests().TestCount); // nothing of this run is kept
}

} // namespace demoruntest
