// The serial transport over real pseudo-terminals, with a scripted peer. Tests that need
// the 2 s and 10 s rules run on the virtual clock against a silent peer; the others run in
// real time and stay short.

#include "calibration-run/instruments/ports/SerialTransport.h"
#include "calibration-run/instruments/ports/PortSetup.h"
#include "calibration-run/instruments/ports/SerialControl.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "common/services/Clock.h"

#include "PtyPeer.h"
#include "ScriptedDialogs.h"
#include "SimStatusSink.h"
#include "TempDir.h"

#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <sys/resource.h>

using namespace runval;
using testsupport::PtyPeer;

namespace {

// Drives the serial transport through a real pseudo-terminal whose far end is a scripted peer. The
// fixture maps COM3 and COM12 to that terminal and COM7 to a path that does not exist; a test
// opens a port, lets the peer answer or stay silent, and checks the bytes received, the reply, the
// status line and the boxes. The clock is a template parameter: long time-outs are added up on a
// virtual clock, while exchanges with an answering peer run in real time. Bytes cross the terminal
// in real time in both cases, so tests wait for them to arrive.
constexpr int kPort = 3;

// Processor time and voluntary context switches (sleeps) of the calling thread only: the
// peer's thread and Qt's own threads are left out.
struct ThreadUsage {
    double cpuSeconds = 0;
    long sleeps = 0;

    // Both figures are running totals since the thread began, so a single sample says nothing;
    // subtract an earlier one. Whole seconds and nanoseconds are joined as a fraction, so 1 s and
    // 500000000 ns give 1.5.
    static ThreadUsage now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return {static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9, usage.ru_nvcsw};
    }
    ThreadUsage operator-(const ThreadUsage& earlier) const {
        return {cpuSeconds - earlier.cpuSeconds, sleeps - earlier.sleeps};
    }
};

