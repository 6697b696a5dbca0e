/*
 * Drives the pressure page from its choices to the finished procedure and checks what comes out:
 * test records, header fields, the registry entry, status lines and refusal boxes. Most tests fill
 * the shared page member through indicator() or transmitter(), change single choices and hand it
 * to build(), then read the stored records back as text. The table tests for record fields and
 * tolerances skip the build and call CreatePITest on a new writer, so one record can be checked by
 * itself. Point spacing, preview text and validation messages are checked directly on the page.
 */
#include "procedure-editor/wizards/core/PressureWizard.h"

#include "QStringPrinter.h"
#include "WizardLab.h"

#include <QLocale>

using namespace stenrow;
using namespace stenrow::wizards;
using common::MsgAnswer;

namespace {

// The page is a member, so it starts new in each test but keeps its choices inside one. A test
// that runs several cases on it has to reset it between them.
class PressureWizardTest : public stenrowtest::WizardLab {
public:
    void SetUp() override {
        WizardLab::SetUp();
        // A valid set of header entries for a new procedure. Assigning page = {} wipes these too,
        // so a test that resets the page must fill them in again before building.
        page.entries = {false, "Druck", "DPI104", "1.00", true};
    }
    // An indicator from 0 to 10 bar with six points, rising and falling.
    void indicator() {
        auto& c = page.choices;
        c.LowText = "0";
        c.HighText = "10";
        c.UnitsCombo = "Bar";
        c.IPCombo = 0;
        c.TPCombo = "6";
        c.RisingFalling = true;
        c.DPCombo = "1";
        c.ResIPCombo = "Keyboard (Deviate)";
        c.PerRngText = "0.5";
    }
    // A transmitter from 0 to 10 bar giving 4 to 20 mA.
    void transmitter() {
        // Starts from the indicator's input range and adds the output side. ResIPCombo is cleared
        // because a transmitter passes validation without a result input, and tests that need
        // another value set it after this call.
        indicator();
        page.SetFunc("Transmitter");
        auto& c = page.choices;
        c.TLowText = "4";
        c.THighText = "20";
        c.TUnitsCombo = "mA";
        c.ResIPCombo.clear();
    }
    // Joins the chosen columns of each record with "|", in the order listed here. A Null field
    // shows as "~" and an empty text as nothing, so "2|5||Device" means TEST_FUNCTION was written
    // as empty, not left out. Changing the column order breaks the expected strings of the tests
    // that call it.
    QStringList fields(int number) {
        return records(number, {"TEST_NUMBER", "TEST_TYPE", "TEST_FUNCTION", "TEST_TITLE", "TEST_VALUE",
                                "INST_RANGE", "METER_RANGE", "INPUT_METHOD", "Readback Inst", "WAVEFORM",
                                "NUMBER_OF_DECIMAL_PLACES", "%FULL_SCALE", "TOLERANCE(+VALUE)",
                                "PROMPT_BEFORE_TEST", "BEFORE_TEST_PROMPT", "PRINT_RESULTS", "FORMULATION"});
    }

