// Instruments on a serial adapter that is pulled out in the middle of a run and plugged back
// under the same name, through their drivers on the real serial transport: the maker's
// calibrator, the 5500 on its COM port and the 34401 meter. Each loss is told once, no
// descriptor of the lost device stays open, and the instrument is used again once it is back,
// without a restart. A calibrator answering line noise is refused as one that does not answer.
// The problem an instrument's link put on the status line goes with its next good exchange.

#include "calibration-run/instruments/drivers/MakerDrivers.h"
#include "calibration-run/instruments/drivers/SourceDrivers.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"

#include "DriverFixture.h"
#include "MeterFixture.h"
#include "PluggablePeer.h"
#include "SimMakerCalibrator.h"

#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <QFile>
#include <QTest>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace runval;
using testsupport::MakerScript;
using testsupport::PluggablePeer;
using testsupport::PtyPeer;

namespace {

// The clock of the peer plugged in, which can pull it out once so much time has passed, as a
// lead is pulled in the middle of an exchange.
class PullingClock : public testsupport::PeerSettledClock {
public:
    void pullAfter(double seconds, std::function<void()> pull) {
        pullAt_ = waitedSeconds() + seconds;
        pull_ = std::move(pull);
    }
    void pauseSeconds(double seconds) override {
        due();
        PeerSettledClock::pauseSeconds(seconds);
    }
    bool waitWithEvents(double seconds, const std::function<bool()>& stop = {}) override {
        due();
        return PeerSettledClock::waitWithEvents(seconds, stop);
    }

private:
    void due() {
        if (pull_ && waitedSeconds() >= pullAt_)
            std::exchange(pull_, nullptr)();
    }
    double pullAt_ = 0;
    std::function<void()> pull_;
};

class LostInstrument : public drivertest::DriverFixture<PullingClock> {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        // COM3 reaches the adapter's stable name, not one pseudo-terminal.
        QFile map(dir.file(QStringLiteral("ComPorts.ini")));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("COM" + QByteArray::number(drivertest::kPort) + "=" +
                  QFile::encodeName(dir.file(QStringLiteral("usb-serial"))) + "\n");
        map.close();
        ports.configure(dir.path(), 0);
    }
    void TearDown() override {
        if (instrument) {
            EXPECT_TRUE(clock.settledEveryTime()) << "the peer did not answer in time";
        }
    }

    // The instrument on the adapter, answering by `rules`.
    void plugIn(std::function<void(PtyPeer&)> rules) {
        instrument = std::make_unique<PluggablePeer>(dir.file(QStringLiteral("usb-serial")), std::move(rules));
        ASSERT_TRUE(instrument->plugged()) << instrument->error().toStdString();
        instrument->settleOn(clock, [this] { return ports.serialControl().bytesWritten(); });
    }
    // The bytes the plugged instrument received once the program has written them all.
    QByteArray received() { return instrument->received(); }
    void plugBack() { ASSERT_TRUE(instrument->plugBack()) << instrument->error().toStdString(); }
    // Nothing of a pulled device stays open, and the port says it is closed.
    void expectLetGo() {
        EXPECT_EQ(instrument->descriptorsOfPulledDevices(), QStringList());
        EXPECT_FALSE(ports.serialControl().portOpen());
        EXPECT_FALSE(status.portOpenPicture);
    }
    OutputRequest request(const QString& nominal) {
        return OutputRequestFor(run, screen, nullptr, dialogs, nominal);
    }
    void take(const DriverOutcome& outcome) { TakeDriverOutcome(run, dialogs, outcome); }
    template <typename Action> double timed(Action action) {
        const double before = clock.waitedSeconds();
        action();
        return clock.waitedSeconds() - before;
    }
    void dcTest(const char* model) {
        run.CurrentTest.ModelCode = QString::fromLatin1(model);
        run.CurrentTest.Function = QStringLiteral("1");
        run.CurrentTest.FrequencyText = QStringLiteral("0");
    }
    StandardDriver& multiProduct() {
        program.Roles.CalibratorModel = QStringLiteral("8405");
        program.Roles.CalibratorComPort = drivertest::kPort;
        instruments.CalibratorDetected = true;
        instruments.CalibratorFirmware = 6;
        dcTest("8405");
        driver_ = make(StandardRole::Calibrator, "8405");
        return *driver_;
    }

    std::unique_ptr<PluggablePeer> instrument;

private:
    std::unique_ptr<StandardDriver> driver_;
};