// The transport is given setup, port, ask, clock and status, so these must stay declared before
// it. SetUp can fill in the folder and the port map afterwards because no port is opened until a
// test asks for it.
template <typename ClockType> class SerialFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.isOpen()) << peer.error().toStdString();
        setup.ProgramsFolder = dir.path();
        ComPortMap map;
        map.set(kPort, peer.devicePath());
        map.set(12, peer.devicePath());
        // Lies inside the temporary folder, where nothing creates it, so opening COM7 fails on any
        // machine.
        map.set(7, dir.file(QStringLiteral("no-such-tty")));
        port.setPortMap(map);
    }

    // Opens through the transport and not the control, so its opening wait of 0.2 s is part of the
    // clock's total in the tests that use it.
    void openPort() {
        serial.OpenComPort(kPort);
        ASSERT_TRUE(port.portOpen()) << status.status.toStdString();
    }

    // Creates an empty file. The name alone is the switch, as nothing is written into it.
    void touchMarker(const QString& name) {
        QFile file(dir.file(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    PtyPeer peer;
    testsupport::TempDir dir;
    PortSetup setup;
    testsupport::ScriptedDialogs dialogs;
    ClockType clock;
    testsupport::SimStatusSink status;
    SerialControl port{clock};
    // The transport's questions and the boxes it gives back go to the scripted dialogs.
    runval::OperatorQuestion ask = runval::QuestionsThrough(dialogs);
    SerialTransport serial{setup, port, ask, clock, status};
    bool stopRequest = false;
    // Watches the flag above, so a callback that sets the flag in the middle of a read stops that
    // read.
    CancelToken stop = CancelToken::watching(stopRequest);
};

using SerialRealTime = SerialFixture<common::SystemClock>;
using SerialVirtualTime = SerialFixture<common::VirtualClock>;

// ---- opening and closing ----

TEST_F(SerialVirtualTime, OpenComPortOpensOnceAndKeepsAnOpenPortAtTheStandardSettings) {
    serial.OpenComPort(kPort);
    ASSERT_TRUE(port.portOpen());
    EXPECT_EQ(port.settings(), QStringLiteral("9600,n,8,1"));
    // The history gains an entry each time the transport reports the port's state, so its length
    // shows below whether a call really reopened the port.
    EXPECT_EQ(status.pictureHistory, std::vector<bool>{true});

    serial.OpenComPort(kPort); // same port: nothing but the wait
    serial.OpenComPort(0);     // port 0 keeps the open port
    EXPECT_EQ(status.pictureHistory.size(), 1u);
    EXPECT_EQ(port.commPort(), kPort);
    // Each of the three calls waits 0.2 s, including the two that leave the open port alone.
    EXPECT_NEAR(clock.waitedSeconds(), 0.6, 1e-9);

    // The settings are compared with regard to case, so even this harmless difference leads to a
    // reopening, seen as a second entry in the history.
    port.setSettings(QStringLiteral("9600,N,8,1")); // differs in case only: reopened
    serial.OpenComPort(kPort);
    EXPECT_EQ(port.settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(status.pictureHistory.size(), 2u);

    serial.OpenComPort(12); // two-digit ports are ports 10 to 12, not 0 to 2
    EXPECT_TRUE(port.portOpen());
    EXPECT_EQ(port.commPort(), 12);

    serial.CloseComPort();
    EXPECT_FALSE(port.portOpen());
    EXPECT_FALSE(status.portOpenPicture);
}

TEST_F(SerialVirtualTime, APortThatCannotBeOpenedShowsTheClosedPictureAndWhy) {
    serial.OpenComPort(7);
    EXPECT_FALSE(port.portOpen());
    EXPECT_FALSE(status.portOpenPicture);
    EXPECT_TRUE(status.status.startsWith(QStringLiteral("COM7 could not be opened - ")))
        << status.status.toStdString();
    EXPECT_TRUE(status.status.contains(QStringLiteral("no-such-tty")));

    // With the port closed each call fails in its own way: the calibrator command with an empty
    // text, the send with false, the read with its failed flag. None of them waits for a reply or
    // leaves the information window open.
    EXPECT_EQ(serial.CalibratorCommand(QStringLiteral("V")), QString());
    EXPECT_EQ(status.status, QStringLiteral("COM Port Closed"));
    QString command = QStringLiteral("X");
    EXPECT_FALSE(serial.Rs232Send(command));
    const Rs232Reply reply = serial.Rs232Read(QStringLiteral("X"), QStringLiteral("\n"));
    EXPECT_TRUE(reply.failed);
    EXPECT_FALSE(status.infoWindowOpen);
}

TEST_F(SerialVirtualTime, APortInUseIsNamedInTheBox) {
    // A second control takes the same terminal first, so the transport finds a device that exists
    // but is held.
    SerialControl other(clock);
    ComPortMap map;
    map.set(kPort, peer.devicePath());
    other.setPortMap(map);
    other.setCommPort(kPort);
    ASSERT_TRUE(other.open());

    serial.OpenComPort(kPort);
    EXPECT_FALSE(port.portOpen());
    EXPECT_TRUE(status.status.startsWith(QStringLiteral("COM3 could not be opened - ")));

    // ConfigureComPort shows nothing itself; it returns its boxes, and ShowDriverBoxes puts them
    // to the dialogs. The expectation must be queued before that.
    dialogs.expectMessage(QStringLiteral("Serial Communication Error"));
    runval::ShowDriverBoxes(dialogs,
                            serial.ConfigureComPort(kPort, QStringLiteral("9600"), QStringLiteral("N"),
                                                    QStringLiteral("8"), QStringLiteral("1")));
    const QString text = dialogs.last().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Serial communication error :\r\r")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\rOccurred while attempting to open comm port 3\r"
                                             "Another device or program is currently using this port.\r\r"
                                             "Click OK to continue")))
        << text.toStdString();
    EXPECT_FALSE(status.portOpenPicture);
}

