/*
 * Tests the wizard that turns ticked points and accuracies for a continuity and insulation tester
 * into the records of a procedure. The fixture holds a page with valid header entries; a test sets
 * its choices, runs the build and compares the stored records, header and registry as text. The
 * page is output as well as input, since accepted values are written back to it in their stored
 * form. The build ends with a question, which has to be announced before it starts. Separate tests
 * pin the relay numbers of the workstation and the page's own state without any database.
 */
#include "procedure-editor/wizards/core/CitWizard.h"

#include "procedure-editor/library/core/ValueScanning.h"

#include "QStringPrinter.h"
#include "TypedRefusal.h"
#include "WizardLab.h"

#include <QLocale>
#include <QRegularExpression>

using namespace stenrow;
using namespace stenrow::wizards;
using common::MsgAnswer;

namespace {

class CitWizardTest : public stenrowtest::WizardLab {
public:
    void SetUp() override {
        WizardLab::SetUp();
        // The entries are the append flag, manufacturer, model and version, so a build starts a
        // new procedure unless a test changes the flag.
        page.entries = {false, "Megger", "MIT420", "1.00", true};
    }
    // A few points of every section.
    void somePoints() {
        // The accuracy shared by the current, voltage and AC sections is not set here; the 20 % in
        // the expected records is the page's default.
        auto& c = page.choices;
        c.GenChk = {true, false, false, false};
        // With the calibrator's points, box 0 is 0.5R and box 6 is 1kR. The workstation has no box
        // 6, so the same choices give one point fewer there.
        c.ConResChk = {true, false, false, false, false, false, true};
        c.ConResRead = "1";
        c.ConResZero = "0.1";
        c.ContCurCombo = "200mA";
        // Boxes 0 to 8 are standard points, here 1MR and 1GR; box 9 is the one for custom points.
        c.InsResChk = {true, false, false, false, false, false, false, false, true, false};
        c.InsResRead = "5";
        c.InsResZero = "2";
        c.InsTVChk = {true, false, false, false, true};
        c.ACVChk = {false, false, true, false, false};
    }
    WizardBuildOutcome build(MsgAnswer another = MsgAnswer::No) {
        // The question is announced first because it is asked inside RunWizardBuild. With No as
        // the answer the build ends in ClosePage.
        dialogs.expectMessage("Auto create another procedure?", another);
        return RunWizardBuild(ctx, page, view);
    }

