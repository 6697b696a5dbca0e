// The windows of the unit-sourced, yes/no, manual value, oscilloscope and prompt screens on
// small fixture tests: what they show, what the operator's keys and buttons do, the questions
// asked in each fail-message mode, refused input, and leaving a test exactly once.
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens-forms/DeviationScale.h"
#include "calibration-run/testing/screens-forms/GenForm.h"
#include "calibration-run/testing/screens-forms/PromptScreens.h"
#include "calibration-run/testing/screens-forms/ScopeForm.h"
#include "calibration-run/testing/screens-forms/ScreenSeen.h"
#include "calibration-run/testing/screens-forms/ValueForm.h"
#include "calibration-run/testing/screens-forms/YNform.h"
#include "calibration-run/testing/screens/CalibratorScreenFixture.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/services/Clock.h"
#include "KeyChecks.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"
#include "RecordingDriver.h"
#include "ScriptedDialogs.h"
#include "TestListView.h"
#include "Waits.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <deque>
#include <gtest/gtest.h>

namespace screenformstest {

// The run as the screens see it: the action letters handed on, the out-of-specification
// questions with the answer the operator gives, list picks.
class RecordingHost : public runval::MulFormHost {
public:
    void TestAction(const QString& code) override { actions << code; }
    bool SelectListIndex(int index, QStringList&) override {
        picks.push_back(index);
        return false;
    }
    int OutOfSpecPrompt(const QString& text) override {
        if (mode == 0)
            return 5; // the run asks nothing in this mode
        questions << text;
        return answer;
    }
    int failMessageMode() const override { return mode; }
    void ShowAbortDialog() override { ++aborts; }
    void toggleAutoStep() override {
        if (autoStep)
            *autoStep = !*autoStep;
    }
    void popUpHelpMenu() override { ++helpMenus; }
    bool* autoStep = nullptr; // the run's switch the main window's item inverts
    int helpMenus = 0;
    QStringList actions, questions;
    std::vector<int> picks;
    int mode = 2;
    int answer = 5; // 3 Abort, 4 Retry, 5 Ignore
    int aborts = 0;
};

class ScreenFormsTest : public ::testing::Test {
protected:
    ScreenFormsTest() {
        run.RunResults.reset(2);
        run.TestNumber = 1;
        run.MarginalPass = 80;
        run.ValuePattern = "0.000";
        run.ReadingPattern = "0.000";
        run.CurrentTest.Title = "Check";
    }
    template <typename W> W* child(QWidget* w, const char* name) {
        auto* c = w->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // A test of `kind`, 10 V +/- 0.1 V, read by the demo meter.
    void tenVoltTest(const char* kind, const QString& uncertainty = {}) {
        run.CurrentTest.TestKind = kind;
        run.CurrentTest.NominalText = "10V";
        run.CurrentTest.PlusLimitText = "0.1V";
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        run.CurrentTest.MinusLimitText = "0.1V";
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        run.CurrentTest.UncertaintyText = uncertainty;
        run.CurrentTest.ModelCode = "DEMO";
    }
    // An oscilloscope timebase test of 1 ms per division set by the 9803.
    void timebaseScopeTest(const char* method, const QString& plus, const QString& uncertainty = {}) {
        run.CurrentTest.TestKind = "Harnlode";
        run.CurrentTest.Function = "2";
        run.CurrentTest.InputMethod = method;
        run.CurrentTest.NominalText = "1ms";
        run.CurrentTest.NominalNumber = 1e-3;
        run.CurrentTest.NominalUnit = "ms";
        run.CurrentTest.PlusLimitText = plus;
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        run.CurrentTest.UncertaintyText = uncertainty;
        run.CurrentTest.ModelCode = "9803";
    }
    // A unit-sourced test of 10 V +/- 0.1 V read by the 3458, whose readings a test scripts,
    // loaded.
    std::unique_ptr<runval::GenFormLogic> meterSourceTest(common::Clock& clock) {
        tenVoltTest("Falwick");
        run.CurrentTest.ModelCode = "3458";
        auto logic = std::make_unique<runval::GenFormLogic>(run, dialogs, hooks, clock, &meter, nullptr);
        EXPECT_TRUE(logic->load({}));
        return logic;
    }
    // A unit-sourced test of 10 V +/- 0.1 V read by the demo meter, loaded.
    std::unique_ptr<runval::GenFormLogic> demoSourceTest(common::Clock& clock,
                                                         const QString& uncertainty = {}) {
        tenVoltTest("Falwick", uncertainty);
        auto logic = std::make_unique<runval::GenFormLogic>(run, dialogs, hooks, clock, nullptr, nullptr);
        EXPECT_TRUE(logic->load({}));
        return logic;
    }
    // A type K thermocouple test sourced by a 5500, the room's cold junction 20.0 degrees.
    void thermocoupleTest() {
        run.CurrentTest.TestKind = "Dorvanex";
        run.CurrentTest.Function = "13";
        run.CurrentTest.NominalText = "100C";
        program.Roles.CalibratorModel = "5500";
        setup.ColdJunctionTemp = "20.0";
    }
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    runval::ScreenHooks hooks;
    RecordingHost host;
    common::VirtualClock meterClock;
    // The engineer has seen `screen` (shown first when it is not): its keys act.
    void seen(runval::RunScreen& screen) {
        if (!screen.isVisible())
            screen.show();
        testsupport::seen(screen, keyClock);
    }
    common::VirtualClock keyClock;
    testsupport::DriverBench bench{dialogs, meterClock, program.Roles, &run.CurrentTest};
    testsupport::RecordingDriver meter{bench.parts, runval::StandardRole::Meter};
};

// ---- yes/no

TEST_F(ScreenFormsTest, YesNoAnswersInEachFailMessageMode) {
    struct Case {
        int mode;
        int answer;
        bool asked;
        const char* action; // empty: the screen stays open
        const char* result;
    } cases[] = {
        {0, 5, false, "E", "Fail"}, // no question: the wrong answer is stored as a fail
        {1, 5, true, "", ""},       // Ignore is disabled: the test stays open
        {2, 5, true, "E", "Fail"},  // Ignore: stored as a fail
        {2, 4, true, "", ""},       // Retry: open
        {2, 3, true, "", ""},       // Abort: the pause and abort dialog
    };
    for (const Case& c : cases) {
        host = RecordingHost{};
        host.mode = c.mode;
        host.answer = c.answer;
        run.CurrentTest.TestKind = "YesNo";
        run.CurrentTest.NominalText = "YES";
        runval::YNformLogic logic(run, hooks);
        logic.load();
        runval::YNform form(logic, host, hooks);
        form.showAnswers("Is the display legible?");
        auto* no = child<QPushButton>(&form, "RightButton");
        EXPECT_EQ(no->text(), "&NO");
        EXPECT_EQ(child<QLabel>(&form, "ExpResBox")->text(), "YES");
        ASSERT_TRUE(testsupport::waitUntil([no] { return no->isEnabled(); }, QStringLiteral("NO enabled")));
        no->click();
        no->click(); // a second press never answers twice
        EXPECT_EQ(host.questions.size(), c.asked ? (c.action[0] ? 1 : 2) : 0) << c.mode << c.answer;
        EXPECT_EQ(host.actions.join(""), c.action) << c.mode << c.answer;
        EXPECT_EQ(logic.result().answer, c.result) << c.mode << c.answer;
        EXPECT_EQ(host.aborts, c.answer == 3 ? 2 : 0);
    }
}

// The yes/no screen with the keys alone. Once the answers can be given the first one has the
// keys, framed; Enter answers with the button that has the keys, Tab goes on to the other
// answer, and each answer has an access key of its own on the screen. Escape opens the run's
// abort dialog and answers nothing; an Enter the keyboard repeats (held down since the screen
// before) answers nothing either.
TEST_F(ScreenFormsTest, TheYesNoScreenIsAnsweredWithTheKeys) {
    using Key = std::pair<Qt::Key, Qt::KeyboardModifiers>;
    const Key enter{Qt::Key_Return, Qt::NoModifier}, tab{Qt::Key_Tab, Qt::NoModifier};
    const struct {
        const char* name;
        const char* expected; // the test's expected answer
        std::vector<Key> keys;
        bool repeated;    // the keys come as the keyboard repeats a key held down
        const char* left; // the answers' captions
        const char* right;
        const char* action; // empty: no answer, the screen stays open
        const char* result;
        int aborts;
    } cases[] = {
        {"Enter on YES", "YES", {enter}, false, "&YES", "&NO", "E", "Pass", 0},
        {"Tab, Enter on NO", "NO", {tab, enter}, false, "&YES", "&NO", "E", "Pass", 0},
        {"Alt+N", "NO", {{Qt::Key_N, Qt::AltModifier}}, false, "&YES", "&NO", "E", "Pass", 0},
        {"Alt+Y, not the answer expected",
         "NO",
         {{Qt::Key_Y, Qt::AltModifier}},
         false,
         "&YES",
         "&NO",
         "E",
         "Fail",
         0},
        {"Alt+P", "PASS", {{Qt::Key_P, Qt::AltModifier}}, false, "&PASS", "F&AIL", "E", "Pass", 0},
        {"Alt+A, FAIL beside Fault",
         "PASS",
         {{Qt::Key_A, Qt::AltModifier}},
         false,
         "&PASS",
         "F&AIL",
         "E",
         "Fail",
         0},
        {"Escape", "YES", {{Qt::Key_Escape, Qt::NoModifier}}, false, "&YES", "&NO", "", "", 1},
        {"an Enter held down", "YES", {enter, enter}, true, "&YES", "&NO", "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host = RecordingHost{};
        run.CurrentTest.TestKind = "YesNo";
        run.CurrentTest.NominalText = c.expected;
        runval::YNformLogic logic(run, hooks);
        logic.load();
        runval::YNform form(logic, host, hooks);
        form.showAnswers("Is the display legible?");
        ASSERT_TRUE(testsupport::showActive(form));
        auto* yes = child<QPushButton>(&form, "LeftButton");
        EXPECT_EQ(yes->text(), c.left);
        EXPECT_EQ(child<QPushButton>(&form, "RightButton")->text(), c.right);
        EXPECT_EQ(testsupport::repeatedAccessKeys(&form), QStringList());
        ASSERT_TRUE(testsupport::waitUntil([yes] { return QApplication::focusWidget() == yes; },
                                           QStringLiteral("the keys on the first answer")));
        EXPECT_TRUE(form.testAttribute(Qt::WA_KeyboardFocusChange)) << "the keys framed";
        seen(form);
        for (const auto& [key, modifiers] : c.keys) {
            if (c.repeated) {
                // As it reaches the screen from the button with the keys, which leaves Enter.
                QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), true);
                QApplication::sendEvent(&form, &press);
            } else {
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            }
        }
        EXPECT_TRUE(testsupport::keyClicksDone());
        EXPECT_EQ(host.actions.join(""), c.action);
        EXPECT_EQ(logic.result().answer, c.result);
        EXPECT_EQ(host.aborts, c.aborts);
        EXPECT_EQ(host.questions.size(), QLatin1String(c.result) == QLatin1String("Fail") ? 1 : 0);
    }
}

class AnsweringHooks : public runval::ScreenHooks {
public:
    ExternalReading RunExternalControlProgram(const QString&, const QString&, double /*perSpec*/) override {
        return answer;
    }
    ExternalReading answer;
};

TEST_F(ScreenFormsTest, AnExternalProgramAnswersTheYesNoScreen) {
    AnsweringHooks external;
    external.answer.reading = "false";
    run.CurrentTest.TestKind = "YesNo";
    run.CurrentTest.NominalText = "NO";
    runval::YNformLogic logic(run, external);
    logic.load();
    runval::YNform form(logic, host, external);
    form.RunExtProg();
    EXPECT_EQ(host.actions, QStringList{"E"});
    EXPECT_EQ(logic.result().answer, "Pass");

    RecordingHost repeatHost;
    external.answer = {};
    external.answer.repeat = true;
    runval::YNform repeat(logic, repeatHost, external);
    repeat.RunExtProg();
    EXPECT_EQ(repeatHost.actions, QStringList{"R"});
}

// ---- manual value

TEST_F(ScreenFormsTest, TheManualValueScreenRefusesTextAndStoresAReading) {
    run.CurrentTest.TestKind = "Value";
    run.CurrentTest.NominalText = "10V";
    run.CurrentTest.PlusLimitText = "0.1V";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    run.CurrentTest.MinusLimitText = "0V";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    runval::ValueFormLogic logic(run, dialogs, hooks);
    ASSERT_TRUE(logic.load());
    runval::ValueForm form(logic, host, dialogs);
    form.showTest("Manual Input - As Found - Procedure proc2", "Test 1 : Check", {"line 1", "line 2"}, 0);
    form.showValues("", 0);
    EXPECT_EQ(child<QLabel>(&form, "PromptBox")->text(), "Enter reading displayed on instrument");
    EXPECT_EQ(child<QLabel>(&form, "LoBox")->text(), "FAIL");
    EXPECT_FALSE(child<QLabel>(&form, "ZeroNegImage")->isHidden());
    auto* entry = child<QLineEdit>(&form, "ManEnt");
    seen(form);

    QTest::keyClick(entry, Qt::Key_Return); // empty: nothing happens
    EXPECT_EQ(entry->placeholderText(), "<<Enter Reading>>");
    dialogs.expectMessage("Reading Not Accepted");
    QTest::keyClicks(entry, "ten");
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(host.actions.isEmpty());
    EXPECT_FALSE(logic.hasReading());

    entry->setText("9.99");
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(host.questions, QStringList{"The current reading is 999% of instrument specification :"});
    EXPECT_EQ(host.actions, QStringList{"E"});
    EXPECT_EQ(logic.result().letter, "F");
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(host.actions.size(), 1) << "left once";
}

// In "Dev" the manual value screen steps the value with its adjust bar instead of the entry.
TEST_F(ScreenFormsTest, TheManualValueScreenStepsTheValueWithItsAdjustBar) {
    tenVoltTest("Value");
    run.CurrentTest.InputMethod = "Dev";
    run.CurrentTest.DecimalPlaces = 3;
    runval::ValueFormLogic logic(run, dialogs, hooks);
    ASSERT_TRUE(logic.load());
    runval::ValueForm form(logic, host, dialogs);
    form.showTest("Manual Input", "Test 1 : Check", {"line 1", "line 2"}, 0);
    form.showValues("", 0);
    form.show();
    auto* bar = child<QScrollBar>(&form, "AdjustScroll");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(child<QLineEdit>(&form, "ManEnt")->isVisible());
    EXPECT_TRUE(child<QPushButton>(&form, "EntBut")->isEnabled());
    bar->setValue(bar->value() + 1); // one fine step up
    EXPECT_EQ(child<QLabel>(&form, "NomBox")->text(), testsupport::Shown("10.001V"));
    EXPECT_TRUE(testsupport::TestListView(&form).text(0).contains(testsupport::Shown("10.001")));
    child<QPushButton>(&form, "EntBut")->click();
    EXPECT_EQ(host.actions, QStringList{"E"});
    EXPECT_NEAR(logic.values().ReadingValue, 10.001, 1e-9);
}

// ---- oscilloscope

TEST_F(ScreenFormsTest, TheScopeScreenTurnsATypedRiseTimeIntoABandwidth) {
    run.CurrentTest.TestKind = "Harnlode";
    run.CurrentTest.Function = "3";
    run.CurrentTest.InputMethod = "KB";
    run.CurrentTest.NominalText = "100MHz";
    run.CurrentTest.NominalNumber = 100e6;
    run.CurrentTest.NominalUnit = "MHz";
    run.CurrentTest.PlusLimitText = "0";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    run.CurrentTest.ModelCode = "9803";
    runval::ScopeFormLogic logic(run, dialogs, hooks, nullptr);
    logic.load();
    runval::ScopeForm form(logic, host, dialogs);
    form.showTest("Oscilloscope Calibration", "Test 1 : Rise time", {"line 1", "line 2"}, 0);
    form.showValues(0);
    EXPECT_EQ(child<QLabel>(&form, "PromptBox")->text(), "Enter rise time in nano seconds");
    EXPECT_EQ(child<QLabel>(&form, "ActReadPanel")->text(), " BandWidth");
    auto* entry = child<QLineEdit>(&form, "ManEnt");
    seen(form);
    entry->setText("3.5");
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(testsupport::TestListView(&form).text(0).contains(testsupport::Shown("140.000")), true)
        << testsupport::TestListView(&form).text(0).toStdString();
    EXPECT_EQ(child<QLabel>(&form, "PerSpecPanel")->text(), "60% of Spec.");
    child<QPushButton>(&form, "EntBut")->click();
    EXPECT_TRUE(host.questions.isEmpty());
    EXPECT_EQ(host.actions, QStringList{"E"});
    EXPECT_EQ(run.CurrentTest.PlusLimitText, " ");
}

// Typed tests take the value actually applied: it becomes the nominal shown and Next waits
// for the next reading. The adjust bar's thumb follows the pointer; the rise time and the
// levelled sweep show the bandwidth scale.
TEST_F(ScreenFormsTest, TheScopeScreenTakesTheAppliedValueAndItsBarFollowsThePointer) {
    timebaseScopeTest("KB", "0.02ms");
    runval::ScopeFormLogic typed(run, dialogs, hooks, nullptr);
    typed.load();
    runval::ScopeForm form(typed, host, dialogs);
    form.showValues(0);
    auto* applied = child<QLineEdit>(&form, "APVBox");
    EXPECT_FALSE(applied->isReadOnly());
    auto* entry = child<QLineEdit>(&form, "ManEnt");
    seen(form);
    entry->setText("1.01ms");
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(child<QPushButton>(&form, "EntBut")->isEnabled());
    applied->selectAll();
    QTest::keyClicks(applied, "1.01ms");
    EXPECT_EQ(child<QLabel>(&form, "NomBox")->text(), "1.01ms");
    EXPECT_EQ(child<QLabel>(&form, "PerSpecPanel")->text(), "0% of Spec.");
    EXPECT_FALSE(child<QPushButton>(&form, "EntBut")->isEnabled()) << "the next reading first";
    EXPECT_FALSE(form.findChild<runval::DeviationScale*>(QStringLiteral("ScalePic"))->bandwidthLook());

    timebaseScopeTest("Dev", "0.02ms");
    runval::ScopeFormLogic dev(run, dialogs, hooks, nullptr);
    dev.load();
    runval::ScopeForm devForm(dev, host, dialogs);
    devForm.showValues(0);
    EXPECT_TRUE(child<QLineEdit>(&devForm, "APVBox")->isReadOnly());
    auto* bar = child<QScrollBar>(&devForm, "AdjustScroll");
    for (int i = 0; i < 3; ++i) {
        bar->setValue(bar->value() + 1); // one fine step up each
        EXPECT_EQ(bar->value(),
                  devForm.findChild<runval::DeviationScale*>(QStringLiteral("ScalePic"))->view().scroll)
            << i;
    }
    EXPECT_NEAR(dev.values().ScopeDeviation, 0.3, 1e-9) << "each step one step up";

    for (const char* function : {"3", "4"}) {
        run.CurrentTest.Function = function;
        runval::ScopeFormLogic bandwidth(run, dialogs, hooks, nullptr);
        bandwidth.load();
        runval::ScopeForm bandwidthForm(bandwidth, host, dialogs);
        bandwidthForm.showValues(0);
        EXPECT_TRUE(
            bandwidthForm.findChild<runval::DeviationScale*>(QStringLiteral("ScalePic"))->bandwidthLook())
            << function;
    }
}

// ---- unit-sourced

// The reading mark blinks with the passes, the averaged samples are listed (the newest
// selected), and Cal Help pops up the main window's Help menu.
TEST_F(ScreenFormsTest, TheUnitSourcedScreenListsItsSamplesAndBlinksItsReadingMark) {
    common::VirtualClock clock;
    const auto owned = demoSourceTest(clock);
    auto& logic = *owned;
    runval::GenForm form(logic, host, dialogs);
    form.showValues("", "0.1V", "");
    form.show();
    auto* mark = child<QLabel>(&form, "ReadIncLab");
    auto* averages = child<QListWidget>(&form, "AverageList");
    EXPECT_FALSE(averages->isVisible()) << "hidden until the readings are averaged";
    std::vector<bool> marks;
    std::vector<int> counts;
    logic.runLoop([&] {
        form.showPass();
        marks.push_back(mark->isVisible());
        counts.push_back(averages->isVisible() ? averages->count() : 0);
        run.StopRequest = marks.size() == 5;
    });
    EXPECT_EQ(marks, (std::vector<bool>{true, false, true, false, true}));
    // Settled at once; three samples kept.
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3, 3}));
    EXPECT_EQ(averages->currentRow(), 2);
    EXPECT_TRUE(averages->item(2)->text().startsWith("3 : ")) << averages->item(2)->text().toStdString();
    EXPECT_TRUE(averages->item(2)->text().endsWith("V"));
    child<QPushButton>(&form, "CalBut")->click();
    EXPECT_EQ(host.helpMenus, 1);
}

