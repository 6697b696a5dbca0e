// Function and range commands of the reference meters as plans: for each model the exact
// range, the fallback of a name its table lacks, the refused function word, the four-wire
// fold, the resolution commands and the beep pair of the three models that have one.

#include "calibration-run/instruments/drivers/MeterRanges.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

using namespace runval;

namespace {

// Turns a meter model, a function, a range and a digit count into a plan through planRange() and
// checks the commands, link, address text and message box it holds, without a port or a meter. A
// row of RangeCase carries both the input and the expected outcome: rangePlanOf() reads the input
// half and expectRangeCase() compares the other half. The table test uses both helpers, while the
// later tests call rangePlanOf() alone, leave the expected commands empty and look at single
// fields of the plan. Each plan is built afresh from its row.
struct RangeCase {
    const char* model;
    const char* function;
    const char* range;
    QStringList sent;
    bool refused = false;
    const char* functionCode = nullptr; // kept for the readings; null: none kept
    int digits = 6;
    int address = 22;
    const char* command = "";
};

// Feeds the input half of the row to planRange(); sent, refused and functionCode aren't read here,
// so a caller after one detail can leave them empty. The procedure name is fixed to proc7, which
// the refusal box text is later checked for. The default card 2 is the NI board; card 1 is the
// mailbox reader, which changes the plan of the Keithley 2000.
RangePlan rangePlanOf(const RangeCase& c, int card = 2) {
    MeterSettings settings{QString::fromLatin1(c.function), QString::fromLatin1(c.range), c.digits,
                           QString::fromLatin1(c.command), QStringLiteral("proc7")};
    return planRange(QString::fromLatin1(c.model), settings, c.address, card);
}

// Checks refused and showBox against the same flag, so it suits rows where a refusal both shows
// the box and marks the test data. A bridge given a wrong word shows the box with refused false
// and would fail here, which is why that case has a test of its own.
void expectRangeCase(const RangeCase& c, const RangePlan& p) {
    SCOPED_TRACE(std::string(c.model) + " " + c.function + " " + c.range);
    EXPECT_EQ(p.sent(), c.sent);
    EXPECT_EQ(p.refused, c.refused);
    EXPECT_EQ(p.showBox, c.refused);
    // A null pointer stands for a plan that keeps no function code. It needs its own branch
    // because QString::fromLatin1(nullptr) gives a null string inside a filled optional, and that
    // doesn't equal std::nullopt.
    if (c.functionCode) {
        EXPECT_EQ(p.functionCode, std::optional<QString>(QString::fromLatin1(c.functionCode)));
    } else {
        EXPECT_EQ(p.functionCode, std::nullopt);
    }
}

const QString kLineFeed = QStringLiteral("\n");
// The pair is a single command that holds both beeps, so it counts as one entry of sent(). On
// RS232 the line feed follows the whole pair, not each beep.
const QString kBeepPair = QStringLiteral("SYST:BEEP;SYST:BEEP");

// A refusal doesn't empty the plan: the 3458 row for 10v expects RANGE 1000 together with refused,
// as the name differs from 10V in case and misses the table. The code kept for the readings is
// then that of the function really sent, so CAP on the 3458 keeps DCV.
TEST(MeterRangesTest, EachModelsTablesChooseItsCommands) {
    // Fields left out of a row take the defaults of 6 digits, address 22 and no extra command. On
    // the 3458 the digits choose the closing pair: 3 gives NPLC 2 and NDIG 4, 6 gives NPLC 20 and
    // NDIG 6, 9 gives NPLC 100 and NDIG 8, and 0 leaves the pair out. An extra command goes out
    // trimmed right after the function there, but ahead of the function on the 1281 and the B905.
    const RangeCase cases[] = {
        // 3458A: function, extra, test command, range, AC band, resolution pair.
        {"3458", "DCV", "10V", {"DCV", "RANGE 10", "NPLC 20", "NDIG 6"}, false, "DCV"},
        {"3458", "DCV", "100mV", {"DCV", "RANGE 0.11", "NPLC 2", "NDIG 4"}, false, "DCV", 3},
        {"3458",
         "ACV",
         "3kV",
         {"ACV", "SETACV SYNC", "RANGE 1000", "ACBAND 20,40000", "NPLC 10", "NDIG 5"},
         false,
         "ACV",
         5},
        {"3458",
         "ACI",
         "0.1A",
         {"ACI", "RANGE 100E-3", "ACBAND 20,40000", "NPLC 50", "NDIG 7"},
         false,
         "ACI",
         7},
        {"3458",
         "DCI",
         "3uA",
         {"DCI", "DELAY 1", "RANGE 10E-6", "NPLC 100", "NDIG 8"},
         false,
         "DCI",
         9,
         22,
         "  DELAY 1  "},
        {"3458", "OHMS", "300mR", {"OHM", "RANGE 10", "NPLC 20", "NDIG 6"}, false, "OHM"},
        {"3458", "OHMS", "1GR", {"OHM", "RANGE 1E9", "NPLC 20", "NDIG 6"}, false, "OHM"},
        {"3458",
         "FREQ",
         "",
         {"FREQ AUTO,0.0001", "ACBAND 20,25000", "RANGE ", "NPLC 20", "NDIG 6"},
         false,
         "FREQ AUTO,0.0001"},
        {"3458", "DCV", "10v", {"DCV", "RANGE 1000", "NPLC 20", "NDIG 6"}, true, "DCV"},
        {"3458", "OHMS", "2GR", {"OHM", "RANGE 100E6", "NPLC 20", "NDIG 6"}, true, "OHM"},
        {"3458", "DCI", "3A", {"DCI", "RANGE 1", "NPLC 20", "NDIG 6"}, true, "DCI"},
        {"3458", "CAP", "1uF", {"DCV", "RANGE 1000", "NPLC 20", "NDIG 6"}, true, "DCV"},
        {"3458", "DCV", "10V", {"DCV", "RANGE 10"}, false, "DCV", 0},
        // 34401A over GPIB: one CONF command twice; the beep pair on a refusal.
        {"34401", "DCV", "3kV", {"CONF:VOLT:DC 1000", "CONF:VOLT:DC 1000"}, false, "VOLT:DC"},
        {"34401", "DCV", "5kV", {"CONF:VOLT:DC 1000", "CONF:VOLT:DC 1000", kBeepPair}, true, "VOLT:DC"},
        {"34401", "DCI", "3A", {"CONF:CURR:DC 3", "CONF:CURR:DC 3"}, false, "CURR:DC"},
        {"34401", "FREQ", "1kHz", {"CONF:FREQ ", "CONF:FREQ "}, false, "FREQ"},
        {"34401", "OHMS", "10kR4", {"CONF:FRES 10E3", "CONF:FRES 10E3"}, false, "FRES"},
        {"34401", "CAP", "1uF", {"CONF:VOLT:DC 1000", "CONF:VOLT:DC 1000", kBeepPair}, true, "VOLT:DC"},
        // 34401A at COM3: the same over RS232, each command with its line feed.
        {"34401",
         "ACV",
         "7V",
         {"CONF:VOLT:AC 1000\n", "CONF:VOLT:AC 1000\n", kBeepPair + kLineFeed},
         true,
         "VOLT:AC",
         6,
         3},
        // Keithley 2000: CONF, then the range command; top voltage 750.
        {"2000K", "DCV", "1000V", {"CONF:VOLT:DC", "VOLT:DC:RANG 750"}, false, "VOLT:DC"},
        {"2000K", "DCV", "2000V", {"CONF:VOLT:DC", "VOLT:DC:RANG 750", kBeepPair}, true, "VOLT:DC"},
        {"2000K", "OHMS", "200mR", {"CONF:RES", "RES:RANG 10"}, false, "RES"},
        {"2000K", "FREQ", "", {"CONF:FREQ"}, false, "FREQ"},
        {"2000K", "IND", "1mH", {"CONF:VOLT:DC", "VOLT:DC:RANG 1000", kBeepPair}, true, "VOLT:DC"},
        // 1271/1281: one command with the filter and the resolution.
        {"1281", "OHMS", "10kR", {"OHMS 10000,TWR,RESL6"}, false, "OHMS"},
        {"1281", "OHMS", "10kR4", {"OHMS 10000,FWR,RESL6"}, false, "OHMS"},
        {"1281", "DCV", "10V", {"RESL4", "DCV 10,,RESL4"}, false, "DCV", 2, 22, "RESL4"},
        {"1281", "DCI", "3A", {"DCI 1,,RESL8"}, true, "DCI", 8},
        {"1281", "FREQ", "", {"DCV 1000,,RESL6"}, true, "DCV"},
        // 8840A: function, range and reading rate codes.
        {"8840", "DCV", "10V", {"F1", "R3", "S0"}, false, "F1"},
        {"8840", "OHMS", "10MR4", {"F4", "R6", "S1"}, false, "F4", 4},
        {"8840", "DCI", "300mA", {"F5", "R4", "S0"}, false, "F5"},
        {"8840", "DCI", "3A", {"F5", "R5", "S0"}, true, "F5"},
        {"8840", "FREQ", "", {"F1", "R5", "S0"}, true, "F1"},
        // Datron 1061/1071.
        {"1061", "ACI", "10mA", {"F4", "R4"}, false, "F4"},
        {"1061", "OHMS", "1kR4", {"F1", "R3"}, false, "F1"},
        {"1061", "DCV", "3kV", {"F3", "R7"}, true, "F3"},
        {"1061", "FREQ", "", {"F3", "R7"}, true, "F3"},
        // 4950: a table of its own for AC volts; the fold keeps the word.
        {"4950", "ACV", "1mV", {"ACV 0.001,PCent_100\n"}, false, "ACV"},
        {"4950", "DCV", "1mV", {"DCV 1000,PCent_100\n"}, true, "DCV"},
        {"4950", "ACI", "10A", {"ACI 10,PCent_100\n"}, false, "ACI"},
        {"4950", "OHMS", "100MR4", {"OHMS 100000000,PCent_100\n"}, false, "OHMS"},
        {"4950", "FREQ", "", {"DCV 1000,PCent_100\n"}, true, "DCV"},
        // 4503: a refused word sends an empty range command.
        {"4503", "DCV", "300mV", {"F1", "R1"}, false, "F1"},
        {"4503", "DCI", "10A", {"F5", "R6"}, false, "F5"},
        {"4503", "OHMS", "20MR", {"F3", "R6"}, true, "F3"},
        {"4503", "FREQ", "", {"F1", ""}, true, "F1"},
        // 5075: every command with the CR marker; capacitance; the frequency sequence.
        {"5075", "DCV", "10V", {"A0>CR", "F0>CR", "R8>CR"}, false, "F0"},
        {"5075", "DCV", " 10V ", {"A0>CR", "F0>CR", "R8>CR"}, false, "F0"},
        {"5075", "CAP", "30nF", {"A0>CR", "F9>CR", "R1>CR"}, false, "F9"},
        {"5075", "FREQ", "", {"A0>CR", "F1>CR", "R6>CR", "F8>CR", "R1>CR"}, false, "F8"},
        {"5075", "ACI", "5A", {"A0>CR", "F4>CR", "R15>CR"}, true, "F4"},
        {"5075", "OHMS", "1GR4", {"A0>CR", "F7>CR", "R22>CR"}, false, "F7"},
        {"5075", "IND", "1mH", {"A0>CR", "F0>CR", "R12>CR"}, true, "F0"},
        // 1906 over RS232: the 10 A function without a range command; no beep.
        {"1906", "DCI", "10A", {"A10DC\n"}, false, "A10DC", 6, 3},
        {"1906", "ACI", "20A", {"A10AC\n"}, false, "A10AC", 6, 3},
        {"1906", "DCV", "2KV", {"VDC\n", "RANGE 4\n"}, false, "VDC", 6, 3},
        {"1906", "OHMS", "20MR4", {"OHMS\n", "RANGE 5\n"}, false, "OHMS", 6, 3},
        {"1906", "DCI", "1A", {"ADC\n", "RANGE 3\n"}, true, "ADC", 6, 3},
        {"1906", "FREQ", "", {"VDC\n", "RANGE 4\n"}, true, "VDC", 6, 3},
        // 6517A: current only, no fold, its function command never kept.
        {"6517", "DCI", "2nA", {":CURR:RANG 0.000000002", ":INIT:CONT ON"}, false, nullptr},
        {"6517", "DCI", "2A", {":CURR:RANG 0.02", ":INIT:CONT ON", kBeepPair}, true, nullptr},
        {"6517", "DCV", "10V", {kBeepPair}, true, nullptr},
        // B905 and 3245: fixed commands and the measurement word; the box for any other word.
        {"B905", "CAP", "", {"AR", "P1", "F2", "CP"}, false, nullptr},
        {"B905", "IND", "", {"MODE", "AR", "P1", "F2", "LS"}, false, nullptr, 6, 22, "MODE"},
        {"3245", "IND", "", {"SIN", "AUT", "L"}, false, nullptr},
        {"3245", "CAP", "", {"SIN", "AUT", "C"}, false, nullptr},
        // Models whose setting is left to their reading and start-up.
        {"1992", "FREQ", "", {}, false, nullptr},
        {"3700", "DCV", "10V", {}, false, nullptr},
    };
    // The helper uses EXPECT checks, so a failing row is reported with its model, function and
    // range, and the rows after it still run.
    for (const RangeCase& c : cases)
        expectRangeCase(c, rangePlanOf(c));
}

TEST(MeterRangesTest, TheBridgesRefuseOtherWordsWithoutMarkingTheTestData) {
    // The box is shown, but the bridge's settings are fixed: nothing for the test data.
    for (const char* model : {"B905", "3245"}) {
        const RangePlan p = rangePlanOf({model, "DCV", "10V", {}});
        EXPECT_TRUE(p.showBox) << model;
        EXPECT_FALSE(p.refused) << model;
        EXPECT_EQ(p.functionCode, std::nullopt) << model;
    }
    // The fixed commands still go out; what is missing is the measurement word, the CP that closes
    // the B905's list for CAP.
    EXPECT_EQ(rangePlanOf({"B905", "DCV", "10V", {}}).sent(), (QStringList{"AR", "P1", "F2"}));
    // The trailing 4 stays because the bridge takes no part in the four-wire fold; a folded plan
    // would hold 10R.
    EXPECT_EQ(rangePlanOf({"3245", "OHMS", "10R4", {}}).settings.range, QStringLiteral("10R4")) << "no fold";
}

// The fold takes a trailing 4 on a resistance range as four-wire: OHMS with 10kR4 becomes OHMS4
// with 10kR. The pair is read from the plan's settings, not from its commands, so refused rows
// such as the 6517's can be checked too.
TEST(MeterRangesTest, TheFourWireFoldRewritesTheTestsFunctionAndRange) {
    struct Case {
        const char* model;
        const char* function;
        const char* range;
        const char* foldedFunction;
        const char* foldedRange;
    };
    const Case cases[] = {
        {"3458", "OHMS", "10kR4", "OHMS4", "10kR"},
        {"34401", "OHMS", "100R4", "OHMS4", "100R"},
        {"4950", "OHMS", "1kR4", "OHMS", "1kR"},     // cuts the 4, keeps the word
        {"6517", "OHMS", "1kR4", "OHMS", "1kR4"},    // no fold
        {"3458", "DCV", "4", "DCV", "4"},            // resistance only
        {"5075", "OHMS", " 10kR4", "OHMS4", "10kR"}, // trimmed after the fold
        {"5075", "DCV", " 10V  ", "DCV", "10V"},
        {"1061", "OHMS", "1kR", "OHMS", "1kR"},
    };
    for (const Case& c : cases) {
        const RangePlan p = rangePlanOf({c.model, c.function, c.range, {}});
        EXPECT_EQ(p.settings.function, QLatin1String(c.foldedFunction)) << c.model << " " << c.range;
        EXPECT_EQ(p.settings.range, QLatin1String(c.foldedRange)) << c.model << " " << c.range;
    }
}

// The box text breaks its lines with a bare carriage return, and the whole string is compared, so
// a change of wording, spacing or breaks shows up here. The range is quoted as the test wrote it,
// 10v, not as the fallback that is sent.
TEST(MeterRangesTest, ARefusalBoxNamesTheModelTheSettingsAndTheProcedure) {
    const RangePlan p = rangePlanOf({"3458", "DCV", "10v", {}});
    EXPECT_EQ(p.boxTitle, QStringLiteral("HP/Agilent 3458A"));
    EXPECT_EQ(p.boxText,
              QStringLiteral("Function / Range Not Valid. \r\rThe following settings are not valid for "
                             "the HP/Agilent 3458A.\r\rFunction : DCV\rRange    : 10v\r\rPlease check "
                             "test procedure proc7"));
    // Each model's title and its name in line 3; the box shows the settings after the fold.
    struct Case {
        const char* model;
        // The title and the name differ for some models: the 1281's box is titled Wavetek
        // 1271/1281 while its text says 1271/1281.
        const char* title;
        const char* name;
    };
    const Case cases[] = {
        {"34401", "HP/Agilent 34401A", "HP/Agilent 34401A"},
        {"2000K", "Keithley 2000", "Keithley 2000"},
        {"1281", "Wavetek 1271/1281", "1271/1281"},
        {"8840", "8840", "8840"},
        {"1061", "Datron 1061/1071", "1061/1071"},
        {"4950", "Wavetek 4950", "4950"},
        {"4503", "4503", "4503"},
        {"5075", "Vezu Vuvirezivid 5075", "Vezu Vuvirezivid 5075"},
        {"1906", "Thurlby Thandar 1906", "1906"},
        {"6517", "Keithley 6517A", "Keithley 6517A"},
        {"B905", "Wayne Kerr B905", "Wayne Kerr B905"},
        {"3245", "3245 Precision Inductance Analyser", "3245 Precision Inductance Analyser"},
    };
    for (const Case& c : cases) {
        // None of the listed models accepts 7kR4, so one input brings up a box for each of them.
        const RangePlan refused = rangePlanOf({c.model, "OHMS", "7kR4", {}});
        // Stops at the first model without a box, since the checks below have no text to work on
        // then.
        ASSERT_TRUE(refused.showBox) << c.model;
        EXPECT_EQ(refused.boxTitle, QLatin1String(c.title));
        // The words before the name and the full stop and carriage return after it pin both ends,
        // so a longer name that merely contains the expected one fails.
        EXPECT_TRUE(refused.boxText.contains(QStringLiteral("not valid for the ") + QLatin1String(c.name) +
                                             QStringLiteral(".\r")))
            << c.model;
        // The names are wrapped in QByteArray because != between two char pointers would compare
        // addresses, not text.
        const bool folds =
            QByteArray(c.model) != "6517" && QByteArray(c.model) != "B905" && QByteArray(c.model) != "3245";
        // The carriage return belongs to the match: without it the search for 7kR would also
        // succeed on 7kR4 and miss a fold that wasn't made.
        EXPECT_TRUE(refused.boxText.contains(folds ? QStringLiteral("Range    : 7kR\r")
                                                   : QStringLiteral("Range    : 7kR4\r")))
            << c.model;
    }
}

TEST(MeterRangesTest, TheKeithley2000ClearsItsDeviceOnlyOnTheNiBoardAndPausesBetweenItsCommands) {
    const RangeCase c{"2000K", "DCV", "10V", {}};
    // On card 2 the plan is a device clear, CONF:VOLT:DC, a 0.5 s pause and the range command, in
    // that order.
    const RangePlan ni = rangePlanOf(c, 2);
    // The steps are indexed below, so a plan of another length has to end the test here.
    ASSERT_EQ(ni.steps.size(), 4u);
    EXPECT_EQ(ni.steps[0].kind, RangeStep::Kind::Clear);
    EXPECT_EQ(ni.steps[2].kind, RangeStep::Kind::Pause);
    EXPECT_EQ(ni.steps[2].seconds, 0.5);
    EXPECT_EQ(rangePlanOf(c, 1).steps.front().kind, RangeStep::Kind::Send)
        << "the mailbox reader has no device clear";
    const RangePlan twice = rangePlanOf({"34401", "DCV", "10V", {}});
    // Two sends with the pause between them, and no clear although the card is again 2.
    ASSERT_EQ(twice.steps.size(), 3u);
    EXPECT_EQ(twice.steps[1].seconds, 0.5) << "the 34401A's two CONF commands are 0.5 s apart";
}

// For the 34401 the address decides the link: 6 is still a COM port and 7 is a GPIB address. The
// address text isn't uniform either: the 8840 and a 34401 on the bus get a leading blank, the 3458
// and the serial meters don't. The 1992 and DEMO get link None and an empty text even with address
// 22.
TEST(MeterRangesTest, TheLinkAndAddressTextFollowTheModel) {
    struct Case {
        const char* model;
        int address;
        MeterLink link;
        const char* text;
    };
    const Case cases[] = {
        {"3458", 22, MeterLink::Gpib, "22"},  {"4950", 9, MeterLink::Gpib, "9"},
        {"8840", 22, MeterLink::Gpib, " 22"}, {"34401", 7, MeterLink::Gpib, " 7"},
        {"34401", 6, MeterLink::Serial, "6"}, {"1906", 3, MeterLink::Serial, "3"},
        {"1992", 22, MeterLink::None, ""},    {"DEMO", 22, MeterLink::None, ""},
    };
    for (const Case& c : cases) {
        // The values between the empty list and the address repeat the defaults; they are spelled
        // out because the initialiser is positional.
        const RangePlan p = rangePlanOf({c.model, "DCV", "10V", {}, false, nullptr, 6, c.address});
        EXPECT_EQ(p.link, c.link) << c.model;
        EXPECT_EQ(p.address, QLatin1String(c.text)) << c.model;
    }
}

} // namespace
