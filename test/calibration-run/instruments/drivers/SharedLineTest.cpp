// The maker's calibrator and the other serial instruments through their drivers on the real
// serial transport, against pseudo-terminal peers: a calibrator that answers each command 9 s
// late, one switched off and on between two tests (its power-on banner), and a calibrator and a
// 34401 meter on two ports of the one serial control.

#include "calibration-run/instruments/drivers/MakerDrivers.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"

#include "DriverFixture.h"
#include "SimMakerCalibrator.h"

#include <map>
#include <QFile>
#include <QTest>
#include <vector>

using namespace runval;
using testsupport::MakerScript;
using testsupport::PtyPeer;

namespace {

// A calibrator that acknowledges every command `lateMs` after it came, on the virtual clock: the
// clock hands the peer each acknowledgement once that much virtual time has passed. It keeps a
// log of the commands received and the acknowledgements given, each with its time.
class LateAnsweringClock : public testsupport::PeerSettledClock {
public:
    struct Event {
        qint64 ms;
        QByteArray command;
        bool acknowledged; // false: the command came in
    };

    void answerLate(PtyPeer& peer, std::function<qint64()> programWritten, qint64 lateMs) {
        peer_ = &peer;
        written_ = std::move(programWritten);
        lateMs_ = lateMs;
        attach(peer, written_);
    }
    void pauseSeconds(double seconds) override {
        takeRequests();
        PeerSettledClock::pauseSeconds(seconds);
        answerDue();
    }
    bool waitWithEvents(double seconds, const std::function<bool()>& stop = {}) override {
        takeRequests();
        const bool stopped = PeerSettledClock::waitWithEvents(seconds, stop);
        answerDue();
        return stopped;
    }

    std::vector<Event> log;

private:
    void takeRequests() {
        peer_->settle(written_());
        const QByteArray all = peer_->received();
        for (qsizetype end = all.indexOf('\r', taken_); end >= 0; end = all.indexOf('\r', taken_)) {
            const QByteArray command = all.mid(taken_, end - taken_);
            taken_ = end + 1;
            log.push_back({monotonicMs(), command, false});
            due_.emplace(monotonicMs() + lateMs_, command);
        }
    }
    void answerDue() {
        bool sent = false;
        while (!due_.empty() && due_.begin()->first <= monotonicMs()) {
            log.push_back({due_.begin()->first, due_.begin()->second, true});
            peer_->send(MakerScript::Ack);
            due_.erase(due_.begin());
            sent = true;
        }
        if (sent)
            peer_->settle(written_());
    }