TEST_F(ScreenFormsTest, TheUnitSourcedScreenShowsEachPassAndLeavesOnlyAfterTheLoop) {
    common::VirtualClock clock;
    run.CurrentTest.BeforeTestPrompt = "Set the output to 10 V";
    const auto owned = demoSourceTest(clock);
    auto& logic = *owned;
    runval::GenForm form(logic, host, dialogs);
    form.showTest("Signal Source Calibration - As Found - Procedure proc2", "Test 1 : Output", {"1", "2"}, 0);
    form.showValues(run.CurrentTest.BeforeTestPrompt, "0.1V", "");
    EXPECT_EQ(child<QLabel>(&form, "NomBox")->text(), testsupport::Shown("10.000V"));
    EXPECT_EQ(child<QLabel>(&form, "PromptBox")->text(), " Set the output to 10 V");

    int passes = 0;
    const auto end = logic.runLoop([&] {
        form.showPass();
        if (++passes == 2)
            child<QPushButton>(&form, "FaultBut")->click();
        EXPECT_TRUE(host.actions.isEmpty()) << "never inside the loop";
    });
    EXPECT_EQ(end, runval::GenFormLogic::LoopEnd::Stopped);
    EXPECT_TRUE(child<QLabel>(&form, "ReadPanel")->text().endsWith("V"));
    EXPECT_EQ(child<QLabel>(&form, "ShowStateLab")->text(), "TEST PASSED");
    form.startExit();
    QCoreApplication::processEvents();
    EXPECT_EQ(host.actions, QStringList{"F"});
}