    PressureWizard page;
};

TEST_F(PressureWizardTest, AnIndicatorBuildWritesThePointsRisingAndFalling) {
    setStatement(5, "Analogue Pressure");
    indicator();
    const auto out = build(page);
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    // Six points over 0 to 10 give a step of 10 / (6 - 1) = 2. The falling half starts at 8.0Bar
    // because the top point is not repeated, so there are 6 + 5 = 11 points.
    EXPECT_EQ(outline(1),
              (QStringList{"General Operation Tests", "Device Condition", "-", "Pressure Rising", "0.0Bar",
                           "2.0Bar", "4.0Bar", "6.0Bar", "8.0Bar", "10.0Bar", "-", "Pressure Falling",
                           "8.0Bar", "6.0Bar", "4.0Bar", "2.0Bar", "0.0Bar"}));
    const QStringList got = fields(1);
    EXPECT_EQ(got[1], "2|5||Device Condition|YES|~|~|1|~|3|1|~|~|2|Is the indicator in good condition?|1|~");
    // The sixth record is the second rising point, after two general records, a separator, the
    // heading and 0.0Bar. Its tolerance is 0.5 % of the 10 bar range, 0.05 bar, written as 50mBar,
    // and does not depend on the point's own value.
    EXPECT_EQ(got[5], "6|B|2|2.0Bar|2.0Bar|10Bar|~|4|~|0|1|0.5|50mBar|0|"
                      "Ensure pressure Indicator is correctly connected to calibrator|1|~");
    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Pressure Indicator");
    // The statement number set above is written with four digits and filled up with dashes to 40
    // characters.
    EXPECT_EQ(headerField(1, "Uncert_State").toString(), "0005" + QString(36, u'-'));
    auto registry = common::db::Database::open(registryFile());
    EXPECT_EQ(registry.query("SELECT * FROM INSTINFO").first()->text("DESCRIPTION"), "Pressure Indicator");
    EXPECT_EQ(view.progress, (std::vector<int>{100, 0}));
    EXPECT_EQ(view.status.at(3), "FINISHED RUN");
}

TEST_F(PressureWizardTest, ATransmitterWritesItsOutputRangeReadbackAndFormulaWithAPoint) {
    // With a German default locale "10,0" must be read as 10, while the stored texts keep the
    // decimal point, as in 10.0Bar and 0.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    transmitter();
    page.choices.RisingFalling = false;
    page.choices.TPCombo = "2";
    page.choices.HighText = "10,0";
    page.choices.IPCombo = 2;
    // Drops the Device Condition section, so the records begin with the separator and the heading.
    page.choices.GenChk[0] = false;
    const auto out = build(page);
    // The default locale belongs to the whole process. It is put back before the first ASSERT,
    // because a failing ASSERT returns at once and would leave later tests running in German.
    QLocale::setDefault(QLocale::c());
    ASSERT_EQ(out.end, BuildEnd::ClosePage) << out.build.reason.toStdString();
    // In X-4*0.625 the 4 is the low output and 0.625 is the input span over the output span, 10 /
    // (20 - 4). WAVEFORM holds the chosen input type, 2 here, and METER_RANGE is 25mA for an mA
    // output, not the 20mA entered.
    EXPECT_EQ(fields(1), (QStringList{
                             "1|6|~|~|~|~|~|~|~|~|~|~|~|~|~|6|~",
                             "2|6|~|~|~|~|~|~|~|~|~|~|~|~|Pressure Rising|5|~",
                             "3|B|3|0.0Bar|0.0Bar|10Bar|25mA|3|1|2|1|0.5|50mBar|0|"
                             "Ensure pressure Transmitter is correctly connected to calibrator|1|X-4*0.625",
                             "4|B|3|10.0Bar|10.0Bar|10Bar|25mA|3|1|2|1|0.5|50mBar|0|"
                             "Ensure pressure Transmitter is correctly connected to calibrator|1|X-4*0.625",
                         }));
    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Pressure Transmitter");
}

TEST_F(PressureWizardTest, TheWriterFollowsKindTestTypeOutputAndInputChoices) {
    // Each case varies the choices that select fields. PressureTest picks B or 4 as TEST_TYPE, and
    // the output unit picks METER_RANGE. The result input picks INPUT_METHOD for an indicator,
    // while the transmitters get 3 with that choice empty.
    const struct {
        const char* name;
        bool transmitter;
        bool pressureTest;
        const char* output;
        int inputType;
        const char* resultInput;
        const char*
            expected; // TEST_TYPE|TEST_FUNCTION|METER_RANGE|INPUT_METHOD|Readback Inst|WAVEFORM|FORMULATION
    } cases[] = {
        {"indicator, pressure test", false, true, "", 1, "Keyboard (Manual)", "B|2|~|2|~|1|~"},
        {"indicator, general test", false, false, "", 0, "Deviate Calibrator", "4||~|1|~|0|~"},
        // "-1" does not fit WAVEFORM: left out, and the writer says so.
        {"indicator without result input or input type", false, true, "", -1, "", "B|2|~|~|~|~|~"},
        {"transmitter in mV", true, true, "mV", 0, "", "B|3|135mV|3|1|0|X-4*0.625"},
        {"transmitter in V, general test", true, false, "V", 0, "", "4|3|11V|3|1|0|X-4*0.625"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PressureWizard writer;
        writer.SetFunc(c.transmitter ? "Transmitter" : "Indicator");
        writer.choices.LowText = "0";
        writer.choices.HighText = "10";
        writer.choices.UnitsCombo = "Bar";
        writer.choices.TLowText = "4";
        writer.choices.THighText = "20";
        writer.choices.TUnitsCombo = c.output;
        writer.choices.PressureTest = c.pressureTest;
        writer.choices.IPCombo = c.inputType;
        writer.choices.ResIPCombo = c.resultInput;
        WizardRecords records(GeneralTestFields::Full, false);
        writer.CreatePITest(records, {}, "5.0Bar");
        // One CreatePITest call on empty records is enough, so front() is the record it wrote.
        const auto& r = records.records().front();
        const auto t = [](const common::repositories::Text& field) { return field ? *field : QString("~"); };
        EXPECT_EQ(QStringList({t(r.TEST_TYPE), t(r.TEST_FUNCTION), t(r.METER_RANGE), t(r.INPUT_METHOD),
                               t(r.Readback_Inst), t(r.WAVEFORM), t(r.FORMULATION)})
                      .join('|'),
                  c.expected);
    }
}

TEST_F(PressureWizardTest, TheToleranceKeepsTheRangesUnitWhereThePrefixReadingWouldMisreadIt) {
    // 0.5 % of a range of 10 (of 1000 mBar).
    const struct {
        // psi, MMHG and TORR begin with letters that are also SI prefixes, so 0.05 has to stay
        // unscaled there, while Bar and KPA are scaled to 50m. For INH2O60 and CMH2O the expected
        // tolerance is the bare number without a unit.
        const char* unit;
        const char* value;
        const char* tolerance;
    } cases[] = {{"Bar", "2.0Bar", "50mBar"},       {"mBar", "200.0mBar", "5mBar"},
                 {"KPA", "2.0KPA", "50mKPA"},       {"psi", "2.0psi", "0.05psi"},
                 {"MMHG", "2.0MMHG", "0.05MMHG"},   {"TORR", "2.0TORR", "0.05TORR"},
                 {"INH2O60", "2.0INH2O60", "0.05"}, {"CMH2O", "2.0CMH2O", "0.05"}};
    for (const auto& c : cases) {
        PressureWizard writer;
        // The mBar case uses 1000 so that 0.5 % gives 5mBar, a value that needs no further prefix.
        writer.choices.HighText = QString(c.unit) == "mBar" ? "1000" : "10";
        writer.choices.UnitsCombo = c.unit;
        writer.choices.PerRngText = "0.5";
        // An input type has to be set, because one that does not fit WAVEFORM leaves a writer
        // message and this test ends by expecting none.
        writer.choices.IPCombo = 0;
        WizardRecords records(GeneralTestFields::Full, false);
        writer.CreatePITest(records, {}, c.value);
        EXPECT_EQ(records.records().front().TOLERANCE_PLUS_VALUE.value_or("~"), c.tolerance) << c.unit;
        EXPECT_TRUE(writer.writerMessages().isEmpty());
    }
}

TEST_F(PressureWizardTest, PointsAreEvenlySpacedAndListedAsThePreviewShowsThem) {
    const struct {
        // The comparison is exact, so the values are ones that single precision holds without
        // rounding, such as 2.25. Falling normally gives 2n - 1 points, 9 for n = 5, but n = 1
        // gives the low point twice. A single point has no step to divide the range by.
        double low, high;
        int n;
        bool falling;
        std::vector<double> points;
    } cases[] = {
        {0, 100, 5, true, {0, 25, 50, 75, 100, 75, 50, 25, 0}},
        {0, 100, 5, false, {0, 25, 50, 75, 100}},
        {2, 2.5, 3, false, {2, 2.25, 2.5}},
        {0, 10, 1, false, {0}},
        {0, 10, 1, true, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PressureWizard::testPoints(c.low, c.high, c.n, c.falling), c.points) << c.n << c.falling;
    // Single precision: a third of a bar is the float's value.
    EXPECT_EQ(PressureWizard::testPoints(0, 1, 4, false)[1], static_cast<double>(1.0f / 3.0f));

    EXPECT_EQ(PressureWizard::listLine(1, 0, 2, "Bar"), " 1     0.00 Bar");
    // 1234.5 lies exactly halfway and must round up to 1235, not to the even 1234.
    EXPECT_EQ(PressureWizard::listLine(12, 1234.5, 0, "psi"), " 12     1235 psi");
    EXPECT_EQ(PressureWizard::listLine(1234567, 0.5, 1, "Bar"), " 1234560.5 Bar"); // number cut to six places

    page.choices.LowText = "0";
    page.choices.HighText = "100";
    page.choices.UnitsCombo = "mBar";
    page.choices.TPCombo = "5";
    page.choices.RisingFalling = true;
    page.choices.DPCombo = "1";
    // Five points up and four down make nine lines. Index 4 is the top point and index 8 is back
    // at the low end, and the numbering runs on through the falling half.
    PressurePreview shown = page.preview();
    ASSERT_EQ(shown.lines.size(), 9);
    EXPECT_EQ(shown.lines[4], " 5     100.0 mBar");
    EXPECT_EQ(shown.lines[8], " 9     0.0 mBar");
    EXPECT_EQ(shown.title, "Input : 0 to 100mBar");
    EXPECT_EQ(shown.axisTitle, "mBar");
    EXPECT_EQ(shown.high, 100);
    page.SetFunc("Transmitter");
    page.choices.TLowText = "4";
    page.choices.THighText = "20";
    page.choices.TUnitsCombo = "mA";
    // The same page now titles the preview with the output range, since the kind decides which
    // range is shown.
    EXPECT_EQ(page.preview().title, "Output : 4 to 20mA");
}

TEST_F(PressureWizardTest, ValidationNamesEachMissingEntryAndNeedsTwoPoints) {
    const struct {
        // The box text is compared whole, so the order of the messages counts as well as their
        // wording. With default choices the High entry brings two messages, one for being missing
        // and one for not exceeding Low, and the last message has no closing \r.
        const char* name;
        bool transmitter;
        std::function<void(PressureChoices&)> choose;
        QString box;
    } cases[] = {
        {"nothing chosen", false, [](PressureChoices& c) { c = {}; },
         "> The High input range value of the Indicator must be entered.\r"
         "> The High input range value MUST be more than the Low range value of the Indicator.\r"
         "> Indicator Low / High units must be entered.\r> The percentage of range must be entered.\r"
         "> The input type must be selected.\r> The number of test points must be entered.\r"
         "> The number of decimal places must be entered.\r> The result input type must be entered."},
        {"one point", false, [](PressureChoices& c) { c.TPCombo = "1"; },
         "> At least two test points are needed, one at each end of the range.\r"},
        {"low not below high, a negative low", false,
         [](PressureChoices& c) {
             // Each negative value is refused by itself, and two equal values also fail the rule
             // that High must be more than Low.
             c.LowText = "-1";
             c.HighText = "-1";
         },
         "> The Low input range value of the Indicator must be entered.\r"
         "> The High input range value of the Indicator must be entered.\r"
         "> The High input range value MUST be more than the Low range value of the Indicator.\r"},
        {"letters in the boxes", false,
         [](PressureChoices& c) {
             // Text after the number makes the entry invalid, but unlike an empty High box it does
             // not also bring the message about High and Low.
             c.HighText = "10 bar";
             c.PerRngText = "0,5%";
         },
         "> The High input range value of the Indicator must be entered.\r"
         "> The percentage of range must be entered.\r"},
        {"a transmitter's output beyond its unit", true,
         [](PressureChoices& c) {
             c.TLowText = "4";
             c.THighText = "30";
             c.TUnitsCombo = "mA";
         },
         "> Maximum 25mA for mA range.\r"},
        {"a transmitter's output the wrong way round, no unit", true,
         [](PressureChoices& c) {
             // With no output unit there is no maximum to compare with, so only the order and the
             // missing unit are reported.
             c.TLowText = "20";
             c.THighText = "4";
             c.TUnitsCombo.clear();
         },
         "> The High output range value MUST be more than the Low range value of the Transmitter.\r"
         "> The output units of the Transmitter must be selected.\r"},
        {"an indicator ignores the output boxes", false,
         [](PressureChoices& c) {
             c.TLowText = "20";
             c.THighText = "400";
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the kind as well as the choices, as a transmitter case would otherwise carry over
        // into the next indicator case. The case's own change comes last so that it overrides the
        // filled page.
        page = {};
        page.entries = {false, "Druck", "DPI104", "1.00", true};
        c.transmitter ? transmitter() : indicator();
        c.choose(page.choices);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(page.validate({}).isEmpty());
            continue;
        }
        EXPECT_EQ(refused(page, "The following information is missing / incorrect"), c.box);
    }
    // A chosen 0 decimal places builds points without decimals.
    page = {};
    page.entries = {false, "Druck", "DPI104", "1.00", true};
    indicator();
    page.choices.DPCombo = "0";
    page.choices.RisingFalling = false;
    page.choices.TPCombo = "3";
    ASSERT_EQ(build(page).end, BuildEnd::ClosePage);
    // The first four entries are the general section, the separator and the heading.
    EXPECT_EQ(outline(1).mid(4), (QStringList{"0Bar", "5Bar", "10Bar"}));
}

TEST_F(PressureWizardTest, AppendedPointsFollowAPageBreak) {
    addProcedureWithTests(3, 2);
    indicator();
    // Appending needs no maker, model or version, and the old header must survive, as the
    // MODEL_NUMBER check below shows.
    page.entries = {true, "", "", "", true};
    page.choices.GenChk[0] = false;
    page.choices.TPCombo = "2";
    page.choices.RisingFalling = false;
    view.target = "proc3";
    ASSERT_EQ(build(page).end, BuildEnd::ClosePage);
    // Skips the two tests already there. The empty entry is the page break, which comes before the
    // usual separator and heading.
    EXPECT_EQ(outline(3).mid(2), (QStringList{"", "-", "Pressure Rising", "0.0Bar", "10.0Bar"}));
    EXPECT_EQ(headerField(3, "MODEL_NUMBER").toString(), "OLD");
    EXPECT_EQ(view.status.front(), "Appending tests to PROC3.MDB...");
}

TEST_F(PressureWizardTest, AnotherLanguageTakesItsTextsAndKeepsTheDescription) {
    useLanguage("German", "SRScreen 21",
                {{"Pressure Rising", "Druck steigend"},
                 {"EnsurePressureMsg", "Sicherstellen, dass"},
                 {"CorrectlyConnectedMsg", "richtig angeschlossen ist"},
                 {"DeviceCondTitle", "Zustand"},
                 {"AppendingTestsMsg", "Anhängen an "},
                 {"Auto Create", "Noch eine?"}});
    indicator();
    page.choices.RisingFalling = false;
    // The closing question comes from the language table too, so it is registered here in German
    // and the build is started directly.
    dialogs.expectMessage("Noch eine?", MsgAnswer::No);
    ASSERT_EQ(RunWizardBuild(ctx, page, view).end, BuildEnd::ClosePage);
    const QStringList shape = outline(1);
    EXPECT_EQ(shape.mid(0, 4), (QStringList{"General Operation Tests", "Zustand", "-", "Druck steigend"}));
    // The writer puts the spaces around the kind, since neither text has one at the join. The kind
    // itself stays English.
    EXPECT_EQ(records(1, {"BEFORE_TEST_PROMPT"}).back(),
              "Sicherstellen, dass Indicator richtig angeschlossen ist");
    EXPECT_EQ(headerField(1, "INSTRUMENT_DESCRIPTION").toString(), "Pressure Indicator");
}

TEST_F(PressureWizardTest, PageChecksTakeTheLanguagesTextsWithTheKindBetweenTwoKeys) {
    // Unlike the prompt texts, these carry their own spaces where the kind is inserted. Texts with
    // no entry here, such as the maximum for V, fall back to English.
    useLanguage("German", "SRScreen 21",
                {{"LowInputMsg", "> Unterer Eingangswert des "},
                 {"Must Be Entered", " fehlt."},
                 {"LowHighUnits", " Einheiten fehlen."},
                 {"PercentageRangeMsg", "> Prozent fehlt."},
                 {"InfoMsg", "Fehlende Angaben"}});
    transmitter();
    page.choices.LowText = "-5";
    page.choices.UnitsCombo.clear();
    page.choices.PerRngText.clear();
    page.choices.THighText = "12";
    page.choices.TUnitsCombo = "V";
    EXPECT_EQ(refused(page, "Fehlende Angaben"),
              "> Unterer Eingangswert des Transmitter fehlt.\r> Maximum 11V for V range.\r"
              "> Transmitter Einheiten fehlen.\r> Prozent fehlt.\r");
}

} // namespace