    PtyPeer* peer_ = nullptr;
    std::function<qint64()> written_;
    qint64 lateMs_ = 0;
    qsizetype taken_ = 0;
    std::multimap<qint64, QByteArray> due_;
};

template <typename ClockType> class CalibratorOnTheLine : public drivertest::DriverFixture<ClockType> {
protected:
    using Fixture = drivertest::DriverFixture<ClockType>;
    StandardDriver& multiProduct() {
        this->program.Roles.CalibratorModel = QStringLiteral("8405");
        this->program.Roles.CalibratorComPort = drivertest::kPort;
        this->instruments.CalibratorDetected = true;
        this->instruments.CalibratorFirmware = 6;
        this->run.CurrentTest.ModelCode = QStringLiteral("8405");
        this->run.CurrentTest.Function = QStringLiteral("1");
        this->run.CurrentTest.FrequencyText = QStringLiteral("0");
        driver_ = this->make(StandardRole::Calibrator, "8405");
        return *driver_;
    }
    // The output of a test as the test screen asks for it; true when it was accepted.
    bool output(StandardDriver& calibrator, const char* nominal) {
        this->run.TestDataInvalid = false;
        TakeDriverOutcome(
            this->run, this->dialogs,
            calibrator.setOutput(OutputRequestFor(this->run, this->screen, nullptr, this->dialogs,
                                                  QString::fromLatin1(nominal))));
        return !this->run.TestDataInvalid;
    }
    // What the instrument received since `from` bytes, once the program has written it all.
    QByteArray receivedSince(qsizetype from) {
        EXPECT_TRUE(this->peer.settle(this->ports.serialControl().bytesWritten()));
        return this->peer.received().mid(from);
    }

private:
    std::unique_ptr<StandardDriver> driver_;
};

using LateCalibrator = CalibratorOnTheLine<LateAnsweringClock>;

// Each command is sent up to five times 2 s apart, and every one of them is answered 9 s later.
// No command is sent while answers to an earlier command's attempts are still to come, and each
// output is accepted only once the calibrator has acknowledged its last command.
TEST_F(LateCalibrator, AnAnswerToAnAbandonedAttemptIsNeverTakenForALaterCommand) {
    clock.answerLate(
        peer, [this] { return ports.serialControl().bytesWritten(); }, 9000);
    StandardDriver& calibrator = multiProduct();
    for (const char* nominal : {"10V", "1V"}) {
        SCOPED_TRACE(nominal);
        ASSERT_TRUE(output(calibrator, nominal));
        EXPECT_TRUE(clock.settledEveryTime());
        // Replay the log: count the sends and acknowledgements per command.
        std::map<QByteArray, int> sends, acks;
        QByteArray previous;
        int sentBefore = 0, ackedSoFar = 0;
        for (const LateAnsweringClock::Event& e : clock.log) {
            if (e.acknowledged) {
                ++acks[e.command];
                ++ackedSoFar;
                continue;
            }
            if (e.command != previous) {
                EXPECT_EQ(ackedSoFar, sentBefore) << "\"" << e.command.toStdString() << "\" sent at " << e.ms
                                                  << " ms while answers to earlier commands were still owed";
                previous = e.command;
            }
            ++sends[e.command];
            ++sentBefore;
        }
        ASSERT_FALSE(previous.isEmpty());
        EXPECT_GE(acks[previous], 1) << "the output was accepted before the calibrator acknowledged \""
                                     << previous.toStdString() << "\"";
    }
}

using RestartedCalibrator = CalibratorOnTheLine<testsupport::PeerSettledClock>;

// Switched off and on between two tests on the same range: whatever the calibrator says unasked
// at power-on means its range is unknown, and the next output sends it again; the status line
// says the instrument restarted. Without a word from it the range is not sent again.
TEST_F(RestartedCalibrator, APowerOnBannerBetweenTestsSendsTheRangeAgain) {
    clock.attach(peer, [this] { return ports.serialControl().bytesWritten(); });
    MakerScript::acknowledgeAll(peer);
    struct Case {
        QByteArray banner;
        bool rangeAgain;
    } cases[] = {{"", false}, {"Multi-Product Calibrator V6.00\r\n", true}, {QByteArray("\0\xff", 2), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner.toHex().toStdString());
        instruments.CalibratorRangeCode.clear();
        StandardDriver& calibrator = multiProduct();
        ASSERT_TRUE(output(calibrator, "10V"));
        const QString range = instruments.CalibratorRangeCode;
        ASSERT_FALSE(range.isEmpty());
        ASSERT_TRUE(receivedSince(0).contains(range.toLatin1() + "\r"));
        status.setStatusText(QString());
        if (!c.banner.isEmpty()) {
            peer.send(c.banner);
            ASSERT_TRUE(peer.settle(ports.serialControl().bytesWritten()));
        }
        const qsizetype before = peer.received().size();
        ASSERT_TRUE(output(calibrator, "15V"));
        EXPECT_EQ(instruments.CalibratorRangeCode, range) << "the same range";
        const QByteArray sent = receivedSince(before);
        EXPECT_EQ(sent.startsWith(range.toLatin1() + "\r"), c.rangeAgain) << sent.toStdString();
        EXPECT_TRUE(sent.endsWith("O15\rS0\r")) << sent.toStdString();
        EXPECT_EQ(status.status.contains(QStringLiteral("restarted")), c.rangeAgain)
            << status.status.toStdString();
        peer.clearReceived();
    }
}

// Real time for two peers at once, without the program's fixed pauses (0.2 s for each port
// opened, 0.5 s between the meter's range commands): the exchanges still wait on the line.
class PauselessClock : public common::SystemClock {
public:
    void pauseSeconds(double) override {}
};

// The calibrator on COM3 and a 34401 meter on COM4 share the one serial control: each
// instrument's commands go to its own port, whichever had the control before.
class TwoPorts : public CalibratorOnTheLine<PauselessClock> {
protected:
    void SetUp() override {
        CalibratorOnTheLine::SetUp();
        ASSERT_TRUE(meterPeer.isOpen()) << meterPeer.error().toStdString();
        QFile map(dir.file(QStringLiteral("ComPorts.ini")));
        ASSERT_TRUE(map.open(QIODevice::Append));
        map.write("COM4=" + meterPeer.devicePath().toLocal8Bit() + "\n");
        map.close();
        ports.configure(dir.path(), 0);
        MakerScript::acknowledgeAll(peer);
        meterPeer.on("READ?\n", QByteArray("+1.00020000E+01\n"));
        program.Roles.MeterModel = QStringLiteral("34401");
        program.Roles.MeterAddress = 4;
        run.CurrentTest.MeterFunction = QStringLiteral("DCV");
        run.CurrentTest.MeterRange = QStringLiteral("10V");
    }

