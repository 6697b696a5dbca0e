// The commands of the standard slots before and after a test: the maker's calibrators
// through their command exchange, other serial standards written raw, GPIB standards with
// their terminator, then the test's own script; and the 8405's yes/no tests.

#include "ScriptFixture.h"

using namespace runval;
using scripttest::VirtualScripts;

namespace {

// Runs the slot commands on a virtual clock and compares the bytes that arrive at both serial
// peers and on the simulated bus. A test fills slots, calls reset() so that earlier traffic does
// not count, runs RunTestCommands() for one side of the test, and then reads what came in.
class TestCommands : public VirtualScripts {
protected:
    // One slot is spread over two objects: the setup holds its address and type, the run holds its
    // text. In the text a # parts the commands before the test from those after it.
    void slot(size_t n, const char* address, const char* type, const char* text) {
        setup.RunStandardAddresses[n] = QString::fromLatin1(address);
        setup.RunStandardTypes[n] = QString::fromLatin1(type);
        run.RunStandards[n] = QString::fromLatin1(text);
    }
    // Clears the traffic but not the slots, so the before and after parts of one slot can be sent
    // and checked in turn. The instruments are added again after the bus reset, as in SetUp().
    void reset() {
        bus.reset();
        bus.addInstrument(12);
        bus.addInstrument(22);
        peer.clearReceived();
        widePeer.clearReceived();
    }
};

TEST_F(TestCommands, EachSlotKindSendsItsPartBeforeAndAfterTheTest) {
    // The maker's calibrators answer nothing here, so each command takes its five attempts.
    struct Case {
        const char* name;
        const char* address;
        const char* type;
        const char* text;
        QByteArray com3Before, com3After;
        std::vector<QByteArray> at12Before, at12After;
        QByteArray com12Before, com12After;
    };
    // The type picks the protocol and the address picks the route. Types 840, 850 and 744 repeat
    // an unanswered command, while FLU text goes out once. Text without a # is a before part and
    // sends nothing afterwards, but #LOCAL has an empty before part, and on GPIB that still writes
    // the lone terminator. Addresses 0 and 35, an empty address and blank text send nothing.
    const Case cases[] = {
        {"maker calibrator",
         "COM3",
         "840",
         "OUT1#OUT0",
         QByteArray("OUT1\r").repeated(5),
         QByteArray("OUT0\r").repeated(5),
         {},
         {},
         {},
         {}},
        {"maker tester", "COM3", "850", "R12", QByteArray("R12\r").repeated(5), {}, {}, {}, {}, {}},
        {"other serial standard", "COM3", "FLU", "RANGE 1#RANGE 0", "RANGE 1\r", "RANGE 0\r", {}, {}, {}, {}},
        {"two-digit port", "COM12", "FLU", "A#B", {}, {}, {}, {}, "A\r", "B\r"},
        {"maker calibrator on a two-digit port",
         "COM12",
         "744",
         "S1",
         {},
         {},
         {},
         {},
         QByteArray("S1\r").repeated(5),
         {}},
        {"GPIB standard", "12", "HP ", "*RST", {}, {}, {"*RST\r"}, {}, {}, {}},
        {"GPIB, after part only", "12", "HP ", "#LOCAL", {}, {}, {"\r"}, {"LOCAL\r"}, {}, {}},
        {"GPIB address out of range", "35", "HP ", "*RST", {}, {}, {}, {}, {}, {}},
        {"no address", "", "HP ", "*RST", {}, {}, {}, {}, {}, {}},
        {"address 0", "0", "HP ", "*RST", {}, {}, {}, {}, {}, {}},
        {"blank text", "12", "HP ", "   ", {}, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() runs once for the whole table, not once per row, so all ten slots are emptied
        // here. Slot 4 is then the one source of slot commands.
        for (size_t i = 1; i <= 10; ++i)
            slot(i, "", "", "");
        slot(4, c.address, c.type, c.text);
        for (const bool before : {true, false}) {
            reset();
            scripts.RunTestCommands(before, {});
            // Bytes cross the pseudo-terminal with some delay, so serialReceived() is given the
            // expected bytes and waits up to 2000 ms for them.
            EXPECT_EQ(serialReceived(peer, before ? c.com3Before : c.com3After),
                      before ? c.com3Before : c.com3After)
                << before;
            EXPECT_EQ(serialReceived(widePeer, before ? c.com12Before : c.com12After),
                      before ? c.com12Before : c.com12After)
                << before;
            EXPECT_EQ(bus.writes(12), before ? c.at12Before : c.at12After) << before;
        }
    }
}

TEST_F(TestCommands, SlotCommandsGoOutBeforeTheScriptAndSlotTenNever) {
    slot(1, "12", "HP ", "PRE#POST");
    slot(2, "22", "HP ", "TWO");
    // Slot 10 shares address 12 with slot 1, so METER would show up in that instrument's list if
    // the slot were sent.
    slot(10, "12", "HP ", "METER");
    reset();
    // The leading number of a script line picks the instrument and is not sent, and script lines
    // go out without the carriage return that slot commands get. >READBACK alone is a marker and
    // reaches no instrument, but the word without its > is ordinary text, so 22 receives READBACK
    // LINE.
    scripts.RunTestCommands(true, QStringLiteral("  12 SCRIPT\r\n>READBACK\r\n22 READBACK LINE  "));
    EXPECT_EQ(bus.writes(12), (std::vector<QByteArray>{"PRE\r", "SCRIPT"}));
    EXPECT_EQ(bus.writes(22), (std::vector<QByteArray>{"TWO\r", "READBACK LINE"}));
    reset();
    scripts.RunTestCommands(false, QStringLiteral("12 AFTER"));
    EXPECT_EQ(bus.writes(12), (std::vector<QByteArray>{"POST\r", "AFTER"}));
    EXPECT_EQ(bus.writes(22), std::vector<QByteArray>{});
}

TEST_F(TestCommands, The8405SetsUpAndReleasesContinuityAndDiodeYesNoTests) {
    program.Roles.CalibratorModel = QStringLiteral("8405");
    // No slot is filled in this test: the calibrator's role, with this port, leads the commands to
    // the COM3 peer.
    program.Roles.CalibratorComPort = scripttest::kPort;
    run.CurrentTest.TestKind = QStringLiteral("YesNo");
    struct Case {
        const char* title;
        const char* kind;
        const char* model;
        QByteArray before;
        QByteArray after;
        const char* range;
    };
    // Model, kind and title must all fit, the title in any case of letters. The diode row takes
    // its 0.6 from the title, giving O0.6, and the range code kept is the part before the first
    // slash, R23 or R2.
    const Case cases[] = {
        {"Continuity Beeper Check", "YesNo", "8405", "R23/I0/S0\r", "S1\r", "R23"},
        {"CONTINUITY BLEEPER", "YesNo", "8405", "R23/I0/S0\r", "S1\r", "R23"},
        {"Diode Test 0.6V", "YesNo", "8405", "R2/O0.6/S0\r", "S1\r", "R2"},
        {"Display segments", "YesNo", "8405", {}, {}, "old"},
        {"Continuity Beeper Check", "YesNo", "8402", {}, {}, "old"},
        {"Continuity Beeper Check", "Value", "8405", {}, {}, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        run.CurrentTest.Title = QString::fromLatin1(c.title);
        run.CurrentTest.TestKind = QString::fromLatin1(c.kind);
        program.Roles.CalibratorModel = QString::fromLatin1(c.model);
        // The model changes from row to row, so the driver has to be chosen again after the role
        // is set and before the commands run.
        drivers.choose();
        // A marker value: rows that send nothing must leave it in place.
        instruments.CalibratorRangeCode = QStringLiteral("old");
        reset();
        scripts.RunTestCommands(true, {});
        EXPECT_EQ(serialReceived(peer, c.before.repeated(5)), c.before.repeated(5));
        EXPECT_EQ(instruments.CalibratorRangeCode, QString::fromLatin1(c.range));
        reset();
        scripts.RunTestCommands(false, {});
        // Nothing answers here either, so a command arrives five times; an empty one repeated
        // stays empty, and one check serves all rows.
        EXPECT_EQ(serialReceived(peer, c.after.repeated(5)), c.after.repeated(5));
    }
}

TEST_F(TestCommands, HidingTheUutProgramItemsGoesToTheWindows) {
    scripts.HideUutProgramMenus();
    EXPECT_EQ(screens.events, QStringList{QStringLiteral("hideUut")});
}

} // namespace
