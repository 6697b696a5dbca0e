/*
 * Runs the power supply wizard on filled-in pages and reads the stored procedure back as text, so
 * what is compared is the written records and not the page. A test fills page.choices, builds,
 * then checks the order of titles with outline() and the columns with fields(), readback() or
 * records(). Positions in those lists start at 0 and test numbers at 1, so got[18] is test 19. The
 * validation tests stop before anything is written; they compare the whole message text, or the
 * boxes that validate() rewrites in place. Step values and their texts are checked directly,
 * without a build.
 */
#include "procedure-editor/wizards/core/PsuWizard.h"

#include "common/text/NumberReading.h"

#include "common/repositories/ProcedureRepository.h"
#include "QStringPrinter.h"
#include "WizardLab.h"

#include <QLocale>

using namespace stenrow;
using namespace stenrow::wizards;
using common::MsgAnswer;

namespace {

// GoogleTest makes a new fixture for each TEST_F, so the page starts fresh there. Loops inside one
// test share the page and the procedures already built, which is why they reset page.choices on
// each round and count the procedure number themselves.
class PsuWizardTest : public stenrowtest::WizardLab {
public:
    void SetUp() override {
        // GoogleTest calls the most derived SetUp alone, so the base one has to be called here,
        // before the page is filled.
        WizardLab::SetUp();
        // The first entry is the append switch: false asks for a new procedure, for which
        // manufacturer, model and version must be filled in or validation stops the build.
        page.entries = {false, "Thurlby", "PL330", "1.00", true};
    }
    // A single 10 V / 2 A supply read back through the first adapter, with every section.
    void fullPage() {
        // The numbers give two steps per section (5 V and 10 V, 1 A and 2 A) and keep both
        // accuracy terms visible in the totals: 0.5 % of 5 V is 25 mV, and the absolute 5 mV makes
        // 30 mV.
        auto& c = page.choices;
        c.VFSText = "10";
        c.VTPCombo = "5";
        c.VDPCombo = "0";
        c.VRText = "0.5";
        c.VAText = "5";
        c.CFSText = "2";
        c.CTPCombo = "1";
        c.CDPCombo = "2";
        c.CRText = "1";
        c.CAText = "10";
        c.FO1Text = "5";
        c.OPRChk = true;
    }
    // The order of the names is the order of the values in the expected lines, so a column added
    // or moved here shifts them all.
    QStringList fields(int number) {
        return records(number, {"TEST_NUMBER", "TEST_TYPE", "TEST_FUNCTION", "TEST_TITLE", "TEST_VALUE",
                                "INST_RANGE", "METER_RANGE", "NUMBER_OF_DECIMAL_PLACES", "%READING",
                                "%FULL_SCALE", "INST_ZERO", "TOLERANCE(+VALUE)", "TOLERANCE(-VALUE)",
                                "INPUT_METHOD", "PROMPT_BEFORE_TEST", "CAL_INSTRUMENT", "PRINT_RESULTS"});
    }
    // These columns are kept apart from fields() because they depend on the readback device: the
    // formula and the commands sent before and after the test.
    QStringList readback(int number) {
        return records(number, {"TEST_NUMBER", "FORMULATION", "Pre_Com", "Post_Com"});
    }