// An overload as the screen's first reading shows its side and the connection warning, and is
// the screen's reading: Next asks the question with the per cent as it is stored and stores it.
TEST_F(ScreenFormsTest, TheUnitSourcedScreenStoresAnOverloadOnNext) {
    common::VirtualClock clock;
    const auto owned = meterSourceTest(clock);
    auto& logic = *owned;
    meter.readings = {"-9.9E+37"};
    runval::GenForm form(logic, host, dialogs);
    form.showTest("Signal Source Calibration - As Found - Procedure 1", "Test 1 : Output 10V",
                  {"  1 Output 10V         10.000V       ", "  2 Output 12V         12.000V       "}, 0);
    form.showValues("", "0.1V", "");
    form.show();
    logic.pass();
    form.showPass();
    const QString folder = qEnvironmentVariable("RUNVAL_SCREENS_SHOTS");
    if (!folder.isEmpty()) {
        form.activateWindow();
        QTest::qWait(300);
        EXPECT_TRUE(form.grab().save(folder + "/GenForm-Overload.png"));
    }
    EXPECT_EQ(child<QLabel>(&form, "ReadPanel")->text(), " UNDERRANGE");
    EXPECT_EQ(child<QLabel>(&form, "ShowStateLab")->text(), "CHECK CONNECTIONS / OUTPUT");
    child<QPushButton>(&form, "EntBut")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(host.questions, QStringList{"The current reading is >999% of instrument specification :"});
    EXPECT_EQ(host.actions, QStringList{"E"});
    EXPECT_EQ(logic.result().letter, "F");
}

