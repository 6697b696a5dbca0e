// The test editor's window: loading, the display of stored tests, the type, function,
// input and stability handlers, the raw-edit key, the timer's report of a failed load, and
// Back.
#include "procedure-editor/editor/forms/EditMainForm.h"

#include "EditorLab.h"
#include "KeyChecks.h"
#include "LabFixture.h"
#include "procedure-editor/editor/core/EditorControls.h"
#include "procedure-editor/editor/forms/EditorNavigation.h"
#include "Waits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace stenrow;
using common::MsgAnswer;
using common::repositories::TestInformation;
using testsupport::FieldValues;

namespace {

class EditMainFormTest : public stenrowtest::EditorLab {};

TEST_F(EditMainFormTest, LoadsAndShowsTestOne) {
    make(
        {test(1, "2", "1", "1", {{"TEST_VALUE", "10V"}, {"METER_RANGE", "20V"}}), test(2, "6", null(), "5")});
    handOver.gpibSlotLabels[0] = "01 : 9100";
    EditMainForm& f = open();
    EXPECT_EQ(f.windowTitle(), "Stenrow Currently Editing : FLUKE 8846A DIGITAL MULTIMETER (Procedure : 41)");
    EXPECT_EQ(child<QComboBox>("TestTypeList")->currentText(), "Meter");
    EXPECT_EQ(child<QComboBox>("TestFuncList")->currentText(), "D.C. Voltage");
    EXPECT_EQ(child<QComboBox>("PrintTypeList")->currentText(), "Always Print Test");
    EXPECT_EQ(child<QComboBox>("TVALTEXT")->currentText(), "10V");
    EXPECT_EQ(child<QLabel>("TESTHEADLAB_0")->text(), "1");
    EXPECT_EQ(child<QLabel>("TESTHEADLAB_1")->text(), "Meter");
    EXPECT_EQ(child<QLabel>("HelpPanel")->text(),
              "Use the 'C' button (right) to check the test settings for errors >>>");
    EXPECT_TRUE(f.Timer()->isActive());
    EXPECT_EQ(f.Timer()->interval(), 500);
    EXPECT_FALSE(f.ShowingRecord());
    EXPECT_FALSE(child<QPushButton>("PASTEBUT")->isEnabled());
    EXPECT_TRUE(visible("MULPANEL"));
    EXPECT_TRUE(visible("IEEE1TEXT"));
    EXPECT_FALSE(visible("IEEE2TEXT")); // no standard for that slot
    EXPECT_FALSE(visible("MEASDELTEXT"));
    // Showing the test wrote no field the user types.
    EXPECT_FALSE(f.Session().bound().changed(&TestInformation::TEST_TITLE));
    EXPECT_FALSE(f.Session().bound().changed(&TestInformation::TEST_VALUE));
    EXPECT_FALSE(f.Session().bound().changed(&TestInformation::METER_RANGE));
    EXPECT_EQ(f.ActiveTab(), 0);
}

TEST_F(EditMainFormTest, StoredCodesOnTheControls) {
    struct Case {
        const char* name;
        FieldValues record;
        const char* type;
        const char* function;
        const char* print;
        QStringList shown, hidden;
    };
    const Case cases[] = {
        {"meter DC voltage",
         test(1, "2", "1", "3"),
         "Meter",
         "D.C. Voltage",
         "Do Not Print Test",
         {"MULPANEL", "COUNTEXT", "PreTestFrame", "TotAccText"},
         {"DualChk", "FREQTEXT", "PASSPIC"}},
        {"meter thermocouple",
         test(1, "2", "17", "1"),
         "Meter",
         "Temperature",
         "Always Print Test",
         {"THERMOLIST"},
         {}},
        {"measurement",
         test(1, "3", "5", "8"),
         "Measurement",
         "Resistance",
         "Print If Completed",
         {"DualChk", "FourWireChk", "PeakChk", "IEEEREADOPT"},
         {"KEYENTOPT", "DEVOPT"}},
        {"oscilloscope amplitude",
         test(1, "1", "1", "1", {{"WAVEFORM", "3"}}),
         "Oscilloscope",
         "Amplitude",
         "Always Print Test",
         {"SCOPIC"},
         {"PreTestFrame", "ACCPANEL"}},
        {"general",
         test(1, "4", null(), "2"),
         "General",
         "",
         "Print Only If Failed",
         {"ACCPANEL", "FREQTEXT"},
         {"TestFuncList"}},
        {"pass / fail",
         test(1, "5", null(), "1", {{"TEST_VALUE", "PASS"}}),
         "Pass / Fail",
         "",
         "Always Print Test",
         {"PASSPIC", "PASSPASSOPT"},
         {"UNCERTEXT"}},
        {"loop",
         test(1, "A", "2", "1"),
         "Loop Tester",
         "Mains Voltage Measurement",
         "Always Print Test",
         {},
         {}},
        {"comment line",
         test(1, "6", null(), "4", {{"BEFORE_TEST_PROMPT", "Section"}}),
         "Certificate Format",
         "",
         "Comment Line",
         {},
         {"MULPANEL", "TestFuncList"}},
        {"page break", test(1, "6", null(), "7"), "Certificate Format", "", "PAGE BREAK", {"PLINE_2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(procedures() + "/proc41.MDB");
        ctx.Databases = std::make_shared<common::repositories::Connections>();
        make({c.record});
        open();
        EXPECT_EQ(child<QComboBox>("TestTypeList")->currentText(), c.type);
        EXPECT_EQ(child<QComboBox>("TestFuncList")->currentText(), c.function);
        EXPECT_EQ(child<QComboBox>("PrintTypeList")->currentText(), c.print);
        for (const QString& name : c.shown)
            EXPECT_TRUE(visible(name)) << name.toStdString();
        for (const QString& name : c.hidden)
            EXPECT_FALSE(visible(name)) << name.toStdString();
        dialogs.verify();
    }
}

TEST_F(EditMainFormTest, AStoredMeterValueThatAnswersAQuestionIsShownEmpty) {
    make({test(1, "2", "1", "1", {{"TEST_VALUE", "PASS"}}), test(2, "A", null(), "1")});
    EditMainForm& f = open();
    EXPECT_EQ(child<QComboBox>("TVALTEXT")->currentText(), "");
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_VALUE), "");
    // A loop test stored without a function gets "1".
    ASSERT_TRUE(f.Session().bind(2));
    f.ShowTest();
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_FUNCTION), "1");
    EXPECT_EQ(child<QComboBox>("TestFuncList")->currentText(), "Loop Resistance");
}

