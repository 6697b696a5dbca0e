// The calibrator screen's window: its captions in the laboratory's language, the uncertainty
// bars and their flashing on a probable result, the flashing stepped value, the "%" key's
// serial command from any control, the external programs' readings and answers, and a
// window closed while a loop runs.
#include "calibration-run/testing/screens-forms/MulForm.h"
#include "../screens/CalibratorScreenFixture.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "common/services/Clock.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"
#include "ScreenSeen.h"
#include "ScriptedDialogs.h"
#include "TestListView.h"
#include "Waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <gtest/gtest.h>

namespace mulformwindowtest {

class WindowHooks : public runval::ScreenHooks {
public:
    ExternalReading RunExternalControlProgram(const QString&, const QString&, double /*perSpec*/) override {
        ++controlRuns;
        if (readings.empty())
            return {};
        ExternalReading r = readings.front();
        readings.pop_front();
        return r;
    }
    ExternalReading RunExternalCalProgram(const QString&, const QString&, double /*perSpec*/) override {
        return calibratorscreen::AdjustmentAnswer(adjustAnswer);
    }
    QString SendSerialCommand(const QString& command) override {
        sent << command;
        return {};
    }
    Watches5051 watches5051() override { return watches; }
    // The output trips at the `tripAt`-th look (0: never).
    bool check5051Output() override { return ++outputChecks == tripAt; }
    std::deque<ExternalReading> readings;
    QString adjustAnswer;
    QStringList sent;
    int controlRuns = 0;
    Watches5051 watches;
    int tripAt = 0;
    int outputChecks = 0;
};

class WindowHost : public runval::MulFormHost {
public:
    void TestAction(const QString& code) override { actions << code; }
    int OutOfSpecPrompt(const QString& text) override {
        questions << text;
        return 5; // Ignore: on to the result
    }
    bool SelectListIndex(int index, QStringList&) override {
        picks.push_back(index);
        return false;
    }
    void setActionText(const QString& text) override { actionTexts << text; }
    QStringList actions, actionTexts, questions;
    std::vector<int> picks;
};

class MulFormTest : public ::testing::Test {
protected:
    MulFormTest() {
        calibratorscreen::TenVoltMeterTest(run, 3, "DEMO");
        run.CurrentTest.UncertaintyText = "5mV";
        run.CurrentTest.InputMethod = "KB";
    }
    // The screen of the current test, shown and seen: its keys act.
    runval::MulForm& open(const common::lang::LanguageTable& captions = {}) {
        form.reset();
        logic = std::make_shared<runval::MulFormLogic>(run, dialogs, hooks, nullptr, &clock);
        logic->setCaptions(captions);
        EXPECT_TRUE(logic->load());
        form = std::make_unique<runval::MulForm>(*logic, host);
        form->keepLogic(logic);
        form->InitLang();
        form->setLimitTexts(run.CurrentTest.PlusLimitText, run.CurrentTest.UncertaintyText);
        form->showTest(logic->look().windowCaption(), logic->look().titleText(), list, 0);
        form->show();
        testsupport::seen(*form, keyClock);
        return *form;
    }
    template <typename W> W* child(const char* name) {
        auto* c = form->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QString text(const char* name) { return child<QLabel>(name)->text(); }

    const QStringList list{"  1 DCV 10V        10.000V", "  2 DCV 1V          1.000V",
                           "  3 ACV 10V        10.000V"};
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    common::VirtualClock keyClock;
    WindowHooks hooks;
    WindowHost host;
    std::shared_ptr<runval::MulFormLogic> logic;
    std::unique_ptr<runval::MulForm> form;
};

TEST_F(MulFormTest, TheBarsStandAroundThePointerAndFlashOnAProbableResult) {
    open();
    auto* left = child<QLabel>("LeftUncPic");
    auto* right = child<QLabel>("RightUncPic");
    auto* pointer = child<QLabel>("ArrDnPic");
    auto* flash = child<QTimer>("UncFlashTimer");
    const struct {
        const char* reading;
        bool flashing;
        bool pointerShown;
        bool rightArrow;
    } cases[] = {
        {"10.005", false, true, false}, // a pass
        {"10.018", true, true, false},  // within the uncertainty of the + limit: probable pass
        {"10.022", true, true, false},  // probable fail
        {"10.050", false, false, true}, // off the scale: the arrow, no pointer
        {"10.000", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading);
        child<QLineEdit>("ManEnt")->setText(c.reading);
        EXPECT_EQ(flash->isActive(), c.flashing);
        EXPECT_EQ(pointer->isVisible(), c.pointerShown);
        EXPECT_EQ(child<QLabel>("RightMaxArrow_2")->isVisible(), c.rightArrow);
        EXPECT_TRUE(left->isVisible() && right->isVisible())
            << "5 mV against a tolerance in mV shows the bars";
        if (c.pointerShown) {
            // The bars are equally far to either side of the pointer's middle.
            const int middle = pointer->x() + pointer->width() / 2;
            EXPECT_NEAR(middle - (left->x() + 2), (right->x() + 2) - middle, 2);
            EXPECT_GT(right->x(), left->x());
        }
    }
    // A flashing pair alternates every half second and stops on a definite result.
    child<QLineEdit>("ManEnt")->setText("10.018");
    const QString first = left->styleSheet();
    EXPECT_TRUE(testsupport::waitUntil([&] { return left->styleSheet() != first; },
                                       QStringLiteral("the bars' other look")));
    EXPECT_EQ(left->styleSheet(), right->styleSheet());
    child<QLineEdit>("ManEnt")->setText("10.001");
    EXPECT_FALSE(flash->isActive());

    // An uncertainty in another unit than the tolerance hides the bars.
    auto* uncert = child<QLineEdit>("UncertBox");
    uncert->setText("0.1%");
    emit uncert->textEdited("0.1%");
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
}

TEST_F(MulFormTest, TheSteppedValueFlashesOverItsShadow) {
    run.CurrentTest.InputMethod = "IncDec";
    open();
    auto* nom = child<QLabel>("NomBox");
    auto* shadow = child<QLabel>("ShadowLab");
    EXPECT_TRUE(child<QTimer>("IDFlash")->isActive());
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_FALSE(child<QLabel>("ArrDnPic")->isVisible()) << "no pointer while stepping";
    const QString before = nom->styleSheet();
    EXPECT_TRUE(testsupport::waitUntil([&] { return nom->styleSheet() != before; },
                                       QStringLiteral("the value's other look")))
        << "the value flashes";
    EXPECT_TRUE(nom->styleSheet().contains("white") != shadow->styleSheet().contains("white"))
        << "the shadow is always the other colour";
    child<QScrollBar>("AdjustScroll")->setValue(5000); // one fine step up
    EXPECT_EQ(nom->text(), testsupport::Shown("10.001V"));
    EXPECT_EQ(shadow->text(), nom->text()) << "the shadow repeats the value";

    run.CurrentTest.InputMethod = "KB";
    open();
    EXPECT_FALSE(child<QTimer>("IDFlash")->isActive());
    EXPECT_FALSE(child<QLabel>("ShadowLab")->isVisible());
}

// A box of blanks holds no reading: nothing is judged (never a reading of 0) and there is
// nothing to enter.
TEST_F(MulFormTest, ABoxOfBlanksHoldsNoReading) {
    open();
    auto* entry = child<QLineEdit>("ManEnt");
    entry->setText("   ");
    EXPECT_FALSE(logic->hasReading());
    EXPECT_EQ(text("PerSpecPanel"), "");
    EXPECT_FALSE(child<QLabel>("ShowStateLab")->isVisible());
    EXPECT_FALSE(child<QPushButton>("EntBut")->isEnabled()) << "no reading to enter";

    entry->setText("10.005");
    EXPECT_TRUE(logic->hasReading());
    EXPECT_EQ(text("PerSpecPanel"), "25% of Spec.");
}

// While a reading is typed, a text that is no number (the next reading typed on after it, an
// emptied box) is judged as no reading, never as the number it begins with: no verdict, no per
// cent, the list's line without a reading, and nothing for a jump to another test to store.
TEST_F(MulFormTest, ATextThatIsNoNumberIsJudgedAsNoReading) {
    open();
    auto* entry = child<QLineEdit>("ManEnt");
    testsupport::TestListView list(form.get());
    for (const char* typed : {"10.00510.01", "10.00.5", "-", ""}) {
        SCOPED_TRACE(typed);
        entry->setText(testsupport::TypedIn(QLocale(), "10.005"));
        ASSERT_EQ(text("PerSpecPanel"), "25% of Spec.");
        ASSERT_TRUE(list.text(0).contains(testsupport::Shown("10.005")));
        entry->setText(testsupport::TypedIn(QLocale(), typed));
        EXPECT_FALSE(logic->hasReading());
        EXPECT_EQ(text("PerSpecPanel"), "");
        EXPECT_FALSE(child<QLabel>("ShowStateLab")->isVisible()) << text("ShowStateLab").toStdString();
        EXPECT_EQ(list.text(0), this->list.at(0));
    }
    entry->setText(testsupport::TypedIn(QLocale(), "10.01"));
    EXPECT_TRUE(logic->hasReading());
    EXPECT_EQ(text("PerSpecPanel"), "50% of Spec.");
}

// The 5051's operate-error watch looks at its output until it trips: Next closes and the watch
// stops until the next test. A test on another calibrator starts no watch.
TEST_F(MulFormTest, ATripOfThe5051ClosesNextAndEndsItsWatch) {
    hooks.watches = {true, true};
    hooks.tripAt = 3;
    open();
    EXPECT_EQ(form->findChild<QTimer*>("OpError"), nullptr) << "the demo calibrator is watched by nothing";
    EXPECT_EQ(form->findChild<QTimer*>("TenTimer"), nullptr);

    run.CurrentTest.ModelCode = "5051";
    run.CurrentTest.InputMethod = "Dev"; // Next is open from the start
    open();
    auto* next = child<QPushButton>("EntBut");
    ASSERT_TRUE(next->isEnabled());
    ASSERT_TRUE(testsupport::waitUntil([next] { return !next->isEnabled(); }, QStringLiteral("the trip")));
    EXPECT_EQ(hooks.outputChecks, 3);
    auto* watch = child<QTimer>("OpError");
    EXPECT_FALSE(watch->isActive());
    // A watch still running would have looked again by the time a timer of its interval,
    // started now, has run out twice (timers run out in the order they are due).
    int ticks = 0;
    QTimer interval;
    interval.setInterval(watch->interval());
    QObject::connect(&interval, &QTimer::timeout, [&ticks] { ++ticks; });
    interval.start();
    ASSERT_TRUE(testsupport::waitUntil([&ticks] { return ticks >= 2; },
                                       QStringLiteral("two of the watch's intervals")));
    EXPECT_EQ(hooks.outputChecks, 3) << "no look after the trip";
    auto* zero = child<QTimer>("TenTimer");
    EXPECT_TRUE(zero->isActive() && zero->isSingleShot());
}

TEST_F(MulFormTest, PercentSendsASerialCommandFromAnyControl) {
    open();
    for (const char* control : {"ManEnt", "APVBox", "UncertBox"}) {
        SCOPED_TRACE(control);
        auto* edit = child<QLineEdit>(control);
        const QString before = edit->text();
        dialogs.expectInput("Enter an RS232 Command", QString("*RST"));
        QTest::keyClick(edit, '%', Qt::ShiftModifier);
        EXPECT_EQ(edit->text(), before) << "the screen takes the key first";
        EXPECT_EQ(dialogs.pending(), 0u);
    }
    EXPECT_EQ(hooks.sent, (QStringList{"*RST\r", "*RST\r", "*RST\r"}));
}

TEST_F(MulFormTest, ExternalReadingsShowGreenAndTheProgramsAnswersAreFollowed) {
    run.CurrentTest.ExtConProg = "meter.exe";
    run.CurrentTest.ExtCalProg = "adjust.exe";
    open();
    hooks.readings = {{"10.004V", false, 0}};
    form->RunExtProg();
    auto* entry = child<QLineEdit>("ManEnt");
    EXPECT_EQ(entry->text(), testsupport::Shown("10.0040"));
    EXPECT_TRUE(entry->styleSheet().contains("#00C000"));
    EXPECT_EQ(text("PerSpecPanel"), "20% of Spec.");
    EXPECT_TRUE(testsupport::TestListView(form.get()).text(0).contains(testsupport::Shown("10.004")));
    EXPECT_TRUE(testsupport::waitUntil([entry] { return entry->styleSheet().isEmpty(); },
                                       QStringLiteral("the reading's box white again")));

    // The program's jump is a pick in the list; Enter's adjustment program answers in turn.
    hooks.readings = {{"10.002V", false, 3}};
    form->RunExtProg();
    EXPECT_EQ(host.picks, std::vector<int>{2});
    hooks.adjustAnswer = "2";
    child<QPushButton>("EntBut")->click();
    EXPECT_EQ(host.picks, (std::vector<int>{2, 1}));
    EXPECT_TRUE(host.actions.isEmpty()) << "the screen stays for a refused jump";
    hooks.adjustAnswer = "repeat";
    form->RunExtAdj();
    EXPECT_EQ(host.actions, QStringList{"R"});
    EXPECT_FALSE(form->isVisible());

    // Nothing to adjust: Enter stores the result.
    run.CurrentTest.ExtCalProg.clear();
    open();
    child<QLineEdit>("ManEnt")->setText("10.001");
    host.actions.clear();
    child<QPushButton>("EntBut")->click();
    EXPECT_EQ(host.actions, QStringList{"E"});
}

// An overload the control program answers after a pass is the window's reading: the entry
// shows it, the panel and the verdict are its own, the list line shows its side, and Enter
// asks the question before the result is stored.
TEST_F(MulFormTest, AnOverloadAfterAPassIsTheWindowsReading) {
    run.CurrentTest.ExtConProg = "meter.exe";
    open();
    hooks.readings = {{"10.004V", false, 0}, {"9.9E+37V", false, 0}};
    form->RunExtProg();
    EXPECT_EQ(text("PerSpecPanel"), "20% of Spec.");
    EXPECT_EQ(text("ShowStateLab"), "TEST PASSED");
    form->RunExtProg();
    EXPECT_EQ(child<QLineEdit>("ManEnt")->text(), "<OVERRANGE>");
    EXPECT_EQ(text("PerSpecPanel"), ">999% of Spec.");
    EXPECT_EQ(text("ShowStateLab"), "TEST FAILED");
    EXPECT_TRUE(child<QLabel>("RightMaxArrow_2")->isVisible());
    EXPECT_FALSE(child<QLabel>("ArrDnPic")->isVisible());
    EXPECT_TRUE(testsupport::TestListView(form.get()).text(0).contains("<OVERRANGE>"));
    const QString folder = qEnvironmentVariable("RUNVAL_SCREENS_SHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(600); // the entry's green has gone
        EXPECT_TRUE(form->grab().save(folder + "/MulForm-Overload.png"));
    }
    child<QPushButton>("EntBut")->click();
    EXPECT_EQ(host.questions, QStringList{"The current reading is >999% of instrument specification :"});
    EXPECT_EQ(host.actions, QStringList{"E"});
}

TEST_F(MulFormTest, AWindowClosedDuringTheReadingLoopIsNotTouched) {
    run.CurrentTest.ExtConProg = "meter.exe read";
    open();
    hooks.readings = {{"10.004V", false, 0}, {"10.004V", false, 0}, {"10.004V", false, 0}};
    const auto view = form->loopView();
    // The window goes (as the run leaving the test deletes it) while the loop waits.
    QTimer::singleShot(0, [this] {
        logic->close();
        form.reset();
    });
    EXPECT_EQ(logic->loops().runExternalLoop(3, *view), runval::MulFormLoops::ExternalEnd::Stopped);
    EXPECT_EQ(hooks.controlRuns, 1);
    // The view outlives its window and does nothing.
    view->showReadingProgress("R e a d i n g");
    view->setActionText("Settled OK");
    EXPECT_TRUE(host.actionTexts.isEmpty() || host.actionTexts.back() != "Settled OK");
}

TEST_F(MulFormTest, CaptionsComeFromTheLanguageRow) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Francais.mdb");
    const std::vector<std::pair<QString, QString>> texts{{"Fault", "&Défaut"},
                                                         {"Restart this test", "&Recommencer"},
                                                         {"Next", "&Suivant >>"},
                                                         {"Fine", "Réglage fin"},
                                                         {"Coarse", "Réglage grossier"},
                                                         {"FAILHIGH", "ÉCHEC (HAUT)"},
                                                         {"FAILLOW", "ÉCHEC (BAS)"},
                                                         {"Uncertainties", "Incertitude"},
                                                         {"Reading", "Lecture"},
                                                         {"Test Value", "Valeur"},
                                                         {"Number", "N°"},
                                                         {"Test Title", "Titre"},
                                                         {"% Spec", "% Spéc"},
                                                         {"Manual Input", "Saisie"},
                                                         {"test", "Essai"},
                                                         {"As Found", "Tel que reçu"},
                                                         {"Procedure", "Procédure"},
                                                         {"Multimeter Calibration", "Étalonnage"},
                                                         {"After Adjustment", "Après réglage"}};
    ASSERT_TRUE(calibratorscreen::MakeScreenLanguage(path, "Français", "RVScreen 1", texts));
    run.TestSection = 3;
    setup.ProcName = "7";
    open(common::lang::LanguageTable::load(path, "Français", "RVScreen 1"));
    EXPECT_EQ(form->windowTitle(), "Étalonnage - Après réglage - Procédure 7");
    EXPECT_EQ(text("TitleBox"), "Essai 1 : DCV 10V");
    EXPECT_EQ(child<QPushButton>("FaultBut")->text(), "&Défaut");
    EXPECT_EQ(child<QPushButton>("RepBut")->text(), "&Recommencer");
    EXPECT_EQ(child<QPushButton>("EntBut")->text(), "&Suivant >>");
    EXPECT_EQ(child<QRadioButton>("X10_Opt")->text(), "Réglage fin");
    EXPECT_EQ(child<QRadioButton>("X50_Opt")->text(), "Réglage grossier");
    const std::pair<const char*, const char*> labels[] = {
        {"Label1", "ÉCHEC (HAUT)"},     {"Label2", "ÉCHEC (BAS)"},      {"SampPanel", "Incertitude"},
        {"ActReadPanel", "Lecture"},    {"ReadPanel", "Valeur"},        {"HeadPanel_0", " N°"},
        {"HeadPanel_1", " Titre"},      {"HeadPanel_2", " Valeur"},     {"HeadPanel_3", " Lecture"},
        {"HeadPanel_4", " % Spéc (B)"}, {"HeadPanel_5", " % Spéc (F)"}, {"ManInputLab", "Saisie >"},
        {"ManInputLab_2", "< Saisie"}};
    for (const auto& [name, caption] : labels)
        EXPECT_EQ(text(name), caption) << name;
    EXPECT_TRUE(child<QLabel>("HeadPanel_5")->isVisible()) << "the after-adjustment column";