// ---- auto-step

// The auto-step label of the unit-sourced and manual value screens says the run's auto-step
// after each reading; a double click inverts it.
TEST_F(ScreenFormsTest, TheAutoStepLabelShowsAndTogglesTheRunsAutoStep) {
    common::VirtualClock clock;
    host.autoStep = &run.AutoStep;
    run.AutoStep = true;
    const auto owned = demoSourceTest(clock);
    run.CurrentTest.ProceedOnPass = "Y"; // a test that steps on by itself
    runval::GenForm gen(*owned, host, dialogs);
    gen.showValues("", "0.1V", "");
    auto* label = child<QLabel>(&gen, "ShowASLab");
    EXPECT_TRUE(label->isHidden()) << "no reading yet";
    owned->pass();
    gen.showPass();
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), "AUTO STEP ON");
    EXPECT_EQ(label->toolTip(), "Double click to toggle ON / OFF");
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_FALSE(run.AutoStep);
    EXPECT_EQ(label->text(), "AUTO STEP OFF");

    // A test that never steps on by itself shows no auto-step state, whatever the run's.
    {
        run.AutoStep = true;
        const auto never = demoSourceTest(clock);
        run.CurrentTest.ProceedOnPass = "N";
        runval::GenForm form(*never, host, dialogs);
        form.showValues("", "0.1V", "");
        never->pass();
        form.showPass();
        EXPECT_TRUE(child<QLabel>(&form, "ShowASLab")->isHidden());
        run.AutoStep = false;
    }

    tenVoltTest("Value");
    runval::ValueFormLogic logic(run, dialogs, hooks);
    ASSERT_TRUE(logic.load());
    runval::ValueForm value(logic, host, dialogs);
    value.showValues("", 0);
    auto* valueLabel = child<QLabel>(&value, "ShowASLab");
    logic.processReading("10.01");
    value.showReadback();
    EXPECT_EQ(valueLabel->text(), "AUTO STEP OFF");
    QTest::mouseDClick(valueLabel, Qt::LeftButton);
    EXPECT_TRUE(run.AutoStep);
    EXPECT_EQ(valueLabel->text(), "AUTO STEP ON");
}