TEST_F(EditMainFormTest, ACodeOutsideItsSetShowsOneDisplayErrorAndKeepsTheCode) {
    make({test(1, "C", "1", "1"), test(2, "6", null(), "1")});
    dialogs.expectMessage("Display Error");
    EditMainForm& f = open();
    dialogs.verify();
    EXPECT_EQ(child<QComboBox>("TestTypeList")->currentIndex(), -1);
    EXPECT_FALSE(f.Session().bound().changed(&TestInformation::TEST_TYPE));

    dialogs.expectMessage("Display Error");
    ASSERT_TRUE(f.Session().bind(2));
    f.ShowTest();
    dialogs.verify();
    EXPECT_EQ(child<QComboBox>("PrintTypeList")->currentIndex(), -1);
    EXPECT_TRUE(dialogs.last().text.contains("PRINT_RESULTS"));
    EXPECT_TRUE(dialogs.last().text.endsWith("Click OK to continue."));

    ASSERT_TRUE(f.Back());
    EXPECT_EQ(stored(1, "TEST_TYPE"), "C");
    EXPECT_EQ(stored(2, "PRINT_RESULTS"), "1");
}

TEST_F(EditMainFormTest, ANumberingGapGivesTheFatalBoxAtTheNextTick) {
    make({test(1, "2", "1", "1"), test(2, "2", "1", "1"), test(4, "2", "1", "1")});
    EditMainForm& f = open(LoadOutcome::Corrupt);
    EXPECT_TRUE(exits.empty());
    dialogs.expectMessage("Error during procedure loading");
    f.Tick();
    dialogs.verify();
    EXPECT_EQ(dialogs.last().text, "A fatal error has been caused by corrupted or invalid procedure data.");
    ASSERT_EQ(exits, std::vector<EditorExit>{EditorExit::LoadFailed});
    EXPECT_FALSE(f.Timer()->isActive());
    EXPECT_TRUE(testsupport::headerField(procedures(), 41, "SPARE(1)").isNull()); // nothing written
}

