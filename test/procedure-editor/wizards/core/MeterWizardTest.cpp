/*
 * Runs the multimeter page from its boxes to the stored records: a test sets choices, the build
 * checks them and writes a procedure, and the records are read back and compared. The fixture
 * hands its own page to the shared lab, whose helpers fill rows, run the build and list results.
 * Counts have to be chosen before ranges, because choosing counts rebuilds the range lists and
 * drops the ranges picked. A linearity section is written directly behind the section of its own
 * row. Refused input must leave no procedure file, and the tests that change the process-wide
 * default locale put it back.
 */
#include "procedure-editor/wizards/core/MeterWizard.h"

#include "MeterLab.h"
#include "QStringPrinter.h"
#include "TypedRefusal.h"

#include <QLocale>

using namespace stenrow;
using namespace stenrow::wizards;
using common::MsgAnswer;
using Row = MeterRowId;

namespace {

// The order here is the order of the columns in the texts expected from records(), where a
// record's fields are joined by "|" and a Null shows as "~". Moving a name means rewriting those
// rows.
const QStringList kMeterFields{"TEST_NUMBER",       "TEST_TYPE",          "TEST_FUNCTION",
                               "TEST_TITLE",        "TEST_VALUE",         "NUMBER_OF_DECIMAL_PLACES",
                               "INPUT_METHOD",      "FREQUENCY",          "INST_RANGE",
                               "%READING",          "%FULL_SCALE",        "METER_RANGE",
                               "TOLERANCE(+VALUE)", "PROMPT_BEFORE_TEST", "BEFORE_TEST_PROMPT",
                               "CAL_INSTRUMENT",    "PROCEED_ON_PASS",    "PRINT_RESULTS"};

class MeterWizardTest : public stenrowtest::MeterLab {
public:
    // The reference is to the member itself. Tests that assign a fresh MeterWizard to meter do so
    // in place, so the lab's helpers go on working with the page under test.
    MeterWizard& page() override { return meter; }
    MeterWizard meter;
};

// ---- the page's lists ----

TEST_F(MeterWizardTest, CountsFillTheRangeListsAndTheActualTestValue) {
    EXPECT_EQ(meter.choices.countsList.size(), 20);
    meter.Activate(); // a second activation adds nothing
    EXPECT_EQ(meter.choices.countsList, displayCounts());
    EXPECT_FALSE(meter.choices.spinShown);

    const struct {
        const char *counts, *digit, *value, *firstDcv;
    } cases[] = {{"4999999", "5", "4999900", "50mV"},
                 {"999", "1", "900", "10mV"},
                 {"1999", "2", "1900", "20mV"},
                 {"49999", "5", "49900", "50mV"}};
    // Both values follow from the counts: the digit is the first one of the counts plus one, and
    // the test value is the counts less 99. 1999 gives 2000, so "2", and 1900; 999 gives 1000, so
    // "1", and 900.
    for (const auto& c : cases) {
        meter.ChooseCounts(c.counts);
        EXPECT_EQ(meter.choices.rangeDigit, c.digit) << c.counts;
        EXPECT_EQ(meter.choices.testValue, c.value) << c.counts;
        EXPECT_EQ(meter.choices.row(Row::DCV).ranges.value(1), c.firstDcv) << c.counts;
        EXPECT_TRUE(meter.choices.spinShown);
    }
    // 49999, the last case, is still chosen here. Its ranges start at position 1 with 50mV, so
    // position 4 is 50V, and the top entry is 1000V, not a 5 with zeros.
    EXPECT_EQ(meter.choices.row(Row::DCV).ranges.mid(4), (QStringList{"50V", "500V", "1000V"}));

    // Other counts lose the range choices; another linearity option keeps them.
    choose(Row::DCV, "5V", "50V");
    meter.SelectLinearity(Row::OHMS);
    EXPECT_EQ(meter.choices.row(Row::DCV).highText(), "50V");
    // Resistance is still the linearity row, so this gives ChooseCounts() a linearity range to
    // clear, and the list checked at the end is the one for resistance.
    meter.choices.linRange = "10kR";
    meter.ChooseCounts("1999");
    // -1 means that no range is chosen. A kept position would now name another range: position 3
    // was 5V and has become 2V.
    EXPECT_EQ(meter.choices.row(Row::DCV).low, -1);
    EXPECT_EQ(meter.choices.row(Row::DCV).ranges.value(1), "20mV");
    EXPECT_TRUE(meter.choices.linRange.isEmpty());
    EXPECT_EQ(meter.choices.linRanges.value(3), "1kR");
}

TEST_F(MeterWizardTest, LinearityBeforeCountsSpinAndMultiplier) {
    meter.SelectLinearity(Row::DCV);
    // Without counts there is no leading digit to put in front, so the entries are bare endings
    // such as "0mV" and "V". The first entry is empty, for no choice.
    EXPECT_EQ(meter.choices.linRanges, (QStringList{"", "0mV", "00mV", "V", "0V", "00V", "1000V"}));
    meter.SelectLinearity(Row::CAPS); // capacitance has no linearity option
    EXPECT_EQ(meter.choices.linearity, Row::DCV);
    meter.SpinTestValueUp(); // no counts yet: nothing to spin
    EXPECT_TRUE(meter.choices.testValue.isEmpty());

    meter.ChooseCounts("999");
    // The multiplier is the size of one press: with x100 the value 900 goes down to 800. A
    // multiplier the page does not offer, such as x5, falls back to x1.
    meter.SetMultiplier("x100");
    meter.SpinTestValueDown();
    EXPECT_EQ(meter.choices.testValue, "800");
    meter.SetMultiplier("x5");
    EXPECT_EQ(meter.choices.multiplier, "x1");
}

TEST_F(MeterWizardTest, TheSampleSpecificationFillsTheBoxesAlone) {
    meter.ChooseCounts("1999");
    meter.SampleFill();
    const auto& c = meter.choices;
    EXPECT_EQ(c.row(Row::DCV).read, "0.5");
    EXPECT_EQ(c.row(Row::ACI).cnt, "10");
    EXPECT_EQ(c.row(Row::OHMS).rng, "5");
    EXPECT_EQ(c.row(Row::CAPS).read, "1");
    EXPECT_EQ(c.row(Row::FREQ).read, "5");
    EXPECT_EQ(c.row(Row::ACV).freq, "1000");
    EXPECT_EQ(c.row(Row::ACI).freq, "60");
    EXPECT_EQ(c.row(Row::DCV).low, -1); // the multimeter's shortcut chooses no range
    EXPECT_TRUE(c.row(Row::DCVS).read.isEmpty());
}

// ---- the build ----

// A whole page: operation check, DC voltage with its linearity, AC voltage up to 1000V (its
// 750V range not tested), resistance; counts 1999 at 1900.
TEST_F(MeterWizardTest, ANewBuildWritesEveryRecordTheHeaderAndTheRegistryRow) {
    // Statements are found by name. AC voltage gets none here, so its place in the header's
    // Uncert_State must stay dashes.
    setStatement(4, "D.C. Voltage");
    setStatement(9, "Resistance");
    meter.ChooseCounts("1999");
    meter.choices.checks[0] = true;
    // With the keyboard off the voltage tests get INPUT_METHOD 1, and with it on they get 2, as
    // the append test shows. Resistance gets 4 here.
    meter.choices.keyboard = false;
    choose(Row::DCV, "200mV", "20V");
    // The accuracy is % of reading, % of range and counts, in that order. For the 2V range tested
    // at 1.900V that is 9.5mV + 20mV + one count of 1mV = 30.5mV.
    accuracy(Row::DCV, "0.5", "1", "1");
    choose(Row::ACV, "200V", "1000V");
    // The comma is taken as a decimal sign and stored as a point. On the 200V range the tolerance
    // is 0.95V + two counts of 0.1V = 1.15V, written as 1.2V.
    accuracy(Row::ACV, "0,5", "", "2");
    meter.choices.row(Row::ACV).freq = "1000";
    choose(Row::OHMS, "1kR", "1kR");
    accuracy(Row::OHMS, "2", "", "15");
    meter.SelectLinearity(Row::DCV);
    // A 1V step within 2V gives the points -1V, 0V and 1V; the ends of the range are not tested.
    // At 0V the share of the reading vanishes and 20mV + 1mV = 21mV remains.
    meter.choices.linRange = "2V";
    meter.choices.linStep = "1V";
    // Three DC ranges, two AC ranges, one resistance and three linearity points. The operation
    // check is written too but is not part of this count.
    EXPECT_EQ(meter.countTests(), 3 + 2 + 1 + 3);

    const auto out = build();
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    // A general test's function and an accuracy box left empty are written as empty texts; the
    // fields no writer sets stay Null ("~").
    const QStringList expected{
        "1|6|~|~|~|~|~|~|~|~|~|~|~|~|General Operation Tests|~|~|5",
        "2|5||Continuity Bleeper|YES|~|1|~|~|~|~|~|~|2|Switch to continuity mode : does bleeper work?|0|Y|1",
        "3|6|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|6",
        "4|6|~|~|~|~|~|~|~|~|~|~|~|~|DC Voltage|~|~|5",
        "5|2|1|200mV D.C. Range|190.0mV|1|1|~|200mV|0.5|1|1|3.1mV|1|Select 200mV D.C. Range|0|N|1",
        "6|2|1|2V D.C. Range|1.900V|3|1|~|2V|0.5|1|1|30.5mV|1|Select 2V D.C. Range|0|N|1",
        "7|2|1|20V D.C. Range|19.00V|2|1|~|20V|0.5|1|1|305mV|1|Select 20V D.C. Range|0|N|1",
        "8|6|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|6",
        "9|6|~|~|~|~|~|~|~|~|~|~|~|~|Linearity|~|~|5",
        "10|2|1|2V Linearity|-1V|3|1|~|2V|0.5|1|1|26mV|1|Select 2V D.C. Range|0|N|1",
        "11|2|1|2V Linearity|0V|3|1|~|2V|0.5|1|1|21mV|1|Select 2V D.C. Range|0|N|1",
        "12|2|1|2V Linearity|1V|3|1|~|2V|0.5|1|1|26mV|1|Select 2V D.C. Range|0|N|1",
        "13|6|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|6",
        "14|6|~|~|~|~|~|~|~|~|~|~|~|~|AC Voltage|~|~|5",
        "15|2|3|200V A.C. @ 1000Hz|190.0V|1|1|1000|200V|0.5||2|1.2V|1|Select 200V A.C. Range|0|N|1",
        "16|2|3|1000V A.C. @ 1000Hz|1000V|0|1|1000|1000V|0.5||2|7V|1|Select 1000V A.C. Range|0|N|1",
        "17|6|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|6",
        "18|6|~|~|~|~|~|~|~|~|~|~|~|~|Resistance|~|~|5",
        "19|2|5|1kR Range|1.000kR|3|4|~|1kR|2||15|35R|1|Select 1kR Range|0|N|1",
    };
    EXPECT_EQ(records(1, kMeterFields), expected);

    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Multimeter");
    EXPECT_EQ(headerField(1, "MANUFACTURER").toString(), "Fluke");
    EXPECT_EQ(headerField(1, "RESULT_OPT").toString(), "3");
    // DC voltage, AC voltage (no statement of that name) and resistance.
    EXPECT_EQ(headerField(1, "Uncert_State").toString(), "0004----0009" + QString(28, u'-'));
    auto registry = common::db::Database::open(registryFile());
    const auto row = registry.query("SELECT * FROM INSTINFO").first();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("DESCRIPTION"), "Multimeter");
    EXPECT_EQ(view.status,
              (QStringList{"Searching for next available procedure...", "Creating New Procedure...",
                           "Building new procedure...", "FINISHED RUN", ""}));
    EXPECT_EQ(view.progress.back(), 0);
}