// ---- the unit's external programs

// The unit's programs: the control program's answer (a nominal, a repeat, a test to go to)
// and the adjustment program's ("repeat", a test number, nothing).
class ProgramHooks : public runval::ScreenHooks {
public:
    ExternalReading RunExternalControlProgram(const QString& function, const QString&,
                                              double /*perSpec*/) override {
        functions << function;
        return control;
    }
    ExternalReading RunExternalCalProgram(const QString& function, const QString&,
                                          double /*perSpec*/) override {
        functions << function;
        return calibratorscreen::AdjustmentAnswer(adjustment);
    }
    ExternalReading control;
    QString adjustment;
    QStringList functions;
};

// On the unit-sourced screen the programs run with the meter's function; what they ask for
// happens once the reading loop has returned.
TEST_F(ScreenFormsTest, TheUnitSourcedScreenFollowsTheUnitsPrograms) {
    common::VirtualClock clock;
    ProgramHooks programs;
    tenVoltTest("Falwick");
    run.CurrentTest.MeterFunction = "DCV";
    run.CurrentTest.ExtConProg = "uutctl.exe";
    run.CurrentTest.ExtCalProg = "uutadj.exe";
    const struct {
        ProgramHooks::ExternalReading control;
        const char* adjustment;
        bool fromMenu; // the adjustment program from the main window's item, else the control one
        QStringList actions;
        std::vector<int> picks;
        const char* nominal;
    } cases[] = {
        {{"", false, 0, "10.5"}, "", false, {}, {}, "10.500V"}, // a new nominal, the test goes on
        {{"", true, 0}, "", false, {"R"}, {}, "10.000V"},       // repeat
        {{"", false, 3}, "", false, {}, {2}, "10.000V"},        // go to test 3
        {{}, "repeat", true, {"R"}, {}, "10.000V"},             //
        {{}, "2", true, {}, {1}, "10.000V"},                    //
        {{}, "", true, {"E"}, {}, "10.000V"},                   // nothing: the result is stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.nominal) + " " + c.adjustment);
        run.CurrentTest.NominalText = "10V";
        run.StopRequest = false;
        host.actions.clear();
        host.picks.clear();
        programs.control = c.control;
        programs.adjustment = c.adjustment;
        runval::GenFormLogic logic(run, dialogs, programs, clock, nullptr, nullptr);
        ASSERT_TRUE(logic.load({}));
        runval::GenForm form(logic, host, dialogs);
        form.showValues("", "0.1V", "");
        // The program runs from within the loop, as the main window's item runs it.
        logic.runLoop([&] {
            if (c.fromMenu)
                form.RunExtAdj();
            else
                form.RunExtProg();
            EXPECT_TRUE(host.actions.isEmpty() && host.picks.empty()) << "never inside the loop";
            run.StopRequest = true;
        });
        form.startExit(); // the screen leaves with its action from a timer
        EXPECT_TRUE(testsupport::waitUntil([&] { return host.actions == c.actions; },
                                           QStringLiteral("the actions %1").arg(c.actions.join(u' '))));
        EXPECT_EQ(host.actions, c.actions);
        EXPECT_EQ(host.picks, c.picks);
        EXPECT_EQ(child<QLabel>(&form, "NomBox")->text(), testsupport::Shown(c.nominal));
        EXPECT_EQ(programs.functions.takeLast(), "DCV");
    }
}