TEST_F(EditMainFormTest, AnEarlyLoadFailureIsReportedAndClosesTheEditor) {
    make({test(1, "2", "1", "1")});
    {
        auto db = common::schema::openDatabase(programs(), common::schema::kSetupDatabaseFile);
        db.exec("DELETE FROM TRACEABILITY");
    }
    dialogs.expectMessage("Unable to load procedure");
    EditMainForm& f = open(LoadOutcome::Failed);
    dialogs.verify();
    EXPECT_TRUE(dialogs.last().text.startsWith("Error loading initialise information\r\rReason : \r"));
    EXPECT_EQ(exits, std::vector<EditorExit>{EditorExit::LoadFailed});
    EXPECT_FALSE(f.Timer()->isActive());
    EXPECT_EQ(view.progress.back(), 0);

    // An empty procedure fails in the test stage: the box, then the fatal box at the tick.
    exits.clear();
    QFile::remove(procedures() + "/proc41.MDB");
    setStandard("01", "9100");
    {
        auto db = common::schema::openDatabase(programs(), common::schema::kSetupDatabaseFile);
        db.exec("INSERT INTO TRACEABILITY (INST_NO, INST_DESCRIPTION, Location) VALUES ('01', 'Cal', 'L')");
    }
    ctx.Databases = std::make_shared<common::repositories::Connections>();
    make({});
    dialogs.expectMessage("Unable to load procedure");
    EditMainForm& g = open(LoadOutcome::Failed);
    EXPECT_TRUE(dialogs.last().text.startsWith("Error loading procedure test information"));
    dialogs.expectMessage("Error during procedure loading");
    g.Tick();
    EXPECT_EQ(exits, std::vector<EditorExit>{EditorExit::LoadFailed});
}

TEST_F(EditMainFormTest, BackCommitsTheTestAndWritesSpareOne) {
    make({validMeter(1)});
    EditMainForm& f = open();
    child<QLineEdit>("TITLTEXT")->setText("Edited title");
    ASSERT_TRUE(f.Back());
    EXPECT_EQ(exits, std::vector<EditorExit>{EditorExit::Back});
    EXPECT_EQ(stored(1, "TEST_TITLE"), "Edited title");
    // Unticked, as Null says already: not written.
    EXPECT_TRUE(testsupport::headerField(procedures(), 41, "SPARE(1)").isNull());

    exits.clear();
    EditMainForm& g = open();
    child<QCheckBox>("AutoCheck")->setChecked(true);
    ASSERT_TRUE(g.Back());
    EXPECT_EQ(testsupport::headerField(procedures(), 41, "SPARE(1)").toString(), "Y");

    EditMainForm& h = open();
    EXPECT_TRUE(child<QCheckBox>("AutoCheck")->isChecked());
    child<QCheckBox>("AutoCheck")->setChecked(false);
    ASSERT_TRUE(h.Back());
    EXPECT_EQ(testsupport::headerField(procedures(), 41, "SPARE(1)").toString(), "N");
}

// Showing a test sets its options from the stored codes; an empty code shows as the option's
// default. That is the display, not an edit: a procedure opened, moved through and closed
// without an edit is not written, whatever its rows leave empty, and an edit writes its own
// field only.
TEST_F(EditMainFormTest, AProcedureNobodyEditedIsNotWritten) {
    const struct {
        const char* name;
        QVariant input, helpScreen, autostep;
    } cases[] = {
        {"Null", null(), null(), null()},
        {"empty", "", "", ""},
        {"codes the wizards write", "2", "0", "Y"},
        {"an autostep limit", "1", "1", "50"},
    };
    const QString file = procedures() + QStringLiteral("/proc41.MDB");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        const FieldValues codes{
            {"INPUT_METHOD", c.input}, {"PROMPT_BEFORE_TEST", c.helpScreen}, {"PROCEED_ON_PASS", c.autostep}};
        FieldValues first = validMeter(1);
        FieldValues second = validMeter(2);
        first.insert(first.end(), codes.begin(), codes.end());
        second.insert(second.end(), codes.begin(), codes.end());
        make({first, second});
        const QByteArray before = readFile(file);

        exits.clear();
        EditMainForm& f = open();
        f.Navigation().JumpTo(2);
        f.Tick();
        ASSERT_EQ(f.Session().currentTestNumber(), 2);
        f.Navigation().JumpTo(1);
        f.Tick();
        ASSERT_EQ(f.Session().currentTestNumber(), 1);
        ASSERT_TRUE(f.Back());
        EXPECT_EQ(exits, std::vector<EditorExit>{EditorExit::Back});
        EXPECT_TRUE(readFile(file) == before) << "the procedure file was written";

        // An edit writes the field edited; the codes stay as stored.
        EditMainForm& g = open();
        child<QLineEdit>("TITLTEXT")->setText("Edited title");
        ASSERT_TRUE(g.Back());
        EXPECT_EQ(stored(1, "TEST_TITLE"), "Edited title");
        for (const auto& [field, value] : codes) {
            EXPECT_EQ(storedNull(1, field), value.isNull()) << field.toStdString();
            EXPECT_EQ(stored(1, field), value.toString()) << field.toStdString();
        }
    }
}