TEST_F(MeterWizardTest, AnAppendStartsWithThePageBreakAndNoBlankLine) {
    addProcedure(5, {{"MODEL_NUMBER", "OLD"}});
    {
        // The block ends the life of this database object before the build opens the same file.
        auto db = common::schema::openDatabase(procedures(), "proc5.MDB");
        for (int n = 1; n <= 3; ++n)
            common::schema::insertRow(db, "TEST_INFORMATION", {{"TEST_NUMBER", n}, {"TEST_TYPE", "2"}});
    }
    // An append needs no manufacturer, model or version: the target procedure has its own header,
    // which is still "OLD" at the end.
    meter.entries = {true, "", "", "", true};
    meter.ChooseCounts("9999");
    choose(Row::DCV, "1V", "100V");
    accuracy(Row::DCV, "0.1", "", "");
    meter.choices.keyboard = true;
    view.target = "proc5";
    ASSERT_EQ(build().end, BuildEnd::ClosePage);
    // The first three records were there before. The page break shows as an empty text, while a
    // blank line between sections would show as "-".
    EXPECT_EQ(outline(5).mid(3),
              (QStringList{"", "DC Voltage", "1V D.C. Range", "10V D.C. Range", "100V D.C. Range"}));
    const QStringList got =
        records(5, {"TEST_NUMBER", "TEST_VALUE", "NUMBER_OF_DECIMAL_PLACES", "INPUT_METHOD"});
    // At 9999 counts the test value has the digits 9900. The 1V range shows them as 0.9900V with
    // four decimals, and each tenfold range moves the point one place and loses one decimal.
    EXPECT_EQ(got.mid(5), (QStringList{"6|0.9900V|4|2", "7|9.900V|3|2", "8|99.00V|2|2"}));
    EXPECT_EQ(headerField(5, "MODEL_NUMBER").toString(), "OLD");
}

