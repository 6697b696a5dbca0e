// The token sequences of the maker's calibrators and the data of their detection, as
// tables of cases: which tokens each output sends in which order, what it refuses and why,
// the box texts of detection, the firmware rules and the parsers of downloaded values.

#include "calibration-run/instruments/drivers/ElectricalTestCommands.h"
#include "calibration-run/instruments/drivers/MakerDetection.h"
#include "calibration-run/instruments/drivers/MultiProductCommands.h"
#include "common/lang/LanguageTable.h"

#include "LabFixture.h"
#include "NumberLocales.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

using namespace runval;

namespace {

// An empty list gives an empty string, so a plan without tokens compares equal to "" in the
// tables. A blank separates the tokens, so "F86/S40" in an expected text is one token with a slash
// inside it, not two.
QString joined(const QStringList& tokens) {
    return tokens.join(QLatin1Char(' '));
}

// Each row is one request with the exact sequence it must produce, so the order of tokens is
// tested as well as their presence. Rows at firmware 4 end without "S0", while those at 6 and 11
// end with it.
TEST(MultiProductOutput, TokenSequencesByQuantityAndFirmware) {
    // The last four fields have defaults, so a row spells them out only when it needs them. They
    // can be left off only from the right: the auto cold junction row must also fill fourWire,
    // coilTurns and original.
    struct Case {
        const char* nominal;
        const char* function;
        // "0" stands for no frequency and also steers the range: 100V at "1000" gives R15, while
        // direct voltages use ranges such as R3 and R5. The text may carry a decimal comma, but
        // the token has a point.
        const char* frequency;
        float firmware;
        // The range or mode token in force before the request. A range equal to it is left out of
        // the sequence: 150mV after "R1" starts directly with O150.
        const char* last;
        const char* tokens;
        // The number in the unit of the chosen range, not in base units: 1.9mA expects 1.9 and
        // 100uA expects 100. Outputs set by a range or preset alone, such as resistance, expect 0.
        float outputValue;
        // Filled only for the alternating frequency of a request. The F tokens that set the output
        // itself, F1000 for 1kHz on firmware 4 and F1500 for 1500RPM, leave it empty.
        const char* frequencyToken;
        // Changes the leading token of the resistance rows from I0 to I1; the range that follows
        // stays the same.
        bool fourWire = false;
        // The current is divided by the turns: 10A through 5 turns sends O2, and 2 is also the
        // expected output value.
        int coilTurns = 1;
        // A second resistance text that can change the range. With "0R" here, 10kR on firmware 6
        // goes to R23, the range that 0.05R gets, while "0,5R" leaves 100R on the same R27 as an
        // empty text does.
        const char* original = "";
        // Turns the closing K0 of a thermocouple sequence into K1.
        bool autoCj = false;
    };
    // Neighbouring rows mark the limits: 0.05R still takes R23 and 0.051R takes R24. The same
    // nominal is repeated with another firmware where the range numbers differ, as with 1H, which
    // is R49 on firmware 4 and R48 on 6. Keep such pairs together when adding rows.
    const Case cases[] = {
        // Voltage: millivolts on the lowest range, a range only when it changes.
        {"150mV", "1", "0", 6, "", "R1 O150 S0", 150, ""},
        {"150mV", "1", "0", 6, "R1", "O150 S0", 150, ""},
        {"10V", "1", "0", 4, "", "R3 O10", 10, ""},
        {"1000V", "1", "0", 6, "", "R5 O1000 S0", 1000, ""},
        {"-10V", "1", "0", 6, "", "R3 O-10 S0", -10, ""},
        {"100V", "1", "1000", 6, "", "R15 F1000 O100 S0", 100, "F1000"},
        {"100V", "1", "62,5", 6, "", "R15 F62.5 O100 S0", 100, "F62.5"}, // either decimal sign
        // Leaving the power or scope modes first.
        {"10V", "1", "0", 6, "B1", "B0 R3 O10 S0", 10, ""},
        {"10V", "1", "0", 6, "A1", "A0 R3 O10 S0", 10, ""},
        {"10V", "1", "0", 6, "R62", "A0 R3 O10 S0", 10, ""},
        // Current, microamps and milliamps on the low ranges; above 20.2 A only on the 7400.
        {"100uA", "2", "0", 6, "", "R6 O100 S0", 100, ""},
        {"1.9mA", "2", "0", 6, "", "R7 O1.9 S0", 1.9f, ""},
        {"1.5A", "2", "50", 6, "", "R21 F50 O1.5 S0", 1.5f, "F50"},
        {"1.5A", "2", "50", 4, "", "R21 F50 O1.5", 1.5f, "F50"},
        {"25A", "2", "0", 11, "", "R11 O25 S0", 25, ""},
        {"25A", "2", "50", 11, "", "R22 F50 O25 S0", 25, "F50"},
        {"10A", "2", "0", 6, "", "R10 O2 S0", 2, "", false, 5},
        // Resistance, capacitance, inductance: two- or four-wire first, no value.
        {"100R", "5", "0", 4, "", "I0 R25", 0, ""},
        {"100R", "5", "0", 6, "", "I0 R27 S0", 0, ""},
        {"100R", "5", "0", 6, "", "I1 R27 S0", 0, "", true},
        {"100R", "5", "0", 6, "R27", "I0 S0", 0, ""},
        {"0.05R", "5", "0", 6, "", "I0 R23 S0", 0, ""},
        {"0.051R", "5", "0", 6, "", "I0 R24 S0", 0, ""},
        {"10kR", "5", "0", 6, "", "I0 R23 S0", 0, "", false, 1, "0R"},
        {"10kR", "5", "0", 4, "", "I0 R27", 0, "", false, 1, "0R"},
        {"100R", "5", "0", 6, "", "I0 R27 S0", 0, "", false, 1, "0,5R"}, // a half ohm is no zero
        {"1uF", "6", "0", 4, "", "I0 R37", 0, ""},
        {"1uF", "6", "0", 6, "", "I0 R39 S0", 0, ""},
        {"4nF", "6", "0", 6, "", "I0 R34 S0", 0, ""},
        {"10mH", "7", "0", 4, "", "I0 R43", 0, ""},
        {"1H", "7", "0", 4, "", "I0 R49", 0, ""},
        {"10H", "7", "0", 4, "", "I0 R50", 0, ""},
        {"1H", "7", "0", 6, "", "I0 R48 S0", 0, ""},
        {"10H", "7", "0", 6, "", "I0 R49 S0", 0, ""},
        // Temperature: thermocouple type and cold junction; resistance thermometers no value.
        {"100\u00b0C", "13", "0", 6, "", "R60 L1 O100 K1 S0", 100, "", false, 1, "", true},
        {"100\u00b0C", "20", "0", 4, "", "R60 L3 O100 K0", 100, ""},
        {"100\u00b0C", "21", "0", 6, "", "R54 S0", 0, ""},
        {"900\u00b0C", "22", "0", 6, "", "R57 S0", 0, ""},
        {"-60\u00b0C", "21", "0", 6, "", "R50 S0", 0, ""},
        // Frequency: presets from firmware 5, "F" and a 2 V output below.
        {"1kHz", "8", "0", 6, "", "R58 H3 S0", 0, ""},
        {"4Hz", "8", "0", 6, "", "R58 H0 S0", 0, ""},
        {"1kHz", "8", "0", 4, "", "R13 F1000 O2", 2, ""},
        // RPM: "F" without a frequency, "O" with one.
        {"1500RPM", "23", "0", 6, "", "R64 F1500 S0", 1500, ""},
        {"1500RPM", "23", "50", 6, "", "R64 O1500 S0", 1500, ""},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the trace carries the inputs that tell them apart. The checks
        // are EXPECT, not ASSERT, so one failing row does not hide those after it.
        SCOPED_TRACE(QStringLiteral("%1 fn %2 f %3 fw %4 last %5")
                         .arg(QString::fromUtf8(c.nominal), c.function, c.frequency)
                         .arg(c.firmware)
                         .arg(c.last)
                         .toStdString());
        // The braces follow the field order of MultiProductRequest, which differs from that of
        // Case. The nominal and original texts are read as UTF-8 because a degree sign takes two
        // bytes there, and Latin-1 would turn it into two characters.
        MultiProductRequest r{QString::fromUtf8(c.nominal),  c.function, c.frequency, c.coilTurns, c.fourWire,
                              QString::fromUtf8(c.original), c.firmware, c.last,      c.autoCj};
        const MultiProductPlan plan = PlanMultiProductOutput(r);
        EXPECT_TRUE(plan.valid) << plan.reason.toStdString();
        EXPECT_EQ(joined(plan.tokens), QString::fromLatin1(c.tokens));
        // Values such as 1.9 have no exact binary form and pass through a unit conversion, so they
        // are compared within a few units of the last place instead of bit by bit.
        EXPECT_FLOAT_EQ(plan.outputValue, c.outputValue);
        EXPECT_EQ(plan.frequencyToken, QString::fromLatin1(c.frequencyToken));
    }
}

// Refusals come in two kinds here: with an empty reason, or with a text that names the permitted
// range. Several rows sit just past values accepted in the table above: 25A is refused on firmware
// 8 but set on 11, and 15H is refused where 10H passes.
TEST(MultiProductOutput, RefusesWhatTheCalibratorCannotSetAndKeepsTheValueSent) {
    struct Case {
        const char* nominal;
        const char* function;
        const char* frequency;
        float firmware;
        const char* reason;
        // Stays 0 for most refusals. The thermocouple and RPM rows keep the requested number, as
        // with 1500 for 1500°C against a maximum of 1340°C.
        float outputValue;
    };
    // The same quantity can fail by firmware: 30Hz on firmware 4 lies under the 40Hz limit of its
    // text, although 4Hz is accepted on firmware 6, where presets are used. Function 23 with a
    // temperature is refused because that code takes RPM values.
    const Case cases[] = {
        {"1100V", "1", "0", 6, "", 0},
        {"1020V", "1", "0", 6, "", 0},
        {"5Q", "1", "0", 6, "", 0},
        {"25A", "2", "0", 8, "", 0},
        {"31A", "2", "0", 11, "", 0},
        {"600MR", "5", "0", 6, "", 0},
        {"1mF", "6", "0", 6, "", 0},
        {"15H", "7", "0", 6, "", 0},
        {"15H", "7", "0", 4, "", 0},
        {"1500\u00b0C", "13", "0", 6, "Min = -140\u00b0C : Max = 1340\u00b0C", 1500},
        {"-200\u00b0C", "14", "0", 6, "Min = -180\u00b0C : Max = 750\u00b0C", -200},
        {"100\u00b0C", "12", "0", 6, "", 0},
        {"100\u00b0C", "23", "0", 6, "", 0},
        {"1000\u00b0C", "21", "0", 6, "", 0},
        {"20MHz", "8", "0", 6, "", 0},
        {"30Hz", "8", "0", 4, "Valid frequency range is from 40Hz to 40000Hz.", 0},
        {"70000RPM", "23", "0", 6, "Valid RPM range is from 240 to 60000 RPM.", 70000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nominal);
        // The last range is R3 in every row, so a refusal is also tested when a range is already
        // in force.
        const MultiProductPlan plan = PlanMultiProductOutput({QString::fromUtf8(c.nominal),
                                                              c.function,
                                                              c.frequency,
                                                              1,
                                                              false,
                                                              {},
                                                              c.firmware,
                                                              QStringLiteral("R3"),
                                                              false});
        EXPECT_FALSE(plan.valid);
        // A refusal must be complete: no leading mode or range token may remain in the plan, since
        // a caller that sent it would switch the calibrator without setting an output.
        EXPECT_TRUE(plan.tokens.isEmpty());
        EXPECT_EQ(plan.reason, QString::fromUtf8(c.reason));
        EXPECT_FLOAT_EQ(plan.outputValue, c.outputValue);
    }
    // The text is compared whole, with its carriage returns, so a change of wording or of blank
    // lines in the box shows up here.
    EXPECT_EQ(
        MultiProductRefusalText(QStringLiteral("1100V"), QString()),
        QStringLiteral("WARNING :\r\rIt is not possible to set the following output\ron the 8400/7400 Series "
                       "calibrator :\r\rOutput : 1100V\r\r\r\rPlease check the procedure test settings."));
}

// The pair fixes both sides of the limit: 40V asks for the repaint and 39V itself does not. The
// two requests differ in nothing but the nominal.
TEST(MultiProductOutput, AboveThirtyNineVoltsTheScreenIsRepaintedFirst) {
    EXPECT_TRUE(
        PlanMultiProductOutput({QStringLiteral("40V"), "1", "0", 1, false, {}, 6, {}, false}).repaintFirst);
    EXPECT_FALSE(
        PlanMultiProductOutput({QStringLiteral("39V"), "1", "0", 1, false, {}, 6, {}, false}).repaintFirst);
}

// For the watt rows the current is the power divided by the voltage and the cosine of the phase:
// 1kW at 100V and 60 degrees is 1000 / (100 * 0.5) = 20, sent as C20 twice. At 22.5 degrees it is
// 10.824, rounded to three decimals.
TEST(MultiProductPower, VoltageCurrentTwicePhaseAndTheClampCoil) {
    struct Case {
        const char* nominal;
        const char* function;
        const char* voltage;
        const char* phase;
        // 0 means that no coil is configured, and above 20 A that leads to the question. With a
        // coil, the current is divided by its turns: 2kW at 50V is 40 A, which 10 turns reduce to
        // C4.
        int coilTurns;
        const char* last;
        // Also fixes how often the question may come up: -1 expects no call at all, 0 and 1 expect
        // exactly one.
        int askAnswer; // -1 not asked, 0 No, 1 Yes
        const char* tokens;
        const char* reason;
    };
    // 1kW at 100V and 60 degrees needs exactly 20 A and raises no question, so the limit itself
    // still counts as within range. After a Yes, C0.8 is accepted although 100W at 100V, which is
    // 1 A, is refused as below 2 A: that minimum does not apply to the current divided by the
    // coil.
    const Case cases[] = {
        {"1kW", "24", "100V", "60", 1, "", -1, "B1 R15 O100 F50 C20 C20 M60 S0", ""},
        {"1kW", "24", "100V", "60", 1, "B1", -1, "R15 O100 F50 C20 C20 M60 S0", ""},
        {"1kW", "24", "100V", "60", 1, "A1", -1, "A0 B1 R15 O100 F50 C20 C20 M60 S0", ""},
        {"1kW", "25", "230V", "0", 1, "", -1, "B1 R16 O230 F50 C4.348 C4.348 M0 S0", ""},
        {"0.5", "27", "230V", "60", 1, "", -1, "B1 R16 O230 F50 C5 C5 M60 S0", ""},
        // A phase written with a decimal comma is read and sent whole, with a point.
        {"1kW", "24", "100V", "22,5", 1, "", -1, "B1 R15 O100 F50 C10.824 C10.824 M22.5 S0", ""},
        {"2kW", "24", "50V", "0", 0, "", 1, "B1 R15 O50 F50 C0.8 C0.8 M0 S0", ""},
        {"2kW", "24", "50V", "0", 0, "", 0, "",
         "The required current setting is > 20A - a clamp coil has not been configured for use."},
        {"2kW", "24", "50V", "0", 10, "", -1, "B1 R15 O50 F50 C4 C4 M0 S0", ""},
        {"2kW", "24", "50V", "0", 30, "", -1, "",
         "Please check the coil turn setting / power settings in the procedure."},
        {"100W", "24", "100V", "0", 1, "", -1, "",
         "The required current setting is < 2A - this is below the minimum current setting."},
        {"100kW", "24", "50V", "0", 1, "", -1, "",
         "The required current setting is > 1000A - this is above the maximum current setting."},
        {"1kW", "24", "1100V", "0", 1, "", -1, "",
         "Voltage setting is above maximum for a 8400/7400 Series calibrator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 at %2, %3 turns").arg(c.nominal, c.voltage).arg(c.coilTurns).toStdString());
        int asked = 0;
        // Stands in for the Yes/No box. It counts its calls, so a plan that asks without need, or
        // asks twice, fails even if its tokens are right.
        const auto question = [&] {
            ++asked;
            return c.askAnswer == 1;
        };
        // The mains frequency is fixed at "50" and the firmware at 6, hence the F50 and the
        // closing S0 in each accepted row.
        const MultiProductPowerPlan plan = PlanMultiProductPower(
            {c.nominal, c.function, "50", c.voltage, c.phase, c.coilTurns, 6, c.last}, question);
        EXPECT_EQ(asked, c.askAnswer < 0 ? 0 : 1);
        EXPECT_EQ(joined(plan.tokens), QString::fromLatin1(c.tokens));
        EXPECT_EQ(plan.reason, QString::fromLatin1(c.reason));
        // A power plan is valid exactly when it gives no reason. This differs from the plain
        // outputs above, where a refusal may have an empty reason.
        EXPECT_EQ(plan.valid, plan.reason.isEmpty());
        // A Yes changes the turns to 50, which is how 40 A becomes 0.8. In the other rows,
        // refusals included, the turns come back as they were given.
        EXPECT_EQ(plan.coilTurns, c.askAnswer == 1 ? 50 : c.coilTurns);
    }
    // The frequency also accepts a decimal comma and is sent with a point. The question can be
    // left empty because 1000 / 100 = 10 A stays below the limit that raises it.
    EXPECT_EQ(joined(PlanMultiProductPower({"1kW", "24", "62,5", "100V", "0", 1, 6, ""}, {}).tokens),
              QStringLiteral("B1 R15 O100 F62.5 C10 C10 M0 S0"));
    // 100W at 100V needs 1 A, under the minimum of 2 A. The box text repeats that computed current
    // beside the voltage and phase, and the short reason closes it.
    const MultiProductPowerPlan refused =
        PlanMultiProductPower({"100W", "24", "50", "100V", "0", 1, 6, ""}, [] { return false; });
    EXPECT_EQ(refused.refusalText,
              QStringLiteral(
                  "WARNING :\r\rIt is not possible to set the following output\ron the 8400/7400 Series "
                  "calibrator :\r\rVoltage Output : 100V\rCurrent Output : 1A\rPhase Angle : 0\u00b0\r\r"
                  "The required current setting is < 2A - this is below the minimum current setting.\r"));
}