TEST_F(LostInstrument, TheMakersCalibratorIsToldOnceAndUsedAgainOnceBack) {
    plugIn([](PtyPeer& p) { MakerScript::acknowledgeAll(p); });
    StandardDriver& calibrator = multiProduct();
    take(calibrator.setOutput(request(QStringLiteral("10V"))));
    EXPECT_FALSE(run.TestDataInvalid);
    EXPECT_TRUE(received().endsWith("O10\rS0\r")) << received().toStdString();

    // Pulled between two tests: the next output finds the dead line, lets it go and says so.
    instrument->pull();
    dialogs.expectMessage(QStringLiteral("was lost"));
    const double took = timed([&] { take(calibrator.setOutput(request(QStringLiteral("1V")))); });
    EXPECT_LT(took, 1.0) << "no attempts on a line that is gone";
    ASSERT_EQ(dialogs.shown().size(), 1U) << "told once";
    EXPECT_EQ(dialogs.last().title, QStringLiteral("8400/7400 Series Calibrator Not Responding"));
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Reconnect the calibrator, then press Enter on the test "
                                                            "screen and click Retry")))
        << dialogs.last().text.toStdString();
    EXPECT_TRUE(run.TestDataInvalid);
    EXPECT_TRUE(status.status.startsWith(QStringLiteral("COM3 lost (the device hung up): reconnect the instrument"))) << status.status.toStdString();
    expectLetGo();

    // Back under the same name: the same driver sets the output, and the loss is over.
    plugBack();
    take(calibrator.setOutput(request(QStringLiteral("1V"))));
    EXPECT_EQ(dialogs.shown().size(), 1U);
    EXPECT_FALSE(run.TestDataInvalid);
    EXPECT_TRUE(received().endsWith("O1\rS0\r")) << received().toStdString();
    EXPECT_TRUE(ports.serialControl().portOpen());
    EXPECT_TRUE(status.portOpenPicture);
    EXPECT_EQ(status.status, QString()) << "the good exchange clears the loss from the status line";
    EXPECT_TRUE(ports.serial().lostDevice().isEmpty());
}

// Pulled in the middle of an exchange that waits for its reply: the exchange ends within a
// poll, not after five attempts of 2 s, and the rest of the sequence is not sent.
TEST_F(LostInstrument, ACalibratorPulledDuringAnExchangeEndsItAtOnce) {
    plugIn([](PtyPeer& p) { p.on("R1\r", MakerScript::Ack); }); // then silent
    StandardDriver& calibrator = multiProduct();
    instruments.CalibratorRangeCode = QStringLiteral("R2"); // the 150 mV output sends its range
    dialogs.expectMessage(QStringLiteral("was lost"));
    const double took = timed([&] {
        clock.pullAfter(0.5, [this] { instrument->pull(); });
        take(calibrator.setOutput(request(QStringLiteral("150mV"))));
    });
    EXPECT_LT(took, 1.5) << "about one poll after the lead went";
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("COM3 was lost"))) << dialogs.last().text.toStdString();
    EXPECT_TRUE(run.TestDataInvalid);
    EXPECT_EQ(instruments.CalibratorRangeCode, QString()) << "the next output sends its range again";
    expectLetGo();
}

// Line noise, or the calibrator's own refusal, is no acknowledgement: the sequence stops at
// the command it answered so, and the output is refused as not set.
TEST_F(LostInstrument, ACalibratorAnsweringNoiseIsRefusedAsNotAnswering) {
    struct Case {
        QByteArray answer;
        const char* said;
    } cases[] = {{"\x13\xfe#\x7f\r\n", "did not answer the command \"O10\""},
                 {"*1\r\n", "refused the command \"O10\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        plugIn([&c](PtyPeer& p) {
            p.on("O10\r", c.answer);
            MakerScript::acknowledgeAll(p);
        });
        StandardDriver& calibrator = multiProduct();
        dialogs.expectMessage(QStringLiteral("8400/7400 Series Calibrator Not Responding"));
        take(calibrator.setOutput(request(QStringLiteral("10V"))));
        EXPECT_TRUE(dialogs.last().text.contains(QLatin1String(c.said))) << dialogs.last().text.toStdString();
        EXPECT_TRUE(run.TestDataInvalid);
        EXPECT_FALSE(received().contains("S0\r")) << "the output is never switched on";
        run.TestDataInvalid = false;
        instrument.reset();
    }
}

