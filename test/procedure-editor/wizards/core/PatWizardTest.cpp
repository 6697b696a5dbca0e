/*
 * Checks a wizard page that turns ticked boxes and accuracies into the test records of a portable
 * appliance tester. The fixture enters the instrument's names and supplies accuracies; a test
 * ticks boxes, runs the build and compares the stored records, the header or the outline of
 * sections. After an earth bond current is ticked, EarthBondCurrentsChanged() chooses the
 * linearity current and with it the resistances, so a test that wants no linearity sets LinOpt to
 * -1 after that call. The linearity tests work on a bare page and need no database.
 */
#include "procedure-editor/wizards/core/PatWizard.h"

#include "QStringPrinter.h"
#include "TypedRefusal.h"
#include "WizardLab.h"

using namespace stenrow;
using namespace stenrow::wizards;
using common::MsgAnswer;

namespace {

class PatWizardTest : public stenrowtest::WizardLab {
public:
    // The base class is set up first. The names entered here pass the check of a new build, so a
    // test has to change them only to append or to provoke a refusal.
    void SetUp() override {
        WizardLab::SetUp();
        page.entries = {false, "Seaward", "PAT400", "1.00", true};
    }
    // Fills the accuracies of the resistance, insulation, leakage and flash current tests. EBCRead
    // and FVREAD are left as the page has them, and the records show 30 for both.
    void accuracies() {
        auto& c = page.choices;
        c.EBRRead = "10";
        c.EBRZero = "0.01";
        c.InsRead = "5";
        c.InsZero = "100";
        c.LeakRead = "5";
        c.FlashRead = "10";
        c.FlashZero = "0.1";
    }
    WizardBuildOutcome build(MsgAnswer another = MsgAnswer::No) {
        // The closing question comes up during the run, so the answer has to be lined up before it
        // starts.
        dialogs.expectMessage("Auto create another procedure?", another);
        return RunWizardBuild(ctx, page, view);
    }