// Amplitudes are judged per division: 0.1 over 5 divisions is 20 mV and gives H3. The H numbers
// rise with the amplitude but fall with the time: 5 s is H0, 1 ms is H11 and 5 ns is H27.
TEST(MultiProductScope, AmplitudeTimebaseBandwidthAndTheirRefusals) {
    struct Case {
        const char* function;
        // Already a number in volts, seconds or hertz, unlike the nominal texts of the other
        // tables. For bandwidth it is sent in megahertz: 1e8 becomes O100.
        double value;
        // The number of divisions as text, with either decimal sign. "0" must end in the amplitude
        // refusal and not in a division by zero.
        const char* graticule;
        const char* waveform;
        float firmware;
        const char* last;
        const char* tokens;
        const char* reason;
    };
    // Values between two steps are still accepted: 32 mV a division gives the H3 of 20 mV, and 275
    // over 5, which is 55 V, gives the H13 of 50 V. 300 over 5 is 60 V and is refused, as is 1.8
    // mV from 0.009. Function 9 chooses no mode: it sends only S0 and counts as valid.
    const Case cases[] = {
        {"1", 0.1, "5", "SQUARE", 6, "", "A1 H3 G0 S0", ""},
        {"1", 0.08, "2,5", "SQUARE", 6, "", "A1 H3 G0 S0", ""}, // 32 mV a division
        {"1", 0.1, "5", "DC+", 4, "", "A1 H3 G1", ""},
        {"1", 0.1, "5", "DC-", 6, "A1", "H3 G1 S0", ""},
        {"1", 275, "5", "SQUARE", 6, "", "A1 H13 G0 S0", ""},
        {"1", 0.009, "5", "SQUARE", 6, "", "", "Valid amplitude range is from 2mV to 50V (1,2,5 steps)."},
        {"1", 300, "5", "SQUARE", 6, "", "", "Valid amplitude range is from 2mV to 50V (1,2,5 steps)."},
        {"1", 0.1, "0", "SQUARE", 6, "", "", "Valid amplitude range is from 2mV to 50V (1,2,5 steps)."},
        {"2", 1e-3, "", "", 6, "", "R61 H11 S0", ""},
        {"2", 5e-9, "", "", 6, "R61", "H27 S0", ""},
        {"2", 5, "", "", 4, "B1", "B0 R61 H0", ""},
        {"2", 10, "", "", 6, "", "", "Valid timebase range is from 5ns to 5s (1,2,5 steps)."},
        {"3", 0, "", "", 6, "", "R63 S0", ""},
        {"4", 1e8, "", "", 6, "", "R62 O100 S0", ""},
        {"4", 3e6, "", "", 6, "", "", "Valid bandwidth range is from 3MHz to 620MHz."},
        {"5", 1e-9, "", "", 6, "", "", "8400 Series Fast Rise output not installed"},
        {"9", 1, "", "", 6, "A1", "S0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("fn %1 value %2").arg(c.function).arg(c.value).toStdString());
        const MultiProductScopePlan plan =
            PlanMultiProductScope({c.function, c.value, c.graticule, c.waveform, c.firmware, c.last});
        EXPECT_EQ(joined(plan.tokens), QString::fromLatin1(c.tokens));
        EXPECT_EQ(plan.reason, QString::fromLatin1(c.reason));
        EXPECT_EQ(plan.valid, plan.reason.isEmpty());
    }
}

// The three planners must refuse such a code alike, with the same sentence. The check has to come
// before any conversion to an integer, because in C++ converting a floating value that the integer
// type cannot hold is undefined.
TEST(MultiProductFunction, AFunctionCodeNoWholeNumberCanHoldIsRefusedNamingTheField) {
    // A procedure another program wrote: its function code huge, negative past any code, or
    // beyond any number (no text reads as not-a-number).
    for (const char* function : {"1e30", "-1e30", "1e999", "99999999999999999999"}) {
        SCOPED_TRACE(function);
        const QString reason =
            QStringLiteral(
                "The field TEST_FUNCTION of the test holds \"%1\", which is not a number that can be "
                "used here.")
                .arg(QLatin1String(function));
        const MultiProductPlan output =
            PlanMultiProductOutput({QStringLiteral("1V"), function, "0", 1, false, {}, 6, {}, false});
        EXPECT_FALSE(output.valid);
        EXPECT_EQ(output.reason, reason);
        EXPECT_TRUE(output.tokens.isEmpty());
        // The question answers Yes if it is reached, so the zero count further down shows that the
        // function code was refused without asking the operator.
        int asked = 0;
        const MultiProductPowerPlan power = PlanMultiProductPower(
            {"1kW", function, "50", "100V", "0", 1, 6, ""}, [&] { return ++asked > 0; });
        EXPECT_FALSE(power.valid);
        EXPECT_EQ(power.reason, reason);
        // Here the box text is the bare reason, without the warning heading and the list of
        // voltage, current and phase that a refused current gets.
        EXPECT_EQ(power.refusalText, reason);
        EXPECT_EQ(asked, 0);
        const MultiProductScopePlan scope = PlanMultiProductScope({function, 0.1, "5", "SQUARE", 6, ""});
        EXPECT_FALSE(scope.valid);
        EXPECT_EQ(scope.reason, reason);
        EXPECT_TRUE(scope.tokens.isEmpty());
    }
}

// Each kind starts with its own F token, and a range or set value follows where the kind has one.
// Earth bond ranges depend on the downloaded calibration data, so the test supplies that list
// itself.
TEST(ElectricalTestOutput, ModeRangeAndSetValueOfEachKind) {
    using common::schema::TestKind;
    using K = TestKind;
    QStringList data(52);
    // For earth bond resistance, position 40 + n holds the standard of range n in millionths of an
    // ohm: 0.1 ohm is 100000 at position 43 and gives R3, and 500 ohms at position 51 gives R11.
    // The positions between them stay empty and match nothing.
    data[41] = QStringLiteral("10000");
    data[42] = QStringLiteral("50000");
    data[43] = QStringLiteral("100000");
    data[49] = QStringLiteral("10000000");
    data[51] = QStringLiteral("500000000");
    struct Case {
        TestKind kind;
        const char* nominal;
        // Used by the two trip kinds, where it supplies the other quantity in base units: "0.04"
        // seconds becomes F86/S40 for 40 ms, and "0.03" amperes becomes F85/S30 for 30 mA. If it
        // is empty, the token and the second caption line are both left out.
        const char* meterRange;
        const char* tokens;
        // The unit depends on the kind. Most currents are in amperes, so 5mA expects 0.005, but
        // the trip rows keep 30 for 30mA and 150 for 150ms, and insulation keeps 50 for 50MR.
        float outputValue;
        const char* caption;
        // True only for voltage measurement and the two mains outputs; the other rows rely on the
        // default.
        bool keep = false;
    };
    // A value without a matching range still gets its mode: 0.2000R sends F11 alone and 1500V
    // sends F3 alone, and the output value is filled all the same. The Dorvanex row expects an
    // empty plan with no tokens, no caption and the value 0.
    const Case cases[] = {
        {K::Cont, "0.5R", "", "F1 S0.5", 0.5f, "> Setting Continuity Resistance Mode..."},
        {K::Ins, "50MR", "", "F2 S50", 50, "> Setting Insulation Resistance Mode..."},
        {K::TestVolt, "250V", "", "F3 R3", 250, "> Setting Insulation Test Voltage Mode..."},
        {K::TestVolt, "1500V", "", "F3", 1500, "> Setting Insulation Test Voltage Mode..."},
        {K::VoltMeasure, "230V", "", "F4 R3", 230, "> Setting Voltage Measurement Mode...", true},
        {K::ContCurr, "200mA", "", "F1 S1", 0.2f, "> Setting Continuity Current Mode..."},
        {K::BondRes, "0.1000R", "", "F11 R3", 0.1f, "> Setting Earth Bond Resistance Mode..."},
        {K::BondRes, "10.0000R", "", "F11 R9", 10, "> Setting Earth Bond Resistance Mode..."},
        {K::BondRes, "500.000R", "", "F11 R11", 500, "> Setting Earth Bond Resistance Mode..."},
        {K::BondRes, "0.2000R", "", "F11", 0.2f, "> Setting Earth Bond Resistance Mode..."},
        {K::BondCurrent, "5A", "", "F87 R2 F12", 5, "> Setting Earth Bond Current Mode..."},
        {K::BondCurrent, "25A", "", "F87 R3 F12", 25, "> Setting Earth Bond Current Mode..."},
        {K::PATIns, "2MR", "", "F13 S2", 2, "> Setting PAT Insulation Mode..."},
        {K::PATLoad, "O/C", "", "F14 R3", 0, "> Setting PAT Load Mode..."},
        {K::PATLoad, "S/C", "", "F14 R2", 0, "> Setting PAT Load Mode..."},
        {K::PATLoad, "3kW", "", "F14 R1", 0, "> Setting PAT Load Mode..."},
        {K::PATLeak, "5mA", "", "F16 R2", 0.005f, "> Setting PAT Leakage Mode..."},
        {K::PATC1V, "1.5kV", "", "F58", 1500, "> Setting PAT Flash C1 Mode..."},
        {K::PATC1VL, "1.5kV", "", "F71", 1500, "> Setting PAT Flash C1 Mode..."},
        {K::PATC2C, "1mA", "", "F72", 0.001f, "> Setting PAT Flash C2 Mode..."},
        {K::TripCurrent, "30mA", "0.04", "F85 S30 F86/S40 F21", 30,
         "> Setting RCD Trip Current Mode...\r> Setting Trip Time to 40ms..."},
        {K::TripCurrent, "30mA", "", "F85 S30 F21", 30, "> Setting RCD Trip Current Mode..."},
        {K::TripTime, "150ms", "0.03", "F86 S150 F85/S30 F21", 150,
         "> Setting RCD Trip Time Mode...\r> Setting Trip Current to 30mA..."},
        {K::LoopBond, "0.025R", "", "F31 R2 P", 0.025f, "> Setting Loop Resistance Mode..."},
        {K::LoopBond, "600R", "", "F31 R11 P", 600, "> Setting Loop Resistance Mode..."},
        {K::LoopMains, "230V", "", "F5", 230, "> Setting Mains Output on\r    LOOP && RCD TEST Socket...",
         true},
        {K::RCDMains, "230V", "", "F5", 230, "> Setting Mains Output on\r    LOOP && RCD TEST Socket...",
         true},
        {K::Dorvanex, "1V", "", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(common::schema::kindWord(c.kind), c.nominal).toStdString());
        // The nominal goes in twice, as the second and fourth fields, so no row tests two
        // differing texts. The list is passed by address and has to outlive the call.
        const ElectricalTestPlan plan =
            PlanElectricalTestOutput({c.kind, c.nominal, c.meterRange, c.nominal, &data});
        EXPECT_EQ(joined(plan.tokens), QString::fromLatin1(c.tokens));
        EXPECT_FLOAT_EQ(plan.outputValue, c.outputValue);
        EXPECT_EQ(plan.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(plan.keepStatusWindow, c.keep);
    }
}

// A nominal written with either decimal sign finds its standard in every locale: a procedure
// stores ".", a standard's value is shown in the locale's sign.
TEST(ElectricalTestOutput, EarthBondRangesFollowTheStoredStandardsWhateverTheDecimalSign) {
    // Only position 43 is filled, with 0.1 ohm in millionths, so 3 is the only range that can be
    // found. A result of 0 means that no range matches.
    QStringList data(52);
    data[43] = QStringLiteral("100000");
    // The same four lookups run under each locale, because a standard formatted with a comma must
    // still equal a nominal written with a point, and the other way round. The count of decimals
    // does matter: "0.1000R" matches and "0.100R" does not.
    testsupport::ForEachNumberLocale([&](const QLocale&) {
        EXPECT_EQ(EarthBondRange(QStringLiteral("0,1000R"), data), 3);
        EXPECT_EQ(EarthBondRange(QStringLiteral("0.1000R"), data), 3);
        EXPECT_EQ(EarthBondRange(QStringLiteral("0.100R"), data), 0) << "another pattern is another value";
        // An empty list must give 0 as well, so the lookup may not read position 43 without regard
        // to the size of the list.
        EXPECT_EQ(EarthBondRange(QStringLiteral("0.1000R"), QStringList()), 0) << "no data downloaded";
    });
}

// Which text appears depends on the slot searched and on the length of the reply. An empty reply
// or one of unknown length gives the "not detected" text; a length that belongs to another family
// names the instrument found instead.
TEST(MakerDetection, CaptionsAndEnglishNotDetectedTextsOfEachFamily) {
    using F = MakerFamily;
    // Nothing is loaded into this table, and the expected texts show that English is used in that
    // case.
    const common::lang::LanguageTable english;
    EXPECT_EQ(DetectionCaption(F::MultiProduct, "Initialising", "Velmontrix", 3),
              QStringLiteral("Initialising Velmontrix 8400/7400 Series [RS232 COM3]"));
    // The electrical test caption keeps its own maker name although another one is passed in,
    // whereas the 8600 caption below shows the name it is given.
    EXPECT_EQ(DetectionCaption(F::ElectricalTest, "Initialising", "Calibra Ltd", 4),
              QStringLiteral("Initialising Velmontrix 8500/7500 [RS232 COM4]"));
    EXPECT_EQ(DetectionCaption(F::OscCal8600, "Initialising", "Calibra Ltd", 2),
              QStringLiteral("Initialising Calibra Ltd 8600 [RS232 COM2]"));

    const QString last =
        QStringLiteral("\r\rClick RETRY to re-attempt detection, or CANCEL to abort detection.");
    // 14 filler characters and the 4 of the "*0\r\n" trailer make 18, the length of an electrical
    // test reply. The next one is 54 + 4 = 58, the multi-product length. The filler shows that the
    // content plays no part.
    const QString eighteen = QString(14, QLatin1Char('x')) + QStringLiteral("*0\r\n");
    const QString fiftyEight = QString(54, QLatin1Char('x')) + QStringLiteral("*0\r\n");
    struct Case {
        F family;
        QString reply;
        QString text;
    };
    // The reply cut to 10 characters and the word "garbled" have lengths that match no family, so
    // they get the same text as silence. The port number in each text comes from the 3 passed to
    // NotDetectedText.
    const Case cases[] = {
        {F::MultiProduct, eighteen,
         "A 8500 Electrical Test Equipment Calibrator is connected to COM3\rwhere Runval expected to detect "
         "a "
         "8400/7400 Series Multi-Product Calibrator.\r\rPlease connect a 8400/7400 Series Multi-Product "
         "Calibrator "
         "to COM3 of the computer." +
             last},
        {F::MultiProduct, "",
         "Runval has not detected a 8400/7400 Series Multi-Product Calibrator.\r\rPlease ensure the RS232 "
         "lead is "
         "plugged into the 8400/7400 Series RS232 socket and COM3 of the computer." +
             last},
        {F::MultiProduct, "garbled",
         "Runval has not detected a 8400/7400 Series Multi-Product Calibrator.\r\rPlease ensure the RS232 "
         "lead is "
         "plugged into the 8400/7400 Series RS232 socket and COM3 of the computer." +
             last},
        {F::ElectricalTest, fiftyEight,
         "A 8400/7400 Series Multi-Product Calibrator is connected to COM3\rwhere Runval expected to detect "
         "a "
         "8500/7500 Electrical Test Equipment Calibrator.\r\rPlease connect a 8500/7500 Electrical Test "
         "Equipment "
         "Calibrator to COM3 of the computer." +
             last},
        {F::ElectricalTest, eighteen.left(10),
         "Runval has not detected a 8500/7500 Electrical Test Equipment Calibrator.\r\rPlease ensure the "
         "RS232 "
         "lead is plugged into the 8500/7500 RS232 socket and COM3 of the computer." +
             last},
        {F::OscCal8600, eighteen,
         "A 8500 Electrical Test Equipment Calibrator is connected to COM3\rwhere Runval expected to detect "
         "a 8600 "
         "Oscilloscope Calibrator.\r\rPlease connect a 8600 Oscilloscope Calibrator to COM3 of the "
         "computer." +
             last},
        {F::OscCal8600, "",
         "Runval has not detected a 8600 Oscilloscope Calibrator.\r\rPlease ensure the RS232 lead is plugged "
         "into "
         "the 8600 Oscilloscope Calibrator RS232 socket and COM3 of the computer." +
             last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(makerFamily(c.family).boxTitle.toStdString() + " reply " + c.reply.toStdString());
        EXPECT_EQ(NotDetectedText(c.family, c.reply, 3, english), c.text);
    }
}

// Every caption is its own number in angle brackets, so the expected texts show which caption goes
// where. Captions 1 to 7 build the text for a wrong instrument, and 8 to 12 the one for no
// instrument.
TEST(MakerDetection, TranslatedNotDetectedTextsAreAssembledFromTheStatusWindowsTable) {
    testsupport::LabFixture lab;
    std::vector<testsupport::LabFixture::Caption> captions;
    // The screen name stored with the captions must be the one given to load below, or the table
    // would not find them.
    for (int i = 1; i <= 12; ++i)
        captions.push_back({QStringLiteral("RVScreen 13"), QStringLiteral("ConnMsg%1").arg(i),
                            QStringLiteral("<%1>").arg(i)});
    lab.makeLanguage(QStringLiteral("French"), captions);
    const auto table =
        common::lang::LanguageTable::load(lab.languages() + QStringLiteral("/French.mdb"),
                                          QStringLiteral("French"), QStringLiteral("RVScreen 13"));
    // Stops the test here if the table did not load, since the comparisons below make sense only
    // with the numbered captions.
    ASSERT_TRUE(table.loaded());
    // The 18 characters come without the usual trailer and are still recognised by length alone.
    // No blank is put between caption 2 and the port number, while caption 5 gets one.
    EXPECT_EQ(NotDetectedText(MakerFamily::MultiProduct, QString(18, QLatin1Char('x')), 5, table),
              QStringLiteral(
                  "<1> 8500 Electrical Test Equipment Calibrator <2>5\r<3> 8400/7400 Series Multi-Product "
                  "Calibrator.\r\r<4> 8400/7400 Series Multi-Product Calibrator <5> 5 <6>\r\r<7>"));
    EXPECT_EQ(NotDetectedText(MakerFamily::ElectricalTest, QString(), 5, table),
              QStringLiteral(
                  "Runval <8> 8500/7500 Electrical Test Equipment Calibrator.\r\r<9> <10> 5\r<11>\r\r<12>"));
    EXPECT_EQ(NotDetectedText(MakerFamily::OscCal8600, QString(58, QLatin1Char('x')), 5, table),
              QStringLiteral("Runval <8> 8600 Oscilloscope Calibrator.\r\r<9> <10> 5\r<11>\r\r<12>"))
        << "a 58-character reply is the 8600's own length, not another family's";
}

// The number is read from the start of the text and whatever follows it is ignored. A text that
// does not start with a number gives no value, which callers can tell apart from a real 0.
TEST(MakerDetection, FirmwareRulesAndDisplayTextsByFirmware) {
    EXPECT_EQ(FirmwareNumber(QStringLiteral("1.50 rest")), 1.5f);
    EXPECT_EQ(FirmwareNumber(QStringLiteral("11.3xxxx")), 11.3f);
    EXPECT_EQ(FirmwareNumber(QStringLiteral("7.6 xxxx")), 7.6f);
    EXPECT_EQ(FirmwareNumber(QStringLiteral("V1.5xxxx")), std::nullopt)
        << "a garbled text is no firmware, not 0";
    EXPECT_EQ(FirmwareNumber(QString()), std::nullopt);
    // The low numbers 0 and 1.5 count as firmware 11, while 2.0 and 7.6 pass unchanged. This
    // matters to the planners: the table of outputs accepts 25A on firmware 11, and the refusals
    // reject it on 8.
    EXPECT_EQ(MultiProductFirmware(1.5f), 11.0f);
    EXPECT_EQ(MultiProductFirmware(0.0f), 11.0f);
    EXPECT_EQ(MultiProductFirmware(2.0f), 2.0f);
    EXPECT_EQ(MultiProductFirmware(7.6f), 7.6f);

    using F = MakerFamily;
    const QString line1 = QStringLiteral("&21Runval Control  ");
    const QString line2 = QStringLiteral("&22                ");
    struct Case {
        F family;
        float firmware;
        QStringList commands;
    };
    // The multi-product family has three stages: nothing below 7.5, two lines and "#" from there,
    // and a single command at 8.0 and above. The electrical test family gets its lines even at
    // firmware 0, so its commands do not wait for a known version.
    const Case cases[] = {
        {F::MultiProduct, 7.4f, {}},
        {F::MultiProduct, 7.5f, {line1, line2, "#"}},
        {F::MultiProduct, 7.6f, {line1, line2, "#"}},
        {F::MultiProduct, 8.0f, {"#Runval Control"}},
        {F::MultiProduct, 11.0f, {"#Runval Control"}},
        {F::OscCal8600, 7.4f, {}},
        {F::OscCal8600, 7.5f, {line1, "#"}},
        {F::OscCal8600, 9.0f, {line1, "#"}},
        {F::ElectricalTest, 0.0f, {line1, line2, "#"}},
        {F::ElectricalTest, 9.0f, {line1, line2, "#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(makerFamily(c.family).name.toStdString() + " " + std::to_string(c.firmware));
        EXPECT_EQ(DisplayTextCommands(c.family, c.firmware), c.commands);
    }
    // Three characters of prefix and 16 of text make 19. The blanks at the end are easily lost
    // when the literals are edited, and this check would find that.
    EXPECT_EQ(line1.size(), 19);
    EXPECT_EQ(line2.size(), 19);
}

// Entry n is stored at index n and index 0 stays unused, so 46 entries make a list of 47. Below
// firmware 5 there are 37 entries, hence a size of 38.
TEST(MakerDetection, RecalledValuesKeepTheirLeadingBlanksAndStopWhereTheReplyEnds) {
    QString reply;
    // Each entry is "R", three digits, a colon and the value right-aligned in nine places: 1000
    // becomes five blanks and four digits. Those blanks are part of the expected value.
    for (int n = 1; n <= 46; ++n)
        reply += QStringLiteral("R%1: %2").arg(n, 3, 10, QLatin1Char('0')).arg(n * 1000, 9);
    reply += QStringLiteral("*0\r\n");

    QStringList values;
    ParseRclValues(reply, 6, values);
    ASSERT_EQ(values.size(), 47);
    EXPECT_EQ(values[1], QStringLiteral("     1000")) << "the colon is dropped, the blanks stay";
    EXPECT_EQ(values[46], QStringLiteral("    46000"));

    QStringList old;
    ParseRclValues(reply, 4.9f, old);
    EXPECT_EQ(old[37], QStringLiteral("    37000"));
    EXPECT_EQ(old.size(), 38) << "37 entries below firmware 5";

    // A reply cut short fills what it holds; the rest keep their text.
    QStringList kept(47, QStringLiteral("old"));
    // The cut leaves R001 and R002, and R002 ends exactly where the reply ends, so it keeps "old".
    // In the full reply the last entry is followed by the trailer and is taken.
    ParseRclValues(reply.left(reply.indexOf(QStringLiteral("R003"))), 6, kept);
    EXPECT_EQ(kept[1], QStringLiteral("     1000"));
    EXPECT_EQ(kept[2], QStringLiteral("old")) << "an entry that runs past the end is not taken";
    EXPECT_EQ(kept[3], QStringLiteral("old"));

    // An entry of fewer than five kept characters ends the parse.
    QStringList shortEntry(47, QStringLiteral("old"));
    // The character after the three digits is dropped, a colon above and a blank here, which
    // leaves "123". It is stored, and the parse stops before it looks at a second entry.
    ParseRclValues(QStringLiteral("R001 123R2*0\r\n"), 6, shortEntry);
    EXPECT_EQ(shortEntry[1], QStringLiteral("123"));
    EXPECT_EQ(shortEntry[2], QStringLiteral("old"));
}

// The entries differ in letter and in spacing, and one ends with a carriage return; none of this
// may reach the value. The list has 141 places whatever the reply holds, so an entry that did not
// arrive, such as number 4, reads as empty text.
TEST(MakerDetection, CalibrationDataEntriesEndBeforeTheirLettersAndAreTrimmed) {
    const QString reply = QStringLiteral("A001   10000 B002 50000\rC003 100000*0\r\n");
    QStringList data;
    ParseElecTestCalData(reply, data);
    ASSERT_EQ(data.size(), 141);
    EXPECT_EQ(data[1], QStringLiteral("10000"));
    EXPECT_EQ(data[2], QStringLiteral("50000"));
    EXPECT_EQ(data[3], QStringLiteral("100000"));
    EXPECT_EQ(data[4], QString());
}

// The tokens need this form, because a comma or an exponent from the locale or the formatter would
// change the command text.
TEST(MakerTokens, NumbersArePlainDecimalsWithAPointInAnyLocale) {
    struct Case {
        double value;
        const char* text;
    };
    // 150.00000000000003 and 0.0019 * 1000 carry the tiny remainders of binary arithmetic, which
    // must not appear in the text. 2e-5 must be written out as 0.00002, and 1234567.5 needs all
    // its digits without group separators.
    const Case cases[] = {{1.5, "1.5"},
                          {-10, "-10"},
                          {150.00000000000003, "150"},
                          {0.0019 * 1000, "1.9"},
                          {2e-5, "0.00002"},
                          {1234567.5, "1234567.5"},
                          {0, "0"},
                          {1e-300 * 0, "0"}};
    testsupport::ForEachNumberLocale([&](const QLocale&) {
        for (const Case& c : cases)
            EXPECT_EQ(plainNumber(c.value), QString::fromLatin1(c.text)) << c.value;
    });
}

} // namespace