TEST_F(LostInstrument, The5500OnItsComPortIsToldOnceAndUsedAgainOnceBack) {
    plugIn({}); // the 5500 answers nothing to its output commands
    program.Roles.CalibratorModel = QStringLiteral("5500");
    program.Roles.CalibratorAddress = drivertest::kPort;
    dcTest("550");
    run.CurrentTest.NominalNumber = 10;
    run.CurrentTest.NominalUnit = QStringLiteral("V");
    auto calibrator = make(StandardRole::Calibrator, "5500");
    // The driver opens its port itself.
    take(calibrator->setOutput(request(QStringLiteral("10V"))));
    EXPECT_TRUE(received().endsWith("OPER\n")) << received().toStdString();
    EXPECT_FALSE(run.TestDataInvalid);

    instrument->pull();
    dialogs.expectMessage(QStringLiteral("5500 Calibrator Not Responding"));
    take(calibrator->setOutput(request(QStringLiteral("10V"))));
    ASSERT_EQ(dialogs.shown().size(), 1U) << "told once";
    EXPECT_TRUE(dialogs.last().text.startsWith(QStringLiteral("The 5500 calibrator on COM3 was lost")))
        << dialogs.last().text.toStdString();
    EXPECT_TRUE(run.TestDataInvalid);
    expectLetGo();

    plugBack();
    run.TestDataInvalid = false; // the test set up again, as the loader does
    take(calibrator->setOutput(request(QStringLiteral("10V"))));
    EXPECT_EQ(dialogs.shown().size(), 1U);
    EXPECT_FALSE(run.TestDataInvalid);
    EXPECT_TRUE(received().endsWith("OPER\n")) << received().toStdString();
    EXPECT_EQ(status.status, QString()) << "the commands it took end the loss on the status line";
}

// The meter over its COM port: a reading while it is lost is no reading with the loss as its
// reason (the screen shows its box once), and the readings come again once it is back.
TEST_F(LostInstrument, The34401IsReadAgainOnceBack) {
    plugIn([](PtyPeer& p) { p.on("READ?\n", QByteArray("+1.00020000E+01\n")); });
    program.Roles.MeterModel = QStringLiteral("34401");
    program.Roles.MeterAddress = drivertest::kPort;
    auto meter = make(StandardRole::Meter, "34401");
    openPort();
    EXPECT_EQ(meter->takeReading().text.trimmed(), QStringLiteral("+1.00020000E+01"));

    instrument->pull();
    for (int pass = 0; pass < 3; ++pass) {
        const Reading none = meter->takeReading();
        EXPECT_FALSE(none.taken());
        EXPECT_TRUE(none.reason.startsWith(QStringLiteral("COM3 lost (the device hung up): reconnect the instrument"))) << none.reason.toStdString();
        ASSERT_TRUE(none.box.has_value());
        EXPECT_TRUE(none.box->message.contains(none.reason));
    }
    expectLetGo();

    plugBack();
    const Reading back = meter->takeReading();
    EXPECT_EQ(back.text.trimmed(), QStringLiteral("+1.00020000E+01")) << back.reason.toStdString();
    EXPECT_TRUE(ports.serialControl().portOpen());
    EXPECT_EQ(status.status, QString()) << "the reading clears the missing one from the status line";
}

// The status line keeps what went wrong until the instrument answers again over the same
// link; a later problem of another instrument, or any other text, stays.
class AnsweringAgain : public metertest::MeterFixture<common::VirtualClock> {};

TEST_F(AnsweringAgain, ABusErrorIsClearedByTheMetersNextReading) {
    setTest("DCV", "10V");
    runval::MeterDriver& m = meter("3458");
    MeterSettings dc{QStringLiteral("DCV"), QStringLiteral("10V"), 6, {}, QStringLiteral("proc7")};
    bus.setFault(metertest::kBusAddress, testsupport::SimGpibBus::NoListener);
    dialogs.expectMessage(QStringLiteral("A Problem with GPIB Communication has been Detected"),
                          common::MsgAnswer::Cancel);
    m.setRange(dc);
    EXPECT_TRUE(status.status.startsWith(QStringLiteral("GPIB Setting Error ("))) << status.status.toStdString();

    bus.setFault(metertest::kBusAddress, testsupport::SimGpibBus::NoFault);
    bus.setDefaultReply(metertest::kBusAddress, "+1.000023E+01");
    EXPECT_TRUE(m.takeReading().taken());
    EXPECT_EQ(status.status, QString());

    // Another link's answer, or a text the line shows meanwhile, leaves the line alone.
    status.showLinkProblem(comPlace(3), QStringLiteral("No reply from the calibrator on COM3"));
    EXPECT_TRUE(m.takeReading().taken());
    EXPECT_EQ(status.status, QStringLiteral("No reply from the calibrator on COM3"));
    status.showLinkProblem(gpibPlace(metertest::kBusAddress), QStringLiteral("GPIB Read Error"));
    status.setStatusText(QStringLiteral("Autosaving..."));
    EXPECT_TRUE(m.takeReading().taken());
    EXPECT_EQ(status.status, QStringLiteral("Autosaving..."));
}