// The status line is cleared once a build has finished: the closing question names the new
// procedure (the number the allocation took, past the one that is there already); an append
// names none, its status line having named the target.
TEST_F(MeterWizardTest, TheClosingQuestionNamesTheNewProcedure) {
    addProcedure(1, {{"MODEL_NUMBER", "OLD"}});
    meter.ChooseCounts("9999");
    choose(Row::DCV, "1V", "1V");
    accuracy(Row::DCV, "0.1", "", "");
    ASSERT_EQ(build().end, BuildEnd::ClosePage);
    EXPECT_EQ(dialogs.last().text, "New procedure : 'proc2.mdb'.\r\rAuto create another procedure?");
    EXPECT_EQ(view.status.back(), "");

    // The same page is built again with its ranges still chosen; only the append flag and the
    // target change.
    meter.entries.append = true;
    view.target = "proc1";
    ASSERT_EQ(build().end, BuildEnd::ClosePage);
    EXPECT_EQ(dialogs.last().text, "Auto create another procedure?");
}

// The sections in order, and the count: five DC ranges and four AC ranges give 9.
TEST_F(MeterWizardTest, SectionsFollowTheRowsAndTheCountMatchesTheTests) {
    meter.ChooseCounts("1999");
    meter.choices.checks[0] = true;
    choose(Row::DCV, "20mV", "200V");
    accuracy(Row::DCV, "1", "", "");
    choose(Row::ACV, "200V", "200mV"); // downwards
    accuracy(Row::ACV, "1", "", "");
    meter.choices.row(Row::ACV).freq = "50";
    EXPECT_EQ(meter.countTests(), 9);
    ASSERT_EQ(build().end, BuildEnd::ClosePage);
    EXPECT_EQ(outline(1),
              (QStringList{"General Operation Tests", "Continuity Bleeper", "-", "DC Voltage",
                           "20mV D.C. Range", "200mV D.C. Range", "2V D.C. Range", "20V D.C. Range",
                           "200V D.C. Range", "-", "AC Voltage", "200V A.C. @ 50Hz", "20V A.C. @ 50Hz",
                           "2V A.C. @ 50Hz", "200mV A.C. @ 50Hz"}));
}