// On the manual value screen Enter runs the adjustment program when the reading is out by
// more than the test's per-cent, and follows its answer.
TEST_F(ScreenFormsTest, TheManualValueScreenFollowsTheAdjustmentProgram) {
    ProgramHooks programs;
    tenVoltTest("Value");
    run.CurrentTest.Function = "1";
    run.CurrentTest.ExtCalProg = "uutadj.exe";
    run.CurrentTest.ExtCalPerSpec = 20;
    const struct {
        const char* reading;
        const char* answer;
        QStringList actions;
        std::vector<int> picks;
        bool ran;
    } cases[] = {
        {"10.05", "repeat", {"R"}, {}, true},
        {"10.05", "2", {}, {1}, true},
        {"10.05", "", {"E"}, {}, true},
        {"10.01", "repeat", {"E"}, {}, false}, // within the program's per-cent: not run
        {"", "repeat", {"R"}, {}, true},       // nothing typed: the unit is adjusted first
        {"", "3", {}, {2}, true},              //
        {"", "", {}, {}, true},                // ... and nothing is stored without a reading
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reading) + " " + c.answer);
        host.actions.clear();
        host.picks.clear();
        programs.functions.clear();
        programs.adjustment = c.answer;
        runval::ValueFormLogic logic(run, dialogs, programs);
        ASSERT_TRUE(logic.load());
        runval::ValueForm form(logic, host, dialogs);
        form.showValues("", 0);
        seen(form);
        auto* entry = child<QLineEdit>(&form, "ManEnt");
        entry->setText(c.reading);
        QTest::keyClick(entry, Qt::Key_Return);
        EXPECT_EQ(host.actions, c.actions);
        EXPECT_EQ(host.picks, c.picks);
        EXPECT_EQ(programs.functions, c.ran ? QStringList{"1"} : QStringList{});
        if (!*c.reading && c.actions.isEmpty() && c.picks.empty()) {
            EXPECT_EQ(entry->placeholderText(), "<<Enter Reading>>");
        }
    }
}

// As the manual value screen opens, the unit's control program runs once: its reading fills
// the entry box and is judged, and with auto-step the result is stored by itself.
TEST_F(ScreenFormsTest, TheManualValueScreenRunsTheControlProgramAsItOpens) {
    ProgramHooks programs;
    tenVoltTest("Value");
    run.CurrentTest.Function = "1";
    run.CurrentTest.ProceedOnPass = "Y";
    const struct {
        const char* program;
        bool autoStep;
        const char* reading;
        const char* label;
        QStringList actions;
    } cases[] = {
        {"readuut.exe", true, "10.05", "Auto Input >", {"E"}},
        {"uutctl.exe", false, "10.05", "Manual Input  >", {}},
        {"readuut.exe", true, "", "Auto Input >", {}}, // no reading: nothing stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.reading);
        host.actions.clear();
        run.AutoStep = c.autoStep;
        run.CurrentTest.ExtConProg = c.program;
        programs.control = {c.reading, false, 0};
        runval::ValueFormLogic logic(run, dialogs, programs);
        ASSERT_TRUE(logic.load());
        runval::ValueForm form(logic, host, dialogs);
        form.showValues("", 0);
        form.runControlProgramOnOpen();
        EXPECT_EQ(child<QLabel>(&form, "ManInputLab")->text(), c.label);
        EXPECT_EQ(child<QLineEdit>(&form, "ManEnt")->text(), *c.reading ? testsupport::Shown("10.050") : "");
        EXPECT_EQ(host.actions, c.actions);
        EXPECT_EQ(programs.functions.takeLast(), runval::ExternalFunctionWord("1"));
    }
}

// An overload is the manual value screen's reading, typed or answered by the control program
// after a pass: the box shows it, Enter (or the step on by itself) asks the question and
// stores it failed, never the earlier reading and never refused as no number.
TEST_F(ScreenFormsTest, TheManualValueScreenStoresAnOverloadFailed) {
    ProgramHooks programs;
    tenVoltTest("Value");
    run.CurrentTest.Function = "1";
    run.CurrentTest.ProceedOnPass = "Y";
    run.AutoStep = true;
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed" : "the control program's");
        host.actions.clear();
        host.questions.clear();
        run.CurrentTest.ExtConProg = typed ? "" : "readuut.exe";
        programs.control = {"9.9E+37", false, 0};
        runval::ValueFormLogic logic(run, dialogs, programs);
        ASSERT_TRUE(logic.load());
        runval::ValueForm form(logic, host, dialogs);
        form.showValues("", 0);
        seen(form);
        auto* entry = child<QLineEdit>(&form, "ManEnt");
        ASSERT_EQ(logic.processReading("10.05"), runval::ValueFormLogic::Entry::Taken); // a pass first
        if (typed) {
            entry->setText("-INF");
            QTest::keyClick(entry, Qt::Key_Return);
        } else {
            form.runControlProgramOnOpen();
        }
        EXPECT_EQ(entry->text(), "<OVERRANGE>");
        EXPECT_EQ(child<QLabel>(&form, "PerSpecPanel")->text(), ">999% Of Spec.");
        if (const QString folder = qEnvironmentVariable("RUNVAL_SCREENS_SHOTS"); !folder.isEmpty() && typed) {
            EXPECT_TRUE(form.grab().save(folder + "/ValueForm-Overload.png"));
        }
        EXPECT_EQ(host.questions, QStringList{"The current reading is >999% of instrument specification :"});
        EXPECT_EQ(host.actions, QStringList{"E"});
        EXPECT_EQ(logic.result().letter, "F");
        EXPECT_DOUBLE_EQ(logic.result().reading, typed ? -1e20 : 9.9e37);
    }
}

// ---- the flashing uncertainty bars