TEST_F(EditMainFormTest, AFailedCommitAtBackKeepsTheEditorOpenWithTheEdits) {
    make({validMeter(1)});
    EditMainForm& f = open();
    child<QLineEdit>("TITLTEXT")->setText("Keep me");
    common::repositories::ProcedureRepository::setTestWriteFaultHook(
        [](common::repositories::TestWriteStep) { return false; });
    dialogs.expectMessage("Data access error");
    EXPECT_FALSE(f.Back());
    common::repositories::ProcedureRepository::setTestWriteFaultHook({});
    dialogs.verify();
    EXPECT_TRUE(exits.empty());
    EXPECT_EQ(child<QLineEdit>("TITLTEXT")->text(), "Keep me");
    EXPECT_EQ(stored(1, "TEST_TITLE"), "Test 1");
    ASSERT_TRUE(f.Back());
    EXPECT_EQ(stored(1, "TEST_TITLE"), "Keep me");
}

TEST_F(EditMainFormTest, ValidationFailureKeepsTheUserOnTheTest) {
    make({test(1, "2", "1", "1")});
    EditMainForm& f = open();
    f.Commands().ValidateTest = [] { return false; };
    EXPECT_FALSE(f.Back());
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(testsupport::headerField(procedures(), 41, "SPARE(1)").isNull());
}

TEST_F(EditMainFormTest, TypeChoicesAndTheScopeBusRefusal) {
    make({test(1, "1", "1", "1", {{"INPUT_METHOD", "1"}})});
    EditMainForm& f = open();
    // GPIB / RS232 on an oscilloscope test warns and falls back to the deviate calibrator.
    dialogs.expectMessage("Oscilloscope GPIB Readback");
    f.InputOptionClicked(InputOption::Bus);
    dialogs.verify();
    EXPECT_EQ(dialogs.last().text, "Option not installed.");
    EXPECT_EQ(f.Session().bound().text(&TestInformation::INPUT_METHOD), "1");
    EXPECT_TRUE(child<QRadioButton>("DEVOPT")->isChecked());

    // Becoming a measurement selects GPIB / RS232 without a warning; the function is emptied
    // and the other tabs wait for one.
    f.TypeChosen(2);
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_TYPE), "3");
    EXPECT_EQ(f.Session().bound().text(&TestInformation::INPUT_METHOD), "3");
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_FUNCTION), "");
    EXPECT_FALSE(visible("MULPANEL"));
    EXPECT_FALSE(child<QPushButton>("PromptFlipLab")->isEnabled());
    f.FunctionChosen(0);
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_FUNCTION), "1");
    EXPECT_TRUE(visible("MULPANEL"));
    EXPECT_TRUE(child<QPushButton>("PromptFlipLab")->isEnabled());

    // Pass / fail empties the uncertainty and answers "YES".
    child<QLineEdit>("UNCERTEXT")->setText("0.1");
    f.TypeChosen(4);
    EXPECT_EQ(f.Session().bound().text(&TestInformation::UNCERTAINTIES), "");
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_VALUE), "YES");
    EXPECT_TRUE(child<QRadioButton>("PASSYESOPT")->isChecked());

    // A tester type names itself in the status bar.
    f.TypeChosen(8);
    EXPECT_EQ(view.statusTexts.last(), "RCD");
    // The RCD test is still incomplete: the raw-edit mode lets Back write it as it stands.
    f.ToggleRawEdit();
    ASSERT_TRUE(f.Back());
    EXPECT_EQ(stored(1, "TEST_TYPE"), "9");
}

TEST_F(EditMainFormTest, FunctionsUnderDevelopmentAndSuggestionLists) {
    make({test(1, "2", "9", "1", {{"TEST_VALUE", "1kHz"}})});
    EditMainForm& f = open();
    dialogs.expectMessage("Mark/Space Ratio Function");
    f.FunctionChosen(7);
    dialogs.verify();
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_FUNCTION), "9");
    EXPECT_EQ(sounds.calls().size(), 1u);
    dialogs.expectMessage("Torque Function");
    f.FunctionChosen(11);
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_FUNCTION), "");

    // Resistance: the value typed before stays, the suggestion lists change, and the
    // deviate calibrator is offered with the 9100 in slot 01.
    f.FunctionChosen(4);
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_FUNCTION), "5");
    EXPECT_EQ(child<QComboBox>("TVALTEXT")->currentText(), "1kHz");
    EXPECT_EQ(child<QComboBox>("TVALTEXT")->itemText(0), "0R");
    EXPECT_EQ(child<QComboBox>("DMMRNGLIST")->count(), 22);
    EXPECT_TRUE(visible("DEVOPT"));
    EXPECT_TRUE(visible("FourWireChk"));

    // Temperature keeps a thermocouple code and fills the empty before-test prompt.
    f.Session().bound().set(&TestInformation::TEST_FUNCTION, "17");
    f.FunctionChosen(9);
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_FUNCTION), "17");
    EXPECT_EQ(child<QComboBox>("THERMOLIST")->currentText(), "TYPE N");
    EXPECT_EQ(f.Session().bound().text(&TestInformation::BEFORE_TEST_PROMPT),
              "Please check the cold junction value");
}