TEST_F(SerialVirtualTime, ConfigureComPortListsEachBadSettingAndOpensWithDefaults) {
    dialogs.expectMessage(QStringLiteral("COM Port Settings Invalid"));
    runval::ShowDriverBoxes(dialogs,
                            serial.ConfigureComPort(kPort, QStringLiteral("4800"), QStringLiteral("n"),
                                                    QStringLiteral("8"), QStringLiteral("3")));
    EXPECT_EQ(dialogs.last().text, QStringLiteral("The following settings are not valid :\r\r"
                                                  "> '4800' is not a valid baud rate - defaulting to 9600\r"
                                                  "> 'n' is not a valid parity setting - defaulting to N\r"
                                                  "> '3' is not a valid stop bit - defaulting to 1\r"
                                                  "\rClick OK to continue"));
    // Each bad value is replaced on its own, the good ones are kept, and the port opens all the
    // same. A lower-case n is refused here, although the standard settings of OpenComPort are
    // written with one.
    EXPECT_EQ(port.settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_TRUE(port.portOpen());

    struct Case {
        const char* baud;
        const char* parity;
        const char* data;
        const char* stop;
        const char* settings;
        int lines;
    };
    // An empty setting takes its default without a line; only a wrong one is listed. In the third
    // case 9 data bits become 8 with one line. In the last, the blank after 9600 makes the rate
    // invalid and X is no parity, which gives two lines.
    const Case cases[] = {
        {"", "", "", "", "9600,N,8,1", 0},
        {"19200", "E", "7", "2", "19200,E,7,2", 0},
        {"300", "O", "9", "1.5", "300,O,8,1.5", 1},
        {"9600 ", "X", "", "1", "9600,N,8,1", 2},
    };
    for (const Case& c : cases) {
        QStringList lines;
        EXPECT_EQ(SerialTransport::checkedSettings(QString::fromLatin1(c.baud), QString::fromLatin1(c.parity),
                                                   QString::fromLatin1(c.data), QString::fromLatin1(c.stop),
                                                   &lines),
                  QString::fromLatin1(c.settings));
        EXPECT_EQ(lines.size(), c.lines) << c.settings;
    }
}

// ---- sending and reading ----

TEST_F(SerialRealTime, Rs232SendExpandsTheFirstMarkersAndDropsStaleInput) {
    openPort();
    peer.send("stale");
    ASSERT_TRUE(port.portOpen());
    QElapsedTimer t;
    t.start();
    // Waits until all five stale bytes are in the buffer. If the send came sooner, they could
    // arrive after it had discarded its input and would then be counted as pending below.
    while (port.inBufferCount() < 5 && t.elapsed() < 2000)
        port.waitForInput(0.01, false);

    QString command = QStringLiteral("R2>CR>CR A>LF B>ETB");
    EXPECT_TRUE(serial.Rs232Send(command));
    // The first of the two CR markers becomes a carriage return and the second stays as text,
    // while LF and ETB occur once each and are both expanded.
    const QByteArray wire = QByteArray("R2\r>CR A\n B\x17");
    EXPECT_EQ(command, QString::fromLatin1(wire));
    ASSERT_TRUE(peer.waitForReceived(wire, 2000));
    EXPECT_EQ(peer.received(), wire) << "no terminator is added";
    EXPECT_EQ(port.inBufferCount(), 0) << "pending input was discarded";
}

TEST_F(SerialRealTime, Rs232ReadEndsOnTheTerminatorEvenWhenTheReplyComesInPieces) {
    openPort();
    peer.on("MEAS?\r\n", PtyPeer::Answer{"+1.2345E+00\r\n", 30, 3, 40});
    // The command's markers are expanded before it goes out, which is why the peer's rule is
    // written with the real control characters.
    const Rs232Reply reply = serial.Rs232Read(QStringLiteral("MEAS?>CR>LF"), QStringLiteral("\r\n"));
    EXPECT_FALSE(reply.failed);
    // The terminator stays in the reply, so callers that want the bare number have to strip it.
    EXPECT_EQ(reply.text, QStringLiteral("+1.2345E+00\r\n"));
    EXPECT_EQ(status.infoHistory.first(), QStringLiteral("Reading RS232..."));
    EXPECT_TRUE(status.infoHistory.contains(QStringLiteral("Reading RS232...Waiting For Response")));
    // The window text ends with the reply itself, and the window is closed again when the read
    // returns.
    EXPECT_TRUE(status.info.endsWith(QStringLiteral("\r+1.2345E+00\r\n")));
    EXPECT_FALSE(status.infoWindowOpen);
}

TEST_F(SerialRealTime, Rs232ReadWithoutTerminatorEndsAfterASecondOfSilence) {
    openPort();
    peer.on("READ?", QByteArray("4.99871\r\n"));
    QElapsedTimer t;
    t.start();
    const Rs232Reply reply = serial.Rs232Read(QStringLiteral("READ?"), QString());
    const qint64 ms = t.elapsed();
    EXPECT_EQ(reply.text, QStringLiteral("4.99871\r\n"));
    // Without a terminator only silence can show that the reply is complete, so such a read costs
    // at least a second even when the answer comes at once.
    EXPECT_GE(ms, 1000);
    EXPECT_LT(ms, 3000);
}

TEST_F(SerialRealTime, Rs232ReadStopsOnStopRequestWithoutHanging) {
    openPort();
    int labels = 0;
    // The read updates its label on every pass, so this callback is a way into the waiting loop.
    // The third label raises the stop flag; the awaited carriage return never comes, so nothing
    // else ends the read this early.
    status.onInfoText = [&](const QString&) {
        if (++labels == 3)
            stopRequest = true;
    };
    peer.send("partial", 0);
    QElapsedTimer t;
    t.start();
    const Rs232Reply reply = serial.Rs232Read(QString(), QStringLiteral("\r"), stop);
    EXPECT_LT(t.elapsed(), 2000);
    // A stopped read is not a failed one: what had arrived is handed back, though it is
    // incomplete.
    EXPECT_FALSE(reply.failed);
    EXPECT_EQ(reply.text, QStringLiteral("partial"));
}

TEST_F(SerialRealTime, AWaitingReadSleepsInsteadOfSpinning) {
    openPort();
    QElapsedTimer t;
    t.start();
    int passes = 0;
    status.onInfoText = [&](const QString&) {
        ++passes;
        // The peer never answers, so the read goes on until this flag is set, long enough to
        // measure but well before the 10 s question.
        if (t.elapsed() >= 1500)
            stopRequest = true;
    };
    const ThreadUsage before = ThreadUsage::now();
    serial.Rs232Read(QString(), QStringLiteral("\r"), stop);
    const ThreadUsage used = ThreadUsage::now() - before;
    const double wall = static_cast<double>(t.elapsed()) / 1000.0;
    ASSERT_GE(wall, 1.5);

    // Measured on the reading thread alone, by what it did rather than by how much of the
    // machine it got, so a loaded machine changes neither side: each pass of the read
    // lasts its tenth of a second, every pass gives the processor up, and between two
    // sleeps the thread does only a little work. A read that polls without sleeping makes
    // passes by the thousand, or no voluntary switch at all, or hundreds of milliseconds
    // of work per switch.
    EXPECT_LE(passes, static_cast<int>(wall / 0.1) + 2) << "passes over " << wall << " s";
    EXPECT_GE(used.sleeps, passes) << "voluntary context switches in " << passes << " passes";
    // The divisor is at least 1, so a read that never slept gives its whole processor time here
    // and not a division by zero.
    const double cpuPerSleep = used.cpuSeconds / static_cast<double>(std::max<long>(used.sleeps, 1));
    EXPECT_LT(cpuPerSleep, 0.005) << used.cpuSeconds << " s of processor time, " << used.sleeps << " sleeps";
}

TEST_F(SerialVirtualTime, Rs232ReadAsksRetryOrCancelAfterEachTenSeconds) {
    openPort();
    // The answers are used in this order: Retry starts a second period of 10 s and Cancel ends the
    // read.
    dialogs.expectMessage(QStringLiteral("Readback Timeout [10s]"), common::MsgAnswer::Retry)
        .expectMessage(QStringLiteral("Readback Timeout [10s]"), common::MsgAnswer::Cancel);
    // With this file in the programs folder the read adds a 5 s pause for viewing, seen in the
    // label and in the total of 10 + 10 + 5 = 25 s.
    touchMarker(QStringLiteral("RS232View.dat"));

    const Rs232Reply reply = serial.Rs232Read(QStringLiteral("X"), QStringLiteral("\r"));

    EXPECT_EQ(reply.text, QString());
    // Giving up at the question yields an empty text without the failed flag, which is kept for
    // cases such as a closed port.
    EXPECT_FALSE(reply.failed);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("No data received from COM 3 for 10s\r"
                             "Click Retry to wait for a reading or Cancel to abort read."));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
    EXPECT_EQ(dialogs.last().buttons, common::MsgButtons::RetryCancel);
    EXPECT_TRUE(
        status.infoHistory.contains(QStringLiteral("Reading RS232...Waiting For Response [5s Delay]")));
    EXPECT_GE(clock.waitedSeconds(), 25.0) << "two 10 s periods and the 5 s view";
    EXPECT_LT(clock.waitedSeconds(), 26.0);
}