TEST_F(LostInstrument, ANoReplyLineIsClearedByTheCalibratorsNextAcknowledgement) {
    plugIn([](PtyPeer& p) {
        p.on("O10\r", PtyPeer::Answer{{}, 0, 1, 0, 5}); // five attempts unanswered
        MakerScript::acknowledgeAll(p);
    });
    StandardDriver& calibrator = multiProduct();
    dialogs.expectMessage(QStringLiteral("did not answer the command"));
    take(calibrator.setOutput(request(QStringLiteral("10V"))));
    EXPECT_EQ(status.status,
              QStringLiteral("No reply from the 8400/7400 Series Multi-Product Calibrator on COM3"));
    take(calibrator.setOutput(request(QStringLiteral("10V"))));
    EXPECT_FALSE(run.TestDataInvalid);
    EXPECT_EQ(status.status, QString());
}

// The port's own steps on an adapter that went and came back: the port opened alone lets the
// dead device go and reaches the new one; a port closed on purpose stays closed, whatever was
// lost on it; a line that hangs up while nothing is exchanged is let go all the same.
TEST_F(LostInstrument, OpeningAloneReachesTheDeviceBackAndClosingOnPurposeKeepsThePortClosed) {
    plugIn([](PtyPeer& p) { MakerScript::acknowledgeAll(p); });
    SerialTransport& serial = ports.serial();
    serial.OpenComPort(drivertest::kPort);
    ASSERT_TRUE(ports.serialControl().portOpen());
    instrument->pull();
    plugBack();
    serial.OpenComPort(drivertest::kPort);
    EXPECT_EQ(instrument->descriptorsOfPulledDevices(), QStringList()) << "the dead device is let go";
    EXPECT_TRUE(ports.serialControl().portOpen());
    EXPECT_EQ(serial.CalibratorCommand(QStringLiteral("S1")), MakerScript::Ack)
        << "the device back is reached";

    // Lost during an exchange, then closed on purpose: the next exchange does not open it.
    instrument->pull();
    EXPECT_EQ(serial.CalibratorCommand(QStringLiteral("S1")), QString());
    EXPECT_FALSE(serial.lostDevice().isEmpty());
    plugBack();
    serial.CloseComPort();
    QString command = QStringLiteral("S1\r");
    EXPECT_FALSE(serial.Rs232Send(command));
    EXPECT_EQ(serial.CalibratorCommand(QStringLiteral("S1")), QString());
    EXPECT_FALSE(ports.serialControl().portOpen());
    EXPECT_EQ(received(), QByteArray()) << "nothing reaches the instrument through a port closed on purpose";
}

TEST_F(LostInstrument, AnAdapterPulledBetweenExchangesIsLetGoWithoutOne) {
    plugIn([](PtyPeer& p) { MakerScript::acknowledgeAll(p); });
    openPort();
    ASSERT_TRUE(status.portOpenPicture);
    instrument->pull();
    // No exchange follows (the final save runs): the port is watched while events run.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !ports.serialControl().portOpen(); }, 5000));
    expectLetGo();
    EXPECT_TRUE(status.status.startsWith(QStringLiteral("COM3 lost (the device hung up)")))
        << status.status.toStdString();
}

// Start-up with the adapter out: "Not Detected"; the adapter plugged back, Retry opens the port
// again and detects the calibrator, and its first output goes out without a restart.
TEST_F(LostInstrument, RetryAtStartUpReachesTheAdapterPluggedBack) {
    plugIn([](PtyPeer& p) { MakerScript::multiProduct(p, "6.00"); });
    instrument->pull();
    StandardDriver& calibrator = multiProduct();
    instruments.CalibratorDetected = false;
    instruments.CalibratorFirmware = 0;
    dialogs.expectMessage(QStringLiteral("8400/7400 Series Calibrator Not Detected"),
                          common::MsgAnswer::Retry);
    dialogs.showAs = [this](const common::MessageRequest&, common::MsgAnswer) { plugBack(); };
    calibrator.initialise();
    dialogs.verify();
    EXPECT_TRUE(instruments.CalibratorDetected);
    EXPECT_FLOAT_EQ(instruments.CalibratorFirmware, 6);
    EXPECT_TRUE(received().startsWith("T\r")) << received().toStdString();

    take(calibrator.setOutput(request(QStringLiteral("10V"))));
    EXPECT_FALSE(run.TestDataInvalid);
    EXPECT_TRUE(received().endsWith("O10\rS0\r")) << received().toStdString();
}