    CitWizard page;
};

// The ohms a relay number sets: the decades' relays weighted 1, 2, 2, 5 and the 1 GΩ relay.
double ohmsOf(quint32 relays) {
    const double weights[] = {1, 2, 2, 5};
    double ohms = 0;
    double unit = 10000;
    for (int decade = 0; decade < 5; ++decade, unit *= 10)
        for (int bit = 0; bit < 4; ++bit)
            if (relays & (1u << (4 * decade + bit)))
                ohms += weights[bit] * unit;
    return ohms + ((relays & (1u << 20)) ? 1e9 : 0);
}
// The number starts after the five characters "@01 p" and ends at the first "/" or ">". In "@01
// p1792/#Ins.: 5 MOhm>CR" the slash is at index 9, so four digits are read.
quint32 relaysIn(const char* command) {
    const QString text = QString::fromUtf8(command);
    return text.mid(5, text.indexOf(QRegularExpression("[/>]")) - 5).toUInt();
}

TEST_F(CitWizardTest, ANewBuildOnTheCalibratorWritesEveryRecordAndTheHeader) {
    // The statements must exist before the build, which finds them by title and writes their line
    // numbers into Uncert_State in groups of four characters, with dashes for a title not found.
    setStatement(2, "Continuity Ohms");
    setStatement(3, "Continuity Current");
    setStatement(5, "Insulation Voltage");
    somePoints();
    const auto out = build();
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    EXPECT_EQ(page.choices.ConResZero, "0.1R"); // as stored, on the page
    EXPECT_EQ(page.choices.InsResZero, "2kR");
    // The fields the writer's table names empty are written as empty texts, not left Null.
    const QString test = "TEST_FUNCTION=%1, TEST_TYPE=7, TEST_TITLE=%2, TEST_VALUE=%3, INPUT_METHOD=%4, "
                         "UNCERTAINTIES=, WAVEFORM=, GRATICULE_HEIGHT=, TOLERANCE(%)=, "
                         "TOLERANCE(+VALUE)=%5, %READING=%6, %7PROMPT_BEFORE_TEST=1, "
                         "BEFORE_TEST_PROMPT=Select%3 range on tester, PROCEED_ON_PASS=N, PRINT_RESULTS=1, "
                         "NUMBER_OF_DECIMAL_PLACES=2";
    // A blank line and a section title are both TEST_TYPE 6 and differ in PRINT_RESULTS, 6 against
    // 5.
    const QString blank = "TEST_TYPE=6, PRINT_RESULTS=6";
    const QString title = "TEST_TYPE=6, BEFORE_TEST_PROMPT=%1, PRINT_RESULTS=5";
    // The tolerance is the percentage of the value plus the absolute term: 1 % of 0.5R is 5mR, and
    // with 0.1R that makes 105mR. For 1GR the sum is 50.002MR, which is stored as 50MR. The
    // insulation resistances are repeated under each ticked test voltage.
    const QStringList expected{
        "1: " + title.arg("General Operation Tests"),
        "2: TEST_FUNCTION=, TEST_TYPE=5, TEST_TITLE=Controls & Display, TEST_VALUE=YES, INPUT_METHOD=1, "
        "FREQUENCY=1000, WAVEFORM=3, GRATICULE_HEIGHT=6, %READING=, PROMPT_BEFORE_TEST=2, "
        "BEFORE_TEST_PROMPT=Do the Controls & Display "
        "function correctly?, CAL_INSTRUMENT=0, PROCEED_ON_PASS=Y, PRINT_RESULTS=1, "
        "NUMBER_OF_DECIMAL_PLACES=1",
        "3: " + blank,
        "4: " + title.arg("Continuity Resistance"),
        // 1 % of reading and 0.1R.
        "5: " + test.arg("1", "0.5R", "0.5R", "2", "105mR", "1", "INST_ZERO=0.1R, "),
        "6: " + test.arg("1", "1kR", "1kR", "2", "10.1R", "1", "INST_ZERO=0.1R, "),
        "7: " + blank,
        "8: " + title.arg("Continuity Current @ 1R"),
        // 20 % of the current, no absolute.
        "9: " + test.arg("5", "200mA Test Current", "200mA", "3", "40mA", "20", ""),
        "10: " + blank,
        "11: " + title.arg("50V Insulation Range"),
        "12: " + test.arg("3", "50V Test V @ 1mA", "50V", "3", "10V", "20", ""),
        "13: " + blank,
        // 5 % of reading and 2kR.
        "14: " + test.arg("2", "1MR", "1MR", "2", "52kR", "5", "INST_ZERO=2kR, "),
        "15: " + test.arg("2", "1GR", "1GR", "2", "50MR", "5", "INST_ZERO=2kR, "),
        "16: " + blank,
        "17: " + title.arg("1kV Insulation Range"),
        "18: " + test.arg("3", "1kV Test V @ 1mA", "1kV", "3", "200V", "20", ""),
        "19: " + blank,
        "20: " + test.arg("2", "1MR", "1MR", "2", "52kR", "5", "INST_ZERO=2kR, "),
        "21: " + test.arg("2", "1GR", "1GR", "2", "50MR", "5", "INST_ZERO=2kR, "),
        "22: " + blank,
        "23: " + title.arg("AC Voltage Measurement"),
        "24: " + test.arg("4", "230V", "230V", "2", "46V", "20", ""),
    };
    EXPECT_EQ(records(1), expected);
    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Continuity & Insulation Tester");
    // Continuity ohms and current, insulation ohms (none has that title), voltage, AC voltage (none).
    EXPECT_EQ(headerField(1, "Uncert_State").toString(), "00020003----0005----" + QString(20, u'-'));
    // Nothing is written to the header's comment, so it stays Null, unlike the test fields above
    // that are stored as empty texts.
    EXPECT_TRUE(headerField(1, "COMM(1)").isNull());
    auto registry = common::db::Database::open(registryFile());
    EXPECT_EQ(registry.query("SELECT * FROM INSTINFO").first()->text("DESCRIPTION"),
              "Continuity & Insulation Tester");
}

TEST_F(CitWizardTest, AppendedTestsAreTheNewProceduresAfterAPageBreakInBothCalibrations) {
    somePoints();
    // The same choices gave 24 records in a new procedure, so appending must neither drop nor add
    // any of them.
    EXPECT_EQ(expectAppendedAsNew(page).size(), 24);
    page.SetWorkstation(true);
    page.SetCustom(true);
    // One point is typed with a decimal comma. It has to be normalised before the build uses it,
    // both for the record's value and for its relays.
    page.choices.CustResList = {"10kR", "1,5GR"};
    const QStringList workstation = expectAppendedAsNew(page, 51);
    EXPECT_EQ(page.choices.CustResList, (QStringList{"10kR", "1.5GR"})); // stored with "."
    // 1.5 GΩ is the 1 GΩ relay, 1048576, plus 100, 200 and 200 MΩ, which are 65536 + 131072 +
    // 262144; together they make 1507328.
    EXPECT_TRUE(workstation.filter("TEST_VALUE=1.5GR,").value(0).endsWith("@01 p1507328>CR"))
        << workstation.join('\n').toStdString();
}

TEST_F(CitWizardTest, OnTheWorkstationEachTestCarriesTheCommandsThatSetItsRelays) {
    page.SetWorkstation(true);
    auto& c = page.choices;
    c.GenChk = {};
    // On the workstation the boxes stand for other points: box 0 is 1R and box 5 is 1kR.
    c.ConResChk = {true, false, false, false, false, true, false};
    c.ConResRead = "1";
    c.ContCurCombo = "100mA";
    c.InsResChk = {false, true, false, false, false, false, false, false, false, false};
    c.InsResRead = "5";
    c.InsTVChk = {false, false, true, false, false};
    c.ACVChk = {true, false, false, false, false};
    ASSERT_EQ(build().end, BuildEnd::ClosePage);
    const QString tail =
        "PROMPT_BEFORE_TEST=1, BEFORE_TEST_PROMPT=Select%1 range on tester, PROCEED_ON_PASS=N, "
        "PRINT_RESULTS=1, NUMBER_OF_DECIMAL_PLACES=2";
    const QString empty = "UNCERTAINTIES=, WAVEFORM=, GRATICULE_HEIGHT=, TOLERANCE(%)=, ";
    const QString meter =
        "TEST_FUNCTION=1, TEST_TYPE=3, TEST_TITLE=%1, TEST_VALUE=%2, INPUT_METHOD=3, " + empty +
        "TOLERANCE(+VALUE)=%3, TOLERANCE(-VALUE)=1, %READING=20, PROMPT_BEFORE_TEST=1, "
        "BEFORE_TEST_PROMPT=Select%2 range on tester, CAL_INSTRUMENT=NY, PROCEED_ON_PASS=N, "
        "PRINT_RESULTS=1, NUMBER_OF_DECIMAL_PLACES=2, METER_RANGE=10V, FORMULATION=X*1, "
        "Pre_Com=%4";
    const QStringList got = records(1);
    // Four sections, each with a blank line and a title, make 8 records. Two continuity points,
    // one current, one test voltage, one resistance and one AC voltage add 6, and the blank line
    // before the resistance makes 15. Stopping here on another count keeps the indexes below
    // within the list.
    ASSERT_EQ(got.size(), 15);
    // The resistance tests take their absolute term, an empty one too.
    EXPECT_EQ(got[2], "3: TEST_TYPE=4, TEST_TITLE=1R, TEST_VALUE=1R, " + empty +
                          "TOLERANCE(+VALUE)=10mR, %READING=1, INST_ZERO=, " + tail.arg("1R") +
                          ", Pre_Com=@01 p4194304>CR<CR><LF>@01 p8446011/#Cont.: 1 Ohm>CR");
    // Each resistance script first sends 4194304, which is bit 22 alone, and then the point's own
    // relays. 8388639 is bit 23 plus 31.
    EXPECT_TRUE(got[3].endsWith("Pre_Com=@01 p4194304>CR<CR><LF>@01 p8388639/#Cont.: 1 kOhm>CR"))
        << got[3].toStdString();
    // The current is measured through the same relays as the 1R point, and the script ends by
    // sending 0, which leaves no relay bit set.
    EXPECT_EQ(got[6], "7: " + meter.arg("100mA Test Current", "100mA", "20mA",
                                        "@01 p8446011/#Cont.: 1 Ohm>CR<CR><LF>@01 p0>CR<CR><LF>"));
    // 39 puts 250 kΩ across the terminals, so 250V drives the 1mA named in the title. This command
    // ends without ">CR", unlike those for resistances.
    EXPECT_EQ(got[9], "10: " + meter.arg("250V Test V @ 1mA", "250V", "50V",
                                         "@01 p4194304>CR<CR><LF>@01 p39/#Ins.: 250V Range"));
    // 1792 is 256 + 512 + 1024, the relays for 1, 2 and 2 MΩ. The tolerance is 5 % of 5MR with no
    // absolute term, so 250kR.
    EXPECT_EQ(got[11], "12: TEST_TYPE=4, TEST_TITLE=5MR, TEST_VALUE=5MR, " + empty +
                           "TOLERANCE(+VALUE)=250kR, %READING=5, INST_ZERO=, " + tail.arg("5MR") +
                           ", Pre_Com=@01 p4194304>CR<CR><LF>@01 p1792/#Ins.: 5 MOhm>CR");
    // An AC voltage is a measurement test with an empty command script.
    EXPECT_EQ(got[14],
              "15: TEST_FUNCTION=3, TEST_TYPE=2, TEST_TITLE=100V, TEST_VALUE=100V, INPUT_METHOD=2, " + empty +
                  "TOLERANCE(+VALUE)=20V, %READING=20, " + tail.arg("100V") + ", Pre_Com=");
}

TEST_F(CitWizardTest, CustomPointsFollowTheStandardOnesUnderEveryVoltage) {
    auto& c = page.choices;
    c.GenChk = {};
    c.ConResChk = {};
    c.ACVChk = {};
    c.InsResRead = "5";
    c.InsTVChk = {true, true, false, false, false};
    page.SetCustom(true);
    // The blanks around the typed text must not reach the list: the outline below shows a plain
    // "15MR".
    c.CustResText = " 15MR ";
    ASSERT_TRUE(page.AddCustomPoint());
    c.CustResList << "10kR";
    // This has to come after SetCustom, which clears the nine standard boxes. Box 3 is 20MR.
    c.InsResChk[3] = true; // a standard point as well
    // Appended, on the workstation: each custom point gets its relays without a display text.
    page.SetWorkstation(true);
    page.entries.append = true;
    addProcedureWithTests(3, 2);
    view.target = "proc3";
    ASSERT_EQ(build().end, BuildEnd::ClosePage);
    // The leading empty entries are the two tests procedure 3 already had and the page break
    // before the appended part. Under both voltages the standard point comes first and the custom
    // ones follow in the order they were added.
    EXPECT_EQ(outline(3), (QStringList{"", "", "", "-", "50V Insulation Range", "50V Test V @ 1mA", "-",
                                       "20MR", "15MR", "10kR", "-", "100V Insulation Range",
                                       "100V Test V @ 1mA", "-", "20MR", "15MR", "10kR"}));
    const QStringList got = records(3);
    // 5888 is 4096 for 10 MΩ plus 1792 for 5 MΩ. A custom point has no display text, so ">CR"
    // follows the number directly.
    EXPECT_TRUE(got[8].endsWith("Pre_Com=@01 p4194304>CR<CR><LF>@01 p5888>CR")) << got[8].toStdString();
    EXPECT_TRUE(got[9].contains("BEFORE_TEST_PROMPT=Select10kR range on tester,")) << got[9].toStdString();
    EXPECT_TRUE(got[9].endsWith("Pre_Com=@01 p4194304>CR<CR><LF>@01 p1>CR")) << got[9].toStdString();

    // Custom points alone: no blank line between the voltage test and them.
    c.InsResChk[3] = false;
    // A new procedure this time; with box 3 cleared only custom points remain, and the blank line
    // that introduced the standard ones goes too.
    page.entries.append = false;
    const auto second = build();
    ASSERT_EQ(second.end, BuildEnd::ClosePage);
    EXPECT_EQ(outline(second.build.number).mid(0, 5),
              (QStringList{"-", "50V Insulation Range", "50V Test V @ 1mA", "15MR", "10kR"}));
}

TEST(CitRelays, GetInsCommandSetsTheDecadesOfTheResistance) {
    // An inexact point still yields a command: 15kR gives 2, which is 20 kΩ, and 5kR gives 1,
    // which is 10 kΩ. 2GR is out of reach and "twelve" is no value, so both give 0.
    const struct {
        const char* point;
        const char* command;
        bool exact;
    } cases[] = {
        {"10kR", "@01 p1>CR", true},        {"90MR", "@01 p57344>CR", true}, {"1GR", "@01 p1048576>CR", true},
        {"2GR", "@01 p0>CR", false},        {"1MR", "@01 p256>CR", true},    {"100MR", "@01 p65536>CR", true},
        {"1.5GR", "@01 p1507328>CR", true}, {"15kR", "@01 p2>CR", false},    {"5kR", "@01 p1>CR", false},
        {"twelve", "@01 p0>CR", false},     {"1,2MR", "@01 p288>CR", true},  {"370kR", "@01 p58>CR", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(GetInsCommand(c.point), c.command);
        // GetInsCommand returns a command in each of these cases, while insulationRelays returns a
        // number only where the relays meet the resistance exactly; validation can tell the two
        // apart by that.
        EXPECT_EQ(insulationRelays(c.point).has_value(), c.exact);
        // An inexact point has no relay number to take out of the optional, so only exact ones are
        // converted back to ohms.
        if (c.exact) {
            EXPECT_NEAR(ohmsOf(*insulationRelays(c.point)), SplitValueUnits(c.point).number, 1e-3);
        }
    }
}

TEST(CitRelays, TheFixedTablesSetTheirPointsAndLoads) {
    // A standard insulation point's relays are GetInsCommand's for the same point.
    for (const RelayCommand& entry : kInsulationCommands) {
        SCOPED_TRACE(entry.point);
        EXPECT_EQ(insulationRelays(entry.point), relaysIn(entry.command));
        EXPECT_TRUE(QString(entry.command).endsWith(">CR"));
    }
    // The test voltages' loads: 50k, 100k, 250k, 500k and 1.1M.
    const double loads[] = {50e3, 100e3, 250e3, 500e3, 1.1e6};
    // The loads stand in the order of the voltages from 50V to 1kV. The first four draw exactly
    // 1mA; 1kV across 1.1 MΩ draws about 0.91mA.
    for (size_t i = 0; i < kTestVoltageCommands.size(); ++i) {
        SCOPED_TRACE(kTestVoltageCommands[i].point);
        EXPECT_EQ(ohmsOf(relaysIn(kTestVoltageCommands[i].command)), loads[i]);
        EXPECT_FALSE(QString(kTestVoltageCommands[i].command).endsWith(">CR"));
    }
    // Every continuity command sets the workstation's bit 23.
    for (const RelayCommand& entry : kContinuityCommands)
        EXPECT_TRUE(relaysIn(entry.command) & (1u << 23)) << entry.point;
}

TEST(CitPage, CalibrationCustomModeAndTheDecadeShortcut) {
    CitWizard page;
    auto& c = page.choices;
    // Box 2 is cleared before switching to show later that a change of calibration and back does
    // not tick it again.
    c.ConResChk[2] = false;
    page.SetWorkstation(true);
    EXPECT_EQ(page.ContinuityCaption(2), "19R");
    // The workstation has six continuity points, so the seventh box loses its caption and its
    // tick; otherwise a point that isn't offered would stay chosen.
    EXPECT_EQ(page.ContinuityCaption(6), "");
    EXPECT_FALSE(c.ConResChk[6]);
    page.SetWorkstation(false);
    EXPECT_EQ(page.ContinuityCaption(6), "1kR");
    EXPECT_TRUE(c.ConResChk[6]);
    EXPECT_FALSE(c.ConResChk[2]); // boxes 0..5 keep their state

    // Cleared on its own so that the end of the test shows the box ticked again: leaving custom
    // mode sets all nine and does not bring back the earlier choice.
    c.InsResChk[4] = false;
    page.SetCustom(true);
    // The count stops before index 9, which is the custom box itself and not a standard point.
    EXPECT_EQ(std::count(c.InsResChk.begin(), c.InsResChk.begin() + 9, true), 0);
    c.CustResText = "   ";
    EXPECT_FALSE(page.AddCustomPoint());
    EXPECT_TRUE(c.CustResList.isEmpty());
    page.AddDecadePoints();
    // Nine steps in each of the five decades from 10kR to 900MR make 45, and 1GR is the 46th. Each
    // decade therefore starts at a multiple of 9: 100kR at 9, 1MR at 18.
    ASSERT_EQ(c.CustResList.size(), 46);
    EXPECT_EQ(c.CustResList.mid(0, 3), (QStringList{"10kR", "20kR", "30kR"}));
    EXPECT_EQ(c.CustResList[9], "100kR");
    EXPECT_EQ(c.CustResList[18], "1MR");
    EXPECT_EQ(c.CustResList[44], "900MR");
    EXPECT_EQ(c.CustResList[45], "1GR");
    page.AddDecadePoints();
    // The shortcut appends without looking for points already listed, so a second use doubles the
    // list.
    EXPECT_EQ(c.CustResList.size(), 92);
    for (const QString& point : decadePoints())
        EXPECT_TRUE(insulationRelays(point)) << point.toStdString();
    page.SetCustom(false);
    EXPECT_EQ(std::count(c.InsResChk.begin(), c.InsResChk.begin() + 9, true), 9); // all nine again
}

TEST_F(CitWizardTest, ValidationListsItsLinesInOrderAndWritesNothing) {
    // Each case starts from default choices and changes only what it needs. The box text is
    // compared whole, so the order of the lines and the "\r" between them count as well. Cases
    // with the append flag set get no header lines, though their names are empty.
    struct Case {
        const char* name;
        WizardEntries entries;
        std::function<void(CitChoices&)> choose;
        QString box;
    } cases[] = {
        {"the header lines, an empty line, then the page's",
         {false, "", "X", "", true},
         [](CitChoices&) {},
         "> The manufacturer name must be filled in.\r> The version number must be filled in.\r\r"
         "Continuity Resistance (% of reading) and/or (Absolute value) must be entered.\r\r"
         "Insulation Resistance (% of reading) and/or (Absolute value) must be entered.\r"},
        {"insulation points without a test voltage",
         {true, "", "", "", true},
         [](CitChoices& c) {
             c.ConResRead = c.InsResRead = "1";
             c.InsTVChk = {};
             c.MultiSecText = "";
         },
         "Please select at least one Insulation Test Voltage range.\r"
         "% Reading Accuracy for section 3, 4, 5, & 6 must be entered.\r"},
        {"typed text that is not a number or not in ohms",
         {true, "", "", "", true},
         [](CitChoices& c) {
             // Each box fails for its own reason: two decimal points, volts in place of ohms, a
             // negative value, a word. The insulation percentage "5" is valid and so adds no line.
             c.ConResRead = "1.2.3";
             c.ConResZero = "5V";
             c.InsResRead = "5";
             c.InsResZero = "-2";
             c.MultiSecText = "twenty";
         },
         "Continuity Resistance (% of reading) must be a number. " + testsupport::TypedRefusal("1.2.3") +
             "\rContinuity Resistance (Absolute value) must be a number of ohms (\"0.1R\").\r"
             "Insulation Resistance (Absolute value) must be a number of kilo-ohms (\"2kR\").\r"
             "% Reading Accuracy for section 3, 4, 5, & 6 must be a number. " +
             testsupport::TypedRefusal("twenty") + "\r"},
        {"custom points the workstation cannot set, or that are not resistances",
         {true, "", "", "", true},
         [](CitChoices& c) {
             c.Workstation = true;
             c.ConResRead = c.InsResRead = "1";
             c.InsResChk = {};
             c.InsResChk[9] = true;
             // 10kR and 5MR can be set and are not mentioned. 15kR lies between two steps and 2GR
             // is above the range, while "10 volts" is refused for its unit, so it gets a
             // different line.
             c.CustResList = {"10kR", "15kR", "2GR", "10 volts", "5MR"};
         },
         "The custom Insulation Resistance value '15kR' cannot be set on the workstation (steps of 10kR up "
         "to "
         "1.99999GR).\rThe custom Insulation Resistance value '2GR' cannot be set on the workstation (steps "
         "of "
         "10kR up to 1.99999GR).\rThe custom Insulation Resistance value '10 volts' is not a resistance "
         "(\"15MR\").\r"},
        {"custom chosen without points",
         {true, "", "", "", true},
         [](CitChoices& c) {
             // The insulation accuracy is left empty, yet no line asks for it: without any points
             // the missing points are the only complaint.
             c.ConResRead = "1";
             c.InsResChk = {};
             c.InsResChk[9] = true;
         },
         "Please add at least one custom Insulation Resistance value.\r"},
        {"nothing ticked",
         {false, "M", "X", "1", true},
         [](CitChoices& c) {
             c.ConResChk = {};
             c.InsResChk = {};
             c.InsTVChk = {};
             c.ACVChk = {};
             c.GenChk = {};
         },
         "Please select at least one test.\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.entries = c.entries;
        // Validation writes to the choices, so they are reset here to keep one case from colouring
        // the next.
        page.choices = {};
        c.choose(page.choices);
        EXPECT_EQ(refusal(page, "The following information is missing / incorrect"), c.box);
    }
    // A refused page must stop before the build begins: no search was made through the view and
    // the registry has gained no row.
    EXPECT_EQ(view.searches, 0);
    EXPECT_EQ(registryRows(), 0);
}

TEST_F(CitWizardTest, AnotherLanguageTakesItsLinesTitlesAndPrompts) {
    // The keys belong to the wizard's row of texts. Several values carry their own blank at the
    // start or end because they are joined directly to a value: "Choisir " + "0.5R" + " sur le
    // testeur".
    languageDatabase("SRScreen 15", {{"ManufacturerMsg", "> Fabricant ?"},
                                     {"ContResMsg", "Continuité : précision ?"},
                                     {"InfoMsg", "Informations manquantes"},
                                     {"CIT", "Testeur de continuité"},
                                     {"General Tests", "Tests généraux"},
                                     {"Insulation Range", " gamme d'isolement"},
                                     {"Test Current", " courant"},
                                     {"Select", "Choisir "},
                                     {"Range on Tester", " sur le testeur"},
                                     {"Auto Create", "Encore ?"}});
    page.entries.manufacturer.clear();
    page.choices.InsResRead = "1";
    // The insulation accuracy is filled in, so only the manufacturer and the continuity line
    // remain, each in the other language with the empty line between them.
    EXPECT_EQ(refusal(page, "Informations manquantes"), "> Fabricant ?\r\rContinuité : précision ?\r");

    page.entries.manufacturer = "M";
    somePoints();
    // The fixture's build() waits for the English question, so the translated one is announced
    // here and the build is run directly.
    dialogs.expectMessage("Encore ?", MsgAnswer::No);
    ASSERT_EQ(RunWizardBuild(ctx, page, view).end, BuildEnd::ClosePage);
    const QStringList got = outline(1);
    EXPECT_EQ(got[0], "Tests généraux");
    EXPECT_EQ(got[3], "Continuity Resistance"); // no key in the row: English
    EXPECT_EQ(got[8], "200mA courant");
    EXPECT_EQ(got[10], "50V gamme d'isolement");
    EXPECT_TRUE(records(1)[4].contains("BEFORE_TEST_PROMPT=Choisir 0.5R sur le testeur,"))
        << records(1)[4].toStdString();
    // The header takes the translated description, while the registry keeps the English one
    // whatever the language.
    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Testeur de continuité");
    auto registry = common::db::Database::open(registryFile());
    EXPECT_EQ(registry.query("SELECT * FROM INSTINFO").first()->text("DESCRIPTION"),
              "Continuity & Insulation Tester");
}

TEST_F(CitWizardTest, AbsoluteBoxesAreStoredInTheirUnitInBothLocales) {
    // A number without a unit is taken in the box's own unit, ohms for continuity and kilo-ohms
    // for insulation. With a unit it is converted: 50mR is 0.05R or 0.00005kR. One blank before
    // the unit is accepted, one inside it is not, and a capital K is refused.
    const struct {
        const char *typed, *continuity, *insulation; // nullptr: refused
    } cases[] = {
        {"0.1", "0.1R", "0.1kR"},       {"0,1", "0.1R", "0.1kR"},
        {"50mR", "0.05R", "0.00005kR"}, {"5MR", "5000000R", "5000kR"},
        {"2kR", "2000R", "2kR"},        {" 2 kR ", "2000R", "2kR"},
        {"500R", "500R", "0.5kR"},      {"", "", ""},
        {"5V", nullptr, nullptr},       {"1,2,3", nullptr, nullptr},
        {"-1R", nullptr, nullptr},      {"1-R", nullptr, nullptr},
        {"R5", nullptr, nullptr},       {"5 k R", nullptr, nullptr},
        {"5KR", nullptr, nullptr},
    };
    // The default locale belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const QLocale before;
    // German uses the decimal comma and the C locale the point; both spellings must give the same
    // stored text under either one.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " in " + locale.name().toStdString());
            page.choices = {};
            page.choices.ConResZero = c.typed;
            page.choices.InsResZero = c.typed;
            // With a percentage present an empty absolute box is allowed, so the empty case tests
            // the box alone.
            page.choices.ConResRead = page.choices.InsResRead = "1";
            const QStringList lines = page.validate({});
            EXPECT_EQ(lines.filter("Continuity Resistance (Absolute value)").isEmpty(),
                      c.continuity != nullptr);
            EXPECT_EQ(lines.filter("Insulation Resistance (Absolute value)").isEmpty(),
                      c.insulation != nullptr);
            // An accepted text is replaced by its stored form, while a refused one stays as typed,
            // so the user can correct it.
            EXPECT_EQ(page.choices.ConResZero, c.continuity ? QString(c.continuity) : QString(c.typed));
            EXPECT_EQ(page.choices.InsResZero, c.insulation ? QString(c.insulation) : QString(c.typed));
        }
    }
    QLocale::setDefault(before);
}

} // namespace