// ---- the calibrator exchange ----

TEST_F(SerialRealTime, CalibratorCommandCollectsTheAcknowledgedReplyInOneAttempt) {
    openPort();
    peer.on("V\r", PtyPeer::Answer{"8405 V11.3*0\r\n", 20, 2, 150});
    // This old text ends like an acknowledged reply. If it were not discarded before the command
    // goes out, the exchange would take it for the answer.
    peer.send("old reply*0\r\n");
    QElapsedTimer t;
    t.start();
    while (port.inBufferCount() == 0 && t.elapsed() < 2000)
        port.waitForInput(0.01, false);

    EXPECT_EQ(serial.CalibratorCommand(QStringLiteral("V")), QStringLiteral("8405 V11.3*0\r\n"));
    // The exchange adds the carriage return itself, unlike Rs232Send. A single V also shows that
    // the gap between the pieces of the reply did not cause a second attempt.
    EXPECT_EQ(peer.received(), QByteArray("V\r"));
}

TEST_F(SerialRealTime, CalibratorCommandRetriesUntilAcknowledgedAndKeepsWhatCame) {
    openPort();
    peer.on("S1\r", PtyPeer::Answer{"", 0, 1, 0, 1}); // first attempt: silence
    peer.on("S1\r", QByteArray("*0\r\n"));
    EXPECT_EQ(serial.CalibratorCommand(QStringLiteral("S1")), QStringLiteral("*0\r\n"));
    // The command was sent twice and no more: the attempts stop as soon as one is acknowledged.
    EXPECT_EQ(peer.received(), QByteArray("S1\rS1\r"));
}

