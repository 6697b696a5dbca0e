// Loading the current test: kind, nominal, limits, standard, prompts, delays and the
// passive standards, as a table over test types and functions.

#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/MulFormLogic.h"
#include "calibration-run/testing/screens/ScreenHooks.h"
#include "calibration-run/testing/sequencer/TestRecordFields.h"
#include "common/text/EngValue.h"
#include "NumberLocales.h"
#include "SequencerFixture.h"
#include "TempDir.h"

#include <QFile>

using namespace seqtest;
using runval::ResultRow;
using runval::RunMenuItem;

namespace {

// One record and what loading it must give. Only the listed fields are set in the record, and a
// single blank as a limit means that the test has none, which is not the same as an empty text.
struct LoadCase {
    const char* name;
    std::vector<std::pair<TestField, QString>> fields;
    QString scopeCal = QStringLiteral("None"); // model code of the scope calibrator role
    QString kind;
    QString nominal;
    QString plus;
    QString minus;
    QString model;
    QString extra; // "MeterFunction=...", "Waveform=...", "Frequency=..."
};

class LoadTable : public SequencerTest, public ::testing::WithParamInterface<LoadCase> {};

} // namespace

TEST_P(LoadTable, FillsTheCurrentTest) {
    const LoadCase& c = GetParam();
    ProcedureRecord r;
    for (const auto& [f, v] : c.fields)
        r[f] = v;
    // Each role gets a different model code, so the ModelCode of the loaded test shows which role
    // the loader took the standard from. A kind that belongs to none of them gives "OTHER".
    program.Roles.CalibratorModel = "5520";
    program.Roles.MeterModel = "8508";
    program.Roles.OscCalModel = c.scopeCal;
    program.Roles.TesterModel = "5320";
    program.Roles.Dpi515Model = "515";
    make({r});
    // The order matters: the procedure is prepared first, then the calibration section is set and
    // the run positioned at its start, and only then is there a current test to load.
    seq->PrepareProcedure();
    setup.CalSection = 1;
    seq->PositionRunStart();
    // The message has to be announced before the load, because the load itself raises it. A kind
    // of one blank means that no screen fits the record.
    if (c.kind == " ")
        dialogs.expectMessage("Test Not Run");
    seq->LoadCurrentTest();
    const auto& t = run.CurrentTest;
    EXPECT_EQ(t.TestKind, c.kind);
    // Each as it is stored, whatever the locale: the procedure's texts stay as written, those
    // worked out here are in the locale's sign.
    EXPECT_EQ(common::text::StoredNumberText(t.NominalText), c.nominal);
    EXPECT_EQ(common::text::StoredNumberText(t.PlusLimitText), c.plus);
    EXPECT_EQ(common::text::StoredNumberText(t.MinusLimitText), c.minus);
    EXPECT_EQ(t.ModelCode, c.model);
    if (!c.extra.isEmpty()) {
        // Splits "Waveform=DC+/0" at the equals sign into the name of the field to check and its
        // expected text. For a waveform the word and the frequency are joined by a slash, so both
        // are checked in one comparison.
        const auto [key, value] = std::pair{c.extra.section('=', 0, 0), c.extra.section('=', 1)};
        if (key == "MeterFunction")
            EXPECT_EQ(t.MeterFunction, value);
        else if (key == "Waveform")
            EXPECT_EQ(t.WaveformWord + "/" + t.FrequencyText, value);
        else
            ADD_FAILURE() << "unknown extra " << key.toStdString();
    }
    // A record without a screen is reported and left as not run; the walk goes on.
    if (c.kind == " ") {
        EXPECT_TRUE(screens.shown.empty());
        // The only record has no screen, so the walk runs past it to the end of the section and
        // asks for the review.
        EXPECT_EQ(screens.ends, std::vector<QString>{"review"});
        EXPECT_EQ(run.RunResults.row(1)[runval::ResultRow::Test_Status], "0");
    } else {
        EXPECT_EQ(screens.shown.size(), 1u);
    }
}

