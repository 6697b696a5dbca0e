// Readbacks of the calibrators, the electrical tester and the pressure controller: the
// replies turned into readings, and "no reading" (never 0) when the standard sends nothing.

#include "calibration-run/instruments/drivers/Readbacks.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"

#include "MeterFixture.h"
#include "NumberLocales.h"

#include <deque>

using namespace runval;
using testsupport::PtyPeer;

namespace {

// The maker's command exchange as a script: each command gets the next reply.
struct ScriptedMaker {
    // Replies are used from the front, one for each command. A test that cares how often the
    // driver asks checks `sent`, as running out of replies is not an error in itself.
    std::deque<QString> replies;
    QStringList sent;
    // The returned function holds a pointer to this object, so the script must outlive it and must
    // not be moved while it is in use.
    MakerCommand command() {
        return [this](const QString& c) {
            sent << c;
            // Once the script is used up a command gets an empty string, the same as an exchange
            // that brought nothing back.
            if (replies.empty())
                return QString();
            // Taken as a copy, since pop_front destroys the element that front() refers to.
            const QString reply = replies.front();
            replies.pop_front();
            return reply;
        };
    }
};

// Closes each reply from the device. The readers have to cut it off before using the value, and a
// reply made of nothing else counts as no reading.
const QString kMakerAck = QStringLiteral("*0\r\n");

TEST(MultiProductInputTest, VoltsFromMicrovoltsAndTemperaturesWithTheNominalsSign) {
    struct Case {
        const char* function;
        const char* nominal;
        QString reply;
        const char* command;
        QString text; // empty: no reading
    };
    // Volts arrive in microvolts, so 1500000 gives 1.5 and -250 gives -0.00025, its own sign being
    // kept and not doubled by the negative nominal. Temperatures arrive without a sign: 50.0
    // becomes -50.0 because the nominal is -50C. Text after the unit is dropped, and a reply
    // without the unit gives no reading.
    const Case cases[] = {
        {"5", "1V", "1500000" + kMakerAck, "v", "1.5"},
        {"5", "-1V", "-250" + kMakerAck, "v", "-0.00025"},
        {"21", "-50C", "50.0'C" + kMakerAck, "X", QStringLiteral("-50.0\u00B0C")},
        {"22", "100C", "100.0C extra" + kMakerAck, "X", "100.0C"},
        {"21", "-50C", "no unit" + kMakerAck, "X", ""},
        {"5", "1V", "", "v", ""}, // a closed port: nothing, not 0
        {"5", "1V", kMakerAck, "v", ""},
        {"21", "-50C", "", "X", ""}, // not a lone "-"
    };
    for (const Case& c : cases) {
        ScriptedMaker maker{{c.reply}, {}};
        testsupport::SimStatusSink status;
        const Reading reading = ReadMultiProductInput(maker.command(), status, QLatin1String(c.function),
                                                      QLatin1String(c.nominal));
        // One command is sent whatever comes back, so an empty or unreadable reply is not asked
        // for again here.
        EXPECT_EQ(maker.sent, QStringList{QLatin1String(c.command)});
        EXPECT_EQ(reading.taken(), !c.text.isEmpty()) << c.function << " " << c.reply.toStdString();
        EXPECT_EQ(reading.text, c.text) << c.function << " " << c.reply.toStdString();
        // The status text is set and then cleared in each case, so a failed read does not leave it
        // standing.
        EXPECT_EQ(status.statusHistory, (QStringList{"R", ""}));
    }
}

TEST(ElectricalTestCalibratorReadTest, EachTestKindsScalingAndUnit) {
    struct Case {
        const char* kind;
        std::deque<QString> replies;
        float firmware;
        const char* text; // null: no reading
        // How many commands the read should take: 2 where a first reply of zero, blank or nothing
        // makes the driver ask again.
        int commands;
    };
    // Each kind has its own divisor and number of decimals: TestVolt 2500 / 10 is 250.0, ContCurr
    // 2000000 / 10000 is 200.0, TripCurrent 3012345 / 100000 is 30.12345, and PATC2C 1234 / 1000
    // is rounded to 1.23mA. LoopBond depends on the firmware: 1234 / 1000 at 4.0, but 1234000 /
    // 1000000 from 4.2 on. VoltMeasure 10002305 loses "1000", and 2305 / 10 gives 230.5V.
    const Case cases[] = {
        {"LoopBond", {"1234"}, 4.0f, "1.234R", 1},
        {"LoopBond", {"1.234E6"}, 8.0f, "1.2340R", 1},
        {"LoopBond", {"1234000"}, 4.2f, "1.2340R", 1}, // 4.2 itself reads in micro-ohms
        {"TestVolt", {"2500"}, 8.0f, "250.0", 1},
        {"ContCurr", {"2000000"}, 8.0f, "200.0", 1},
        {"BondCurrent", {"25000"}, 8.0f, "25.000", 1},
        {"PATC1V", {"xxxxxxxxxxxxxx230.4"}, 8.0f, "230V", 1},
        {"PATC2C", {"1234"}, 8.0f, "1.23mA", 1},
        {"TripCurrent", {"3012345"}, 8.0f, "30.12345", 1},
        {"RCDMains", {"0", "2301"}, 8.0f, "230.1V", 2},
        {"LoopMains", {"2301"}, 8.0f, "230.1V", 1},
        {"PATLeak", {"250"}, 8.0f, "0.25mA", 1},
        {"Dorvanex", {"0", "12.5"}, 8.0f, "12.5", 2},
        {"VoltMeasure", {"10002305"}, 8.0f, "230.5V", 1}, // the first four characters go
        {"VoltMeasure", {"", ""}, 8.0f, nullptr, 2},      // nothing twice: no reading
        {"TestVolt", {"   ", "   "}, 8.0f, nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + (c.replies.empty() ? "" : c.replies.front().toStdString()));
        ScriptedMaker maker{c.replies, {}};
        // The closing marker is added to the empty replies as well, so those rows test a device
        // that answers without a value and not one that stays silent.
        for (QString& reply : maker.replies)
            reply += kMakerAck;
        testsupport::SimStatusSink status;
        // A new clock for each case, so the pauses between repeated commands cost no real time and
        // do not add up over the table.
        common::VirtualClock clock;
        const Reading reading =
            ReadElectricalTestCalibrator(maker.command(), status, clock, QLatin1String(c.kind), c.firmware);
        EXPECT_EQ(reading.taken(), c.text != nullptr) << reading.reason.toStdString();
        if (c.text) {
            // A scaled reading is written in the locale's sign; a reply taken whole stays as sent.
            const bool scaled = QLatin1String(c.kind) != QLatin1String("Dorvanex");
            EXPECT_EQ(reading.text,
                      scaled ? testsupport::Shown(QLatin1String(c.text)) : QLatin1String(c.text));
        } else {
            EXPECT_TRUE(reading.text.isEmpty());
        }
        // Guards both ways: a kind that should ask once must not repeat itself, and a zero or
        // blank first reply must not be taken as final.
        EXPECT_EQ(maker.sent.size(), c.commands);
        EXPECT_EQ(status.statusHistory.front(), QStringLiteral("Reading..."));
        EXPECT_EQ(status.status, QString());
    }
}

TEST(ElectricalTestCalibratorReadTest, AVoltMeasureThatStaysZeroTriesFiveTimesWithDots) {
    // Exactly five zeros are supplied, one for each try. A zero is asked for again up to the fifth
    // time and then accepted, whereas the blank replies in the table above end after two tries
    // with no reading.
    ScriptedMaker maker{{"0000", "0000", "0000", "0000", "0000"}, {}};
    testsupport::SimStatusSink status;
    common::VirtualClock clock;
    const Reading reading =
        ReadElectricalTestCalibrator(maker.command(), status, clock, QStringLiteral("VoltMeasure"), 8.0f);
    EXPECT_EQ(maker.sent, QStringList(5, QStringLiteral("T")));
    // The text starts with three dots and gains one for each repeat, so five tries end at seven.
    // The next line makes sure that an eighth never appears.
    EXPECT_TRUE(status.statusHistory.contains(QStringLiteral("Reading......."))) << "four dots added";
    EXPECT_FALSE(status.statusHistory.contains(QStringLiteral("Reading........")));
    EXPECT_NEAR(clock.waitedSeconds(), 2.0, 1e-9);
    EXPECT_EQ(reading.text, testsupport::Shown("0.0V")) << "a measured zero is a reading";
}

using ReadbacksVirtual = metertest::MeterFixture<common::VirtualClock>;
using ReadbacksRealTime = metertest::MeterFixture<common::SystemClock>;

TEST_F(ReadbacksVirtual, TheFluke5700OutputOverGpibInTheNominalsUnit) {
    struct Case {
        const char* nominal;
        QByteArray reply;
        const char* text;
        const char* unit;
    };
    // The device answers in base units and the driver scales to the unit of the nominal:
    // +1.000012E+04 ohms over 1000 is 10.00012kR. Resistance texts carry their unit, while the
    // volts text is the bare number, with V given only through the pointer.
    const Case cases[] = {
        {"10kR", "+1.000012E+04\n", "10.00012kR", "kR"},
        {"100R", "+9.99998E+01\n", "99.9998R", "R"},
        {"1MR", "+1.00002E+06\n", "1.00002MR", "MR"},
        {"1GR", "+1.0001E+09\n", "1.0001GR", "GR"},
        {"10V", "+1.0E+01\n", "10", "V"},
    };
    for (const Case& c : cases) {
        // Clearing the bus for each case makes the first entry of the log belong to this case's
        // own opening of the device.
        bus.reset();
        bus.addInstrument(metertest::kBusAddress);
        bus.reply(metertest::kBusAddress, "OUT?", c.reply);
        QString unit;
        // The clock belongs to the fixture and keeps running through the cases, so only the
        // difference shows the one second spent before this read.
        const double before = clock.waitedSeconds();
        const Reading reading =
            ReadFluke5700Output(ports, metertest::kBusAddress, QLatin1String(c.nominal), &unit);
        EXPECT_EQ(reading.text, QLatin1String(c.text)) << c.nominal;
        EXPECT_EQ(unit, QLatin1String(c.unit)) << c.nominal;
        EXPECT_NEAR(clock.waitedSeconds() - before, 1.0, 1e-9) << "a second before the read";
        // The second number passed to ibdev is the primary address of the instrument, 22 here.
        EXPECT_EQ(bus.log().front(), "ibdev 0 22 0 12 1 1034");
    }
}

TEST_F(ReadbacksVirtual, AFluke5700WithoutAReplyOrDriverGivesNoReading) {
    bus.setFault(metertest::kBusAddress, testsupport::SimGpibBus::Silent);
    // The unit pointer may be null when the caller has no use for the unit.
    EXPECT_FALSE(ReadFluke5700Output(ports, metertest::kBusAddress, QStringLiteral("10kR"), nullptr).taken());

    // The NI driver serves the bus address whatever the card type; a missing one says so.
    GpibLibrary missing{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    // A second set of ports with the missing library but the same dialogs and clock, so the box it
    // raises is still caught by the fixture's script.
    Ports noDriver{runval::QuestionsThrough(dialogs), clock, missing};
    noDriver.configure(dir.path(), 1);
    dialogs.expectMessage(QStringLiteral("GPIB Driver Not Found"));
    const Reading reading =
        ReadFluke5700Output(noDriver, metertest::kBusAddress, QStringLiteral("10kR"), nullptr);
    EXPECT_FALSE(reading.taken());
    EXPECT_TRUE(reading.text.isEmpty()) << "never 0 with the unit";
    EXPECT_TRUE(reading.reason.contains(QStringLiteral("GPIB error 53"))) << reading.reason.toStdString();
}

// Each serial read below ends after a silent second: two to a test.
TEST_F(ReadbacksRealTime, TheFluke5700OverRs232MarksAnOverloadInTheNominalsUnit) {
    openPort();
    peer.on("OUT?\r", PtyPeer::Answer{"OVERLOAD\r\n", 10, 1, 0, 2});
    QString unit;
    EXPECT_EQ(ReadFluke5700Output(ports, metertest::kComPort, QStringLiteral("100R"), &unit).text,
              QStringLiteral("1E+15R"));
    // The overload mark stays 1E+15 and only takes the nominal's unit. Scaling it like a normal
    // reply would give 1E+12kR, which looks like a measured value.
    EXPECT_EQ(ReadFluke5700Output(ports, metertest::kComPort, QStringLiteral("10kR"), &unit).text,
              QStringLiteral("1E+15kR"))
        << "an overload is never scaled into a reading";
}

TEST_F(ReadbacksRealTime, TheDpi515ReadsFromTheTenthCharacterOfALongEnoughReply) {
    openPort();
    // The same query gets two replies in turn. The prefix :SENS:SCM is nine characters long, so
    // reading from the tenth leaves 1.0132. The second reply has only 8 characters with its line
    // ending, under the 13 needed, so nothing is cut from it.
    peer.on(":SENS:SCM?\n", PtyPeer::Answer{":SENS:SCM 1.0132\r\n", 10, 1, 0, 1});
    peer.on(":SENS:SCM?\n", PtyPeer::Answer{"1.0132\r\n", 10, 1, 0, 1});
    EXPECT_EQ(ReadDpi515(ports).text, QStringLiteral("1.0132"));
    const Reading shortReply = ReadDpi515(ports);
    EXPECT_FALSE(shortReply.taken()) << "a reply of fewer than 13 characters is not 0";
    EXPECT_TRUE(shortReply.text.isEmpty());
    EXPECT_TRUE(shortReply.reason.contains(QStringLiteral("too short"))) << shortReply.reason.toStdString();
}

TEST_F(ReadbacksVirtual, AClosedPortGivesNoReading) {
    // The port is never opened in this test, so both devices must stop at the port check and give
    // the same reason, without waiting for a reply.
    EXPECT_EQ(ReadDpi515(ports).reason, QStringLiteral("COM Port Closed"));
    EXPECT_EQ(ReadFluke5700Output(ports, metertest::kComPort, QStringLiteral("10kR"), nullptr).reason,
              QStringLiteral("COM Port Closed"));
}

} // namespace

namespace {

TEST_F(ReadbacksVirtual, TheCalibratorAndPressureDriversSayWhoGaveNoReading) {
    // The roles name the model and where each device is connected; the drivers made below take
    // their address and port from here, and the boxes repeat them to the user.
    program.Roles.CalibratorModel = QStringLiteral("5700");
    program.Roles.CalibratorAddress = metertest::kBusAddress;
    program.Roles.Dpi515ComPort = 4;
    run.CurrentTest.NominalText = QStringLiteral("10kR");
    bus.setFault(metertest::kBusAddress, testsupport::SimGpibBus::Silent);
    // Two boxes are expected, one for each driver, so both failures have to reach the user.
    dialogs.expectMessage(QStringLiteral("No Reading")).expectMessage(QStringLiteral("No Reading"));
    const auto fluke = registry.make(StandardRole::Calibrator, QStringLiteral("5700"), parts);
    EXPECT_EQ(shown(fluke->takeReading()).text, QString()) << "the nominal stays: nothing to replace it with";
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Fluke 5700 at GPIB address 22.")));
    const auto dpi = registry.make(StandardRole::Dpi515, QStringLiteral("DPI515"), parts);
    // COM 4 is named in the roles but was never opened, which is enough for the pressure
    // controller to give no reading.
    EXPECT_FALSE(shown(dpi->takeReading()).taken());
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Druck DPI 515 at COM 4.")));
    // The status line names the device and its port too, so the cause can still be seen once the
    // box is closed.
    EXPECT_EQ(status.status, QStringLiteral("No reading from the Druck DPI 515 (COM 4)"));

    // The 5500 has no readback: nothing is asked of the bus.
    bus.reset();
    program.Roles.CalibratorModel = QStringLiteral("5500");
    // The outcome is not passed through shown() here, so only the missing reading is checked and
    // no third box is expected.
    EXPECT_FALSE(
        registry.make(StandardRole::Calibrator, QStringLiteral("5500"), parts)->takeReading().taken());
    EXPECT_TRUE(bus.log().empty());
}

} // namespace