TEST_F(SerialVirtualTime, AttemptsAndReplyWaitsOfASilentCalibrator) {
    openPort();
    struct Case {
        int attempts;
        double replyWait;
        double minSeconds;
        double maxSeconds;
    };
    // A silent peer costs attempts times the reply wait: 5 × 2 s = 10 s. With no reply wait an
    // attempt still takes about a tenth of a second, so three are allowed 0.27 to 0.45 s, three
    // times the limits for one.
    const Case cases[] = {
        {5, 2.0, 10.0, 10.6}, // the default exchange
        {1, 2.0, 2.0, 2.2},
        {1, 0.0, 0.09, 0.15},
        {3, 0.0, 0.27, 0.45},
    };
    for (const Case& c : cases) {
        peer.clearReceived();
        int afterAttempts = 0;
        // Called after every attempt, also when nothing came, so the count must equal the number
        // of attempts.
        CalibratorExchange exchange{c.attempts, c.replyWait, [&](const QString& reply) {
                                        EXPECT_EQ(reply, QString());
                                        ++afterAttempts;
                                    }};
        // The clock runs on over all the cases, so each one measures from its own start.
        const double before = clock.waitedSeconds();
        EXPECT_EQ(serial.CalibratorCommand(QStringLiteral("W"), exchange), QString());
        const double took = clock.waitedSeconds() - before;
        EXPECT_GE(took, c.minSeconds) << c.attempts << " " << c.replyWait;
        EXPECT_LE(took, c.maxSeconds) << c.attempts << " " << c.replyWait;
        EXPECT_EQ(afterAttempts, c.attempts);
        const QByteArray expected = QByteArray("W\r").repeated(c.attempts);
        // The virtual clock does not move the peer, which reads in real time. Waiting here keeps
        // the comparison below from seeing only part of the commands and the next case from
        // receiving the rest.
        ASSERT_TRUE(peer.waitForReceived(expected, 2000)) << c.attempts;
        EXPECT_EQ(peer.received(), expected) << c.attempts << " " << c.replyWait;
    }
    peer.clearReceived();
    const double before = clock.waitedSeconds();
    EXPECT_EQ(serial.CalibratorCommand(QStringLiteral("W")), QString());
    EXPECT_GE(clock.waitedSeconds() - before, 10.0) << "five attempts of 2 s unless told otherwise";
}

TEST_F(SerialVirtualTime, DebugModeSendsNothingAndMarksTheCaptionOnce) {
    openPort();
    // Created after the port was opened, so the file is looked for when a command is sent and not
    // only at opening.
    touchMarker(QStringLiteral("Debug Mode.dat"));
    EXPECT_EQ(serial.CalibratorCommand(QStringLiteral("V")), QString());
    EXPECT_EQ(serial.CalibratorCommand(QStringLiteral("W")), QString());
    // Two commands were given, but the words are in the caption only once: the second must find
    // them there and not add them again.
    EXPECT_EQ(status.caption, QStringLiteral("Runval *** SERIAL PORT DISABLED ***"));
    EXPECT_TRUE(status.panelVisible);
    EXPECT_EQ(status.panelText, QStringLiteral("*** DEBUG MODE - SERIAL PORT DISABLED ***"));
    // Neither command waits for a reply that cannot come, so debug mode also skips the 10 s that a
    // silent calibrator costs.
    EXPECT_EQ(clock.waitedSeconds(), 0.2) << "only the opening wait";
    EXPECT_TRUE(peer.received().isEmpty());
}

} // namespace