    PatWizard page;
};

// One PAT test as records() shows it.
QString pat(const char* function, const QString& title, const QString& value, const char* input,
            const QString& tolerance, const QString& reading, const QString& zero, const QString& prompt) {
    // The fields the writer's table names empty are written as empty texts, not left Null.
    QString accuracy = "UNCERTAINTIES=, WAVEFORM=, GRATICULE_HEIGHT=, TOLERANCE(%)=, ";
    if (!tolerance.isEmpty())
        accuracy += "TOLERANCE(+VALUE)=" + tolerance + ", ";
    accuracy += "TOLERANCE(-VALUE)=, ";
    // A test without a tolerance, such as the load tests, has no reading percentage either. A
    // tolerance without an absolute part, as for leakage, leaves out INST_ZERO alone.
    if (!tolerance.isEmpty())
        accuracy += "%READING=" + reading + ", " + (zero.isEmpty() ? QString() : "INST_ZERO=" + zero + ", ");
    // All six texts go in with one arg() call, so a percent sign inside an inserted text is not
    // taken for a place still to be filled.
    return QStringLiteral("TEST_FUNCTION=%1, TEST_TYPE=8, TEST_TITLE=%2, TEST_VALUE=%3, INPUT_METHOD=%4, %5"
                          "PROMPT_BEFORE_TEST=1, %6CAL_INSTRUMENT=0, PROCEED_ON_PASS=N, PRINT_RESULTS=1, "
                          "NUMBER_OF_DECIMAL_PLACES=2")
        .arg(QString::fromUtf8(function), title, value, QString::fromUtf8(input), accuracy,
             prompt.isEmpty() ? QString() : "BEFORE_TEST_PROMPT=" + prompt + ", ");
}

TEST_F(PatWizardTest, ANewBuildWritesEveryRecordTheHeaderAndItsComments) {
    setStatement(1, "Earth Bond Current");
    setStatement(6, "PAT Leakage");
    setStatement(9, "Breakdown Current");
    accuracies();
    auto& c = page.choices;
    // The boxes run from 25A at 0 to 100mA at 6. With both ticked the linearity goes to 25A, and
    // 100mA gets its single point at 1R.
    c.EBCChk[0] = c.EBCChk[6] = true; // 25A with its linearity, 100mA with one point
    page.EarthBondCurrentsChanged();
    ASSERT_EQ(c.LinOpt, 0);
    const auto out = build();
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    const QString blank = "TEST_TYPE=6, PRINT_RESULTS=6";
    const QString title = "TEST_TYPE=6, BEFORE_TEST_PROMPT=%1, PRINT_RESULTS=5";
    // The tolerance is 10% of the value plus 0.01R: 0.02R gives 2mR + 10mR = 12mR, and 0.35R gives
    // 35mR + 10mR = 45mR.
    const auto ebrl = [](const char* value, const char* tolerance) {
        return pat("1", "Linearity", value, "2", tolerance, "10", "0.01R",
                   QString("Earth Bond Resistance  @ ") + value);
    };
    // 5% of 1MR is 50kR, and 100kR more makes 150kR. At 19MR the sum is 1050kR, which is written
    // as 1.1MR.
    const auto insulation = [](const char* value, const char* tolerance) {
        return pat("3", value, value, "2", tolerance, "5", "100kR",
                   QString("Insulation Resistance@ ") + value);
    };
    // Leakage has no absolute part here, so 5% of 2mA is the whole tolerance, 100uA, and INST_ZERO
    // is missing from the record.
    const auto leakage = [](const char* value, const char* tolerance) {
        return pat("5", value, value, "2", tolerance, "5", "", QString("Leakage I @ ") + value);
    };
    const QStringList expected{
        "1: " + title.arg("General Operation Tests"),
        "2: TEST_FUNCTION=, TEST_TYPE=5, TEST_TITLE=Controls & Display, TEST_VALUE=YES, INPUT_METHOD=1, "
        "FREQUENCY=1000, WAVEFORM=3, GRATICULE_HEIGHT=6, %READING=, PROMPT_BEFORE_TEST=2, "
        "BEFORE_TEST_PROMPT=Do the Controls & Display "
        "function correctly?, CAL_INSTRUMENT=0, PROCEED_ON_PASS=Y, PRINT_RESULTS=1, "
        "NUMBER_OF_DECIMAL_PLACES=1",
        "3: " + blank,
        "4: " + title.arg("25A Earth Bond Range"),
        "5: " + pat("2", "Current", "25A", "3", "7.5A", "30", "", "@ 25A"),
        // 10 % of reading and 0.01R.
        "6: " + ebrl("0.02R", "12mR"),
        "7: " + ebrl("0.12R", "22mR"),
        "8: " + ebrl("0.24R", "34mR"),
        "9: " + ebrl("0.35R", "45mR"),
        "10: " + blank,
        "11: " + title.arg("100mA Earth Bond Range"),
        "12: " + pat("2", "Current", "100mA", "3", "30mA", "30", "", "@ 100mA"),
        "13: " + pat("1", "1R", "1R", "2", "110mR", "10", "0.01R", "Earth Bond Resistance  @ 1R"),
        "14: " + blank,
        "15: " + title.arg("Insulation Resistance"),
        // 5 % of reading and 100kR.
        "16: " + insulation("1MR", "150kR"),
        "17: " + insulation("7MR", "450kR"),
        "18: " + insulation("9MR", "550kR"),
        "19: " + insulation("15MR", "850kR"),
        "20: " + insulation("19MR", "1.1MR"),
        "21: " + blank,
        "22: " + title.arg("Leakage Current"),
        "23: " + leakage("2mA", "100uA"),
        "24: " + leakage("5mA", "250uA"),
        "25: " + leakage("7mA", "350uA"),
        "26: " + blank,
        "27: " + title.arg("Load Tests"),
        "28: " + pat("4", "O/C Test", "O/C", "2", "", "", "", ""),
        "29: " + pat("4", "0.13kW Test", "0.13kW", "2", "", "", "", ""),
        "30: " + blank,
        "31: " + title.arg("Flash Tests"),
        "32: " + title.arg("Class 1"),
        "33: " + pat("6", "Voltage (No Load)", "1.5kV", "3", "450V", "30", "",
                     "Class 1 Flash test @ 1.5kV(no load)"),
        "34: " +
            pat("7", "Voltage (1mA Load)", "1.5kV", "3", "450V", "30", "", "Class 1 Flash test (1mA load)"),
        "35: " + pat("8", "Current", "1mA", "3", "200uA", "10", "0.1mA", "Class 1 Flash current test @ 1mA"),
        "36: " + title.arg("Class 2"),
        "37: " + pat("9", "Voltage (no load)", "3kV", "3", "900V", "30", "",
                     "Class 2 Flash voltage test@ 3kV (no load)"),
        "38: " + pat("10", "Voltage (1mA load)", "3kV", "3", "900V", "30", "",
                     "Class 2 Flash voltage test@ 3kV (1mA load)"),
        "39: " + pat("11", "Current", "1mA", "3", "200uA", "10", "0.1mA", "Class 2 Flash current test @ 1mA"),
    };
    EXPECT_EQ(records(1), expected);
    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Portable Appliance Tester");
    EXPECT_EQ(headerField(1, "COMM(1)").toString(),
              "Instrument was allowed to stabilise before calibration.");
    EXPECT_EQ(headerField(1, "COMM(2)").toString(), "Instrument calibrated with earth bond lead supplied.");
    EXPECT_EQ(headerField(1, "RESULT_OPT").toString(), "3");
    // Earth bond current and ohms, insulation ohms, leakage, load current, flash voltage, breakdown.
    EXPECT_EQ(headerField(1, "Uncert_State").toString(), "0001--------0006--------0009" + QString(12, u'-'));
    // 2 x 2 currents, 4 linearity boxes, 5 + 3 points, 2 flash classes, 2 general boxes: 20.
    EXPECT_EQ(view.progress.front(), 5);
}

TEST_F(PatWizardTest, AppendedTestsAreTheNewProceduresAfterAPageBreak) {
    accuracies();
    page.choices.EBCChk[3] = true;
    page.EarthBondCurrentsChanged();
    const QStringList fresh = expectAppendedAsNew(page);
    // Current 3 ticks four linearity resistances by itself, so four such records show that the
    // linearity was built as well.
    EXPECT_EQ(fresh.filter("TEST_TITLE=Linearity,").size(), 4);
    EXPECT_TRUE(headerField(50, "COMM(1)").isNull()); // the appended-to header keeps its own
}

TEST_F(PatWizardTest, FlashAndEarthBondSectionsFollowTheBoxesTicked) {
    accuracies();
    auto& c = page.choices;
    c.InsResChk = {};
    c.LCChk = {};
    c.GenChk = {};
    c.FC1Chk = false; // class 2 alone gets its own blank line and "Flash Tests"
    c.EBCChk[1] = true;
    c.LinOpt = -1; // no linearity: the single point at 0.12R
    // This tick has no effect while LinOpt is -1: the outline shows the single 0.12R point and no
    // "Linearity" title.
    c.EBRChk[0] = true;
    ASSERT_EQ(build().end, BuildEnd::ClosePage);
    EXPECT_EQ(outline(1), (QStringList{"-", "12A Earth Bond Range", "Current", "0.12R", "-", "Flash Tests",
                                       "Class 2", "Voltage (no load)", "Voltage (1mA load)", "Current"}));
}

TEST_F(PatWizardTest, AppendedTestsFollowAPageBreakAndLeaveTheHeaderAlone) {
    // The target holds two tests already, so the page break is record 3. It differs from a blank
    // line only in PRINT_RESULTS, 7 where a blank line has 6.
    addProcedureWithTests(4, 2);
    accuracies();
    page.entries = {true, "", "", "", true};
    page.choices.FC1Chk = page.choices.FC2Chk = false;
    page.choices.InsResChk = {};
    view.target = "proc4";
    ASSERT_EQ(build().end, BuildEnd::ClosePage);
    EXPECT_EQ(outline(4), (QStringList{"", "", "", "General Operation Tests", "Controls & Display", "-",
                                       "Leakage Current", "2mA", "5mA", "7mA", "-", "Load Tests", "O/C Test",
                                       "0.13kW Test"}));
    EXPECT_TRUE(records(4)[2].startsWith("3: TEST_TYPE=6, PRINT_RESULTS=7"));
    EXPECT_TRUE(headerField(4, "COMM(1)").isNull());
    EXPECT_EQ(headerField(4, "MODEL_NUMBER").toString(), "OLD");
}

TEST(PatLinearity, EachCurrentAllowsAndTicksItsResistances) {
    // Each digit is one resistance box, from the smallest to the largest. For the options 0 to 5
    // more of the larger boxes become available, but the same four are ticked; option 6 moves to
    // the upper end.
    const struct {
        int option;
        const char* enabled; // boxes 0.02 .. 10
        const char* ticked;
    } rows[] = {
        {0, "111110000", "101110000"}, {1, "111111000", "101110000"}, {2, "111111000", "101110000"},
        {3, "111111100", "101110000"}, {4, "111111100", "101110000"}, {5, "111111110", "101110000"},
        {6, "000001111", "000011111"},
    };
    const auto bits = [](const std::array<bool, kPatResistances>& boxes) {
        QString out;
        for (bool b : boxes)
            out += b ? '1' : '0';
        return out;
    };
    PatWizard page;
    for (const auto& r : rows) {
        // Starting with all boxes ticked shows that ChooseLinearity() also clears boxes and does
        // not only add ticks.
        page.choices.EBRChk.fill(true);
        page.ChooseLinearity(r.option);
        EXPECT_EQ(bits(page.choices.EBREnabled), r.enabled) << r.option;
        EXPECT_EQ(bits(page.choices.EBRChk), r.ticked) << r.option;
        EXPECT_EQ(page.choices.LinOpt, r.option);
    }
}

// Among the currents ticked the lowest one is taken, but 100mA gives way to the others: 25A, 4A
// and 100mA together choose 4A.
TEST(PatLinearity, TheCurrentsTickedChooseTheLinearityCurrent) {
    const struct {
        std::array<bool, kPatCurrents> currents;
        int option;
    } cases[] = {
        {{false, true, false, false, true, false, false}, 4},  // 12A and 6A: 6A
        {{false, false, false, false, false, false, true}, 6}, // 100mA alone
        {{true, false, false, false, false, true, true}, 5},   // 25A, 4A and 100mA: 4A
        {{}, 6},                                               // none: 100mA, all disabled
    };
    for (const auto& c : cases) {
        PatWizard page;
        page.choices.EBCChk = c.currents;
        page.EarthBondCurrentsChanged();
        EXPECT_EQ(page.choices.LinOpt, c.option);
        EXPECT_EQ(page.choices.LinOptEnabled, c.currents);
    }
    // A choice that does not change keeps the boxes the user ticked.
    PatWizard page;
    page.choices.EBCChk[0] = true;
    page.EarthBondCurrentsChanged();
    // The 25A choice leaves this box unticked, so the tick can only be the user's. Adding 100mA
    // keeps 25A as the choice, and the boxes must not be set afresh.
    page.choices.EBRChk[1] = true;
    page.choices.EBCChk[6] = true;
    page.EarthBondCurrentsChanged();
    EXPECT_TRUE(page.choices.EBRChk[1]);
    // Two toggles bring the flag back to off, where it began.
    page.ToggleAdvanced();
    page.ToggleAdvanced();
    EXPECT_FALSE(page.choices.Advanced);
}

TEST_F(PatWizardTest, ValidationListsItsLinesInOrderAndWritesNothing) {
    struct Case {
        const char* name;
        WizardEntries entries;
        std::function<void(PatChoices&)> choose;
        QString box;
    } cases[] = {
        {"the page's initial ticks without accuracies",
         {false, "", "M", "1", true},
         [](PatChoices& c) { c.EBCChk[2] = true; },
         "> The manufacturer name must be filled in.\r\r"
         "> Earth Bond Resistance (% of reading) and/or (± Ohms) must be entered.\r"
         "> Earth Bond Resistance Linearity - no values selected (Advanced).\r"
         "> Insulation Resistance (% of reading) and/or (± Ohms) must be entered.\r"
         "> Leakage Current (% of reading) and/or (± mA) must be entered.\r"
         "> Flash Current (% of reading) and/or (± mA) must be entered.\r"},
        {"the flash voltage and typed text",
         {true, "", "", "", true},
         [](PatChoices& c) {
             c.InsResChk = {};
             c.LCChk = {};
             c.FlashRead = "10";
             // A box with only a space counts as empty, so its line says "must be entered" and not
             // "must be a number".
             c.FVREAD = " ";
             // The typed text is checked even though no earth bond current is ticked. A wrong unit
             // gives the plain line, while "abc" and "1,2,3" bring the additional text.
             c.EBRZero = "5V";
             c.LeakZero = "1,2,3";
             c.EBCRead = "abc";
         },
         "> Earth Bond Current (% of reading) must be a number. " + testsupport::TypedRefusal("abc") +
             "\r> Earth Bond Resistance (± R) must be a number.\r"
             "> Leakage Current (± mA) must be a number. " +
             testsupport::TypedRefusal("1,2,3") + "\r> Flash Voltage (% of reading) must be entered.\r"},
        {"nothing ticked",
         {true, "", "", "", true},
         [](PatChoices& c) {
             c.InsResChk = {};
             c.LCChk = {};
             c.FC1Chk = c.FC2Chk = false;
             c.GenChk = {};
             c.EBRChk.fill(true); // resistance points alone write nothing
         },
         "> At least one test should be selected.\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.entries = c.entries;
        // A fresh set of choices puts the initial ticks back, so each case starts from them and
        // not from what the previous one changed.
        page.choices = {};
        c.choose(page.choices);
        EXPECT_EQ(refusal(page, "The following information is missing / incorrect"), c.box);
    }
    EXPECT_EQ(view.searches, 0);
}

TEST_F(PatWizardTest, AbsoluteBoxesAreStoredBareAndWrittenWithTheirUnit) {
    accuracies();
    auto& c = page.choices;
    // Each box takes a value with a unit and is turned into the box's own: 50mR becomes 0.05 in R,
    // 0.5MR becomes 500 in kR and 200uA becomes 0.2 in mA. Blanks around the number are dropped
    // and a comma counts as the decimal sign.
    c.EBRZero = "50mR";
    c.InsZero = "0,5MR";
    c.LeakZero = "200uA";
    c.FlashZero = " 0,2 ";
    c.EBCChk[6] = true;
    page.EarthBondCurrentsChanged();
    // Set after the call above, which has just chosen 100mA. With -1 the 100mA current gets its
    // single point at 1R, the record looked up below.
    c.LinOpt = -1;
    ASSERT_EQ(build().end, BuildEnd::ClosePage);
    EXPECT_EQ(c.EBRZero, "0.05");
    EXPECT_EQ(c.InsZero, "500");
    EXPECT_EQ(c.LeakZero, "0.2");
    EXPECT_EQ(c.FlashZero, "0.2");
    const QStringList got = records(1);
    EXPECT_TRUE(got.filter("TEST_VALUE=1R,").front().contains("INST_ZERO=0.05R,"));
    EXPECT_TRUE(got.filter("TEST_VALUE=1MR,").front().contains("INST_ZERO=500kR,"));
    EXPECT_TRUE(got.filter("TEST_VALUE=2mA,").front().contains("INST_ZERO=0.2mA,"));
}

TEST_F(PatWizardTest, AnotherLanguageTakesItsLinesTitlesPromptsAndComments) {
    languageDatabase("SRScreen 20", {{"EBRMsg", "> Liaison : précision ?"},
                                     {"InfoMsg", "Informations manquantes"},
                                     {"Current", "Courant"},
                                     {"Voltage", "Tension"},
                                     {"No Load", "(à vide)"},
                                     {"Class1FlashTest", "Flash classe 1"},
                                     {"Leakage", "Fuite"},
                                     {"InstComment1", "Stabilisé."},
                                     {"Auto Create", "Encore ?"}});
    page.choices.EBCChk[5] = true;
    page.EarthBondCurrentsChanged();
    // The earth bond resistance is the one accuracy left empty, so the message consists of its
    // translated line alone.
    page.choices.InsRead = page.choices.LeakRead = page.choices.FlashRead = "1";
    EXPECT_EQ(refusal(page, "Informations manquantes"), "> Liaison : précision ?\r");

    page.choices.EBRRead = "1";
    // The question is asked in the chosen language. The fixture's build() waits for the English
    // text, so the run is started directly here.
    dialogs.expectMessage("Encore ?", MsgAnswer::No);
    ASSERT_EQ(RunWizardBuild(ctx, page, view).end, BuildEnd::ClosePage);
    const QStringList got = records(1);
    EXPECT_TRUE(got.filter("TEST_VALUE=4A,").front().contains("TEST_TITLE=Courant,"));
    EXPECT_TRUE(got.filter("TEST_VALUE=2mA,").front().contains("BEFORE_TEST_PROMPT=Fuite I @ 2mA,"));
    EXPECT_TRUE(got.filter("TEST_FUNCTION=6,").front().contains("TEST_TITLE=Tension (à vide),"));
    // This prompt is joined from two translated parts, the name of the flash test and the words in
    // brackets, around the untranslated "@ 1.5kV".
    EXPECT_TRUE(got.filter("TEST_FUNCTION=6,")
                    .front()
                    .contains("BEFORE_TEST_PROMPT=Flash classe 1 @ 1.5kV(à vide),"));
    // A prompt whose keys the row lacks stays English.
    EXPECT_TRUE(
        got.filter("TEST_FUNCTION=7,").front().contains("BEFORE_TEST_PROMPT=Class 1 Flash test (1mA load),"));
    EXPECT_TRUE(
        got.filter("TEST_FUNCTION=3,").front().contains("BEFORE_TEST_PROMPT=Insulation Resistance@ 1MR,"));
    EXPECT_EQ(outline(1)[0], "General Operation Tests"); // the same in every language
    EXPECT_EQ(headerField(1, "COMM(1)").toString(), "Stabilisé.");
    // Only the first comment has a translation, so the second stays English: the fallback works
    // for each text and not for the whole set.
    EXPECT_EQ(headerField(1, "COMM(2)").toString(), "Instrument calibrated with earth bond lead supplied.");
    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Portable Appliance Tester");
}

} // namespace