TEST_F(EditMainFormTest, StabilityCodesAndTheirLimit) {
    make({test(1, "2", "1", "1", {{"DELAY_BEFORE_MEASUREMENT", "10N"}})});
    EditMainForm& f = open();
    EXPECT_TRUE(child<QRadioButton>("PreTestOption_4")->isChecked());
    EXPECT_EQ(child<QLineEdit>("PreTestText")->text(), "10");
    auto* number = child<QLineEdit>("PreTestText");

    child<QRadioButton>("PreTestOption_3")->setChecked(true);
    f.StabilityClicked(3);
    EXPECT_EQ(f.Session().bound().text(&TestInformation::DELAY_BEFORE_MEASUREMENT), "10%");
    dialogs.expectMessage("Pre-Test Stability");
    number->setText("100");
    f.StabilityNumberChanged("100");
    dialogs.verify();
    EXPECT_TRUE(dialogs.last().text.contains("0 to 99"));
    EXPECT_EQ(f.Session().bound().text(&TestInformation::DELAY_BEFORE_MEASUREMENT), "10%");
    EXPECT_EQ(number->text(), "10");

    child<QRadioButton>("PreTestOption_1")->setChecked(true);
    number->setText("120");
    f.StabilityClicked(1);
    EXPECT_EQ(f.Session().bound().text(&TestInformation::DELAY_BEFORE_MEASUREMENT), "120");
    child<QRadioButton>("PreTestOption_2")->setChecked(true);
    f.StabilityClicked(2);
    EXPECT_EQ(f.Session().bound().text(&TestInformation::DELAY_BEFORE_MEASUREMENT), "A");
    EXPECT_FALSE(visible("PreTestText"));
    f.ToggleRawEdit(); // the test has no value yet: written as it stands
    ASSERT_TRUE(f.Back());
    EXPECT_EQ(stored(1, "DELAY_BEFORE_MEASUREMENT"), "A");
}

TEST_F(EditMainFormTest, AutostepHelpScreenAndPrintCodes) {
    make({test(1, "2", "1", "1", {{"PROCEED_ON_PASS", "N"}})});
    EditMainForm& f = open();
    EXPECT_TRUE(child<QRadioButton>("POPNoOpt")->isChecked());
    f.AutostepClicked(true);
    EXPECT_EQ(f.Session().bound().text(&TestInformation::PROCEED_ON_PASS), "Y");
    f.AutostepLimitChanged("100");
    EXPECT_EQ(f.Session().bound().text(&TestInformation::PROCEED_ON_PASS), "10");
    f.HelpScreenClicked(true);
    EXPECT_EQ(f.Session().bound().text(&TestInformation::PROMPT_BEFORE_TEST), "1");
    f.PrintTypeChosen(3);
    EXPECT_EQ(f.Session().bound().text(&TestInformation::PRINT_RESULTS), "8");
    f.PrintOptionClicked(6);
    EXPECT_EQ(f.Session().bound().text(&TestInformation::PRINT_RESULTS), "7");
    EXPECT_EQ(child<QLabel>("PLINE_2")->text(), QString(57, '-') + "PAGE BREAK" + QString(57, '-'));
}

// An access key names one control: on every tab, the controls shown with it (the tab's panel,
// the command buttons whether Next reads "Next" or "Add New", the foot) share no letter; a
// comment line shows its Edit During Calibration box.
TEST_F(EditMainFormTest, NoTwoControlsShownShareAnAccessKey) {
    make({validMeter(1), test(2, "6", null(), "4", {{"BEFORE_TEST_PROMPT", "Section"}}), validMeter(3)});
    EditMainForm& f = open();
    QSet<QString> seen;
    for (const int test : {1, 2, 3}) {
        f.Navigation().JumpTo(test);
        f.Tick();
        ASSERT_EQ(f.Session().currentTestNumber(), test);
        for (int tab = 0; tab < 5; ++tab) {
            f.TabClicked(tab);
            EXPECT_EQ(testsupport::repeatedAccessKeys(&f), QStringList())
                << "test " << test << ", tab " << tab;
            for (QWidget* w : f.findChildren<QWidget*>())
                if (w->isVisibleTo(&f))
                    seen << w->objectName();
        }
    }
    for (const char* name : {"EditComCheck", "IEEEDEF", "CalVFBut", "PrevBut"})
        EXPECT_TRUE(seen.contains(QString::fromLatin1(name))) << name;
}

