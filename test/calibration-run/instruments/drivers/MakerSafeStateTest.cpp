// The safe state of the maker's serial calibrators over a pseudo-terminal peer: the
// multi-product calibrator's commands by its firmware, the electrical test calibrator's
// mode ends, nothing on a closed port, and a silent calibrator named in a box.

#include "calibration-run/instruments/drivers/SafeState.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"

#include "DriverFixture.h"
#include "QStringPrinter.h"

#include <gtest/gtest.h>

using namespace runval;
using testsupport::PtyPeer;

namespace {

// The base depends on the template parameter, so its members are reached through this->.
template <typename ClockType> class MakerSafeFixture : public drivertest::DriverFixture<ClockType> {
protected:
    // Both roles are filled, and the model code given to makeSafe then tells which instrument the
    // current test uses.
    void SetUp() override {
        drivertest::DriverFixture<ClockType>::SetUp();
        this->run.Roles.CalibratorModel = QStringLiteral("8405");
        this->run.Roles.TesterModel = QStringLiteral("8500");
    }
    void answerEveryCommand() {
        for (const char* command : {"S1\r", "O0\r", "I0\r", "A\r", "F80\r"})
            this->peer.on(command, QByteArray("*0\r\n"));
    }
    // Builds the drivers anew on each call, so the firmware, function and test kind set just
    // before are the ones in force. Any boxes go to the fixture's dialogs, where a test can count
    // them.
    void makeSafe(const char* modelCode) {
        this->run.CurrentTest.ModelCode = QString::fromLatin1(modelCode);
        StandardDrivers drivers(this->registry, this->parts);
        drivers.choose();
        ShowDriverBoxes(this->dialogs, SetStandardsSafe(drivers, this->run.Scripts.SavedComPort));
    }
};
using MakerSafeState = MakerSafeFixture<common::SystemClock>;
using MakerSafeStateSilent = MakerSafeFixture<common::VirtualClock>;

TEST_F(MakerSafeState, MultiProductCommandsFollowTheFirmware) {
    struct Case {
        float firmware;
        const char* function;
        QByteArray sent;
    };
    // Above 4 the standby command is S1, below 4 it is O0, and function "6" at firmware 3 goes
    // without it. I0 comes last in each row, and the exact comparison checks that order too.
    const Case cases[] = {
        {5, "1", "S1\rI0\r"},
        {3, "1", "O0\rI0\r"},
        {3, "6", "I0\r"},
        {4, "1", "I0\r"}, // exactly 4: neither standby command
    };
    // Answers are set up before the port opens, as a command left unanswered may be sent again and
    // spoil the byte comparison.
    answerEveryCommand();
    openPort();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        peer.clearReceived();
        instruments.CalibratorFirmware = c.firmware;
        run.CurrentTest.Function = QString::fromLatin1(c.function);
        makeSafe("8405");
        EXPECT_EQ(peer.received(), c.sent);
    }
}

// Only the trip test sends A, and it must come before F80.
TEST_F(MakerSafeState, ElectricalTesterLeavesItsTripModeThenItsFunction) {
    answerEveryCommand();
    openPort();
    run.CurrentTest.TestKind = QStringLiteral("TripCurrent");
    makeSafe("8500");
    EXPECT_TRUE(peer.waitForReceived("A\rF80\r", 2000)) << peer.received().toStdString();
    peer.clearReceived();
    run.CurrentTest.TestKind = QStringLiteral("VoltMeasure");
    makeSafe("8500");
    EXPECT_TRUE(peer.waitForReceived("F80\r", 2000));
    // Meaningful only after the wait for F80: an A would have been sent ahead of it and so would
    // have arrived by now.
    EXPECT_FALSE(peer.received().contains('A'));
}

TEST_F(MakerSafeState, NothingIsSentOnAClosedPort) {
    makeSafe("8405");
    makeSafe("8500");
    EXPECT_TRUE(peer.received().isEmpty());
}

// The peer has no answers set, and the virtual clock lets the reply waits pass without real delay.
TEST_F(MakerSafeStateSilent, ASilentMultiProductCalibratorIsNamedOutsideDebugMode) {
    openPort();
    instruments.CalibratorFirmware = 5;
    dialogs.expectMessage(QStringLiteral("Standard Not Made Safe"));
    makeSafe("8405");
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("8400/7400 Series calibrator")));

    // The file is left empty, since its presence alone turns debug mode on.
    QFile marker(dir.file(QStringLiteral("Debug Mode.dat")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    makeSafe("8405");
    // The one box counted is from the first makeSafe, so the second added none.
    EXPECT_EQ(dialogs.shown().size(), 1U) << "debug mode expects no answer";
}

} // namespace