    // English: the designed captions; the as-found section has one per-cent column.
    run.TestSection = 1;
    open();
    EXPECT_EQ(child<QPushButton>("FaultBut")->text(), "&Fault");
    EXPECT_EQ(text("Label1"), "FAIL (HIGH)");
    EXPECT_EQ(text("HeadPanel_4"), " % Spec");
    EXPECT_EQ(text("ManInputLab_2"), "<  Manual Input ");
    EXPECT_FALSE(child<QLabel>("HeadPanel_5")->isVisible());
}

// Saves pictures of the screen (to look at it as its user would): RUNVAL_SCREENS_SHOTS=<folder>.
// A nominal formula: the screen shows the nominal it names (here the reading stored for test
// 2, "N=T2" reading its number as volts) and judges the typed reading against it.
TEST_F(MulFormTest, ANominalFormulaShowsItsNominalAndJudgesAgainstIt) {
    run.TestSection = 1;
    run.TestCount = 3;
    run.RunResults.row(2)[runval::ResultRow::Result_Value_B] = "10.0105V";
    run.CurrentTest.Formulation = "N=T2";
    open();
    EXPECT_EQ(text("NomBox"), testsupport::Shown("10.011V"));
    EXPECT_EQ(run.CurrentTest.NominalText, testsupport::Shown("10.011V"));
    child<QLineEdit>("ManEnt")->setText("10.0165");
    EXPECT_EQ(text("PerSpecPanel"), "30% of Spec.") << "against 10.0105 V, not 10 V";
    const QString folder = qEnvironmentVariable("RUNVAL_SCREENS_SHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(300);
        EXPECT_TRUE(form->grab().save(folder + "/MulForm-NominalFormula.png"));
    }
}

TEST_F(MulFormTest, Screenshots) {
    const QString folder = qEnvironmentVariable("RUNVAL_SCREENS_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set RUNVAL_SCREENS_SHOTS to save the pictures";
    setup.ProcName = "1";
    run.CurrentTest.BeforeTestPrompt = "Connect the calibrator's output to the meter's V input";
    open();
    child<QLineEdit>("ManEnt")->setText("10.018");
    QTest::qWait(300);
    EXPECT_TRUE(form->grab().save(folder + "/MulForm.png"));

    QTemporaryDir dir;
    const QString path = dir.filePath("Deutsch.mdb");
    const std::vector<std::pair<QString, QString>> texts{
        {"Fault", "&Fehler"},
        {"Restart this test", "&Wiederholen"},
        {"Next", "&Weiter >>"},
        {"Fine", "Fein"},
        {"Coarse", "Grob"},
        {"FAILHIGH", "FEHLER (HOCH)"},
        {"FAILLOW", "FEHLER (TIEF)"},
        {"Uncertainties", "Unsicherheit"},
        {"Reading", "Rauschen"},
        {"Test Value", "Prüfwert"},
        {"Number", "Nr."},
        {"Test Title", "Prüfung"},
        {"% Spec", "% Spez"},
        {"Manual Input", "Eingabe"},
        {"test", "Prüfung"},
        {"As Found", "Eingangszustand"},
        {"Procedure", "Verfahren"},
        {"Multimeter Calibration", "Multimeter-Kalibrierung"},
        {"Adjust output for meter reading of", "Ausgang einstellen auf Anzeige"}};
    ASSERT_TRUE(calibratorscreen::MakeScreenLanguage(path, "Deutsch", "RVScreen 1", texts));
    run.CurrentTest.InputMethod = "Dev";
    open(common::lang::LanguageTable::load(path, "Deutsch", "RVScreen 1"));
    for (int i = 0; i < 3; ++i)
        child<QScrollBar>("AdjustScroll")->setValue(6000);
    QTest::qWait(300);
    EXPECT_TRUE(form->grab().save(folder + "/MulForm-Deutsch.png"));
}

} // namespace mulformwindowtest