TEST_F(EditMainFormTest, TheRawEditKeyTogglesAndStillReachesTheControl) {
    make({test(1, "2", "1", "1")});
    EditMainForm& f = open();
    auto* title = child<QLineEdit>("TITLTEXT");
    title->setText("");
    QKeyEvent pilcrow(QEvent::KeyPress, Qt::Key_paragraph, Qt::NoModifier, QString(QChar(0x00B6)));
    QApplication::sendEvent(title, &pilcrow);
    EXPECT_TRUE(f.RawEditMode());
    EXPECT_EQ(child<QLabel>("BLOBLAB")->text(), "D");
    EXPECT_TRUE(visible("MEASDELTEXT"));
    EXPECT_EQ(title->text(), QString(QChar(0x00B6))); // the key went on to the box
    QApplication::sendEvent(title, &pilcrow);
    EXPECT_FALSE(f.RawEditMode());
    EXPECT_EQ(child<QLabel>("BLOBLAB")->text(), ">");
    EXPECT_FALSE(visible("MEASDELTEXT"));
}

TEST_F(EditMainFormTest, TheTimerBlinksTheMarkerAndServesTheLaterParts) {
    make({test(1, "2", "1", "1")});
    EditMainForm& f = open();
    int ticks = 0;
    f.Commands().TimerTick = [&] { ++ticks; };
    auto* marker = child<QLabel>("BLOBLAB");
    // The marker's colour blinks between grey and black; its text stays.
    f.Tick();
    EXPECT_EQ(marker->text(), ">");
    EXPECT_TRUE(marker->styleSheet().contains("rgb(128, 128, 128)"));
    f.Tick();
    EXPECT_EQ(marker->text(), ">");
    EXPECT_TRUE(marker->styleSheet().contains("rgb(0, 0, 0)"));
    f.ToggleRawEdit();
    f.Tick();
    EXPECT_EQ(marker->text(), "D");
    f.Tick();
    EXPECT_EQ(marker->text(), "D");
    EXPECT_EQ(ticks, 4);
    EXPECT_TRUE(exits.empty());
}

// A type chosen unmarks the fields of the last check and blanks what the old type used and
// the new one may not, before the new type is written.
TEST_F(EditMainFormTest, ATypeChoiceUnmarksTheFieldsAndBlanksWhatTheOldTypeLeft) {
    make({test(1, "1", "2", "1",
               {{"TEST_TITLE", "Timebase"},
                {"TEST_VALUE", "1ms"},
                {"INST_ZERO", "5mV"},
                {"%FULL_SCALE", "2"},
                {"GRATICULE_HEIGHT", "6"}})});
    EditMainForm& f = open();
    // The check marks the fields it misses.
    child<QLineEdit>("TITLTEXT")->setText(QString());
    dialogs.expectMessage("Missing Data And Data Error(s) Detected");
    EXPECT_FALSE(f.Navigation().ValidateTest());
    dialogs.verify();
    ASSERT_NE(f.Navigation().Marks(), ResetFieldColours());
    // The scope function "2" left a zero and a range share that a meter would read.
    child<QLineEdit>("INSTZEROTEXT")->setText("5mV");
    f.TypeChosen(1);
    EXPECT_EQ(f.Navigation().Marks(), ResetFieldColours());
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_TYPE), "2");
    EXPECT_EQ(f.Session().bound().text(&TestInformation::INST_ZERO), "");
    EXPECT_EQ(f.Session().bound().text(&TestInformation::PCT_FULL_SCALE), "");
    EXPECT_EQ(f.Session().bound().text(&TestInformation::GRATICULE_HEIGHT), "");
    EXPECT_EQ(child<QLineEdit>("INSTZEROTEXT")->text(), "");
    // The display pass that follows blanks nothing more.
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_VALUE), "1ms");
}

// The laboratory's background picture is behind the editor when the programs folder has
// one; without it the window keeps its plain background.
TEST_F(EditMainFormTest, TheBackgroundPictureIsUsedWhenThereIsOne) {
    make({test(1, "2", "1", "1")});
    {
        EditMainForm& f = open();
        EXPECT_TRUE(f.palette().brush(QPalette::Window).texture().isNull());
    }
    QImage background(30, 30, QImage::Format_RGB32);
    background.fill(Qt::blue);
    ASSERT_TRUE(background.save(programs() + "/Background.jpg", "JPG"));
    EditMainForm& f = open();
    EXPECT_FALSE(f.palette().brush(QPalette::Window).texture().isNull());
}