    PsuWizard page;
};

TEST_F(PsuWizardTest, ANewSingleSupplyWritesEverySectionWithTheAdaptersCommands) {
    setStatement(4, "D.C. Voltage");
    setStatement(9, "Resistance");
    fullPage();
    const auto out = build(page);
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    EXPECT_EQ(outline(1), (QStringList{"General Operation Tests",
                                       "Meter Check",
                                       "Device Condition",
                                       "-",
                                       "Voltage Tests",
                                       "5V",
                                       "10V",
                                       "-",
                                       "Fixed Output Tests",
                                       "5V",
                                       "-",
                                       "Current Tests",
                                       "Voltage Check",
                                       "1.00A",
                                       "2.00A",
                                       "-",
                                       "Output Resistance",
                                       "Off Load Test",
                                       "Output Resistance",
                                       "***** End of test data *****"}));
    const QStringList got = fields(1);
    // Stops the test before the indexing below can run past the end of a shorter list.
    ASSERT_EQ(got.size(), 20);
    // What the writer's table names empty (an adapter's current function, its meter range, an
    // accuracy box left empty) is an empty text; what it does not write stays Null ("~").
    EXPECT_EQ(got[5], "6|3|1|5V|5V|10V|10V|0|0.5||5mV|30mV|1|3|0|~|1");
    // 0.5 % of 10 V is 50 mV, plus 5 mV absolute makes the 55 mV.
    EXPECT_EQ(got[6], "7|3|1|10V|10V|10V|10V|0|0.5||5mV|55mV|1|3|0|~|1");
    EXPECT_EQ(got[9], "10|3|1|5V|5V|10V|10V|0|0.5||5mV|30mV|1|3|0|~|1"); // fixed output
    // The check is made at 4 V, so 20 mV + 5 mV gives 25 mV. Unlike the voltage steps it prompts
    // first (1 where they have 0) and has 3 in PRINT_RESULTS.
    EXPECT_EQ(got[12], "13|3|1|Voltage Check|4V|10V|10V|0|0.5||5mV|25mV|1|3|1|~|3");
    // 1 % of 1 A is 10 mA, plus 10 mA absolute gives 20 mA; at 2 A the same sum is 30 mA. The two
    // decimals of the title come from CDPCombo.
    EXPECT_EQ(got[13], "14|4||1.00A|1.00A|2A||2|1||10mA|20mA|~|2|0|~|1");
    EXPECT_EQ(got[14], "15|4||2.00A|2.00A|2A||2|1||10mA|30mA|~|2|0|~|1");
    EXPECT_EQ(got[17], "18|3|1|Off Load Test|4V|10V|10V|3|0.5||5mV|25mV|1|3|1|~|3");
    // The output resistance: its tolerance from the absolute term alone, an empty range.
    EXPECT_EQ(got[18], "19|3|1|Output Resistance|0.0R||10V|3|~|~|100mR|100mR|1|3|1|NY|1");

    const QStringList commands = readback(1);
    EXPECT_EQ(commands[5], "6|X*6.3|@01 #VOLTAGE MEASURE>CR|~");
    EXPECT_EQ(commands[12], "13|X*6.3|@01 #VOLTAGE MEASURE>CR|~");
    // The number after O follows the current, five per ampere with this adapter: 1 A gives 5.0 and
    // 2 A gives 10.0.
    EXPECT_EQ(commands[13], "14|~|@01 R3/O5.0/S0>CR|@01 S1>CR");
    EXPECT_EQ(commands[14], "15|~|@01 R3/O10.0/S0>CR|@01 S1>CR");
    EXPECT_EQ(commands[17], "18|X*6.3|@01 #VOLTAGE MEASURE>CR|~");
    // T18 is the Off Load Test one record earlier, so the formula is right only while the two stay
    // neighbours and the number is the one the test really gets. Two commands share Pre_Com,
    // parted by a line break.
    EXPECT_EQ(commands[18], "19|X*6.3-T18*-1|@01 #VOLTAGE MEASURE>CR\r\n@01 R3/O5.0/S0>CR|@01 S1>CR");

    const QStringList prompts = records(1, {"BEFORE_TEST_PROMPT"});
    EXPECT_EQ(prompts[5], "Connect test leads to voltage output terminals");
    EXPECT_EQ(prompts[12], "Set power supply output to 4V");
    EXPECT_EQ(prompts[13], "Connect PSU to adaptor load terminals : Read current from PSU display");
    EXPECT_EQ(prompts[17], "Set power supply to 4V output, current limit greater than 1A");
    EXPECT_EQ(prompts[18], "Set power supply to 4V @ 1A");

    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Power Supply");
    // D.C. Voltage, D.C. Current (no statement: "----"), Resistance.
    EXPECT_EQ(headerField(1, "Uncert_State").toString(), "0004----0009" + QString(28, u'-'));
    // No progress is kept: only the end's 100 and 0; no finished text.
    EXPECT_EQ(view.progress, (std::vector<int>{100, 0}));
    EXPECT_EQ(view.status, (QStringList{"Searching for next available procedure...",
                                        "Creating new procedure...", "Building new procedure...", ""}));
}

TEST_F(PsuWizardTest, StepsRunUpToTheFullScaleAndEndOnIt) {
    // The last value is the full scale itself, even when the step does not divide it: 10 by 3 ends
    // 9, 10. When it does divide, as 9 by 3, the scale is not written twice, and a step above the
    // scale leaves the scale alone.
    const struct {
        double fullScale, step;
        std::vector<double> values;
    } cases[] = {
        {10, 3, {3, 6, 9, 10}},          {9, 3, {3, 6, 9}},           {2, 5, {2}},
        {1, 0.25, {0.25, 0.5, 0.75, 1}}, {0.3, 0.1, {0.1, 0.2, 0.3}}, // no step drifts past the scale
    };
    for (const auto& c : cases) {
        const auto got = PsuWizard::stepValues(c.fullScale, c.step);
        ASSERT_EQ(got.size(), c.values.size()) << c.fullScale << " / " << c.step;
        // Compared with a small margin because steps such as 0.1 have no exact binary form; three
        // times 0.1 is not exactly 0.3.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.values[i], 1e-12);
    }
    // A voltage step with a fraction gets one decimal more than asked for, so that 2.5 at 0
    // decimals stays 2.5V, and 0.3 at 1 decimal becomes 0.30V. Without the flag the same 2.5 is
    // rounded to 3V.
    const struct {
        double value;
        int decimals;
        bool voltageStep;
        const char* text;
    } texts[] = {{3, 0, true, "3V"},      {2.5, 0, true, "2.5V"},    {3, 0, false, "3V"},
                 {2.5, 0, false, "3V"},   {0.25, 2, false, "0.25V"}, {10, 1, false, "10.0V"},
                 {0.3, 1, true, "0.30V"}, {12.5, 2, true, "12.500V"}};
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // "." all the same
    for (const auto& t : texts)
        EXPECT_EQ(PsuWizard::valueText(t.value, t.decimals, t.voltageStep, "V"), t.text)
            << t.value << " " << t.decimals;
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow. The checks above are EXPECTs, which do not leave the test early, so this line is
    // reached.
    QLocale::setDefault(QLocale::c());
}

TEST_F(PsuWizardTest, TheReadbackDeviceChoosesTheRecordsCommandsAndFormulas) {
    const struct {
        PsuReadback readback;
        const char* current; // TEST_TYPE|TEST_FUNCTION|TOLERANCE(-VALUE)|FORMULATION|Pre_Com|Post_Com of 2 A
        const char* resistance;
        bool voltageCheck;
    } cases[] = {
        {PsuReadback::Adapter6123, "4||~|~|@01 R3/O10.0/S0>CR|@01 S1>CR",
         "3|1|1|X*6.3-T9*-1|@01 #VOLTAGE MEASURE>CR\r\n@01 R3/O5.0/S0>CR|@01 S1>CR", true},
        {PsuReadback::Adapter6125, "4||~|~|@01 R3/O0.4/S0>CR|@01 S1>CR",
         "3|1|1|X*10.862-T9*-1|@01 #VOLTAGE MEASURE>CR\r\n@01 R3/O2.0/S0>CR|@01 S1>CR", true},
        {PsuReadback::SystemMeter, "2|2|0|~|~|~", "3|1|0|~|~|~", false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.readback));
        // A fresh page for each device. Full scale and step are both 4 V, which gives a single
        // voltage test and puts the Off Load Test at number 9 for the adapters.
        page.choices = {};
        page.choices.GenChk = {false, false};
        page.choices.VFSText = "4";
        page.choices.VTPCombo = "4";
        page.choices.VAText = "2";
        page.choices.CFSText = "2";
        page.choices.CTPCombo = "2";
        page.choices.CRText = "1";
        page.choices.OPRChk = true;
        page.choices.ReadOpt = c.readback;
        ASSERT_EQ(build(page).end, BuildEnd::ClosePage);
        ++number;
        const QStringList got = records(number, {"TEST_TITLE", "TEST_TYPE", "TEST_FUNCTION",
                                                 "TOLERANCE(-VALUE)", "FORMULATION", "Pre_Com", "Post_Com"});
        const QStringList shape = outline(number);
        // The check precedes the current tests for the adapters alone; for the meter every later
        // record moves up by one.
        EXPECT_EQ(shape.contains("Voltage Check"), c.voltageCheck);
        // Looked up by title, since the record's place depends on whether the voltage check was
        // written.
        const qsizetype current = shape.indexOf("2A");
        ASSERT_GE(current, 0);
        EXPECT_EQ(got[current], QString("2A|") + c.current);
        // The last entry is the end of test data line, so the resistance test is the one before
        // it.
        ASSERT_EQ(shape[shape.size() - 2], "Output Resistance");
        EXPECT_EQ(got[got.size() - 2], QString("Output Resistance|") + c.resistance);
        // Test 10 is the loaded measurement; test 9, which its formula names, the off-load one.
        ASSERT_EQ(shape.size(), c.voltageCheck ? 11 : 10);
        EXPECT_EQ(shape[shape.size() - 3], "Off Load Test");
    }
}