// The "750V" range is left out below a highest range of "1000V", and the count with it, only
// when it lies in the span: "1000V" alone is one test.
TEST_F(MeterWizardTest, TheAcVoltage750RangeAndTheCount) {
    // The direction matters: from 200V up to 1000V the 750V range is skipped, but from 1000V down
    // to 200V it is tested, since the highest box then holds 200V.
    const struct {
        const char *low, *high;
        QStringList tests;
    } cases[] = {
        {"1000V", "1000V", {"1000V A.C. Range"}},
        {"200V", "1000V", {"200V A.C. @ 100000Hz", "1000V A.C. Range"}},
        {"200V", "750V", {"200V A.C. @ 100000Hz", "750V A.C. @ 100000Hz"}},
        {"750V", "750V", {"750V A.C. @ 100000Hz"}},
        {"1000V", "200V", {"1000V A.C. Range", "750V A.C. @ 100000Hz", "200V A.C. @ 100000Hz"}},
    };
    // Each case builds a new procedure with the next number, so this counter names the one just
    // written.
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.low) + " to " + c.high);
        meter.ChooseCounts("1999");
        choose(Row::ACV, c.low, c.high);
        accuracy(Row::ACV, "1", "", "");
        // "1000V A.C. @ 100000Hz" has 21 characters and becomes "1000V A.C. Range". The 200V and
        // 750V titles have exactly 20 and keep their frequency.
        meter.choices.row(Row::ACV).freq = "100000"; // a title over 20 characters says "Range"
        EXPECT_EQ(meter.countTests(), c.tests.size());
        ASSERT_EQ(build().end, BuildEnd::ClosePage);
        EXPECT_EQ(outline(++number).mid(1), c.tests);
    }
}