// The bars of each measuring screen flash while its result is a probable pass or fail: the
// timer runs, the scale alternates the bars' look every half second, and a definite result
// stops it with the bars in their usual look.
TEST_F(ScreenFormsTest, TheBarsFlashOnEachMeasuringScreenWhileTheResultIsProbable) {
    const auto expectFlashing = [](QWidget* form, bool flashing) {
        auto* timer = form->findChild<QTimer*>(QStringLiteral("UncFlashTimer"));
        auto* scale = form->findChild<runval::DeviationScale*>(QStringLiteral("ScalePic"));
        ASSERT_NE(timer, nullptr);
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(timer->isActive(), flashing);
        EXPECT_EQ(timer->interval(), 500);
        EXPECT_TRUE(scale->view().barsShown);
        if (!flashing) {
            EXPECT_FALSE(scale->barsAlternate()) << "the usual look";
            return;
        }
        const bool before = scale->barsAlternate();
        EXPECT_TRUE(testsupport::waitUntil([&] { return scale->barsAlternate() != before; },
                                           QStringLiteral("the bars' other look")));
    };
    run.CurrentTest.NominalText = "10V";
    run.CurrentTest.PlusLimitText = "0.1V";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    run.CurrentTest.MinusLimitText = "0.1V";
    run.CurrentTest.Limits =
        runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
    run.CurrentTest.UncertaintyText = "5mV";
    {
        SCOPED_TRACE("ValueForm");
        run.CurrentTest.TestKind = "Value";
        runval::ValueFormLogic logic(run, dialogs, hooks);
        ASSERT_TRUE(logic.load());
        runval::ValueForm form(logic, host, dialogs);
        form.showValues("", 0);
        form.show();
        // Readings delivered by the before commands (Enter would store the first one).
        logic.processReading("10.097"); // within the uncertainty below the + limit
        form.showReadback();
        expectFlashing(&form, true);
        logic.processReading("10.01");
        form.showReadback();
        expectFlashing(&form, false);
    }
    {
        SCOPED_TRACE("ScopeForm");
        timebaseScopeTest("KB", "2us", "0.5us");
        runval::ScopeFormLogic logic(run, dialogs, hooks, nullptr);
        logic.load();
        runval::ScopeForm form(logic, host, dialogs);
        form.showValues(0);
        seen(form);
        auto* entry = child<QLineEdit>(&form, "ManEnt");
        entry->setText("1.0022ms"); // within the uncertainty above the + limit
        QTest::keyClick(entry, Qt::Key_Return);
        expectFlashing(&form, true);
        entry->setText("1.001ms");
        QTest::keyClick(entry, Qt::Key_Return);
        expectFlashing(&form, false);
    }
    {
        SCOPED_TRACE("GenForm");
        common::VirtualClock clock;
        // The demo meter reads 20 to 30 % of the tolerance low: within 90 mV of the - limit.
        const auto owned = demoSourceTest(clock, "90mV");
        auto& logic = *owned;
        runval::GenForm form(logic, host, dialogs);
        form.showValues("", "0.1V", "90mV");
        form.show();
        logic.pass();
        form.showPass();
        EXPECT_EQ(logic.result().letter, "Y");
        expectFlashing(&form, true);
        run.CurrentTest.UncertaintyText = "1mV";
        logic.pass();
        form.showPass();
        EXPECT_EQ(logic.result().letter, "P");
        expectFlashing(&form, false);
    }
}

// ---- prompts

TEST_F(ScreenFormsTest, ThePicturePromptShowsATextFileAndNextOpensTheTestOnce) {
    runval::PromptContent content;
    content.kind = runval::PromptFileKind::Text;
    content.lines = {"Red to HI", "Black to LO"};
    content.promptText = "Connect the leads";
    run.CurrentTest.Title = "DCV 10V";
    run.TestNumber = 2;
    int opened = 0;
    runval::BefTestScrn form(run, content, [&] { ++opened; });
    EXPECT_EQ(child<QLabel>(&form, "TitleBox")->text(), "DCV 10V");
    EXPECT_EQ(child<QLabel>(&form, "TestNumBox")->text(), "2");
    EXPECT_FALSE(child<QListWidget>(&form, "HelpList")->isHidden());
    EXPECT_EQ(child<QListWidget>(&form, "HelpList")->count(), 2);
    child<QPushButton>(&form, "OKBox")->click();
    child<QPushButton>(&form, "OKBox")->click();
    EXPECT_EQ(opened, 1);
}

TEST_F(ScreenFormsTest, TheTextPromptOffersTheColdJunctionForThermocouples) {
    thermocoupleTest();
    run.CurrentTest.BeforeTestPrompt = "  Connect the type K lead  ";
    int opened = 0;
    runval::PmtScrn form(run, [&] {
        ++opened;
        EXPECT_TRUE(run.StopReadings) << "held while the prompt is open";
    });
    EXPECT_EQ(child<QLabel>(&form, "PromptBox")->text(), "Connect the type K lead");
    EXPECT_FALSE(child<QGroupBox>(&form, "CJFrame")->isHidden());
    auto* box = child<QLineEdit>(&form, "CJBox");
    EXPECT_EQ(box->text(), testsupport::Shown("20.0"));
    box->setText(testsupport::Shown("23.5"));
    EXPECT_EQ(run.coldJunctionTemp(), "23.5");
    child<QRadioButton>(&form, "CJCOpt_0")->setChecked(true);
    EXPECT_TRUE(run.ColdJunctionAuto);
    EXPECT_FALSE(box->isEnabled());
    child<QPushButton>(&form, "ContBox")->click();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(run.StopReadings);
}

// A cold-junction temperature typed that is no number ("21.521.5", a pre-filled box typed into)
// is refused with a word naming it and the test waits; one typed in the locale's form goes on
// as the number it is.
TEST_F(ScreenFormsTest, TheTextPromptRefusesAColdJunctionThatIsNoNumber) {
    thermocoupleTest();
    int opened = 0;
    runval::PmtScrn form(
        run, [&] { ++opened; }, nullptr, &dialogs);
    auto* box = child<QLineEdit>(&form, "CJBox");
    box->setText(testsupport::Shown("20.0") + testsupport::Shown("21.5"));
    dialogs.expectMessage(QStringLiteral("is not a temperature"));
    child<QPushButton>(&form, "ContBox")->click();
    dialogs.verify();
    EXPECT_TRUE(dialogs.last().text.contains(box->text()));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(run.coldJunctionTemp(), "20.0");
    box->setText(testsupport::Shown("21.5"));
    child<QPushButton>(&form, "ContBox")->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(run.coldJunctionTemp(), "21.5");
}