TEST_F(PsuWizardTest, ADualSupplyWritesTwoWholeBlocksAndTheMeterNoVoltageCheck) {
    fullPage();
    page.choices.Dual = true;
    // Without the general checks the outline opens with the side's title, which keeps the
    // comparison to the two blocks.
    page.choices.GenChk = {false, false};
    page.choices.FO2Text = "12";
    page.choices.ReadOpt = PsuReadback::SystemMeter;
    ASSERT_EQ(build(page).end, BuildEnd::ClosePage);
    // Both sides are written from the same boxes, so each repeats the 5 V and 12 V fixed outputs
    // and numbering simply runs on.
    const QStringList block{"Voltage Tests",
                            "5V",
                            "10V",
                            "-",
                            "Fixed Output Tests",
                            "5V",
                            "12V",
                            "-",
                            "Current Tests",
                            "1.00A",
                            "2.00A",
                            "-",
                            "Output Resistance",
                            "Off Load Test",
                            "Output Resistance"};
    QStringList expected{"Left Hand Side"};
    expected << block << "-"
             << "Right Hand Side" << block << "***** End of test data *****";
    EXPECT_EQ(outline(1), expected);
    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Dual Power Supply");
    auto registry = common::db::Database::open(registryFile());
    EXPECT_EQ(registry.query("SELECT * FROM INSTINFO").first()->text("DESCRIPTION"), "Dual Power Supply");
    // With the system meter there is no adapter to command, so the formula and both commands stay
    // Null in every record, titles included.
    for (const QString& line : records(1, {"FORMULATION", "Pre_Com", "Post_Com"}))
        EXPECT_EQ(line, "~|~|~");
}