TEST_F(MeterWizardTest, LinearitySweepsAndWhereTheirSectionLies) {
    // The ends of the range are left out: 10V by 1V runs from -9V to 9V, 19 points. Frequency has
    // no zero or negative points and starts one step up. With a 2.5V step the first point is the
    // whole number -8, not -7.5, and 9.5 is no longer tested although it is below 10.
    const struct {
        Row row;
        const char *range, *step;
        QString first, last;
        int points;
        const char* function;
        const char* input;
    } cases[] = {
        {Row::DCV, "10V", "1V", "-9V", "9V", 19, "1", "1"},
        {Row::OHMS, "10kR", "1kR", "-9kR", "9kR", 19, "5", "4"},
        {Row::FREQ, "10000Hz", "1000Hz", "1000Hz", "9000Hz", 9, "9", "1"},
        {Row::ACV, "10V", "2.5V", "-8V", "7V", 7, "3", "1"}, // -8, -5.5, -3, -.5, 2, 4.5, 7
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(meterRow(c.row).code);
        // A fresh page drops the ranges and the linearity of the previous case, and Activate()
        // prepares it as the fixture's page was.
        meter = MeterWizard{};
        meter.entries = {false, "Fluke", "87V", "1.00", true};
        meter.Activate();
        meter.ChooseCounts("9999");
        meter.choices.keyboard = false;
        const auto& ranges = meter.choices.row(c.row).ranges;
        choose(c.row, ranges[1], ranges[1]);
        accuracy(c.row, "1", "", "");
        meter.choices.row(Row::ACV).freq = "1000";
        // DC current adds a second section, without which a linearity section behind its own row
        // could not be told from one at the end of the procedure.
        choose(Row::DCI, "100uA", "100uA");
        accuracy(Row::DCI, "1", "", "");
        meter.SelectLinearity(c.row);
        meter.choices.linRange = c.range;
        meter.choices.linStep = c.step;
        ASSERT_EQ(build().end, BuildEnd::ClosePage);
        const QStringList got =
            records(++number, {"TEST_TITLE", "TEST_VALUE", "TEST_FUNCTION", "INPUT_METHOD", "INST_RANGE"});
        const QStringList titles = outline(number);
        const auto at = titles.indexOf("Linearity");
        ASSERT_GT(at, 0);
        EXPECT_EQ(got.mid(at + 1, 1), QStringList{QString(c.range) + " Linearity|" + c.first + "|" +
                                                  c.function + "|" + c.input + "|" + c.range});
        // got and titles list the same records, so one position serves both: the heading is at
        // "at" and its points are the entries right after it.
        EXPECT_EQ(got[at + c.points].section(u'|', 1, 1), c.last);
        // The linearity section follows its own row's section, before the next row's.
        EXPECT_EQ(titles[at - 3], meterRow(c.row).title);
        // A blank line follows the last point, so the next heading is two further on. Resistance
        // and frequency come after DC current, so nothing follows them and value() gives an empty
        // text past the end.
        EXPECT_EQ(titles.value(at + c.points + 2), c.row < Row::DCI ? "DC Current" : "");
    }
    // A fraction below one is written without its leading zero, and a negative zero loses its
    // sign, so a sweep passing through zero cannot store "-0".
    EXPECT_EQ(linearityPointText(-0.5), "-.5");
    EXPECT_EQ(linearityPointText(0), "0");
    EXPECT_EQ(linearityPointText(-0.0), "0");
    EXPECT_EQ(linearityPointText(12.25), "12.25");
}

