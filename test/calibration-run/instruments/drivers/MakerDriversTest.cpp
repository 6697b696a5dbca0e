// The maker's serial instruments through their drivers, on the real serial transport with a
// pseudo-terminal peer: the attempts and reply waits of their commands, and the tester's
// sample panel during trip and bond current tests. Tests of the 2 s rules run on the
// virtual clock against a silent peer; the others run in real time and stay short.

#include "calibration-run/instruments/drivers/MakerDrivers.h"

#include "DriverFixture.h"

using namespace runval;
using testsupport::PtyPeer;

namespace {

template <typename ClockType> class MakerFixture : public drivertest::DriverFixture<ClockType> {
protected:
    // The driver of a maker's model in its role, kept for the test.
    MakerSerialDriver& maker(StandardRole role, const char* model) {
        driver_ = this->make(role, model);
        auto* serial = dynamic_cast<MakerSerialDriver*>(driver_.get());
        EXPECT_NE(serial, nullptr) << model;
        return *serial;
    }
    MakerSerialDriver& tester() { return maker(StandardRole::Tester, "8500"); }

private:
    std::unique_ptr<StandardDriver> driver_;
};

using MakerRealTime = MakerFixture<common::SystemClock>;
using MakerVirtualTime = MakerFixture<common::VirtualClock>;

TEST_F(MakerVirtualTime, AttemptsAndReplyWaitsOfASilentInstrument) {
    openPort();
    using R = StandardRole;
    struct Case {
        R role;
        const char* model;
        const char* command;
        const char* kind;
        int attempts;
        double minSeconds;
        double maxSeconds;
    };
    const Case cases[] = {
        {R::Calibrator, "8405", "W", "Dorvanex", 5, 10.0, 10.6},
        {R::Calibrator, "8405", "T", "Dorvanex", 1, 2.0, 2.2},
        {R::Calibrator, "8405", "P", "Dorvanex", 1, 0.09, 0.15},
        {R::Calibrator, "8405", "F80", "Dorvanex", 1, 0.09, 0.15},
        {R::OscCal, "8600", "A", "Dorvanex", 1, 0.09, 0.15},
        {R::OscCal, "8600", "F12", "Dorvanex", 1, 2.0, 2.2},
        {R::Tester, "8500", "W", "Dorvanex", 5, 10.0, 10.6},
        {R::Tester, "8500", "F21", "Dorvanex", 1, 0.09, 0.15},
        {R::Tester, "8500", "R12", "BondCurrent", 1, 2.0, 2.2},
        {R::Tester, "8500", "R12", "Dorvanex", 5, 10.0, 10.6},
        {R::Tester, "8500", "T", "TripCurrent", 1, 0.09, 0.15},
        {R::Tester, "8500", "T", "BondCurrent", 1, 2.0, 2.2},
        // The bond and trip rules are the tester's own.
        {R::Calibrator, "8405", "R12", "BondCurrent", 5, 10.0, 10.6},
        {R::Calibrator, "8405", "T", "TripCurrent", 1, 2.0, 2.2},
    };
    for (const Case& c : cases) {
        peer.clearReceived();
        run.CurrentTest.TestKind = QString::fromLatin1(c.kind);
        MakerSerialDriver& driver = maker(c.role, c.model);
        const double before = clock.waitedSeconds();
        EXPECT_EQ(driver.CalibratorCommand(QString::fromLatin1(c.command)), QString());
        const double took = clock.waitedSeconds() - before;
        EXPECT_GE(took, c.minSeconds) << c.model << " " << c.command << " " << c.kind;
        EXPECT_LE(took, c.maxSeconds) << c.model << " " << c.command << " " << c.kind;
        const QByteArray expected = (QByteArray(c.command) + '\r').repeated(c.attempts);
        ASSERT_TRUE(peer.waitForReceived(expected, 2000)) << c.command;
        EXPECT_EQ(peer.received(), expected) << c.model << " " << c.command << " " << c.kind;
    }
}

TEST_F(MakerRealTime, TheAcknowledgedReplyComesBackToTheDriver) {
    openPort();
    peer.on("V\r", PtyPeer::Answer{"8405 V11.3*0\r\n", 20, 2, 150});
    EXPECT_EQ(maker(StandardRole::Calibrator, "8405").CalibratorCommand(QStringLiteral("V")),
              QStringLiteral("8405 V11.3*0\r\n"));
    EXPECT_EQ(peer.received(), QByteArray("V\r"));
}

TEST_F(MakerRealTime, TripCurrentBlinksThePromptUntilTheTesterAnswers) {
    openPort();
    run.CurrentTest.TestKind = QStringLiteral("TripCurrent");
    MakerSerialDriver& driver = tester();
    driver.CalibratorCommand(QStringLiteral("T"));
    EXPECT_EQ(status.sampleText, QStringLiteral("Press START on Tester..."));
    EXPECT_EQ(status.sampleColor, QColor(128, 0, 0));
    driver.CalibratorCommand(QStringLiteral("T"));
    EXPECT_EQ(status.sampleText, QString());
    driver.CalibratorCommand(QStringLiteral("T"));
    EXPECT_EQ(status.sampleText, QStringLiteral("Press START on Tester..."));

    // The driver waits 0.1 s for the tester's answer to "T": a loaded machine can let the
    // peer answer later, which the driver reads as "not yet" and blinks again. It polls on, as a
    // trip test does, until the answer comes.
    peer.on("T\r", QByteArray("25.3ms*0\r\n"));
    const auto poll = [&driver] { return driver.CalibratorCommand(QStringLiteral("T")); };
    QString reply;
    for (int i = 0; i < 50 && reply.isEmpty(); ++i)
        reply = poll();
    EXPECT_EQ(reply, QStringLiteral("25.3ms*0\r\n"));
    EXPECT_EQ(status.sampleText, QStringLiteral("Test Completed"));
    EXPECT_EQ(status.sampleColor, QColor(Qt::black));

    // A second answer in a row leaves the completed panel as it is.
    bool secondAnswer = false;
    for (int i = 0; i < 50 && !secondAnswer; ++i) {
        const bool completed = status.sampleText == QLatin1String("Test Completed");
        const auto written = status.sampleHistory.size();
        secondAnswer = !poll().isEmpty() && completed;
        if (secondAnswer) {
            EXPECT_EQ(status.sampleHistory.size(), written) << "an unchanged panel is not rewritten";
        }
    }
    EXPECT_TRUE(secondAnswer);
}

TEST_F(MakerVirtualTime, BondCurrentSaysTheTestIsInProgressWhileTheTesterIsSilent) {
    openPort();
    MakerSerialDriver& driver = tester();
    run.CurrentTest.TestKind = QStringLiteral("Dorvanex");
    driver.CalibratorCommand(QStringLiteral("T"));
    EXPECT_TRUE(status.sampleHistory.isEmpty()) << "other tests leave the panel alone";

    run.CurrentTest.TestKind = QStringLiteral("BondCurrent");
    driver.CalibratorCommand(QStringLiteral("T"));
    EXPECT_EQ(status.sampleText, QStringLiteral("Test in progress..."));
    driver.CalibratorCommand(QStringLiteral("T"));
    EXPECT_EQ(status.sampleHistory.size(), 1) << "an unchanged panel is not rewritten";
}

TEST_F(MakerRealTime, BondCurrentSaysTheTestIsCompletedOnTheReply) {
    openPort();
    run.CurrentTest.TestKind = QStringLiteral("BondCurrent");
    peer.on("T\r", QByteArray("0.02R*0\r\n"));
    EXPECT_EQ(tester().CalibratorCommand(QStringLiteral("T")), QStringLiteral("0.02R*0\r\n"));
    EXPECT_EQ(status.sampleText, QStringLiteral("Test Completed"));
    EXPECT_EQ(status.sampleHistory.size(), 1);
}

} // namespace