TEST_F(EditMainFormTest, TabsAndTheMouseOverOutline) {
    make({test(1, "2", "1", "1")});
    EditMainForm& f = open();
    f.TabClicked(3);
    EXPECT_EQ(f.ActiveTab(), 3);
    EXPECT_TRUE(visible("ADVPANEL"));
    EXPECT_FALSE(visible("MULPANEL"));
    EXPECT_EQ(child<QLabel>("HelpPanel")->text(), "Select advanced options for use with test information");
    f.TabClicked(4);
    EXPECT_TRUE(visible("PRNPANEL"));
    EXPECT_EQ(child<QLabel>("HelpPanel")->text(),
              "Select the condition of the test when a certificate is printed");
    // The tab stays active from one display to the next.
    f.ShowTest();
    EXPECT_EQ(f.ActiveTab(), 4);

    auto* back = child<QPushButton>("EXITBUT");
    auto* next = child<QPushButton>("NextBut");
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(back, &enter);
    EXPECT_TRUE(f.Outlined(back));
    QApplication::sendEvent(next, &enter);
    EXPECT_TRUE(f.Outlined(next));
    EXPECT_FALSE(f.Outlined(back));
    f.ClearButOutLines();
    EXPECT_FALSE(f.Outlined(next));
}

// The editor worked from the keyboard, as a bench engineer does: shown and active, keys by
// QTest, the focus read from the application.
class EditMainFormKeysTest : public EditMainFormTest {
public:
    EditMainForm& present() {
        EditMainForm& f = *form;
        EXPECT_TRUE(testsupport::showActive(f));
        return f;
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }
    // An access key (Alt and the letter): the button it names clicks as it does for a user,
    // once its press has been drawn.
    void alt(int letter) {
        key(letter, Qt::AltModifier);
        EXPECT_TRUE(testsupport::keyClicksDone());
    }
    QString focused() const {
        QWidget* w = QApplication::focusWidget();
        // A list's line edit has the list's focus.
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        return w ? w->objectName() : QStringLiteral("<none>");
    }
};

// After Next or Previous the keyboard is in the first field of the test shown, not on Back,
// where the next Space would leave the editor.
TEST_F(EditMainFormKeysTest, NextAndPreviousLeaveTheFocusInTheFirstFieldOfTheTestShown) {
    make({validMeter(1), validMeter(2), validMeter(3)});
    open();
    EditMainForm& f = present();
    child<QLineEdit>("PERVALTEXT")->setFocus();
    const struct {
        int key;
        int test;
    } moves[] = {{Qt::Key_N, 2}, {Qt::Key_N, 3}, {Qt::Key_R, 2}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.test);
        alt(m.key);
        f.Tick(); // the move waits for the timer
        EXPECT_EQ(f.Session().currentTestNumber(), m.test);
        EXPECT_EQ(focused(), "TITLTEXT");
    }
    // On another tab the first field is that tab's.
    f.TabClicked(3);
    alt(Qt::Key_N);
    f.Tick();
    EXPECT_EQ(f.Session().currentTestNumber(), 3);
    EXPECT_EQ(focused(), "POPYesOpt");
    EXPECT_TRUE(exits.empty());
}

// A wizard-made test stores Null in AutoUnits, which shows "Auto Units" ticked: its total
// accuracy is written with its own prefix, as the box says.
TEST_F(EditMainFormKeysTest, ATypedAccuracyOfAWizardMadeTestTakesItsAutoUnits) {
    make({test(1, "2", "1", "1", {{"TEST_VALUE", "10V"}, {"AutoUnits", null()}})});
    open();
    EditMainForm& f = present();
    EXPECT_TRUE(child<QCheckBox>("AutoUnit")->isChecked());
    child<QLineEdit>("PERVALTEXT")->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "0.015");
    EXPECT_EQ(child<QLineEdit>("TotAccText")->text(), "1.5mV");
    ASSERT_TRUE(f.CommitTest());
    EXPECT_EQ(stored(1, "TOLERANCE(+VALUE)"), "1.5mV");
    EXPECT_TRUE(storedNull(1, "AutoUnits"));
}

// A function chosen from the keyboard that empties the instrument range list empties the
// test's range with it: the box and the stored field agree.
TEST_F(EditMainFormKeysTest, AFunctionThatEmptiesTheRangeListEmptiesTheStoredRange) {
    make({test(1, "2", "9", "1", {{"TEST_VALUE", "1kHz"}, {"INST_RANGE", "10kHz"}})});
    open();
    EditMainForm& f = present();
    EXPECT_EQ(child<QComboBox>("INSTRNGLIST")->currentText(), "10kHz");
    child<QComboBox>("TestFuncList")->setFocus();
    ASSERT_EQ(focused(), "TestFuncList");
    key(Qt::Key_Down); // Frequency to Temperature
    EXPECT_EQ(child<QComboBox>("TestFuncList")->currentText(), "Temperature");
    EXPECT_EQ(child<QComboBox>("INSTRNGLIST")->currentText(), "");
    EXPECT_EQ(f.Session().bound().text(&TestInformation::INST_RANGE), "");
    ASSERT_TRUE(f.CommitTest());
    EXPECT_EQ(stored(1, "INST_RANGE"), "");
}

