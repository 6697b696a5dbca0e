// The meter drivers' range operations on the real transports: the plan's commands reach the
// meter by its link and address text, the refusal box is shown, the function command is kept
// for the readings, and the readings of the same test use it.

#include "calibration-run/testing/screens/DriverOutcomes.h"

#include "MeterFixture.h"

using namespace runval;

namespace {

class MeterDriversTest : public metertest::MeterFixture<common::VirtualClock> {
protected:
    // Sets the range as the reading screen does: the box shown, the test's data marked;
    // true when the meter refused the settings.
    bool setRange(StandardDriver& driver, MeterSettings& settings) {
        const DriverOutcome outcome = driver.setRange(settings);
        TakeDriverOutcome(run, dialogs, outcome);
        return outcome.refused();
    }
};

MeterSettings meterSettings(const char* function, const char* range) {
    return MeterSettings{QLatin1String(function), QLatin1String(range), 6, {}, QStringLiteral("proc7")};
}

TEST_F(MeterDriversTest, ABadRangeOnThe3458AGoesToTheTopRangeAndSaysSo) {
    MeterSettings s = meterSettings("DCV", "10v");
    dialogs.expectMessage(QStringLiteral("HP/Agilent 3458A"));
    EXPECT_TRUE(setRange(meter("3458"), s));
    EXPECT_TRUE(run.TestDataInvalid);
    EXPECT_EQ(busWrites(), (QList<QByteArray>{"DCV", "RANGE 1000", "NPLC 20", "NDIG 6"}));
    const auto& box = dialogs.last();
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Function / Range Not Valid. \r\r")));
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("Please check test procedure proc7")));
    EXPECT_EQ(box.icon, common::MsgIcon::Information);
    EXPECT_EQ(instruments.MeterFunctionCode, QStringLiteral("DCV"));
}

TEST_F(MeterDriversTest, TheFoldComesBackToTheCallerAndTheFunctionCommandIsKept) {
    MeterSettings s = meterSettings("OHMS", "10kR4");
    EXPECT_FALSE(setRange(meter("3458"), s));
    EXPECT_EQ(s.function, QStringLiteral("OHMS4"));
    EXPECT_EQ(s.range, QStringLiteral("10kR"));
    EXPECT_EQ(busWrites(), (QList<QByteArray>{"OHMF", "RANGE 10E3", "NPLC 20", "NDIG 6"}));
    EXPECT_EQ(instruments.MeterFunctionCode, QStringLiteral("OHMF"));

    // The 6517A leaves the kept command alone; the 1992 and the 3700 send nothing at all.
    for (const char* model : {"6517", "1992", "3700"}) {
        bus.reset();
        bus.addInstrument(metertest::kBusAddress);
        MeterSettings current = meterSettings("DCI", "2nA");
        EXPECT_FALSE(setRange(meter(model), current)) << model;
        EXPECT_EQ(instruments.MeterFunctionCode, QStringLiteral("OHMF")) << model;
    }
    EXPECT_TRUE(busWrites().isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(MeterDriversTest, TheDatronsRangeChoosesTheRulesOfItsReadings) {
    bus.setDefaultReply(metertest::kBusAddress, " 1.5");
    MeterSettings s = meterSettings("ACI", "10mA");
    run.CurrentTest.MeterFunction = s.function;
    run.CurrentTest.MeterRange = s.range;
    Datron1061Driver& datron = dynamic_cast<Datron1061Driver&>(meter("1061"));
    datron.setRange(s);
    EXPECT_EQ(datron.takeReading().text, QStringLiteral("1.5E-06"));
}

TEST_F(MeterDriversTest, TheKeithley2000ClearsItsDeviceOnTheNiBoard) {
    MeterSettings s = meterSettings("DCV", "10V");
    meter("2000K").setRange(s);
    const auto log = bus.log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[1], "ibclr 22");
    EXPECT_EQ(busWrites(), (QList<QByteArray>{"CONF:VOLT:DC", "VOLT:DC:RANG 10"}));
    EXPECT_NEAR(clock.waitedSeconds(), 0.5, 1e-9);
}

TEST_F(MeterDriversTest, TheMailboxGetsEachModelsAddressText) {
    useCard(1);
    reader.writeStatus("N");
    MeterSettings dc = meterSettings("DCV", "10V");
    meter("3458").setRange(dc);
    meter("8840").setRange(dc);
    reader.serviceOnce(); // the reader takes the last command
    const auto& commands = reader.commands();
    ASSERT_EQ(commands.size(), 7u); // 4 for the 3458A, 3 for the 8840A
    EXPECT_EQ(commands.front().address, QByteArray("22        "));
    EXPECT_EQ(commands.back().address, QByteArray(" 22       "));
    EXPECT_EQ(commands.back().command.trimmed(), QByteArray("S0"));
    EXPECT_TRUE(bus.log().empty());
}

TEST_F(MeterDriversTest, A34401AOnACommPortBeepsOverTheSerialPortNeverTheBus) {
    openPort();
    program.Roles.MeterAddress = metertest::kComPort;
    MeterSettings s = meterSettings("DCV", "12V");
    dialogs.expectMessage(QStringLiteral("HP/Agilent 34401A"));
    EXPECT_TRUE(setRange(meter("34401"), s));
    const QByteArray expected = "CONF:VOLT:DC 1000\nCONF:VOLT:DC 1000\nSYST:BEEP;SYST:BEEP\n";
    ASSERT_TRUE(peer.waitForReceived(expected, 2000));
    EXPECT_EQ(peer.received(), expected);
    EXPECT_TRUE(bus.log().empty());
}

} // namespace