TEST_F(PsuWizardTest, AppendedResistanceFormulasNameTheTestBeforeThemWhereTheyLand) {
    addProcedureWithTests(5, 12);
    fullPage();
    // When appending, the empty manufacturer, model and version do not stop the build, because the
    // target keeps its own header.
    page.entries = {true, "", "", "", true};
    view.target = "proc5";
    ASSERT_EQ(build(page).end, BuildEnd::ClosePage);
    const QStringList got = readback(5);
    // Twelve old tests, one page break and the twenty records of a full page. Everything lands 13
    // later than in a new procedure, so the off-load test moves from 18 to 31 and the formula must
    // say T31.
    ASSERT_EQ(got.size(), 12 + 1 + 20);
    EXPECT_EQ(outline(5)[12], ""); // the page break, test 13
    // Off load test 31, the loaded one 32.
    EXPECT_EQ(outline(5)[30], "Off Load Test");
    EXPECT_EQ(got[31], "32|X*6.3-T31*-1|@01 #VOLTAGE MEASURE>CR\r\n@01 R3/O5.0/S0>CR|@01 S1>CR");
    EXPECT_EQ(headerField(5, "MODEL_NUMBER").toString(), "OLD");
}

TEST_F(PsuWizardTest, ValidationNamesEveryWrongBoxAndKeepsTheBoxesAsStored) {
    // The reader's word for a text that is no number of the locale, which ends a box's line.
    const auto refusalOf = [](const char* typed) {
        return common::text::ReadTypedNumber(QString::fromUtf8(typed), common::text::AfterNumber::Unit)
            .refusal();
    };
    // Each case starts from default choices and compares the whole text, so a missing line, an
    // extra one or a changed order fails as well.
    const struct {
        const char* name;
        std::function<void(PsuChoices&)> choose;
        QString box;
    } cases[] = {
        {"nothing filled in", [](PsuChoices&) {},
         "> The voltage full scale must be > 0\r> The current full scale must be > 0\r"
         "> The voltage step size must be > 0\r> The current step size must be > 0\r"
         "> At least one value for voltage accuracy must be entered\r"
         "> At least one value for current accuracy must be entered\r"},
        {"negative, zero and unreadable sizes",
         [](PsuChoices& c) {
             c.VFSText = "-10";
             c.CFSText = "2";
             c.VTPCombo = "0";
             c.CTPCombo = "1,5,0";
             c.VRText = c.CRText = "1";
         },
         // A number of 0 or below must be above 0; a text that is no number is named.
         "> The voltage full scale must be > 0\r> The voltage step size must be > 0\r"
         "> The current step size must be a number of A. " +
             refusalOf("1,5,0") + "\r"},
        {"accuracy boxes with letters, signs, two separators or another unit",
         [](PsuChoices& c) {
             // Only "1.2.3" and "ten" cannot be read as numbers, so their lines end with the
             // reader's reason. A sign or another unit gets the plain sentence alone.
             c.VFSText = "10";
             c.CFSText = "2";
             c.VTPCombo = c.CTPCombo = "1";
             c.VRText = "-1";
             c.VRAText = "1.2.3";
             c.VAText = "5mA";
             c.CRText = "ten";
             c.CAText = "+5";
             c.OPRChk = true;
             c.ORAText = "100mV";
         },
         "> The voltage % of reading must be a number.\r> The voltage % of range must be a number. " +
             refusalOf("1.2.3") +
             "\r> The voltage absolute accuracy must be a number of mV.\r"
             "> The current % of reading must be a number. " +
             refusalOf("ten") +
             "\r> The current absolute accuracy must be a number of mA.\r"
             "> The output resistance accuracy must be a number of mR.\r"},
        {"too many steps, a fixed output of nothing",
         [](PsuChoices& c) {
             // 1000 V in steps of 0.5 V would be 2000 tests, twice the limit of 1000. The line on
             // the fixed output comes before this one.
             c.VFSText = "1000";
             c.VTPCombo = "0.5";
             c.CFSText = "2";
             c.CTPCombo = "1";
             c.VAText = c.CAText = "1";
             c.FO1Text = "five";
         },
         "> Output 1 must be a voltage > 0. " + refusalOf("five") +
             "\r> The voltage full scale and step size give more than 1000 steps.\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.choices = {};
        c.choose(page.choices);
        EXPECT_EQ(refused(page, "The following information is missing / incorrect"), c.box);
    }
    // Header entries first, then one blank line, then the page's lines.
    page.entries = {false, "", "M", "", true};
    page.choices = {};
    EXPECT_TRUE(refused(page, "The following information is missing / incorrect")
                    .startsWith("> The manufacturer name must be filled in.\r"
                                "> The version number must be filled in.\r\r> The voltage full scale"));
    EXPECT_EQ(registryRows(), 0);
}

TEST_F(PsuWizardTest, AbsoluteBoxesTakeTheirUnitOrAreConvertedToIt) {
    // The unit is added when missing and converted when it differs by its prefix: 0.5 V times 1000
    // is 500mV, and 20 uV divided by 1000 is 0.02mV. A decimal comma becomes a point and blanks
    // are dropped; an empty box stays empty.
    const struct {
        const char *typed, *stored;
    } cases[] = {{"5", "5mV"},      {"5mV", "5mV"},     {" 2,5 ", "2.5mV"},
                 {"0.5V", "500mV"}, {"0.5 V", "500mV"}, {"20uV", "0.02mV"},
                 {"", ""}};
    for (const auto& c : cases) {
        page.choices = {};
        page.choices.VAText = c.typed;
        page.choices.CAText = "0,1A";
        page.choices.OPRChk = true;
        page.choices.ORAText = "0.1R";
        page.choices.VRText = "0,5";
        // The returned lines are not looked at: the full scales are empty here, so the page would
        // be refused, yet the boxes are rewritten all the same.
        page.validate({});
        EXPECT_EQ(page.choices.VAText, QString(c.stored)) << c.typed;
        EXPECT_EQ(page.choices.CAText, "100mA");
        EXPECT_EQ(page.choices.ORAText, "100mR");
        EXPECT_EQ(page.choices.VRText, "0.5");
    }
    // Without the output resistance test its box is left as typed.
    page.choices.OPRChk = false;
    page.choices.ORAText = "anything";
    page.validate({});
    EXPECT_EQ(page.choices.ORAText, "anything");
}

TEST_F(PsuWizardTest, CommandsFormulasAndValuesKeepThePointUnderACommaLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    fullPage();
    // Typed with a comma on purpose: the boxes accept it, while the records and commands must come
    // out with a point.
    page.choices.CTPCombo = "0,5";
    page.choices.CFSText = "1,5";
    page.choices.ReadOpt = PsuReadback::Adapter6125;
    const auto out = build(page);
    // Put back before the first ASSERT, since a failing ASSERT returns from the test and would
    // leave the German locale to later ones.
    QLocale::setDefault(QLocale::c());
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    const QStringList got =
        records(1, {"TEST_TITLE", "INST_RANGE", "TOLERANCE(+VALUE)", "Pre_Com", "FORMULATION"});
    // 1 % of 0.5 A is 5 mA, plus 10 mA absolute gives 15mA. This adapter takes 0.2 per ampere, so
    // the command says 0.1 here and 0.3 at 1.5 A.
    EXPECT_TRUE(got.contains("0.50A|1.5A|15mA|@01 R3/O0.1/S0>CR|~")) << got.join("\n").toStdString();
    EXPECT_TRUE(got.contains("1.50A|1.5A|25mA|@01 R3/O0.3/S0>CR|~")) << got.join("\n").toStdString();
    EXPECT_TRUE(got.contains("10V|10V|55mV|@01 #VOLTAGE MEASURE>CR|X*10.862"))
        << got.join("\n").toStdString();
}

TEST_F(PsuWizardTest, AnotherLanguageTakesItsTextsAndKeepsTheRegistryInEnglish) {
    useLanguage("German", "SRScreen 22",
                {{"PSU", "Netzgerät"},
                 {"Voltage Tests", "Spannungsprüfungen"},
                 {"Voltage Check", "Spannungsprüfung"},
                 {"Before Test Prompt 1", "Netzgerät einstellen auf "},
                 {"Before Test Prompt 3", "Netzgerät auf "},
                 {"Auto Create", "Noch eine Prozedur?"}});
    fullPage();
    // The closing question is translated too, so the dialog has to be expected under its German
    // text.
    dialogs.expectMessage("Noch eine Prozedur?", MsgAnswer::No);
    const auto out = RunWizardBuild(ctx, page, view);
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    const QStringList shape = outline(1);
    EXPECT_EQ(shape[4], "Spannungsprüfungen");
    EXPECT_EQ(shape[11], "Current Tests"); // no key: English
    EXPECT_EQ(shape[12], "Spannungsprüfung");
    const QStringList prompts = records(1, {"BEFORE_TEST_PROMPT"});
    EXPECT_EQ(prompts[12], "Netzgerät einstellen auf 4V");
    // A prompt of two keys is translated only when both are there.
    EXPECT_EQ(prompts[17], "Set power supply to 4V output, current limit greater than 1A");
    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Netzgerät");
    auto registry = common::db::Database::open(registryFile());
    EXPECT_EQ(registry.query("SELECT * FROM INSTINFO").first()->text("DESCRIPTION"), "Power Supply");
}

TEST_F(PsuWizardTest, PageChecksTakeTheLanguagesTextsAndEnglishWhereItHasNone) {
    useLanguage("German", "SRScreen 22",
                {{"ManufacturerMsg", "> Hersteller fehlt."},
                 {"VoltageScaleMsg", "> Spannungsbereich muss > 0 sein"},
                 {"InfoMsg", "Fehlende Angaben"}});
    page.entries = {false, "", "M", "1", true};
    page.choices.CFSText = "1";
    page.choices.VTPCombo = page.choices.CTPCombo = "1";
    page.choices.VRText = "1";
    page.choices.CRText = "1";
    // The German header line comes first, then the blank line, then the page's own line. All other
    // boxes are valid, so nothing else may appear.
    EXPECT_EQ(refused(page, "Fehlende Angaben"), "> Hersteller fehlt.\r\r> Spannungsbereich muss > 0 sein\r");
    page.choices.VFSText = "5";
    // An ampere value in a voltage box is refused. The language has no text for that line, so it
    // stays English beside the German header line.
    page.choices.VAText = "1A";
    EXPECT_EQ(refused(page, "Fehlende Angaben"),
              "> Hersteller fehlt.\r\r> The voltage absolute accuracy must be a number of mV.\r");
}

} // namespace
