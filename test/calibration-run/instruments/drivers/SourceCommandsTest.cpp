// The other makers' calibrators: the texts of their outputs, deviation steps and safe
// states, checked as tables of cases.

#include "calibration-run/instruments/drivers/SourceCommands.h"

#include "NumberLocales.h"
#include "QStringPrinter.h"

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <QLocale>
#include <string>

using runval::DeviationModel;
using runval::SourceCommand;
using runval::SourceInput;

namespace {

// A case's name as a test name: letters and digits, the rest "_".
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    // The name is copied because the row's text is const. GoogleTest wants each test name in a
    // suite to be unique, so two rows must not differ only in a blank or a sign: "5500 at GPIB"
    // and "5500-at GPIB" would both become "5500_at_GPIB".
    std::string name = info.param.name;
    // The cast below matters because isalnum is undefined for a negative char, which a non-ASCII
    // letter in a row's name would be where char is signed.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

// Each value stands for one builder call with its fixed arguments, not just for a device: the two
// 5500 values differ only in the serial flag, and the two 982x values only in the generation
// number passed, 1 or 2.
enum class Source {
    Fluke5500,
    Fluke5500Serial,
    Fluke5700,
    Fluke5100,
    Wavetek9100,
    Datron470x,
    Gen1982x,
    Gen2982x
};

// One row of the output table. The texts are kept as a test would hold them, value and unit
// together in the nominal, so that the parsing is checked along with the command.
struct OutputCase {
    const char* name;
    Source source;
    const char* nominal;
    const char* frequency;
    // Only the 5700 ohms row sets this, and it expects "EXTSENSE ON" between the output and
    // "*CLS".
    bool fourWire;
    // The commands joined by "|"; empty: refused.
    const char* expected;
    // The number the source is set to, in the unit of its command, which need not be the nominal:
    // 10 mV on the 982x gives 10, and 1 kHz there gives 2, the level sent along with the
    // frequency. A refused row must yield 0.
    double outputValue;
};

// Turns a row into the builder's input and calls the builder its source stands for. Fields a row
// doesn't name, such as the function, the formula and the coil turns, keep their defaults.
SourceCommand outputOf(const OutputCase& c) {
    SourceInput in;
    in.nominal = QString::fromLatin1(c.nominal);
    in.frequencyText = QString::fromLatin1(c.frequency);
    in.fourWire = c.fourWire;
    // The converter ignores temperature and type and answers with a fixed text, so the row for
    // 100C on the 5100 can expect "CC 4.096V" while its output value stays 100.
    in.thermocouple = [](const QString&, double) { return QStringLiteral("4.096"); };
    // There is no default branch, so compilers that warn about unhandled enumerators will point
    // here when a source is added to the enum but not to the switch.
    switch (c.source) {
    case Source::Fluke5500:
        return runval::Fluke5x00Output(in, QStringLiteral("5500"), false);
    case Source::Fluke5500Serial:
        return runval::Fluke5x00Output(in, QStringLiteral("5500"), true);
    case Source::Fluke5700:
        return runval::Fluke5x00Output(in, QStringLiteral("5700"), false);
    case Source::Fluke5100:
        return runval::Fluke5100Output(in);
    case Source::Wavetek9100:
        return runval::Wavetek9100Output(in);
    case Source::Datron470x:
        return runval::Datron470xOutput(in);
    // The generation changes the range chosen for the same voltage: 15 V expects R5 with
    // generation 1 and R4 with generation 2, while 5 V expects R4 with both.
    case Source::Gen1982x:
        return runval::Calibrator982xOutput(in, 1);
    case Source::Gen2982x:
        return runval::Calibrator982xOutput(in, 2);
    }
    // Reached only if the value matches no enumerator; it keeps the function from ending without a
    // return value.
    return {};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row's type. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state of its own; it only ties the row type to the suite name that the table below is
// instantiated for.
class SourceOutputs : public ::testing::TestWithParam<OutputCase> {};

// Runs once per row and takes one of two paths: an empty expected text demands a refusal, any
// other text demands a valid command with exactly that wording and output value.
TEST_P(SourceOutputs, BuildTheInstrumentsCommandOrRefuse) {
    const OutputCase& c = GetParam();
    const SourceCommand out = outputOf(c);
    const QString expected = QString::fromLatin1(c.expected);
    // A refusal has to be complete: not valid, no commands left over and an output value of 0. The
    // joined commands are printed on failure to show what would have been sent.
    if (expected.isEmpty()) {
        EXPECT_FALSE(out.valid) << out.commands.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(out.commands.isEmpty()) << "a refused output sends nothing";
        EXPECT_EQ(out.outputValue, 0);
        return;
    }
    // ASSERT ends the case here, so a wrongly refused output is reported once and not again as a
    // wrong text and a wrong value.
    ASSERT_TRUE(out.valid);
    EXPECT_EQ(out.commands.join(QLatin1Char('|')), expected);
    // Compared within a few units in the last place, since values such as 1e-7 for 100 nF may come
    // out of scaling a parsed number and need not match the literal bit for bit.
    EXPECT_DOUBLE_EQ(out.outputValue, c.outputValue);
}

// Numbers keep the blank of a number text where the instrument's syntax has one ("VOLT  10"
// on the 9100, "/M 5" on the 470x); the 470x takes each command twice.
INSTANTIATE_TEST_SUITE_P(
    Table, SourceOutputs,
    ::testing::Values(
        OutputCase{"5500 at GPIB", Source::Fluke5500, "10V", "0", false,
                   "SCOPE OFF ; OUT 10 V,0 Hz ; *CLS ; OPER>CR", 10},
        OutputCase{"5500 on COM3", Source::Fluke5500Serial, "10V", "", false,
                   "SCOPE OFF ; OUT 10 V,0 Hz ; *CLS ; OPER\n", 10},
        OutputCase{"5500 AC volts", Source::Fluke5500, "1V", "1000", false,
                   "SCOPE OFF ; OUT 1 V,1000 Hz ; *CLS ; OPER>CR", 1},
        OutputCase{"5700 four-wire ohms", Source::Fluke5700, "10kR", "", true,
                   "OUT 10000 OHM ; EXTSENSE ON ; *CLS ; OPER>CR", 10000},
        OutputCase{"5700 DC amps", Source::Fluke5700, "2A", "", false, "OUT 2 A,0 Hz ;  ; *CLS ; OPER>CR", 2},
        OutputCase{"5700 over 11 A", Source::Fluke5700, "12A", "", false, "", 0},
        OutputCase{"5500 frequency", Source::Fluke5500, "1kHz", "", false,
                   "SCOPE OFF ; OUT 2 V,1000 Hz ; *CLS ; OPER>CR", 1000},
        OutputCase{"5500 1020 V refused", Source::Fluke5500, "1020V", "", false, "", 0},
        OutputCase{"5700 100 nF", Source::Fluke5700, "100nF", "", false, "OUT 0.0000001 F ; *CLS ; OPER>CR",
                   1e-7},
        OutputCase{"5100 1.5 A at 400 Hz", Source::Fluke5100, "1.5A", "400", false, "CC 400 H, 1.5A, N>CR",
                   1.5},
        OutputCase{"5100 2.5 A refused", Source::Fluke5100, "2.5A", "", false, "", 0},
        OutputCase{"5100 ohms", Source::Fluke5100, "1kR", "", false, "CC 1000Z, N>CR", 1000},
        OutputCase{"5100 thermocouple", Source::Fluke5100, "100C", "", false, "CC 4.096V, N>CR", 100},
        OutputCase{"9100 240 V DC", Source::Wavetek9100, "240V", "", false,
                   "FUNC DC;:VOLT  240>CR|OUTP ON>CR", 240},
        OutputCase{"9100 1 V AC", Source::Wavetek9100, "1V", "50", false,
                   "FUNC SIN;:VOLT  1>CR|FREQ  50>CR|OUTP ON>CR", 1},
        OutputCase{"9100 negative current", Source::Wavetek9100, "-2A", "", false,
                   "FUNC DC;:CURR -2>CR|OUTP ON>CR", -2},
        OutputCase{"9100 capacitance", Source::Wavetek9100, "1uF", "", false, "CAP  1E-06>CR|OUTP ON>CR",
                   1e-6},
        OutputCase{"9100 1200 V refused", Source::Wavetek9100, "1200V", "", false, "", 0},
        OutputCase{"470x 10 kR", Source::Datron470x, "10kR", "", false, "F4/R5/A1/O1=|F4/R5/A1/O1=", 10000},
        OutputCase{"470x 15 kR refused", Source::Datron470x, "15kR", "", false, "", 0},
        OutputCase{"470x 5 V DC", Source::Datron470x, "5V", "", false, "F0/R6/M 5/O1=|F0/R6/M 5/O1=", 5},
        OutputCase{"470x 1100 V is the top", Source::Datron470x, "1100V", "", false,
                   "F0/R8/M 1100/O1=|F0/R8/M 1100/O1=", 1100},
        OutputCase{"470x AC amps", Source::Datron470x, "100mA", "1000", false,
                   "F3/H 1000/R4/M 0.1/O1=|F3/H 1000/R4/M 0.1/O1=", 0.1},
        OutputCase{"470x 2 A refused", Source::Datron470x, "2A", "", false, "", 0},
        OutputCase{"982x 5 V on generation 1", Source::Gen1982x, "5V", "", false, "W7/R4/ 5>CR", 5},
        OutputCase{"982x 5 V on generation 2", Source::Gen2982x, "5V", "", false, "W7/R4/ 5>CR", 5},
        OutputCase{"982x 15 V on generation 1", Source::Gen1982x, "15V", "", false, "W7/R5/ 15>CR", 15},
        OutputCase{"982x 15 V on generation 2", Source::Gen2982x, "15V", "", false, "W7/R4/ 15>CR", 15},
        OutputCase{"982x 10 mV scaled to mV", Source::Gen2982x, "10mV", "", false, "W7/R1/ 10>CR", 10},
        OutputCase{"982x AC current trimmed", Source::Gen2982x, "1mA", "50", false, "W1/F50/R8/1>CR", 1},
        OutputCase{"982x 12 A refused", Source::Gen2982x, "12A", "", false, "", 0},
        OutputCase{"982x 12 A refused on generation 1", Source::Gen1982x, "12A", "", false, "", 0},
        OutputCase{"982x 1 kR", Source::Gen2982x, "1kR", "", false, "O3>CR", 1000},
        OutputCase{"982x 5 R refused", Source::Gen2982x, "5R", "", false, "", 0},
        OutputCase{"982x 1 kHz on generation 2", Source::Gen2982x, "1kHz", "", false, "W1/F 1000/R3/ 2>CR",
                   2}),
    caseName<OutputCase>);

// Covers two ways in which the current sent differs from the nominal: a formula applied by a
// callback, and a coil whose turns multiply the current.
TEST(SourceOutputs, FormulaWithoutEvaluatorRefusesAndCoilTurnsDivide) {
    SourceInput in;
    in.nominal = QStringLiteral("10A");
    // The formula text is set while the callback is still empty, which is the state that must be
    // refused.
    in.formulation = QStringLiteral("X*2");
    EXPECT_FALSE(runval::Fluke5100Output(in).valid) << "a formula nobody can evaluate is not sent unapplied";
    // The callback deliberately doesn't do what the text "X*2" says: 10 A has to become 1 A, not
    // 20 A, which proves that the callback's result is used. The 5100 refuses 2.5 A in the table
    // above, so its limit has to be applied to the value after the formula.
    in.formula = [](double v, const QString&) { return v / 10; };
    const SourceCommand withFormula = runval::Fluke5100Output(in);
    ASSERT_TRUE(withFormula.valid);
    // QStringList::value returns an empty string for a missing index, so an empty list fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(withFormula.commands.value(0), QStringLiteral("CC 1A, N>CR"));
    EXPECT_DOUBLE_EQ(withFormula.nominalNumber, 10) << "the nominal keeps the value before the formula";

    SourceInput coil;
    coil.nominal = QStringLiteral("20A");
    // 20 A through 10 turns needs 20 / 10 = 2 A from the source. The undivided 20 A would be
    // beyond what the 5100 accepts, so the division has to come before the limit check.
    coil.coilTurns = 10;
    EXPECT_EQ(runval::Fluke5100Output(coil).commands.value(0), QStringLiteral("CC 2A, N>CR"));
}

// The flag is set by the builders together with the commands. 240 V raises it on both the 9100 and
// the 470x, and 39 V on the 9100 does not, so the limit itself is still unflagged.
TEST(SourceOutputs, HighVoltageIsFlaggedAboveThirtyNineVolts) {
    SourceInput in;
    in.nominal = QStringLiteral("240V");
    EXPECT_TRUE(runval::Wavetek9100Output(in).highVoltage);
    EXPECT_TRUE(runval::Datron470xOutput(in).highVoltage);
    in.nominal = QStringLiteral("39V");
    EXPECT_FALSE(runval::Wavetek9100Output(in).highVoltage);
}

// The 5500/5700 simulate each thermocouple type within its limits, both inclusive; a
// temperature outside them is refused with the limits as the reason. Functions from 21 on
// send the frame around an empty command.
TEST(SourceOutputs, ThermocouplesOfThe5500And5700StayWithinTheirTypesLimits) {
    // One thermocouple output. The function number selects the type: the rows show 13 as K, 14 as
    // J, 15 as B, 17 as N, 19 as S and 20 as T.
    struct ThermocoupleCase {
        const char* nominal;
        const char* function;
        // True expects "TC_REF INT" and false expects "TC_REF EXT" followed by the cold junction
        // text.
        bool autoColdJunction;
        const char* model;
        const char* expected; // empty: refused
        // Holds the degree sign, so it is read as UTF-8 below; the Latin-1 conversion used for the
        // other texts would turn its two bytes into two characters.
        const char* reason;
    };
    // The rows sit on the limits and one degree beyond: for type K 1340 is sent, while 1341 and
    // -141 are refused. Function 21 has no limits to break, so even 5000C gives a valid frame,
    // with nothing between its separators.
    const ThermocoupleCase cases[] = {
        {"100C", "13", true, "5500", "SCOPE OFF ; TC_TYPE K ; TC_REF INT ; OUT 100 CEL ; *CLS ; OPER>CR", ""},
        {"1340C", "13", false, "5500",
         "SCOPE OFF ; TC_TYPE K ; TC_REF EXT, 23.5 CEL ; OUT 1340 CEL ; *CLS ; OPER>CR", ""},
        {"1341C", "13", true, "5500", "", "Min = -140\u00b0C : Max = 1340\u00b0C"},
        {"-141C", "13", true, "5700", "", "Min = -140\u00b0C : Max = 1340\u00b0C"},
        {"-180C", "14", true, "5700", "TC_TYPE J ; TC_REF INT ; OUT -180 CEL ; *CLS ; OPER>CR", ""},
        {"751C", "14", true, "5700", "", "Min = -180\u00b0C : Max = 750\u00b0C"},
        {"1820C", "15", true, "5700", "TC_TYPE B ; TC_REF INT ; OUT 1820 CEL ; *CLS ; OPER>CR", ""},
        {"-1C", "15", true, "5700", "", "Min = 0\u00b0C : Max = 1820\u00b0C"},
        {"801C", "16", true, "5700", "", "Min = 0\u00b0C : Max = 800\u00b0C"},
        {"-270C", "17", true, "5700", "TC_TYPE N ; TC_REF INT ; OUT -270 CEL ; *CLS ; OPER>CR", ""},
        {"-51C", "18", true, "5700", "", "Min = -50\u00b0C : Max = 1700\u00b0C"},
        {"1700C", "19", true, "5700", "TC_TYPE S ; TC_REF INT ; OUT 1700 CEL ; *CLS ; OPER>CR", ""},
        {"1701C", "19", true, "5700", "", "Min = -50\u00b0C : Max = 1700\u00b0C"},
        {"-250C", "20", true, "5700", "TC_TYPE T ; TC_REF INT ; OUT -250 CEL ; *CLS ; OPER>CR", ""},
        {"401C", "20", true, "5700", "", "Min = -250\u00b0C : Max = 400\u00b0C"},
        {"5000C", "21", true, "5500", "SCOPE OFF ;  ; *CLS ; OPER>CR", ""},
    };
    for (const ThermocoupleCase& c : cases) {
        // Names the row in every failure of this pass, as the loop runs all of them within one
        // test.
        SCOPED_TRACE(std::string(c.nominal) + " function " + c.function);
        SourceInput in;
        in.nominal = QString::fromLatin1(c.nominal);
        in.function = QString::fromLatin1(c.function);
        in.autoColdJunction = c.autoColdJunction;
        // Set for each row, including those with the internal reference, whose expected commands
        // then show that the text is ignored there. The leading blank must not double the one
        // already in "EXT, 23.5 CEL".
        in.coldJunctionText = QStringLiteral(" 23.5");
        const SourceCommand out = runval::Fluke5x00Output(in, QString::fromLatin1(c.model), false);
        EXPECT_EQ(out.commands.join(QLatin1Char('|')), QString::fromLatin1(c.expected));
        // Looks at the first character only: a terminating zero there means an empty text, hence a
        // refused row.
        EXPECT_EQ(out.valid, *c.expected != 0);
        EXPECT_EQ(out.reason, QString::fromUtf8(c.reason));
    }
}

// The cold junction goes out as one number in its one form, or the output is refused with the
// text named: a room temperature typed twice ("21.521.5") or left blank is never sent as it stands.
TEST(SourceOutputs, AColdJunctionThatIsNoNumberIsRefusedNotSent) {
    // Pairs of typed text and expected command, empty for a refusal. A decimal comma counts as a
    // number and goes out as a point, but a trailing unit as in "21.5 C" does not pass.
    const std::pair<const char*, const char*> cases[] = {
        {"21,5", "SCOPE OFF ; TC_TYPE K ; TC_REF EXT, 21.5 CEL ; OUT 100 CEL ; *CLS ; OPER>CR"},
        {"21.521.5", ""},
        {"", ""},
        {"21.5 C", ""},
    };
    for (const auto& [coldJunction, expected] : cases) {
        SCOPED_TRACE(coldJunction);
        // The automatic cold junction is left at its default. The first pair expects "TC_REF EXT",
        // so this test also relies on that default being the external reference.
        SourceInput in;
        in.nominal = QStringLiteral("100C");
        in.function = QStringLiteral("13");
        in.coldJunctionText = QString::fromLatin1(coldJunction);
        const SourceCommand out = runval::Fluke5x00Output(in, QStringLiteral("5500"), false);
        EXPECT_EQ(out.commands.join(QLatin1Char('|')), QString::fromLatin1(expected));
        EXPECT_EQ(out.valid, *expected != 0);
        if (!out.valid) {
            // The text is quoted exactly as typed, so a blank field reads as an empty pair of
            // quotation marks in the reason.
            EXPECT_EQ(out.reason, QStringLiteral("The cold junction temperature \"") +
                                      QString::fromLatin1(coldJunction) +
                                      QStringLiteral("\" is not a number."));
        }
    }
}

// The texts of a test that go out as they stand (a frequency, a phase, the cold junction's
// temperature, a scope nominal, the millivolts of a thermocouple) go out with a decimal point
// whichever sign they were typed with and whatever the locale.
TEST(SourceOutputs, TextsSentAsTheyStandGoOutWithADecimalPoint) {
    // Holds a function rather than a finished list, because the commands have to be built anew
    // under each locale; a list made once would only show the locale in force when the table was
    // set up.
    struct PassedCase {
        const char* name;
        std::function<QStringList()> commands;
        const char* expected;
    };
    // A thermocouple output whose converter gives its millivolts in the locale's form.
    const auto thermocouple = [] {
        // The expected commands carry ".5" without a leading zero: only the decimal sign is
        // changed, and the text is not written anew as a number.
        SourceInput in;
        in.nominal = QStringLiteral("20C");
        in.thermocouple = [](const QString&, double) { return testsupport::Shown(".5"); };
        return in;
    };
    // An AC output at 62.5 Hz, the frequency written with a decimal comma.
    const auto alternating = [](const char* nominal) {
        // Shared by the AC rows for the 5700 and the 5100, which expect "62.5 Hz" and "62.5 H"
        // from the same typed "62,5".
        SourceInput in;
        in.nominal = QString::fromLatin1(nominal);
        in.frequencyText = QStringLiteral("62,5");
        return in;
    };
    // Some rows capture the two helper lambdas above by reference, which holds because the table
    // and the helpers live until the end of this test.
    const PassedCase cases[] = {
        {"5500 external cold junction",
         [] {
             SourceInput in;
             in.nominal = QStringLiteral("100C");
             in.function = QStringLiteral("13");
             // The blanks on both sides have to go as well as the comma: " 21,5 " is expected as
             // "EXT, 21.5 CEL".
             in.coldJunctionText = QStringLiteral(" 21,5 ");
             return runval::Fluke5x00Output(in, QStringLiteral("5500"), false).commands;
         },
         "SCOPE OFF ; TC_TYPE K ; TC_REF EXT, 21.5 CEL ; OUT 100 CEL ; *CLS ; OPER>CR"},
        {"5700 AC volts",
         [&] { return runval::Fluke5x00Output(alternating("1V"), QStringLiteral("5700"), false).commands; },
         "OUT 1 V,62.5 Hz ; *CLS ; OPER>CR"},
        {"5100 AC amps", [&] { return runval::Fluke5100Output(alternating("1.5A")).commands; },
         "CC 62.5 H, 1.5A, N>CR"},
        {"5100 thermocouple",
         [&] { return runval::Fluke5100Output(thermocouple()).commands; },
         "CC .5V, N>CR"},
        {"9100 thermocouple",
         [&] { return runval::Wavetek9100Output(thermocouple()).commands; },
         ".5>CR|OUTP ON>CR"},
        {"470x thermocouple",
         [&] { return runval::Datron470xOutput(thermocouple()).commands; },
         "F0/R3/M/.5/O1=|F0/R3/M/.5/O1="},
        {"982x thermocouple",
         [&] { return runval::Calibrator982xOutput(thermocouple(), 2).commands; },
         "W7/R1/.5>CR"},
        {"5500 power",
         [] {
             // The fields are filled by position: nominal, voltage, phase, frequency, function,
             // coil turns. Function 26 takes a fixed 5 A, so the 1 kW doesn't enter into the
             // expected current.
             const runval::PowerInput in{QStringLiteral("1kW"),  QStringLiteral("230V"), QStringLiteral("22,5"),
                                         QStringLiteral("50,5"), QStringLiteral("26"),   1};
             // The empty last argument is the callback that offers a coil. One turn is given here,
             // and with that the question is not put, so there is nothing to call.
             return runval::Fluke5500Power(in, false, {}).commands;
         },
         "SCOPE OFF ; OUT 230 V, 5 A, 50.5 Hz ; PHASE 22.5 ; *CLS ; OPER>CR"},
        {"5500 scope marker",
         [] {
             // Filled by position too: nominal, function, graticule height, waveform, frequency.
             // The marker keeps the typed unit, so "1,5ms" becomes "1.5ms" and is not converted to
             // seconds.
             const runval::ScopeInput in{QStringLiteral("1,5ms"), QStringLiteral("2"), {}, {}, {}};
             return runval::ScopeFluke5500Output(in, false).commands;
         },
         "SCOPE MARKER; OUT 1.5ms ; *CLS ; OPER>CR"},
        {"5500 scope amplitude",
         [] {
             // The amplitude is the nominal per division times the height, 20 mV x 5 = 0.1 V. The
             // frequency "1,5k" keeps its prefix and gets "Hz" appended, which gives "1.5kHz".
             const runval::ScopeInput in{QStringLiteral("20mV"), QStringLiteral("1"), QStringLiteral("5"),
                                         QStringLiteral("SQUARE"), QStringLiteral("1,5k")};
             return runval::ScopeFluke5500Output(in, false).commands;
         },
         "SCOPE VOLT; OUT 0.1V, 1.5kHz ; *CLS ; OPER>CR"},
        {"5500 levelled sine",
         [] {
             const runval::ScopeInput in{QStringLiteral("62,5MHz"), QStringLiteral("4"), {}, {}, {}};
             return runval::ScopeFluke5500Output(in, false).commands;
         },
         "SCOPE LEVSINE; OUT 600 mV, 62.5MHz ; *CLS ; OPER>CR"},
    };
    // The whole table runs again for each locale. The locale argument isn't needed, as the
    // expected texts are the same in all of them.
    testsupport::ForEachNumberLocale([&](const QLocale&) {
        for (const PassedCase& c : cases)
            EXPECT_EQ(c.commands().join(QLatin1Char('|')), QString::fromLatin1(c.expected)) << c.name;
    });
}

// One scope output. The function decides how the nominal is read: "1" is an amplitude, "2" a
// timebase, "3" the bandwidth reference and "4" a levelled sine; the 5500 refuses "5", the rise
// time.
struct ScopeCase {
    const char* name;
    // True runs the row through the 5500 scope builder, false through the 9803 one.
    bool fluke;
    const char* nominal;
    const char* function;
    // The number of divisions the signal should fill, still as text; the rows without an amplitude
    // leave it empty.
    const char* height;
    const char* waveform;
    const char* frequency;
    const char* expected; // empty: refused
};

void PrintTo(const ScopeCase& c, std::ostream* os) {
    *os << c.name;
}

class ScopeOutputs : public ::testing::TestWithParam<ScopeCase> {};

// A refused row must give no commands at all, while a valid one is compared word for word. The
// output value and the reason are not looked at here.
TEST_P(ScopeOutputs, ChooseRangeAndBand) {
    const ScopeCase& c = GetParam();
    // Filled by position, so the order of these five texts has to follow the fields of ScopeInput;
    // a swap of two would still compile.
    const runval::ScopeInput in{QString::fromLatin1(c.nominal), QString::fromLatin1(c.function),
                                QString::fromLatin1(c.height), QString::fromLatin1(c.waveform),
                                QString::fromLatin1(c.frequency)};
    // The false asks for the GPIB form of the 5500 commands, which ends in ">CR" and not in a
    // newline.
    const SourceCommand out = c.fluke ? runval::ScopeFluke5500Output(in, false) : runval::Scope9803Output(in);
    if (QByteArray(c.expected).isEmpty()) {
        EXPECT_FALSE(out.valid);
        EXPECT_TRUE(out.commands.isEmpty());
        return;
    }
    ASSERT_TRUE(out.valid);
    EXPECT_EQ(out.commands.join(QLatin1Char('|')), QString::fromLatin1(c.expected));
}

// Several rows stand next to a limit: the 9803 timebase takes 100 ns but not 95 ns, and refuses
// 1.01 s. For "DC-" the 5500 gets the negated amplitude, 1 V x 2 = -2 V, and 0 Hz although the row
// says 1000. The 50 kHz refused as a levelled sine is the fixed frequency of the bandwidth
// reference.
INSTANTIATE_TEST_SUITE_P(
    Table, ScopeOutputs,
    ::testing::Values(
        ScopeCase{"9803 timebase 1 ms", false, "1ms", "2", "", "", "", "M1/R10>CR"},
        ScopeCase{"9803 timebase 100 ns", false, "100ns", "2", "", "", "", "M1/R22>CR"},
        ScopeCase{"9803 timebase 95 ns refused", false, "95ns", "2", "", "", "", ""},
        ScopeCase{"9803 timebase 1.01 s refused", false, "1.01s", "2", "", "", "", ""},
        ScopeCase{"9803 20 mV square on 4 div", false, "20mV", "1", "4", "SQUARE", "", "M0/H1/W2/R5>CR"},
        ScopeCase{"9803 amplitude 60 V refused", false, "60V", "1", "8", "", "", ""},
        ScopeCase{"9803 levelled sine", false, "100MHz", "4", "", "", "", "M2/F25.0>CR"},
        ScopeCase{"5500 amplitude", true, "20mV", "1", "5", "SQUARE", "1000",
                  "SCOPE VOLT; OUT 0.1V, 1000Hz ; *CLS ; OPER>CR"},
        ScopeCase{"5500 DC- amplitude", true, "1V", "1", "2", "DC-", "1000",
                  "SCOPE VOLT; OUT -2V, 0Hz ; *CLS ; OPER>CR"},
        ScopeCase{"5500 amplitude 1 mV refused", true, "1mV", "1", "1", "SQUARE", "1000", ""},
        ScopeCase{"5500 timebase", true, "1ms", "2", "", "", "", "SCOPE MARKER; OUT 1ms ; *CLS ; OPER>CR"},
        ScopeCase{"5500 timebase 2 ns refused", true, "2ns", "2", "", "", "", ""},
        ScopeCase{"5500 bandwidth reference", true, "1V", "3", "", "", "",
                  "SCOPE LEVSINE; OUT 1V, 50kHz ; *CLS ; OPER>CR"},
        ScopeCase{"5500 levelled sine 300 MHz", true, "300MHz", "4", "", "", "",
                  "SCOPE LEVSINE; OUT 600 mV, 300MHz ; *CLS ; OPER>CR"},
        ScopeCase{"5500 levelled sine 50 kHz refused", true, "50kHz", "4", "", "", "", ""},
        ScopeCase{"5500 rise time refused", true, "1ns", "5", "", "", "", ""}),
    caseName<ScopeCase>);

// One deviation step. In the plain rows the new setting is outputValue x applied / nominal, so
// that the source keeps its own unit: 10 x 0.0101 / 0.01 = 10.1 for the 982x set in millivolts.
struct DeviationCase {
    const char* name;
    DeviationModel model;
    double outputValue;
    double nominal;
    double applied;
    const char* unit;
    double frequency;
    // Used by the 9803 amplitude: with a step of 2.5 the row expects "P2.500000", not the 1.02
    // that the ratio would give.
    float step;
    const char* function;
    const char* expected;
    // Expected only where a zero nominal is refused aloud; the 5500 scope leaves both the command
    // and the message empty in that case.
    const char* message;
};

void PrintTo(const DeviationCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviationSteps : public ::testing::TestWithParam<DeviationCase> {};

// Compares the command and the message in every row, so a refusal has to leave the command empty
// and a valid step has to leave the message empty.
TEST_P(DeviationSteps, ScaleTheOutputIntoOneCommand) {
    const DeviationCase& c = GetParam();
    runval::DeviationInput in;
    in.outputValue = c.outputValue;
    in.nominal = c.nominal;
    in.applied = c.applied;
    in.unit = QString::fromLatin1(c.unit);
    in.frequency = c.frequency;
    // Both fields get the row's nominal, as no row has a formula or a coil that would set them
    // apart.
    in.nominalNumber = c.nominal;
    in.step = c.step;
    in.function = QString::fromLatin1(c.function);
    // The same height and frequency serve all rows, but show only in the 5500 scope amplitude:
    // 0.0202 V x 5 = 0.101 V at 1000 Hz.
    in.scope.graticuleHeight = QStringLiteral("5");
    in.scope.frequencyText = QStringLiteral("1000");
    // The millivolts as a converter writing the locale's decimal sign would give them.
    in.thermocouple = [](const QString&, double) { return testsupport::Shown("4.096"); };
    const runval::DeviationCommand out = runval::DeviationFor(c.model, in);
    EXPECT_EQ(out.command, QString::fromLatin1(c.expected));
    EXPECT_EQ(out.message, QString::fromLatin1(c.message));
}

// The number of decimals belongs to the syntax under test. At 10 V the 470x gets five for DC but
// four for AC, and the frequency of the row is what tells the two apart. The levelled sines go out
// in MHz from the applied value: 1.005e8 Hz becomes 100.5.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviationSteps,
    ::testing::Values(DeviationCase{"5100 1 V to 1.001 V", DeviationModel::Fluke5100, 1, 1, 1.001, "V", 0, 0,
                                    "", "1.001000V, N>CR", ""},
                      DeviationCase{"982x keeps its millivolt units", DeviationModel::Calibrator982x, 10,
                                    0.01, 0.0101, "mV", 0, 0, "", "10.100000>CR", ""},
                      DeviationCase{"982x zero nominal", DeviationModel::Calibrator982x, 0, 0, 0.001, "V", 0,
                                    0, "", "", "Deviation not allowed with zero output."},
                      DeviationCase{"9100 current", DeviationModel::Wavetek9100, 2, 2, 2.002, "A", 0, 0, "",
                                    "CURR 2.002000>CR", ""},
                      DeviationCase{"9100 zero nominal", DeviationModel::Wavetek9100, 0, 0, 1, "V", 0, 0, "",
                                    "", "Deviation not allowed with zero output."},
                      DeviationCase{"5700 ohms", DeviationModel::Fluke5x00, 100, 100, 100.01, "R", 0, 0, "",
                                    "OUT 100.010000000 OHM ; *CLS>CR", ""},
                      DeviationCase{"5700 10 V", DeviationModel::Fluke5x00, 10, 10, 10.001, "V", 0, 0, "",
                                    "OUT 10.001000000 V ; *CLS>CR", ""},
                      DeviationCase{"9100 10 V", DeviationModel::Wavetek9100, 10, 10, 10.001, "V", 0, 0, "",
                                    "VOLT 10.001000>CR", ""},
                      DeviationCase{"982x thermocouple in millivolts", DeviationModel::Calibrator982x, 100,
                                    100, 101, "C", 0, 0, "13", "4.096000>CR", ""},
                      DeviationCase{"470x DC 10 V", DeviationModel::Datron470x, 10, 10, 10.001, "V", 0, 0, "",
                                    "M10.00100=", ""},
                      DeviationCase{"470x AC 10 V", DeviationModel::Datron470x, 10, 10, 10.001, "V", 50, 0,
                                    "", "M10.0010=", ""},
                      DeviationCase{"470x 100 mA", DeviationModel::Datron470x, 0.1, 0.1, 0.1001, "A", 0, 0,
                                    "", "M0.100100=", ""},
                      DeviationCase{"9803 amplitude by the step", DeviationModel::Scope9803, 1, 1, 1.02, "V",
                                    0, 2.5F, "1", "P2.500000>CR", ""},
                      DeviationCase{"9803 levelled sine in MHz", DeviationModel::Scope9803, 1, 1e8, 1.005e8,
                                    "Hz", 0, 0, "4", "F100.5>CR", ""},
                      DeviationCase{"5500 scope amplitude", DeviationModel::ScopeFluke5500, 0.02, 0.02,
                                    0.0202, "V", 0, 0, "1", "SCOPE VOLT; OUT 0.101V, 1000Hz ; *CLS ; OPER>CR",
                                    ""},
                      DeviationCase{"5500 levelled sine in MHz", DeviationModel::ScopeFluke5500, 1e8, 1e8,
                                    1.005e8, "Hz", 0, 0, "4",
                                    "SCOPE LEVSINE; OUT 1V, 100.5000 MHz ; *CLS ; OPER>CR", ""},
                      DeviationCase{"5500 scope zero nominal is silent", DeviationModel::ScopeFluke5500, 0, 0,
                                    1, "V", 0, 0, "1", "", ""}),
    caseName<DeviationCase>);

// Unlike the sources in the table above, the pressure set point accepts a zero nominal, for which
// no ratio of applied to nominal exists.
TEST(DeviationSteps, PressureSetPointScalesInTheNominalsUnitAndTakesZeroNominals) {
    runval::DeviationInput in;
    in.outputValue = 0.5; // the nominal number of 500 mbar, in bar
    // The factor from the nominal's unit to bar. Dividing by it brings the set point back to
    // millibar: 0.505 / 0.001 = 505.0.
    in.unitScale = 0.001;
    in.nominal = 0.5;
    in.applied = 0.505;
    EXPECT_EQ(runval::Dpi515Deviation(in), QStringLiteral(":SOUR 505.0\n"));
    // With no nominal to scale by, the applied value itself gives the set point: 0.0123 / 0.001 =
    // 12.3. The output value of 0.5 left over from the first step must not show in it.
    in.nominal = 0;
    in.applied = 0.0123;
    EXPECT_EQ(runval::Dpi515Deviation(in), QStringLiteral(":SOUR 12.3\n"));
}

// One way of bringing a source to rest: the commands to send, the seconds per step of the voltage
// ramp, and the commands that close the sequence.
struct SafeCase {
    const char* name;
    // The first three digits of the model choose the instrument: "550" is expected to act as the
    // 5500, and "980" to send nothing.
    const char* prefix;
    // Already in the base unit whatever the unit text says: the 1 kV row holds 1000 together with
    // "kV". Multiplying by the prefix again would misjudge which outputs need a ramp.
    double nominal;
    const char* unit;
    double frequency;
    bool serial;
    const char* commands;
    // 0 means no ramp. In the rows at 100 V or more the step is 0.1 s for the 9100 and the 5500
    // and 0.5 s for the 470x and the 982x.
    double rampStep;
    const char* closing;
};

void PrintTo(const SafeCase& c, std::ostream* os) {
    *os << c.name;
}

class SafePlans : public ::testing::TestWithParam<SafeCase> {};

// Checks the plan as data only; nothing is sent and no ramp is run, so the waiting time costs the
// test nothing.
TEST_P(SafePlans, ZeroOrStandbyWithTheRampForHighVoltage) {
    const SafeCase& c = GetParam();
    runval::SafeInput in;
    in.prefix = QString::fromLatin1(c.prefix);
    in.nominal = c.nominal;
    in.unit = QString::fromLatin1(c.unit);
    in.frequency = c.frequency;
    in.serial = c.serial;
    const runval::SafePlan plan = runval::SafePlanFor(in);
    EXPECT_EQ(plan.commands.join(QLatin1Char('|')), QString::fromLatin1(c.commands));
    EXPECT_DOUBLE_EQ(plan.rampStepSeconds, c.rampStep);
    EXPECT_EQ(plan.closing.join(QLatin1Char('|')), QString::fromLatin1(c.closing));
}

// On the 9100 an AC output is brought down to a small value, 0.001 V or 0.000001 A, where DC goes
// to 0. The temperature row expects "OUTP OFF" twice, so the repeated command is part of the
// tested sequence.
INSTANTIATE_TEST_SUITE_P(
    Table, SafePlans,
    ::testing::Values(
        SafeCase{"9100 100 V DC", "910", 100, "V", 0, false, "OUTP OFF>CR|VOLT 0>CR", 0.1, ""},
        SafeCase{"9100 1 V AC", "910", 1, "V", 50, false, "OUTP OFF>CR|VOLT 0.001>CR", 0, ""},
        SafeCase{"9100 1 kV ramps too", "910", 1000, "kV", 0, false, "OUTP OFF>CR|VOLT 0>CR", 0.1, ""},
        SafeCase{"9100 AC amps", "910", 1, "A", 50, false, "OUTP OFF>CR|CURR 0.000001>CR", 0, ""},
        SafeCase{"9100 ohms", "910", 100, "R", 0, false, "OUTP OFF>CR|RES 0>CR", 0, ""},
        SafeCase{"9100 capacitance", "910", 1e-6, "F", 0, false, "OUTP OFF>CR", 0, ""},
        SafeCase{"9100 temperature", "910", 100, "C", 0, false, "OUTP OFF>CR|OUTP OFF>CR", 0, ""},
        SafeCase{"470x ohms", "470", 1000, "R", 0, false, "O0=", 0, "R2="},
        SafeCase{"470x DC volts", "470", 10, "V", 0, false, "O0=|M0=", 0, "R1="},
        SafeCase{"470x AC 100 V", "470", 100, "V", 50, false, "O0=", 0.5, "R2="},
        SafeCase{"982x 100 V", "982", 100, "V", 0, false, "0>CR", 0.5, "R1>CR"},
        SafeCase{"5100 millivolts are no high voltage", "510", 0.1, "mV", 0, false, "CC 0V, S>CR", 0, ""},
        SafeCase{"5500 on COM3", "550", 1000, "V", 0, true, "STBY\n", 0.1, ""},
        SafeCase{"5700 at GPIB", "570", 1, "V", 0, false, "STBY>CR", 0, ""},
        SafeCase{"9803 sends nothing", "980", 1, "V", 0, false, "", 0, ""}),
    caseName<SafeCase>);

} // namespace

namespace {

// One power output of the 5500, with the user's answer to the offer of a clamp coil and the turns
// that should be in use afterwards.
struct PowerCase {
    const char* name;
    const char* nominal;
    const char* voltage;
    const char* phase;
    const char* function;
    // 0 means that no coil has been configured, the only state in which the rows expect the offer;
    // with 1 the current is sent undivided.
    int coilTurns;
    bool takeCoil;
    const char* expected; // empty: refused
    const char* reason;
    // Differs from coilTurns only when the offer is accepted: 0 becomes 50. A declined offer has
    // to leave it at 0.
    int coilAfter;
};

void PrintTo(const PowerCase& c, std::ostream* os) {
    *os << c.name;
}

class PowerOutputs : public ::testing::TestWithParam<PowerCase> {};

// The current follows from power / (voltage x cos phase): 1000 / 230 = 4.348 A in phase, and 500 /
// (100 x 0.5) = 10 A at 60 degrees.
TEST_P(PowerOutputs, CurrentFromPowerVoltageAndPhaseWithinTheCoilsLimits) {
    const PowerCase& c = GetParam();
    runval::PowerInput in{QString::fromLatin1(c.nominal),  QString::fromLatin1(c.voltage),
                          QString::fromLatin1(c.phase),    QStringLiteral("50"),
                          QString::fromLatin1(c.function), c.coilTurns};
    // Counts the calls of the callback below, to show that the coil is offered once where it is
    // needed and not at all elsewhere.
    int asked = 0;
    // The callback stands in for the question to the user and returns the row's answer. It
    // captures by reference, which is enough as it is used within this test.
    const runval::PowerCommand out = runval::Fluke5500Power(in, false, [&] {
        ++asked;
        return c.takeCoil;
    });
    EXPECT_EQ(out.commands.join(QLatin1Char('|')), QString::fromLatin1(c.expected));
    EXPECT_EQ(out.valid, !QByteArray(c.expected).isEmpty());
    EXPECT_EQ(out.reason, QString::fromLatin1(c.reason));
    EXPECT_EQ(out.coilTurns, c.coilAfter);
    // The row's name takes part in the check: the question is expected once when no coil is
    // configured and the name contains "coil". A new row that expects the offer needs that word in
    // its name, and renaming one of the present rows can break it.
    EXPECT_EQ(asked, c.coilTurns == 0 && QByteArray(c.name).contains("coil") ? 1 : 0);
}

// 5 kW at 100 V needs 50 A, which is above 20 A; through the 50 turns of the accepted coil the
// source gives 50 / 50 = 1 A. 200 kW needs 2000 A, above the 1000 A possible even with a coil, so
// it is refused without an offer.
INSTANTIATE_TEST_SUITE_P(
    Table, PowerOutputs,
    ::testing::Values(
        PowerCase{"1 kW at 230 V in phase", "1kW", "230V", "0", "24", 1, false,
                  "SCOPE OFF ; OUT 230 V, 4.348 A, 50 Hz ; PHASE 0 ; *CLS ; OPER>CR", "", 1},
        PowerCase{"60 degrees halves the power factor", "500W", "100V", "60", "25", 1, false,
                  "SCOPE OFF ; OUT 100 V, 10 A, 50 Hz ; PHASE 60 ; *CLS ; OPER>CR", "", 1},
        PowerCase{"phase tests take 5 A", "30", "100V", "30", "26", 1, false,
                  "SCOPE OFF ; OUT 100 V, 5 A, 50 Hz ; PHASE 30 ; *CLS ; OPER>CR", "", 1},
        PowerCase{"1100 V refused", "1kW", "1100V", "0", "24", 1, false, "",
                  "Voltage setting is above maximum for 5500 calibrator", 1},
        PowerCase{"50 A through the offered coil", "5kW", "100V", "0", "24", 0, true,
                  "SCOPE OFF ; OUT 100 V, 1 A, 50 Hz ; PHASE 0 ; *CLS ; OPER>CR", "", 50},
        PowerCase{"50 A and the coil declined", "5kW", "100V", "0", "24", 0, false, "",
                  "The required current setting is > 20A - a clamp coil has not been configured for use.", 0},
        PowerCase{
            "2000 A refused", "200kW", "100V", "0", "24", 1, false, "",
            "The required current setting is > 1000A - this is above the maximum current setting (including "
            "coil).",
            1}),
    caseName<PowerCase>);

// The refused command is filled by hand, so this test fixes only the wording of the box and
// doesn't depend on how a refusal comes about.
TEST(PowerOutputs, RefusalBoxListsVoltageCurrentAndReason) {
    runval::PowerCommand refused;
    // The texts hold bare numbers; the box adds "V" and "A" itself, so a unit here would appear
    // twice.
    refused.voltageText = QStringLiteral("1100");
    refused.currentText = QStringLiteral("5");
    refused.reason = QStringLiteral("Voltage setting is above maximum for 5500 calibrator");
    EXPECT_EQ(runval::powerRefusalText(refused),
              QStringLiteral(
                  "WARNING :\r\rIt is not possible to set the following output\r\rVoltage Output : 1100V\r"
                  "Current Output : 5A\r\rVoltage setting is above maximum for 5500 calibrator\r"));
}

} // namespace