// The status line says "COM Port Closed" while start-up cannot reach the calibrator, and no longer
// once a Retry has reached it.
TEST_F(LostInstrument, ARetryThatReachesThePortEndsComPortClosedOnTheStatusLine) {
    plugIn([](PtyPeer& p) { MakerScript::multiProduct(p, "6.00"); });
    instrument->pull();
    StandardDriver& calibrator = multiProduct();
    instruments.CalibratorDetected = false;
    bool closedSaid = false;
    dialogs.expectMessage(QStringLiteral("8400/7400 Series Calibrator Not Detected"),
                          common::MsgAnswer::Retry);
    dialogs.showAs = [&](const common::MessageRequest&, common::MsgAnswer) {
        closedSaid = status.status == QStringLiteral("COM Port Closed");
        plugBack();
    };
    calibrator.initialise();
    dialogs.verify();
    ASSERT_TRUE(instruments.CalibratorDetected);
    EXPECT_TRUE(closedSaid) << "while the port could not be opened";
    EXPECT_FALSE(status.status.contains(QStringLiteral("Closed")) ||
                 status.status.contains(QStringLiteral("could not be opened")))
        << status.status.toStdString();
}

// A 5500 on a line that goes while its command is being written (the line was full): the send
// fails with the device gone, and the calibrator is said lost even though that command was its
// only one.
class LineGoingDuringAWrite : public drivertest::DriverFixture<common::SystemClock> {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        termios tio{};
        ASSERT_EQ(::tcgetattr(slave, &tio), 0);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        char name[256] = {};
        ASSERT_EQ(::ttyname_r(slave, name, sizeof name), 0);
        QFile map(dir.file(QStringLiteral("ComPorts.ini")));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("COM" + QByteArray::number(drivertest::kPort) + "=" + QByteArray(name) + "\n");
        map.close();
        ports.configure(dir.path(), 0);
    }
    void TearDown() override {
        if (hangUp.joinable())
            hangUp.join();
        if (master >= 0)
            ::close(master);
        ::close(slave);
    }
    // Nobody reads the line: fills it from this side until it takes no more. The kernel moves
    // what was written on to the far end's buffer a moment after the write, which makes room on
    // the line again: it is topped up for as long as room comes within a tenth of a second.
    void fillTheLine() {
        ::fcntl(slave, F_SETFL, ::fcntl(slave, F_GETFL) | O_NONBLOCK);
        const QByteArray block(1024, 'x');
        for (pollfd room{slave, POLLOUT, 0}; ::poll(&room, 1, 100) > 0; room.revents = 0) {
            while (::write(slave, block.constData(), static_cast<size_t>(block.size())) > 0) {
            }
        }
    }

    int master = -1;
    int slave = -1;
    std::thread hangUp;
};

TEST_F(LineGoingDuringAWrite, AFiveThousandFiveHundredWhoseOnlyCommandMeetsAGoneDeviceIsTold) {
    program.Roles.CalibratorModel = QStringLiteral("5500");
    program.Roles.CalibratorAddress = drivertest::kPort;
    run.CurrentTest.ModelCode = QStringLiteral("550");
    run.CurrentTest.Function = QStringLiteral("1");
    run.CurrentTest.FrequencyText = QStringLiteral("0");
    run.CurrentTest.NominalNumber = 10;
    run.CurrentTest.NominalUnit = QStringLiteral("V");
    auto calibrator = make(StandardRole::Calibrator, "5500");
    TakeDriverOutcome(run, dialogs,
                      calibrator->setOutput(OutputRequestFor(run, screen, nullptr, dialogs, "10V")));
    ASSERT_FALSE(run.TestDataInvalid);

    fillTheLine();
    hangUp = std::thread([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ::close(std::exchange(master, -1));
    });
    // One deviation step: one command.
    screen.ScreenNominalValue = 10;
    screen.ReadingValue = 10.01;
    screen.ScreenUnitScale = 1;
    dialogs.expectMessage(QStringLiteral("5500 Calibrator Not Responding"));
    TakeDriverOutcome(run, dialogs, calibrator->deviate(DeviationRequestFor(run, screen)));
    dialogs.verify();
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("was lost")))
        << dialogs.last().text.toStdString();
    EXPECT_FALSE(ports.serialControl().portOpen());
}

} // namespace