// The prompt screens open with the keys on Next: Enter goes on to the test, as from the cold
// junction's box of a thermocouple test.
TEST_F(ScreenFormsTest, EnterOnAPromptScreenOpensTheTest) {
    run.CurrentTest.TestKind = "Dorvanex";
    run.CurrentTest.Function = "13";
    run.CurrentTest.BeforeTestPrompt = "Connect the type K lead";
    run.Roles.CalibratorModel = "5500";
    int opened = 0;
    runval::PromptContent content;
    content.kind = runval::PromptFileKind::Text;
    content.lines = {"Red to HI"};
    runval::BefTestScrn picture(run, content, [&] { ++opened; });
    runval::PmtScrn text(run, [&] { ++opened; });
    const std::pair<runval::RunScreen*, const char*> screens[] = {{&picture, "OKBox"}, {&text, "ContBox"}};
    for (const auto& [screen, next] : screens) {
        SCOPED_TRACE(next);
        ASSERT_TRUE(testsupport::showActive(*screen));
        EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(screen, next));
        seen(*screen);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_EQ(opened, 2);
}

// Saves pictures of the unit-sourced, manual value and oscilloscope screens while they show a
// reading (to look at them as their user would): RUNVAL_SCREENS_SHOTS=<folder>, best under
// Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ScreenFormsTest, Screenshots) {
    const QString folder = qEnvironmentVariable("RUNVAL_SCREENS_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set RUNVAL_SCREENS_SHOTS to save the pictures";
    const QStringList list{"  1 Output 10V         10.000V       ", "  2 Output 12V         12.000V       "};
    const auto save = [&](QWidget& w, const QString& name) {
        w.show();
        w.activateWindow();
        QTest::qWait(300);
        EXPECT_TRUE(w.grab().save(folder + "/" + name + ".png")) << name.toStdString();
        w.hide();
    };
    {
        common::VirtualClock clock;
        const auto owned = demoSourceTest(clock);
        runval::GenForm form(*owned, host, dialogs);
        form.showTest("Signal Source Calibration - As Found - Procedure 1", "Test 1 : Output 10V", list, 0);
        form.showValues("Set the unit's output to 10 V", "0.1V", "");
        form.show();
        int n = 0;
        owned->runLoop([&] {
            form.showPass();
            run.StopRequest = ++n == 4;
        });
        save(form, "GenForm");
    }
    {
        ProgramHooks programs;
        tenVoltTest("Value");
        run.CurrentTest.Function = "1";
        run.CurrentTest.ExtConProg = "readuut.exe";
        run.CurrentTest.MinusLimitText = "0.2V";
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        programs.control = {"10.03", false, 0};
        runval::ValueFormLogic logic(run, dialogs, programs);
        ASSERT_TRUE(logic.load());
        runval::ValueForm form(logic, host, dialogs);
        form.showTest("Manual Input - As Found - Procedure 1", "Test 1 : Output 10V", list, 0);
        form.showValues("", 0);
        form.runControlProgramOnOpen();
        save(form, "ValueForm");
        run.CurrentTest.ExtConProg.clear();
    }
    {
        timebaseScopeTest("KB", "0.02ms");
        runval::ScopeFormLogic logic(run, dialogs, hooks, nullptr);
        logic.load();
        runval::ScopeForm form(logic, host, dialogs);
        form.showTest("Oscilloscope Calibration - As Found - Procedure 1", "Test 1 : Timebase", list, 0);
        form.showValues(0);
        seen(form);
        child<QLineEdit>(&form, "ManEnt")->setText("1.005ms");
        QTest::keyClick(child<QLineEdit>(&form, "ManEnt"), Qt::Key_Return);
        save(form, "ScopeForm");
    }
    {
        run.CurrentTest.TestKind = "Harnlode";
        run.CurrentTest.Function = "3";
        run.CurrentTest.NominalText = "100MHz";
        run.CurrentTest.NominalNumber = 100e6;
        run.CurrentTest.NominalUnit = "MHz";
        run.CurrentTest.PlusLimitText = "20MHz";
        run.CurrentTest.Limits =
            runval::TestLimitsOf(run.CurrentTest.PlusLimitText, run.CurrentTest.MinusLimitText);
        runval::ScopeFormLogic logic(run, dialogs, hooks, nullptr);
        logic.load();
        runval::ScopeForm form(logic, host, dialogs);
        form.showTest("Oscilloscope Calibration - As Found - Procedure 1", "Test 2 : Rise time", list, 1);
        form.showValues(0);
        seen(form);
        child<QLineEdit>(&form, "ManEnt")->setText("3.2");
        QTest::keyClick(child<QLineEdit>(&form, "ManEnt"), Qt::Key_Return);
        save(form, "ScopeForm-bandwidth");
    }
    {
        // The yes/no screen as it waits for the answer: the keys framed on its first one.
        run.CurrentTest.TestKind = "YesNo";
        run.CurrentTest.NominalText = "YES";
        runval::YNformLogic logic(run, hooks);
        logic.load();
        runval::YNform form(logic, host, hooks);
        form.showTest("Manual Input - As Found - Procedure 3", "Test 1 : Display", list, 0);
        form.showAnswers("Is the display legible?");
        ASSERT_TRUE(testsupport::showActive(form));
        auto* yes = child<QPushButton>(&form, "LeftButton");
        ASSERT_TRUE(testsupport::waitUntil([yes] { return yes->hasFocus(); }, QStringLiteral("YES framed")));
        save(form, "YNform");
    }
}

} // namespace screenformstest