// The value takes the record's decimal places: 10V with 3 gives 10.000V. Scope amplitude limits
// come from the value per division, the height and the per cent: 10 mV x 6 x 3 % = 1.80mV, and 10
// mV x 7.5 x 2.5 % = 1.875, shown as 1.88mV. The scope time case has no height: 10 % of 1ms is
// 100.00us. Scope function 3 becomes a yes/no question on the 8600, and type codes "A" and "a"
// both lead to loop screens.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LoadTable,
    ::testing::Values(
        LoadCase{"Meter10V",
                 {{F::TestType, "2"},
                  {F::TestFunction, "1"},
                  {F::TestValue, "10V"},
                  {F::DecimalPlaces, "3"},
                  {F::TolerancePlus, "0.01V"}},
                 "None",
                 "Dorvanex",
                 "10.000V",
                 "0.01V",
                 "0.01V",
                 "5520"},
        LoadCase{
            "MeasurementOhms",
            {{F::TestType, "3"}, {F::TestFunction, "5"}, {F::TestValue, "1.5kR"}, {F::DecimalPlaces, "1"}},
            "None",
            "Falwick",
            "1.5kR",
            " ",
            " ",
            "8508",
            "MeterFunction=OHMS"},
        LoadCase{"MeasurementFrequency",
                 {{F::TestType, "3"}, {F::TestFunction, "9"}, {F::TestValue, "1kHz"}},
                 "None",
                 "Falwick",
                 "1kHz",
                 " ",
                 " ",
                 "8508",
                 "MeterFunction=FREQ"},
        LoadCase{"GeneralOwnMinusLimit",
                 {{F::TestType, "4"},
                  {F::TestValue, "5mA"},
                  {F::DecimalPlaces, "2"},
                  {F::TolerancePlus, "+1mA"},
                  {F::OutputTo5051, "-2mA"}},
                 "None",
                 "Value",
                 "5.00mA",
                 "+1mA",
                 "-2mA",
                 "OTHER"},
        LoadCase{"PassFailKeepsItsAnswer",
                 {{F::TestType, "5"}, {F::TestValue, "YES"}},
                 "None",
                 "YesNo",
                 "YES",
                 " ",
                 " ",
                 "OTHER"},
        LoadCase{"ScopeAmplitudePerDivision",
                 {{F::TestType, "1"},
                  {F::TestFunction, "1"},
                  {F::TestValue, "10mV/DIV"},
                  {F::GraticuleHeight, "6"},
                  {F::PercentReading, "3"},
                  {F::Waveform, "3"},
                  {F::DecimalPlaces, "0"}},
                 "9500",
                 "Harnlode",
                 "10mV",
                 "1.80mV",
                 "1.80mV",
                 "9500",
                 "Waveform=SQUARE/ "},
        // A height and per cent typed with a decimal comma are read whole (7.5 and 2.5, not 7 and 2).
        LoadCase{"ScopeAmplitudeWithDecimalCommas",
                 {{F::TestType, "1"},
                  {F::TestFunction, "1"},
                  {F::TestValue, "10mV/DIV"},
                  {F::GraticuleHeight, "7,5"},
                  {F::PercentReading, "2,5"},
                  {F::Waveform, "3"},
                  {F::DecimalPlaces, "0"}},
                 "9500",
                 "Harnlode",
                 "10mV",
                 "1.88mV",
                 "1.88mV",
                 "9500",
                 "Waveform=SQUARE/ "},
        LoadCase{"ScopeDcOnAnOlderCalibrator",
                 {{F::TestType, "1"},
                  {F::TestFunction, "2"},
                  {F::TestValue, "1ms"},
                  {F::PercentReading, "10"},
                  {F::Waveform, "1"},
                  {F::Frequency, "1000"}},
                 "8400",
                 "Harnlode",
                 "1ms",
                 "100.00us",
                 "100.00us",
                 "8400",
                 "Waveform=DC+/0"},
        LoadCase{"ScopeBandwidthOnAnOlderCalibratorIsYesNo",
                 {{F::TestType, "1"}, {F::TestFunction, "3"}, {F::TestValue, "PASS"}, {F::Waveform, "2"}},
                 "8600",
                 "YesNo",
                 "PASS",
                 " ",
                 " ",
                 "8600",
                 "Waveform=SQUARE/ "},
        LoadCase{"ContinuityTester",
                 {{F::TestType, "7"}, {F::TestFunction, "2"}, {F::TestValue, "10MR"}},
                 "None",
                 "Ins",
                 "10MR",
                 " ",
                 " ",
                 "5320"},
        LoadCase{"PatFlash",
                 {{F::TestType, "8"}, {F::TestFunction, "10"}, {F::TestValue, "3kV"}},
                 "None",
                 "PATC2VL",
                 "3kV",
                 " ",
                 " ",
                 "5320"},
        LoadCase{"RcdTripTime",
                 {{F::TestType, "9"}, {F::TestFunction, "2"}, {F::TestValue, "300ms"}},
                 "None",
                 "TripTime",
                 "300ms",
                 " ",
                 " ",
                 "5320"},
        LoadCase{"LoopBond",
                 {{F::TestType, "A"}, {F::TestFunction, "1"}, {F::TestValue, "1R"}},
                 "None",
                 "LoopBond",
                 "1R",
                 " ",
                 " ",
                 "5320"},
        LoadCase{"LoopMains",
                 {{F::TestType, "a"}, {F::TestFunction, "2"}, {F::TestValue, "230V"}},
                 "None",
                 "LoopMains",
                 "230V",
                 " ",
                 " ",
                 "5320"},
        LoadCase{"PressureGaugeAbsolute",
                 {{F::TestType, "B"}, {F::TestFunction, "2"}, {F::TestValue, "2bar"}, {F::Waveform, "1"}},
                 "None",
                 "PresGauge",
                 "2bar",
                 " ",
                 " ",
                 "515",
                 "Waveform=Absolute/ "},
        LoadCase{"PressureSwitchNormallyOpenHasNoKind",
                 {{F::TestType, "B"}, {F::TestFunction, "5"}},
                 "None",
                 " ",
                 "",
                 " ",
                 " ",
                 "515"},
        LoadCase{"UnknownFunction",
                 {{F::TestType, "7"}, {F::TestFunction, "9"}, {F::TestValue, "1R"}},
                 "None",
                 " ",
                 "1R",
                 " ",
                 " ",
                 "5320"},
        LoadCase{
            "UnknownType", {{F::TestType, "Z"}, {F::TestValue, "1V"}}, "None", " ", "1V", " ", " ", "OTHER"},
        LoadCase{"EverythingEmpty", {}, "None", " ", "", " ", " ", "OTHER"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each record field is turned into a setting the screens can use without checking it again: blanks
// around a text are dropped, as "  R*2" becomes "R*2", codes become words, as input method "3"
// becomes "IEEE", and numbers are brought into their range.
TEST_F(SequencerTest, SettingsDelaysAndCountsFromTheRecord) {
    struct Case {
        QString delay, blaster, readDp, minSamples;
        float seconds;
        // The delay text is kept as written apart from outer blanks, even where the seconds are
        // limited: "70000" stays beside 65000 seconds, and "-4" beside 0.
        QString delayText;
        int turns, readDecimals, samples;
    };
    const Case cases[] = {
        {"70000", "", "", "", 65000, "70000", 1, -1, 0}, // capped, empty turns give 1
        {"5%", "0", "2", "10", 5, "5%", 1, 2, 10},       {" A ", "3", " ", "x", 0, "A", 3, -1, 0},
        {"-4", "-2", "-1", "-3", 0, "-4", 1, -1, 0}, // nothing negative; -1: the value's decimals
        {"2,5%", "", "", "", 2.5, "2,5%", 1, -1, 0}, // a decimal comma read whole
    };
    for (const auto& c : cases) {
        make({test("t", {{F::DelayBeforeMeasurement, c.delay},
                         {F::BlasterText, c.blaster},
                         {F::ReadDp, c.readDp},
                         {F::MinNoSamp, c.minSamples},
                         {F::InputMethod, "3"},
                         {F::Formulation, "  R*2"},
                         {F::CalInstrument, " Y"},
                         {F::ProceedOnPass, "50"},
                         {F::Uncertainties, "0.1%"}})});
        seq->PrepareProcedure();
        setup.CalSection = 1;
        seq->PositionRunStart();
        seq->LoadCurrentTest();
        const auto& t = run.CurrentTest;
        EXPECT_FLOAT_EQ(t.DelaySeconds, c.seconds) << c.delay.toStdString();
        EXPECT_EQ(t.DelayText, c.delayText);
        // A coil has at least one turn, so empty, "0" and "-2" all give 1.
        EXPECT_EQ(t.CoilTurns, c.turns) << c.blaster.toStdString();
        EXPECT_EQ(t.ReadDecimalPlaces, c.readDecimals);
        EXPECT_EQ(t.MinSamples, c.samples);
        EXPECT_EQ(t.InputMethod, "IEEE");
        EXPECT_EQ(t.Formulation, "R*2");
        EXPECT_TRUE(t.CalInstrumentFlag);
        EXPECT_EQ(t.ProceedOnPass, "50");
        EXPECT_EQ(t.UncertaintyText, "0.1%");
    }
    // The auto-step caption gets the limit once; a later test replaces it.
    EXPECT_EQ(window.caption, "A &U T O S T E P [50]");
    EXPECT_TRUE(window.marks[RunMenuItem::AutoStep]);
}

// A decimal-places field that holds no whole number of its range, or no number at all, is said
// once as the test loads, naming the test and the field as the uncertainty budget does, and is
// not used: the values keep the places they had, the readings take the values' (never a silent
// 0 or 8).
TEST_F(SequencerTest, DecimalPlacesOutsideTheirRangeAreNamedAndNotUsed) {
    // The two fields have different lower ends: the value's places start at 0, while the reading's
    // places may be -1, which means that they follow the value's. That is why "-2" is the first
    // whole number refused there.
    const struct {
        TestField field;
        const char* text;
        const char* error;
    } cases[] = {
        {F::DecimalPlaces, "-2147483648",
         "Error 6 : Out of range 0 to 8 in test 5, field NUMBER_OF_DECIMAL_PLACES"},
        {F::DecimalPlaces, "9", "Error 6 : Out of range 0 to 8 in test 5, field NUMBER_OF_DECIMAL_PLACES"},
        {F::DecimalPlaces, "1e999", "Error 6 : Overflow in test 5, field NUMBER_OF_DECIMAL_PLACES"},
        {F::ReadDp, "99", "Error 6 : Out of range -1 to 8 in test 5, field Read_DP"},
        {F::ReadDp, "-2", "Error 6 : Out of range -1 to 8 in test 5, field Read_DP"},
        // No whole number at all: never the 0, 5 or 2 it begins with.
        {F::DecimalPlaces, "abc", "Error 13 : Type mismatch in test 5, field NUMBER_OF_DECIMAL_PLACES"},
        {F::DecimalPlaces, "nan", "Error 13 : Type mismatch in test 5, field NUMBER_OF_DECIMAL_PLACES"},
        {F::DecimalPlaces, "0x10", "Error 13 : Type mismatch in test 5, field NUMBER_OF_DECIMAL_PLACES"},
        {F::DecimalPlaces, "5abc", "Error 13 : Type mismatch in test 5, field NUMBER_OF_DECIMAL_PLACES"},
        {F::ReadDp, "2.5", "Error 13 : Type mismatch in test 5, field Read_DP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        make({test("t", {{F::TestNumber, "5"}, {F::TestValue, "1V"}, {c.field, c.text}})});
        seq->PrepareProcedure();
        setup.CalSection = 1;
        seq->PositionRunStart();
        // A 3 left by the test before makes the fallback visible: the refused field leaves it
        // alone, and 1V is shown as 1.000V. A silent 0 would give 1V instead.
        run.CurrentTest.DecimalPlaces = 3; // the places of the test before
        dialogs.expectMessage("Test Loading Error");
        seq->LoadCurrentTest();
        dialogs.verify(); // once, though the places are read twice
        // The box must quote the stored text after the error, so that the user can find the entry
        // in the procedure.
        EXPECT_TRUE(dialogs.last().text.contains(QLatin1String(c.error) + QStringLiteral(" = \"") +
                                                 QLatin1String(c.text) + QStringLiteral("\"")))
            << dialogs.last().text.toStdString();
        EXPECT_EQ(run.CurrentTest.DecimalPlaces, 3);
        EXPECT_EQ(run.CurrentTest.ReadDecimalPlaces, -1);
        EXPECT_EQ(run.CurrentTest.NominalText, testsupport::Shown("1.000V"));
        EXPECT_EQ(screens.shown.size(), 1u) << "the test runs";
        // The list of shown screens grows from round to round, so it is emptied here for the count
        // of 1 to hold in the next one.
        screens.shown.clear();
    }
}

// The limits are read as numbers once, as the test loads: the screens receive them so and
// parse no limit text themselves. A text without a number gives 0; the lower limit is the
// upper one unless the record gives its own.
TEST_F(SequencerTest, TheLimitsAreReadAsNumbersOnceAsTheTestLoads) {
    const struct {
        const char* plus;
        const char* minus; // OutputTo5051 of a manual value test; nullptr: none
        // The limits are in base units with the prefix worked in, so "+1mA" gives 0.001 and
        // "2.5kR" gives 2500, while the unit text keeps its prefix. The sign of a minus limit is
        // kept as well.
        double upper, lower;
        const char* unit;
    } cases[] = {
        {"+1mA", "-2mA", 1e-3, -2e-3, "mA"},
        {"0.1V", nullptr, 0.1, 0.1, "V"},
        {"2.5kR", nullptr, 2500, 2500, "kR"},
        {"none", nullptr, 0, 0, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plus);
        // Without a minus limit the field is left out of the record altogether, which is the case
        // where the lower limit copies the upper one, sign included: 0.1V gives 0.1 for both.
        make({c.minus ? test("t", {{TestField::TolerancePlus, c.plus}, {TestField::OutputTo5051, c.minus}})
                      : test("t", {{TestField::TolerancePlus, c.plus}})});
        seq->PrepareProcedure();
        setup.CalSection = 1;
        seq->PositionRunStart();
        seq->LoadCurrentTest();
        const runval::TestLimits& limits = run.CurrentTest.Limits;
        EXPECT_DOUBLE_EQ(limits.UpperTolerance, c.upper);
        EXPECT_DOUBLE_EQ(limits.LowerTolerance, c.lower);
        EXPECT_EQ(limits.ToleranceUnit, c.unit);
    }
}

// The menu marks work in both directions here. ResetUncertainties and IgnoreFail are read and
// change the loaded test, while NonPrinting is set by the load itself from the record's print code
// "3".
TEST_F(SequencerTest, ResetUncertaintiesAndNonPrintingFollowTheMenu) {
    window.marks[RunMenuItem::ResetUncertainties] = true;
    window.marks[RunMenuItem::IgnoreFail] = true;
    make({test("t", {{F::Uncertainties, "0.1%"}, {F::PrintResults, "3"}, {F::IeeeToInst1, "OUT 1#OUT 0"}})});
    runWalk(1);
    EXPECT_EQ(run.CurrentTest.UncertaintyText, " ");
    EXPECT_TRUE(run.CurrentTest.IgnoreFail);
    EXPECT_TRUE(window.marks[RunMenuItem::NonPrinting]);
    // The command text is kept whole, with its "#", under the number of its instrument. Instrument
    // 2 has no text in the record and so gets an empty one.
    EXPECT_EQ(run.RunStandards[1], "OUT 1#OUT 0");
    EXPECT_EQ(run.RunStandards[2], "");
}

TEST_F(SequencerTest, PendingNominalFromTheAdjustmentProgramIsUsedOnce) {
    make({test("t", {{F::TestValue, "1V"}, {F::DecimalPlaces, "2"}})});
    seq->PrepareProcedure();
    setup.CalSection = 1;
    seq->PositionRunStart();
    run.PendingNominalText = "1.5V";
    seq->LoadCurrentTest();
    EXPECT_EQ(run.CurrentTest.NominalText, testsupport::Shown("1.50V"));
    EXPECT_TRUE(run.PendingNominalText.isEmpty());
    // The test is loaded again by this action. With the pending text used up, the nominal comes
    // from the record's 1V once more.
    seq->TestAction("X");
    EXPECT_EQ(run.CurrentTest.NominalText, testsupport::Shown("1.00V"));
}

// A value an older editor stored as it was typed, grouped, is loaded whole; an older decimal
// comma is the decimal sign; one that cannot be read whole stays as stored (the output refuses
// it), never put into the display pattern as its first part.
TEST_F(SequencerTest, AStoredValueIsLoadedWholeOrAsItStands) {
    const struct {
        const char* stored;
        const char* loaded; // with "." for the locale's decimal sign; nullptr: as stored
    } cases[] = {
        {"1000.5V", "1000.50V"}, {"1,000.5V", "1000.50V"}, {"1.000,5V", "1000.50V"},
        {"1'000V", "1000.00V"},  {"1,5V", "1.50V"},        {"1,00.5V", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        make({test("t", {{F::TestValue, c.stored}, {F::DecimalPlaces, "2"}})});
        seq->PrepareProcedure();
        setup.CalSection = 1;
        seq->PositionRunStart();
        // Only the unreadable value raises the box. For the others no message is announced, so one
        // appearing there would not go unnoticed.
        if (!c.loaded)
            dialogs.expectMessage("Test Loading Error");
        seq->LoadCurrentTest();
        dialogs.verify();
        EXPECT_EQ(run.CurrentTest.NominalText, c.loaded ? testsupport::Shown(QString::fromLatin1(c.loaded))
                                                        : QString::fromLatin1(c.stored));
    }
}

// The voltage check goes by size without the sign: 39V passes silently, while -40V is prompted
// for. Currents are compared in amperes, so 2000mA counts as 2A and is shown so in the warning. A
// prompt of the record's own takes the place of the warning text.
TEST_F(SequencerTest, SafetyPromptsForHighOutputs) {
    struct Case {
        QString type, value, prompt;
        bool prompted;
        QString expected;
    };
    const Case cases[] = {
        {"2", "50V", "", true, "WARNING! - HIGH VOLTAGE (50V) output test."},
        {"2", "39V", "", false, ""},
        {"2", "-40V", "", true, "WARNING! - HIGH VOLTAGE (-40V) output test."},
        {"3", "1.5A", "", true, "WARNING! - HIGH CURRENT (1.5A) output test."},
        {"4", "2000mA", "", true, "WARNING! - HIGH CURRENT (2A) output test."}, // prefixes count
        {"2", "1kV", "Own words", true, "Own words"},
        {"7", "500V", "", false, ""}, // tester kinds are not checked
    };
    window.marks[RunMenuItem::AutoSafetyPrompts] = true;
    for (const auto& c : cases) {
        screens.shown.clear();
        make({test("t", {{F::TestType, c.type},
                         {F::TestFunction, "1"},
                         {F::TestValue, c.value},
                         {F::BeforeTestPrompt, c.prompt},
                         {F::DecimalPlaces, "1"}})});
        runWalk(1);
        ASSERT_EQ(screens.shown.size(), 1u) << c.value.toStdString();
        // A prompted test shows its text first and the walk waits there, so exactly one entry is
        // recorded either way and its kind tells the two cases apart.
        EXPECT_EQ(screens.shown[0].what, c.prompted ? "text" : "screen") << c.value.toStdString();
        if (c.prompted) {
            EXPECT_EQ(screens.shown[0].detail, c.expected);
        }
    }
    // Switched off: no prompt at all.
    window.marks[RunMenuItem::AutoSafetyPrompts] = false;
    // The list still holds the prompt or screen of the last case, so it is emptied before the run
    // with the mark off.
    screens.shown.clear();
    make({test("t", {{F::TestType, "2"}, {F::TestValue, "100V"}})});
    runWalk(1);
    EXPECT_EQ(screens.shown.at(0).what, "screen");
}

TEST_F(SequencerTest, ConnectionPromptWhenTheDiagramExists) {
    testsupport::TempDir dir;
    // The extension is in capitals on purpose: the search must find the file in whatever case it
    // was saved and give back its name as it stands in the folder, since that name is used to open
    // it.
    QFile file(dir.file("DC Voltage.JPG")); // any letter case
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    program.Paths.ConnectionPromptsFolder = dir.path();
    window.marks[RunMenuItem::AutoConnectionPrompts] = true;

    // Test a has a prompt text of its own, yet the picture is what comes up. Test b has the mark
    // on but no matching file, and test c is a pass/fail question, so both go straight to their
    // screens.
    make({test("a", {{F::TestType, "2"},
                     {F::TestFunction, "1"},
                     {F::TestValue, "1V"},
                     {F::BeforeTestPrompt, "Set up"}}),
          test("b", {{F::TestType, "2"}, {F::TestFunction, "3"}, {F::TestValue, "1V"}}), // no AC picture
          test("c", {{F::TestType, "5"}, {F::TestValue, "YES"}})});
    runWalk(1);
    // An assertion rather than an expectation, because the lines below index the list and must not
    // run on a shorter one.
    ASSERT_EQ(screens.shown.size(), 3u);
    EXPECT_EQ(screens.shown[0].what, "picture");
    EXPECT_EQ(screens.shown[0].detail, dir.file("DC Voltage.JPG"));
    EXPECT_EQ(screens.shown[1].what, "screen");
    EXPECT_EQ(screens.shown[2].what, "screen");

    // The kind and function are set by hand to ask for file names directly, without loading a
    // test. The folder holds only the one file, so another diagram gives an empty name rather than
    // one that can't be opened.
    run.CurrentTest.TestKind = "Dorvanex";
    run.CurrentTest.Function = "1";
    EXPECT_EQ(seq->ConnectionDiagramFile(1), "DC Voltage.JPG");
    run.CurrentTest.Function = "2";
    EXPECT_EQ(seq->ConnectionDiagramFile(3), ""); // "High DC Current.jpg" is missing
}

TEST_F(SequencerTest, ConnectionPromptTextFollowsTheOwnPrompt) {
    testsupport::TempDir dir;
    QFile file(dir.file("Earth Bond Resistance.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    program.Paths.ConnectionPromptsFolder = dir.path();
    window.marks[RunMenuItem::AutoConnectionPrompts] = true;
    make({test("a", {{F::TestType, "8"},
                     {F::TestFunction, "1"},
                     {F::TestValue, "0.1R"},
                     {F::BeforeTestPrompt, "Set up"}})});
    runWalk(1);
    // The diagram's sentence is added after the record's own text, with a carriage return between
    // them, and the prompt flag is set to "1" although the record didn't ask for a prompt.
    EXPECT_EQ(run.CurrentTest.BeforeTestPrompt, "Set up\rConnection Diagram For Earth Bond Resistance");
    EXPECT_EQ(run.CurrentTest.PromptBeforeTest, "1");
}

// The flag "1" turns the prompt on. A picture wins over a text, as in test a, and the flag with
// neither of them, as in test c, shows no prompt at all. Test d has a text but the flag "2", so
// its text stays unused.
TEST_F(SequencerTest, PromptScreensComeBeforeTheTest) {
    make({test("a",
               {{F::PromptBeforeTest, "1"}, {F::BeforeTestPicture, "setup.bmp"}, {F::BeforeTestPrompt, "x"}}),
          test("b", {{F::PromptBeforeTest, "1"}, {F::BeforeTestPrompt, "Connect the leads"}}),
          test("c", {{F::PromptBeforeTest, "1"}}),
          test("d", {{F::PromptBeforeTest, "2"}, {F::BeforeTestPrompt, "x"}})});
    runWalk(1);
    ASSERT_EQ(screens.shown.size(), 4u);
    EXPECT_EQ(screens.shown[0].what + screens.shown[0].detail, "picturesetup.bmp");
    EXPECT_EQ(screens.shown[1].what + screens.shown[1].detail, "textConnect the leads");
    EXPECT_EQ(screens.shown[2].what, "screen");
    EXPECT_EQ(screens.shown[3].what, "screen");
}

// A format row whose title ends in "<Q>" asks the user for its text while the run goes on. The
// marker is hidden from the dialog and put back on the stored title in the case it had, so the row
// remains editable on the next run.
TEST_F(SequencerTest, EditableCommentIsAskedForAndPassedOver) {
    make({format("4", "Ambient noted <Q>"), test("t")});
    dialogs.expectInput("Enter / Edit Comment :", QStringLiteral("  22 C today "));
    runWalk(1);
    EXPECT_EQ(dialogs.shown().at(0).title, "Dynamic Comment Input");
    EXPECT_EQ(dialogs.shown().at(0).defaultText, "Ambient noted");
    EXPECT_EQ(run.RunResults.row(1)[ResultRow::Test_Title], "22 C today <Q>");
    // Only record 2 reaches a screen, which shows that the comment row was passed over after its
    // question.
    EXPECT_EQ(screens.tests(), std::vector<int>{2});

    // Blanks (or Cancel) leave the row as it was.
    for (std::optional<QString> answer : {std::optional<QString>("   "), std::optional<QString>()}) {
        screens.shown.clear();
        make({format("4", "Note <q>"), test("t")});
        dialogs.expectInput("Enter / Edit Comment :", answer);
        runWalk(1);
        EXPECT_EQ(run.RunResults.row(1)[ResultRow::Test_Title], "Note <q>");
    }
}

// ---------------------------------------------------------------- standards

TEST_F(SequencerTest, NamedSlotSelectsItsStandardAndItsValueBecomesTheNominal) {
    standards.values[12] = "10.0012kR";
    make({test("a", {{F::TestType, "2"},
                     {F::TestFunction, "5"},
                     {F::TestValue, "10kR"},
                     {F::ToleranceMinus, "12"},
                     {F::DecimalPlaces, "4"}}),
          test("b",
               {{F::TestType, "2"}, {F::TestValue, "1V"}, {F::ToleranceMinus, "3"}, {F::DecimalPlaces, "0"}}),
          test("c", {{F::TestType, "B"}, {F::TestFunction, "1"}, {F::TestValue, "1bar"}}),
          test("d", {{F::TestType, "4"}, {F::TestValue, "1V"}})});
    program.Roles.CalibratorModel = "8405"; // a named slot never looks for passive standards
    seq->PrepareProcedure();
    setup.CalSection = 1;
    seq->PositionRunStart();
    seq->LoadCurrentTest();
    EXPECT_EQ(run.CurrentTest.NominalText, testsupport::Shown("10.0012kR"));
    EXPECT_EQ(run.CurrentTest.OriginalNominalText, "10kR");
    EXPECT_EQ(run.CurrentTest.ModelCode, "M12");
    // This action ends the test and moves the run on to the next one, which is loaded at once.
    seq->TestAction("E");
    EXPECT_EQ(run.CurrentTest.NominalText, "1V"); // "*": the nominal stays
    EXPECT_EQ(run.CurrentTest.ModelCode, "M3");
    seq->TestAction("E");
    seq->TestAction("E");
    // Two tests name a slot and both select it. The pressure test names none and only takes an
    // address from its default slot, and the last test does neither.
    EXPECT_EQ(standards.selected, (std::vector<std::pair<int, bool>>{{12, true}, {3, true}}));
    EXPECT_EQ(standards.addresses, std::vector<int>{6}); // default slot of the pressure test; none for "4"
}

// The firmware decides which table entry stands for a value, so a case gives the entry to fill and
// leaves the rest empty. A wrong lookup then finds nothing and the nominal stays as the record has
// it.
struct PassiveCase {
    const char* name;
    QString type, function, value, calModel, testerModel;
    float firmware;
    int entry;         // the table entry filled in (0: none)
    QString entryText; // its text
    QString nominal;   // the nominal after loading
    QString original;  // OriginalNominalText ("" when not replaced)
    bool fourWire;
};

class PassiveTable : public SequencerTest, public ::testing::WithParamInterface<PassiveCase> {};

TEST_P(PassiveTable, ChoosesTheMatchingStandard) {
    const PassiveCase& c = GetParam();
    program.Roles.CalibratorModel = c.calModel;
    program.Roles.TesterModel = c.testerModel;
    instruments.CalibratorFirmware = c.firmware;
    instruments.ElecTestCalFirmware = c.firmware;
    QStringList table;
    // Entries are addressed by their own number, with 0 unused, so the table needs 52 places to
    // reach entry 51.
    for (int i = 0; i <= 51; ++i)
        table << QString();
    if (c.entry > 0)
        table[c.entry] = c.entryText;
    // Both instruments get the same table and the same firmware. The model codes alone then decide
    // whose table is used, if either is.
    instruments.PassiveStandards = table;
    instruments.ElecTestCalData = table;
    run.CurrentTest.OriginalNominalText.clear();
    make({test("t", {{F::TestType, c.type},
                     {F::TestFunction, c.function},
                     {F::TestValue, c.value},
                     {F::DecimalPlaces, "3"}})});
    runWalk(1);
    EXPECT_EQ(common::text::StoredNumberText(run.CurrentTest.NominalText), c.nominal);
    EXPECT_EQ(run.CurrentTest.OriginalNominalText, c.original);
    EXPECT_EQ(run.CurrentTest.FourWire, c.fourWire);
}

// The entry's digits get their decimal point from the range, then the record's 3 places:
// "10000123" is 1.0000123 and shows as 1.000kR, and for 100R "10000456" is 100.00456 and shows as
// 100.005R. Bond entries have their own patterns: "301" gives 0.30R and "412345" gives 0.4123R. A
// trailing 4 after the unit asks for four wires and is dropped from the nominal even where no
// entry is used. Firmware 4.5 still counts as old for the 1kR entry but as new for the bond
// entries.
INSTANTIATE_TEST_SUITE_P(
    Standards, PassiveTable,
    ::testing::Values(
        PassiveCase{"OneKiloOhmOldFirmware", "2", "5", "1kR", "8405", "", 4.5f, 4, "10000123", "1.000kR",
                    "1kR", false},
        PassiveCase{"OneKiloOhmNewFirmware", "2", "5", "1kR", "8405", "", 6, 6, "9999876", "1.000kR", "1kR",
                    false},
        PassiveCase{"FourWireNewFirmware", "2", "5", "100R4", "8405", "", 6, 40, "10000456", "100.005R",
                    "100R4", true},
        PassiveCase{"FourWireWithoutEntryLosesTheMarker", "2", "5", "100R4", "8405", "", 6, 0, "", "100.000R",
                    "", true},
        PassiveCase{"FourWireTooLargeOldFirmware", "2", "5", "600MR4", "8405", "", 4, 37, "1", "600.000MR",
                    "", true},
        PassiveCase{"Capacitance", "2", "6", "10nF", "8405", "", 5, 13, "10001234", "10.001nF", "10nF",
                    false},
        PassiveCase{"InductanceOld", "2", "7", "1H", "8405", "", 4, 27, "10002000", "1.000H", "1H", false},
        PassiveCase{"InductanceTooLarge", "2", "7", "20H", "8405", "", 6, 28, "1", "20.000H", "", false},
        PassiveCase{"OtherCalibrator", "2", "5", "1kR", "5520", "", 4.5f, 4, "10000123", "1.000kR", "",
                    false},
        PassiveCase{"BondOldFirmware", "8", "1", "0.3R", "", "8500", 4.0f, 44, "301", "0.30R", "0.3R", false},
        PassiveCase{"BondNewFirmware", "8", "1", "0.3R", "", "8500", 4.5f, 45, "412345", "0.4123R", "0.3R",
                    false},
        PassiveCase{"BondOnAnotherTester", "8", "1", "0.3R", "", "5320", 4.0f, 44, "301", "0.3R", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PassiveStandards, ValueTextsKeepTheTablePatterns) {
    QStringList table;
    for (int i = 0; i <= 46; ++i)
        table << QString();
    table[4] = "10000123";
    table[6] = "9999876";
    // These three are filled by the call: the nominal as a number, its unit and the four-wire
    // flag.
    double n = 0;
    QString unit;
    bool four = false;
    EXPECT_EQ(runval::PrecisionPassiveStandard("1kR", 4.5f, table, n, unit, four),
              testsupport::Shown("1.0000123kR"));
    EXPECT_EQ(runval::PrecisionPassiveStandard("1kR", 6, table, n, unit, four),
              testsupport::Shown("0.9999876kR"));
    // The number is in base units, 1000 for 1kR, while the unit keeps its prefix. Multiplying the
    // two again would count the kilo twice.
    EXPECT_DOUBLE_EQ(n, 1000);
    EXPECT_EQ(unit, "kR");
    // A "*" is the answer for no matching standard, here because volts are not in the table, and
    // below because there is no value at all. The caller must test for it before using the text as
    // a value.
    EXPECT_EQ(runval::PrecisionPassiveStandard("1kV", 6, table, n, unit, four), "*");
    EXPECT_EQ(runval::PrecisionPassiveStandard("", 6, table, n, unit, four), "*");
}

// Every stored number the run reads a test by, in older forms an earlier release stored under
// any locale: read whole into its one form, or named once in the loading's box (never read as
// the part in front of a sign) and the test's result stored as a fault. The fields are the
// loader's own list.
TEST_F(SequencerTest, EveryStoredNumberTheRunReadsIsReadWholeOrRefused) {
    // The grouping and decimal signs are put into one form, but the rest is kept: "1 000,5 mV"
    // keeps the blank before its unit, and "1.0005E3mV" keeps its exponent. 1E400 is refused
    // because it is larger than a double can hold.
    const struct {
        const char* stored;
        const char* read; // nullptr: refused
    } forms[] = {
        {"1000.5mV", "1000.5mV"},
        {"1,5mV", "1.5mV"}, // an older decimal comma
        {"1,000.5mV", "1000.5mV"},
        {"1.000,5mV", "1000.5mV"},
        {"1 000,5 mV", "1000.5 mV"},
        {"1\u00A0000,5mV", "1000.5mV"},
        {"1'000.5mV", "1000.5mV"},
        {"1\u2019000.5mV", "1000.5mV"},
        {"\uFF11\uFF10\uFF10\uFF10.5mV", "1000.5mV"}, // full-width digits, stored as typed
        {"\u22121000.5mV", "-1000.5mV"},              // the minus sign U+2212
        {"1.0005E3mV", "1.0005E3mV"},
        {"1,00.5mV", nullptr},
        {"21.521.5mV", nullptr},
        {"1E400mV", nullptr},
        {"\u0661\u0660mV", nullptr}, // digits of another script
    };
    // Taking the fields from the loader's own list means that a field added there is tested here
    // without a change.
    for (const TestField field : runval::TestRecordFields::storedNumberFields()) {
        for (const auto& form : forms) {
            const QString stored = QString::fromUtf8(form.stored);
            SCOPED_TRACE(runval::testFieldName(field).toStdString() + " = " + form.stored);
            runval::ProcedureRecord record = test("t"); // a value test
            record[field] = stored;
            // The codes are normally worked out from the record during a load. Here the kind is
            // set by hand because the reading step is called on its own.
            runval::RecordCodes codes;
            codes.kind = common::schema::TestKind::Value;
            // Refused fields are collected in the current test, so it is replaced for each form.
            // Otherwise the names of earlier refusals would still be there, and the check for an
            // empty list would fail.
            run.CurrentTest = runval::CurrentTestData{};
            runval::TestRecordFields fields(run, window, &instruments, dialogs);
            // The result is a copy with its numbers rewritten. The record passed in keeps its
            // stored texts.
            const runval::ProcedureRecord read = fields.withStoredNumbersRead(record, codes);
            if (form.read) {
                EXPECT_EQ(read[field], QString::fromUtf8(form.read));
                EXPECT_TRUE(run.CurrentTest.UnreadableNumbers.isEmpty());
            } else {
                EXPECT_EQ(read[field], stored) << "kept as stored, never a part of it";
                EXPECT_EQ(run.CurrentTest.UnreadableNumbers,
                          QStringList{runval::testFieldName(field) + " = \"" + stored + "\""});
            }
        }
    }

    // The whole loading: the box names the field once, and the result is a fault.
    make({test("t", {{F::TolerancePlus, "1,00.5mV"}, {F::TestValue, "1000mV"}})});
    seq->PrepareProcedure();
    setup.CalSection = 1;
    seq->PositionRunStart();
    dialogs.expectMessage("Test Loading Error");
    seq->LoadCurrentTest();
    dialogs.verify();
    EXPECT_TRUE(dialogs.last().text.contains("TOLERANCE(+VALUE) = \"1,00.5mV\" is not one number"))
        << dialogs.last().text.toStdString();
    // The judgement handed over is a pass on purpose. Storing it must still write a fault and
    // "Fail", because a test with an unreadable number has not been judged against its real
    // limits.
    runval::JudgedResult judged;
    judged.letter = QStringLiteral("P");
    ASSERT_TRUE(runval::StoreTestResult(
        run.RunResults, 1, judged,
        runval::StoreInputs{run.CurrentTest, 1, 0, 80, run.ValuePattern, run.ReadingPattern}));
    EXPECT_EQ(run.RunResults.row(1)[ResultRow::Result_Value_B], "FAULT");
    EXPECT_EQ(run.RunResults.row(1)[ResultRow::Result_B], "Fail");
}

// A calibrator-sourced test of 1000 mV whose tolerance an older editor stored as typed under a
// German desktop, "1.000,5mV": a reading of 1002 mV is 0.2 % of it and passes, in every locale;
// never 200 % of a tolerance of 1 mV.
TEST_F(SequencerTest, AnOlderGroupedToleranceJudgesTheReadingByItsWholeNumber) {
    program.Roles.CalibratorModel = "5520";
    for (const char* tolerance : {"1.000,5mV", "1,000.5mV", "1 000,5mV", "1'000.5mV"}) {
        SCOPED_TRACE(tolerance);
        make({test("DCV 1000mV", {{F::TestType, "2"},
                                  {F::TestFunction, "1"},
                                  {F::TestValue, "1000mV"},
                                  {F::TolerancePlus, QString::fromUtf8(tolerance)},
                                  {F::InputMethod, "KB"}})});
        seq->PrepareProcedure();
        setup.CalSection = 1;
        seq->PositionRunStart();
        seq->LoadCurrentTest();
        EXPECT_EQ(run.CurrentTest.PlusLimitText, "1000.5mV");
        // The limit is held in volts, 1000.5mV being 1.0005 V. The parsed number may differ in its
        // last digits, hence the small margin.
        EXPECT_NEAR(run.CurrentTest.Limits.UpperTolerance, 1.0005, 1e-12);
        runval::ScreenHooks hooks;
        runval::MulFormLogic screen(run, dialogs, hooks, nullptr);
        // The screen takes its limits from the loaded test, so this must come after
        // LoadCurrentTest and before the first reading.
        ASSERT_TRUE(screen.load());
        // The reading has no unit and is taken in that of the test, millivolts. It is 2 mV off the
        // nominal, and 2 / 1000.5 is about 0.2 %.
        screen.processReading(QStringLiteral("1002")); // as the display reads, in every locale
        EXPECT_EQ(screen.look().outOfSpecText(), QString());
        ASSERT_TRUE(runval::StoreTestResult(
            run.RunResults, 1, screen.result(),
            runval::StoreInputs{run.CurrentTest, 1, 0, 80, run.ValuePattern, run.ReadingPattern}));
        // The per cent is stored as a whole number, so 0.2 becomes 0.
        EXPECT_EQ(run.RunResults.row(1)[ResultRow::Per_Spec_B], " 0");
        EXPECT_EQ(run.RunResults.row(1)[ResultRow::Result_B], "P");
    }
}