TEST_F(MeterWizardTest, NumbersAreStoredWithAPointUnderACommaLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    meter.ChooseCounts("1999");
    choose(Row::ACI, "200mA", "200mA");
    accuracy(Row::ACI, "1,5", "0,5", "3");
    meter.choices.row(Row::ACI).freq = "60,5";
    const auto out = build();
    // The default locale belongs to the whole process. It is restored before the ASSERT, which
    // leaves the test at once when it fails.
    QLocale::setDefault(before);
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    // 1.5% of 190mA is 2.85mA, 0.5% of 200mA is 1mA and three counts of 0.1mA are 0.3mA: 4.15mA,
    // written as 4.2mA. Entry 0 is the section heading, so the test is entry 1.
    EXPECT_EQ(
        records(1, {"TEST_VALUE", "%READING", "%FULL_SCALE", "FREQUENCY", "TOLERANCE(+VALUE)"}).value(1),
        "190.0mA|1.5|0.5|60.5|4.2mA");
    EXPECT_EQ(meter.choices.row(Row::ACI).read, "1.5"); // the box as stored
}

// The boxes typed as a person of each locale types them, the frequency with the locale's own
// grouping, give one stored record; both signs as another locale writes them are refused naming
// the box, never stored as a part of the number.
TEST_F(MeterWizardTest, NumbersTypedInEachLocalesFormGiveOneRecordOrARefusal) {
    const QLocale before;
    int procedure = 1;
    for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "de_CH", "ja_JP"}) {
        SCOPED_TRACE(name);
        const QLocale locale{QString::fromLatin1(name)};
        QLocale::setDefault(locale);
        // This copy has the default number options, so it writes group separators even where the
        // locale's own options leave them out, as those of "C" do.
        QLocale grouping = locale;
        grouping.setNumberOptions(QLocale::DefaultNumberOptions);
        // This picks the foreign form to be refused. Both signs must match: Swiss German has the
        // decimal point but does not group with a comma, so there "1,000.5" is the foreign form.
        const bool englishSigns = locale.decimalPoint() == u"." && locale.groupSeparator() == u",";
        meter = MeterWizard{};
        meter.entries = {false, "Fluke", "87V", "1.00", true};
        meter.Activate();
        meter.ChooseCounts("1999");
        choose(Row::ACI, "200mA", "200mA");
        accuracy(Row::ACI, englishSigns ? "1.000,5" : "1,000.5", "0,5", "3");
        meter.choices.row(Row::ACI).freq = "60";
        EXPECT_EQ(refusal(), "ACI % Of Reading must be a number only " +
                                 testsupport::TypedRefusal(englishSigns ? "1.000,5" : "1,000.5") + "\r");

        // The counts are typed with grouping, in German as "1.000". They must be stored as 1000,
        // not read as the number 1.
        accuracy(Row::ACI, locale.toString(1.5), locale.toString(0.5), grouping.toString(1000));
        meter.choices.row(Row::ACI).freq = grouping.toString(1000.5, 'f', 1);
        const auto out = build();
        ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
        EXPECT_EQ(records(procedure, {"%READING", "%FULL_SCALE", "METER_RANGE", "FREQUENCY"}).value(1),
                  "1.5|0.5|1000|1000.5");
        EXPECT_EQ(meter.choices.row(Row::ACI).cnt, "1000"); // the box as stored
        // The refusal above created no procedure, so the number moves on by one for each locale.
        ++procedure;
    }
    QLocale::setDefault(before);
}