// The footer names the type of the test on screen: a blank test inserted, a test pasted into
// it, and the blank test given back by Undo.
TEST_F(EditMainFormKeysTest, TheFooterFollowsUndoOfAPasteIntoABlankTest) {
    make({validMeter(1), validMeter(2)});
    open();
    EditMainForm& f = present();
    auto* footer = child<QLabel>("TESTHEADLAB_1");
    child<QPushButton>("COPYBUT")->click();
    alt(Qt::Key_N);
    f.Tick();
    ASSERT_EQ(f.Session().currentTestNumber(), 2);
    dialogs.expectMessage("Insert Test", MsgAnswer::Yes);
    alt(Qt::Key_I);
    dialogs.verify();
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_TYPE), "");
    EXPECT_EQ(footer->text(), "");
    child<QPushButton>("PASTEBUT")->click();
    EXPECT_EQ(footer->text(), "Meter");
    dialogs.expectMessage("Undo Test Changes", MsgAnswer::Yes);
    alt(Qt::Key_U);
    dialogs.verify();
    EXPECT_EQ(f.Session().bound().text(&TestInformation::TEST_TYPE), "");
    EXPECT_EQ(footer->text(), "");
}

// The help line names the field that gets the focus (the selector by what it stands for, the
// check button under the pointer); the tabs write theirs in English only, and the active
// tab's caption is red, the others black.
TEST_F(EditMainFormKeysTest, TheHelpLineFollowsTheFocusAndTheActiveTabIsRed) {
    make({test(1, "2", "24", "1", {{"TEST_VALUE", "1000W"}, {"Noise", "240V"}}), validMeter(2)});
    open();
    EditMainForm& f = present();
    auto* help = child<QLabel>("HelpPanel");
    child<QLineEdit>("TITLTEXT")->setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), "TVALTEXT");
    EXPECT_EQ(help->text(), "Enter the test value (with units) in this box");
    child<QComboBox>("THERMOLIST")->setFocus();
    EXPECT_EQ(help->text(), QString::fromUtf8("Select/enter the phase angle (0.00° to 360.00°)"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(child<QPushButton>("ValidateBut"), &enter);
    EXPECT_EQ(help->text(), "Use the 'C' button (right) to check the test settings for errors >>>");

    for (int tab = 0; tab < 5; ++tab) {
        SCOPED_TRACE(tab);
        f.TabClicked(tab);
        for (int other = 0; other < 5; ++other)
            EXPECT_TRUE(child<QPushButton>(QString::fromLatin1(kTabNames[static_cast<size_t>(other)]))
                            ->styleSheet()
                            .contains(other == tab ? "rgb(255, 0, 0)" : "rgb(0, 0, 0)"))
                << kTabNames[static_cast<size_t>(other)];
    }

    // In another language the tabs leave the help line alone.
    const QString database = at("Languages/Deutsch.mdb");
    testsupport::writeLanguageDatabase(database, "Deutsch", {{"SRScreen 4", "Test Title", "Titel"}});
    ctx.LangName = "Deutsch";
    ctx.LangDbFile = database;
    open();
    present();
    help = child<QLabel>("HelpPanel");
    help->setText("unchanged");
    form->TabClicked(3);
    EXPECT_EQ(help->text(), "unchanged");
}

TEST_F(EditMainFormTest, ScreenshotsOfEachTab) {
    if (qEnvironmentVariable("STENROW_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "STENROW_SCREENSHOT_DIR is not set";
    make({test(1, "2", "1", "1", {{"TEST_VALUE", "10V"}}), test(2, "1", "1", "1"),
          test(3, "6", null(), "5", {{"BEFORE_TEST_PROMPT", "Section A"}})});
    const char* const kinds[] = {"meter", "scope", "format"};
    for (int n = 1; n <= 3; ++n) {
        EditMainForm& f = open();
        ASSERT_TRUE(f.Session().bind(n));
        for (int tab = 0; tab < 5; ++tab) {
            f.TabClicked(tab);
            f.ShowTest();
            screenshot(&f, QStringLiteral("EDITMAIN-%1-tab%2.png").arg(kinds[n - 1]).arg(tab));
        }
        f.hide();
    }
}

} // namespace