    PtyPeer meterPeer;
};

TEST_F(TwoPorts, EachInstrumentsCommandsGoToItsOwnPort) {
    struct Case {
        const char* model;
        QByteArray output; // how the calibrator's output ends
    } cases[] = {{"8405", "O10\rS0\r"}, {"5500", "OPER\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        std::unique_ptr<StandardDriver> own;
        StandardDriver* calibrator = nullptr;
        if (QByteArray(c.model) == "8405") {
            calibrator = &multiProduct();
        } else {
            program.Roles.CalibratorModel = QStringLiteral("5500");
            program.Roles.CalibratorAddress = drivertest::kPort;
            run.CurrentTest.ModelCode = QStringLiteral("550");
            run.CurrentTest.NominalNumber = 10;
            run.CurrentTest.NominalUnit = QStringLiteral("V");
            own = make(StandardRole::Calibrator, "5500");
            calibrator = own.get();
        }
        auto meter = make(StandardRole::Meter, "34401");
        peer.clearReceived();
        meterPeer.clearReceived();

        ASSERT_TRUE(output(*calibrator, "10V"));
        MeterSettings dc{QStringLiteral("DCV"), QStringLiteral("10V"), 6, {}, QStringLiteral("proc1")};
        EXPECT_FALSE(meter->setRange(dc).refused());
        const Reading reading = meter->takeReading();
        EXPECT_EQ(reading.text.trimmed(), QStringLiteral("+1.00020000E+01")) << reading.reason.toStdString();
        ASSERT_TRUE(output(*calibrator, "10V"));

        ASSERT_TRUE(meterPeer.waitForReceived("READ?\n", 2000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.received().count(c.output) >= 2; }, 2000))
            << peer.received().toStdString();
        const QByteArray atMeter = meterPeer.received();
        const QByteArray atCalibrator = peer.received();
        EXPECT_TRUE(atMeter.startsWith("CONF:")) << atMeter.toStdString();
        EXPECT_TRUE(atMeter.endsWith("*CLS\nSYST:REM\nREAD?\n")) << atMeter.toStdString();
        EXPECT_FALSE(atMeter.contains(c.output)) << atMeter.toStdString();
        EXPECT_EQ(atCalibrator.count(c.output), 2) << atCalibrator.toStdString();
        for (const char* meterCommand : {"CONF", "SYST:REM", "READ?"})
            EXPECT_FALSE(atCalibrator.contains(meterCommand)) << atCalibrator.toStdString();
    }
}

} // namespace