TEST_F(MeterWizardTest, ChecksListEveryLineAndWriteNothing) {
    // box is the whole text of the message, so a case also fixes the order of its lines and the
    // "\r" that ends each one.
    struct Case {
        const char* name;
        std::function<void(MeterWizardTest&)> fill;
        QString box;
    } cases[] = {
        {"nothing",
         [](MeterWizardTest& t) {
             t.meter.entries = {false, "", "", "", true};
         },
         "The manufacturer name must be filled in.\rThe model number must be filled in.\r"
         "The version number must be filled in.\rThe meter display must be selected.\r"
         "Please enter information for at least one function, or click exit to return to main menu.\r"},
        {"reading alone", [](MeterWizardTest& t) { t.meter.choices.row(Row::DCV).read = "1"; },
         "DCV lowest range must be selected.\rDCV highest range must be selected.\r"
         "Please enter information for at least one function, or click exit to return to main menu.\r"},
        {"counts without percentages",
         [](MeterWizardTest& t) {
             t.choose(Row::DCI, "2mA", "20mA");
             t.accuracy(Row::DCI, "", "", "5");
         },
         "DCI (% of reading) and/or (% of range) must be entered as well as (number of counts).\r"},
        {"ranges without accuracy, no frequency", [](MeterWizardTest& t) { t.choose(Row::ACV, "2V", "20V"); },
         "ACV (% of reading) and/or (% of range) and/or (number of counts) must be entered.\r"
         "ACV frequency must be entered\r"},
        {"linearity of an empty row",
         [](MeterWizardTest& t) {
             t.choose(Row::OHMS, "1kR", "10kR");
             t.accuracy(Row::OHMS, "1", "", "");
             t.meter.SelectLinearity(Row::DCV);
         },
         "DCV linearity is possible only when DCV information is entered.\r"},
        {"numbers",
         [](MeterWizardTest& t) {
             t.choose(Row::DCV, "2V", "20V");
             // A sign, a second point and a missing digit before the point are all refused, and so
             // is the exponent in "1e3" below. Only "1.2.3" brings the additional text about what
             // was typed.
             t.accuracy(Row::DCV, "-1", "1.2.3", ".5");
             t.choose(Row::OHMS, "1kR", "10kR");
             t.accuracy(Row::OHMS, "1e3", "", "abc"); // its counts take any text
         },
         "DCV % Of Reading must be a number only\rDCV % Of Range must be a number only " +
             testsupport::TypedRefusal("1.2.3") +
             "\r"
             "DCV Number Of Counts must be a number only\rOHMS % Of Reading must be a number only\r"},
        {"units differ",
         [](MeterWizardTest& t) {
             t.choose(Row::DCV, "2V", "20V");
             t.accuracy(Row::DCV, "1", "", "");
             t.meter.SelectLinearity(Row::DCV);
             t.meter.choices.linRange = "2V";
             t.meter.choices.linStep = "100mV";
         },
         "Linearity range and step setting units must be the same.\r"},
        {"a step of nothing",
         [](MeterWizardTest& t) {
             t.choose(Row::DCV, "2V", "20V");
             t.accuracy(Row::DCV, "1", "", "");
             t.meter.SelectLinearity(Row::DCV);
             t.meter.choices.linRange = "2V";
             t.meter.choices.linStep = "0V";
         },
         "Linearity step must be a number above 0.\r"},
        {"a step far too small",
         [](MeterWizardTest& t) {
             t.choose(Row::DCV, "2V", "20V");
             t.accuracy(Row::DCV, "1", "", "");
             t.meter.SelectLinearity(Row::DCV);
             t.meter.choices.linRange = "1000V";
             // 1000V by 0.01V would be 100000 steps on each side of zero, so it is refused before
             // a record is written.
             t.meter.choices.linStep = "0.01V";
         },
         "Linearity step is too small for its range.\r"},
        {"checks alone",
         [](MeterWizardTest& t) {
             t.meter.choices.checks = {true, true, true};
         },
         "Please enter information for at least one function, or click exit to return to main menu.\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        meter = MeterWizard{};
        meter.entries = {false, "Fluke", "87V", "1.00", true};
        meter.Activate();
        if (std::string(c.name) != "nothing")
            meter.ChooseCounts("1999");
        c.fill(*this);
        EXPECT_EQ(refusal(), c.box);
    }
    // Checked once after all the cases: no refusal left a file or even began the search for a free
    // procedure number.
    EXPECT_TRUE(procedureFiles().isEmpty());
    EXPECT_EQ(view.searches, 0);

    // Units compared as typed: a step without its unit fails, two empty boxes pass.
    meter.SelectLinearity(Row::DCV);
    // The page still has the faults of the last case, such as no function filled in, so only the
    // one line is looked for and not the whole text.
    meter.choices.linRange = "400mV";
    meter.choices.linStep = "10";
    EXPECT_TRUE(meter.validate({}).contains("Linearity range and step setting units must be the same.\r"));
    meter.choices.linStep = "10mV";
    EXPECT_FALSE(meter.validate({}).contains("Linearity range and step setting units must be the same.\r"));
}

TEST_F(MeterWizardTest, AnotherLanguageTakesItsWordsAndKeepsTheRest) {
    const QString languages = programs() + "/French.mdb";
    {
        // The table has just the columns this test translates. A word without a column, such as
        // the heading "AC Voltage", stays English.
        auto db = common::db::Database::create(languages);
        db.exec("CREATE TABLE [SRScreen 2] ([Language Type] TEXT(50), [Range] TEXT(80), [Select] TEXT(80), "
                "[Linearity] TEXT(80), [DC Voltage] TEXT(80), [LowMsg] TEXT(80), [Auto Create] TEXT(80))");
        db.exec("INSERT INTO [SRScreen 2] VALUES ('French', 'Gamme', 'Choisir', 'Linéarité', 'Tension DC', "
                "'gamme basse à choisir.', 'Encore ?')");
    }
    ctx.LangName = "French";
    ctx.LangDbFile = languages;
    meter.ChooseCounts("1999");
    // A reading without ranges brings up both range lines: the lowest one has a translation and
    // the highest one has none, so a single message shows both languages.
    meter.choices.row(Row::DCI).read = "1";
    dialogs.expectMessage("The following information is missing / incorrect");
    RunWizardBuild(ctx, meter, view);
    EXPECT_TRUE(
        dialogs.last().text.startsWith("DCI gamme basse à choisir.\rDCI highest range must be selected.\r"))
        << dialogs.last().text.toStdString();

    // Clearing the row also empties its range list, which is therefore built again with 2, the
    // digit for 1999 counts.
    meter.choices.row(Row::DCI) = {};
    meter.choices.row(Row::DCI).ranges = rangeEntries(Row::DCI, "2");
    choose(Row::DCV, "2V", "2V");
    accuracy(Row::DCV, "1", "", "");
    choose(Row::ACV, "2V", "2V");
    accuracy(Row::ACV, "1", "", "");
    meter.choices.row(Row::ACV).freq = "50";
    meter.SelectLinearity(Row::DCV);
    meter.choices.linRange = "2V";
    meter.choices.linStep = "1V";
    dialogs.expectMessage("Encore ?", MsgAnswer::No);
    ASSERT_EQ(RunWizardBuild(ctx, meter, view).end, BuildEnd::ClosePage);
    // Titles are put together from words, so only "Range" changes within "2V D.C. Range". The
    // entries are the DC heading, its test, a blank line, the linearity heading and its points
    // from 4 on.
    const QStringList got = records(1, {"TEST_TITLE", "BEFORE_TEST_PROMPT"});
    EXPECT_EQ(got[0], "~|Tension DC");
    EXPECT_EQ(got[1], "2V D.C. Gamme|Choisir 2V D.C. Gamme");
    EXPECT_EQ(got[4], "2V Linéarité|Choisir 2V D.C. Gamme");
    EXPECT_EQ(got.last(), "2V A.C. @ 50Hz|Choisir 2V A.C. Gamme");
    EXPECT_EQ(outline(1)[8], "AC Voltage"); // no key: English
}

} // namespace
