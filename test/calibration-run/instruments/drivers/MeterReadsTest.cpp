// Readings of the reference meters through the transports: each model's bus exchange over
// the simulated bus (time limit, end of string, commands, retries), the mailbox reader's
// records, the serial meters on a pseudo-terminal peer, and the demo meter. A meter that
// gives nothing is "no reading", named with its address: never a reading of 0.

#include "calibration-run/instruments/drivers/MeterReads.h"

#include "MeterFixture.h"

using namespace runval;
using testsupport::PtyPeer;
using testsupport::SimGpibBus;

namespace {

using MeterReadsVirtual = metertest::MeterFixture<common::VirtualClock>;
using MeterReadsRealTime = metertest::MeterFixture<common::SystemClock>;

// Takes readings from the meter drivers and checks the text they return together with what it took
// to get it: bus calls, writes, pauses, status lines and message boxes. Most tests set a reply on
// the simulated bus, the mailbox or the peer, describe the test with setTest(), then build the
// driver with meter() and pass its reading through shown(). Since shown() puts up the box of a
// missing reading, the expected message has to be registered before that. Retries and pauses are
// measured on a virtual clock, while tests that need the peer's answers use the system clock. The
// last two tests call the reading functions directly.
QByteArray blankPadded(const QByteArray& reply, int length = 30) {
    return reply + QByteArray(length - reply.size(), ' ');
}

// An overload turns into 1.0E20 whatever its sign: +1.0E+38 from the 3458 and -2.0E+21 from the
// 1281 both do. Some models scale the number by function and range: the 4503 reads 1.5000 on 10MR
// as 1500000 and 99.98 on 100mA as 0.09998, yet 0.9998 on 1A stays as it is.
TEST_F(MeterReadsVirtual, EachModelsBusExchangeAndReadingText) {
    struct Case {
        const char* model;
        const char* function;
        const char* range;
        const char* functionCode;
        QByteArray reply;
        QList<QByteArray> writes;
        const char* ibdev; // time limit, end of transfer, end of string
        const char* text;
        // Whether a device clear belongs to the exchange, as it does for the 2000K and the 1992.
        bool clears = false;
    };
    const Case cases[] = {
        {"3458", "DCV", "10V", "DCV", "+1.000023E+00\n", {"TRIG SGL"}, "14 1 1034", "+1.000023E+00\n"},
        {"3458", "DCV", "10V", "DCV", "+1.0E+38\n", {"TRIG SGL"}, "14 1 1034", "1.0E20"},
        {"34401", "DCV", "10V", "VOLT:DC", " +9.99998E+00\n", {"READ?\n"}, "13 1 1034", "+9.99998E+00"},
        {"2000K", "DCV", "10V", "VOLT:DC", "+1.0000E+1", {"READ?\n"}, "11 1 0", "+1.0000E+1", true},
        {"1281", "DCV", "10V", "DCV", "-2.0E+21\n", {"RDG?"}, "13 1 1034", "1.0E20"},
        {"8840", "DCV", "10V", "F1", "+10.0001E+0\r\n", {"?\r\n"}, "11 1 0", "+10.0001E+0\r\n"},
        {"5075", "DCV", "10V", "F0", "10.0002", {"T\r\n", "D\r\n"}, "11 1 0", "10.0002"},
        {"B905", "CAP", "", "", "CP 1.0021E-9", {"M\r\n"}, "11 1 0", "1.0021E-9"},
        {"3245", "IND", "", "", "1.0E+25", {"TRG\r\n"}, "11 1 0", "1.0E20"},
        {"1061", "ACI", "10mA", "F4", " 1.5", {"T2@=\n"}, "11 1 0", "1.5E-06"},
        {"1061", "DCI", "10mA", "F5", "-2500", {"T2@=\n"}, "11 1 0", "0.0025"},
        {"1061", "ACV", "10V", "F2", "+10.001", {"T2@=\n"}, "11 1 0", "10.001"},
        {"1061", "DCV", "10V", "F3", "+10.001", {"T2@=\n"}, "11 1 0", "+10.001"},
        {"4503", "OHMS", "10MR", "F3", "1.5000", {"S\r\n"}, "11 1 0", "1500000"},
        {"4503", "OHMS", "100kR", "F3", "100.20", {"S\r\n"}, "11 1 0", "100200"},
        {"4503", "DCI", "1A", "F5", "0.9998", {"S\r\n"}, "11 1 0", "0.9998"},
        {"4503", "DCI", "100mA", "F5", "99.98", {"S\r\n"}, "11 1 0", "0.09998"},
        {"4950", "DCV", "10V", "DCV", " 10.00001 ", {"*TRG; RDG?"}, "13 1 0", "10.00001"},
        {"1992", "FREQ", "", "", "F 1000.0002\r\n", {"T0,RF\n"}, "11 1 0", "1000.0002", true},
        {"6517", "DCI", "2nA", "", "+1.234E-09NADC", {":CONF:CURR\n", ":FETCH?\n"}, "11 1 0", "+1.234E-09"},
        {"3700",
         "DCV",
         "10V",
         "",
         "9.99999e+00\n",
         {"reading = dmm.measure()\n", "print(reading)\n"},
         "13 1 1034",
         "9.99999e+00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model + std::string(" ") + c.reply.toStdString());
        // Starts the row with an empty bus log, because the checks below take the first entry as
        // this row's ibdev call. The instrument has to be added again after a reset, as in
        // SetUp().
        bus.reset();
        bus.addInstrument(metertest::kBusAddress);
        bus.setDefaultReply(metertest::kBusAddress, c.reply);
        setTest(c.function, c.range, c.functionCode);
        const Reading reading = shown(meter(c.model).takeReading());
        EXPECT_TRUE(reading.taken()) << reading.reason.toStdString();
        const QString expected = QString::fromLatin1(c.text);
        // Bus replies keep the blanks of the 30-character buffer where the model keeps the buffer.
        EXPECT_EQ(reading.text.trimmed(), expected.trimmed());
        EXPECT_EQ(busWrites(), c.writes);
        ASSERT_FALSE(bus.log().empty());
        // The leading 0 22 0 are the board, the primary address and the secondary address of the
        // ibdev call; the row supplies the other three arguments.
        EXPECT_EQ(bus.log().front(), "ibdev 0 22 0 " + QByteArray(c.ibdev));
        bool cleared = false;
        for (const QByteArray& entry : bus.log())
            cleared = cleared || entry.startsWith("ibclr");
        EXPECT_EQ(cleared, c.clears);
    }
    // Checked once after the loop: a box from any row would still be listed here.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(MeterReadsVirtual, TheBufferIsThirtyCharactersOrTwentyForThe4950) {
    bus.setDefaultReply(metertest::kBusAddress, "+1.000023E+00");
    setTest("DCV", "10V");
    // The reply's 13 characters come back with 17 blanks after them, as the 3458 keeps the whole
    // 30-character buffer.
    EXPECT_EQ(shown(meter("3458").takeReading()).text, QString::fromLatin1(blankPadded("+1.000023E+00")));
    bus.reset();
    bus.addInstrument(metertest::kBusAddress);
    bus.setDefaultReply(metertest::kBusAddress, "1");
    shown(meter("4950").takeReading());
    // The third log entry is the read, after the device open and the 4950's single write; its last
    // number is the length asked for.
    EXPECT_EQ(bus.log()[2], "ibrd 22 20");
}

// The 8840, the 5075 and the B905 give up after 11 reads. The 8840 pauses 0.4 s per read: three
// silent reads and one answer cost 4 x 0.4 = 1.6 s, and 11 silent ones cost 4.4 s. The 5075 makes
// its 11 reads without a pause.
TEST_F(MeterReadsVirtual, RetriesFollowEachModelsRuleWithItsPauses) {
    struct Case {
        const char* model;
        // How many reads go unanswered before the reply is given; 20 outlasts the 11 reads, so the
        // reply isn't reached.
        int silentReads;
        QByteArray reply;
        bool answered;
        int reads;
        double waited; // seconds on the clock
    };
    const Case cases[] = {
        {"8840", 3, "+1.0E+0", true, 4, 4 * 0.4},
        {"8840", 20, "+1.0E+0", false, 11, 11 * 0.4},
        {"5075", 20, "1.0", false, 11, 0},
        {"1061", 2, "+1.0", true, 3, 0.3 + 3 * 0.5}, // 6 digits: 0.3 s settling first
        {"3245", 0, "1.0E-3", true, 1, 0.3 + 0.4},
        {"B905", 0, "CP 1", false, 11, 11 * 0.4}, // four characters are not a reply
        {"4503", 0, "12.3456", true, 1, 0.4},
        {"6517", 0, "+1.0E-09NADC", true, 1, 2 + 0.4},
        {"3458", 1, "+1.0", false, 1, 0}, // one read: a time-out is no reading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model + std::string(" silent for ") + std::to_string(c.silentReads));
        bus.reset();
        bus.addInstrument(metertest::kBusAddress);
        bus.setDefaultReply(metertest::kBusAddress, c.reply);
        bus.setSilentReads(metertest::kBusAddress, c.silentReads);
        setTest("DCV", "10V");
        if (!c.answered)
            dialogs.expectMessage(QStringLiteral("No Reading"));
        // The clock runs on from row to row, so the pauses of one reading are the difference to
        // this value.
        const double before = clock.waitedSeconds();
        const Reading reading = shown(meter(c.model).takeReading());
        EXPECT_EQ(reading.taken(), c.answered) << reading.reason.toStdString();
        EXPECT_NEAR(clock.waitedSeconds() - before, c.waited, 1e-6);
        // Reads are counted in the bus log, so retries that don't pause, as on the 5075, are seen
        // as well.
        int reads = 0;
        for (const QByteArray& entry : bus.log())
            reads += entry.startsWith("ibrd") ? 1 : 0;
        EXPECT_EQ(reads, c.reads);
        if (!c.answered) {
            EXPECT_TRUE(reading.text.isEmpty()) << "no reading is never a text the screen reads as 0";
        }
        // Verified inside the loop so that a box that didn't come up is reported under this row's
        // trace.
        dialogs.verify();
    }
}

TEST_F(MeterReadsVirtual, ASilentMeterGivesNoReadingNamedWithItsAddressAndShowsItsProgress) {
    bus.setFault(metertest::kBusAddress, SimGpibBus::Silent);
    setTest("DCV", "10V");
    dialogs.expectMessage(QStringLiteral("No Reading"));
    // A null QString compares equal to an empty one, so this checks that there is no text at all.
    EXPECT_EQ(shown(meter("8840").takeReading()).text, QString());
    const auto& box = dialogs.last();
    EXPECT_TRUE(box.text.contains(QStringLiteral("Fluke 8840A at GPIB address 22")))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("11 reads"))) << box.text.toStdString();
    EXPECT_EQ(status.status, QStringLiteral("No reading from the Fluke 8840A (GPIB address 22)"));
    // The progress text has to be looked up in the history, because the final status line has
    // replaced it by now.
    EXPECT_TRUE(status.statusHistory.contains(
        QStringLiteral("Waiting for a reading from GPIB address 22 (read 11 of 11)")));

    // A bus fault other than a time-out ends the reading at once, with the driver's error.
    bus.reset();
    bus.addInstrument(metertest::kBusAddress);
    bus.setFault(metertest::kBusAddress, SimGpibBus::NoListener);
    dialogs.expectMessage(QStringLiteral("No Reading"));
    EXPECT_FALSE(shown(meter("8840").takeReading()).taken());
    // The fault is NoListener, which the GPIB driver library reports as error 2.
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("GPIB error 2")))
        << dialogs.last().text.toStdString();
}

TEST_F(MeterReadsVirtual, TheStopRequestEndsTheRetriesWithoutABox) {
    bus.setFault(metertest::kBusAddress, SimGpibBus::Silent);
    setTest("DCV", "10V");
    // The operator stops after the third read's pause has begun.
    const CancelToken cancel([this] { return clock.waitedSeconds() > 1.0; });
    const double before = clock.waitedSeconds();
    const Reading reading = shown(meter("8840").takeReading(cancel));
    // The stopped flag sets an operator's choice apart from a failure: shown() puts up no box for
    // it, though the status line still says that there is no reading.
    EXPECT_TRUE(reading.stopped);
    EXPECT_FALSE(reading.taken());
    // A fourth pause would bring the wait to 1.6 s, so the bound shows that the retries really
    // ended.
    EXPECT_LT(clock.waitedSeconds() - before, 1.3);
    EXPECT_EQ(status.status, QStringLiteral("No reading from the Fluke 8840A (GPIB address 22)"));
    EXPECT_TRUE(dialogs.shown().empty());
}

// Cards 0 and 3 count as no card selected, whatever the model. Card 1 is the mailbox reader, which
// turns down these four models although the bus path reads them.
TEST_F(MeterReadsVirtual, InterfacesThatCannotServeTheModelGiveNoReading) {
    struct Case {
        int card;
        const char* model;
        const char* reason;
    };
    const Case cases[] = {
        {0, "3458", "A GPIB Interface card has not been selected in Bramik."},
        {3, "8840", "A GPIB Interface card has not been selected in Bramik."},
        {1, "3700", "The mailbox reader cannot read this meter"},
        {1, "6517", "The mailbox reader cannot read this meter"},
        {1, "4950", "The mailbox reader cannot read this meter"},
        {1, "1992", "The mailbox reader cannot read this meter"},
    };
    for (const Case& c : cases) {
        useCard(c.card);
        dialogs.expectMessage(QStringLiteral("No Reading"));
        const Reading reading = shown(meter(c.model).takeReading());
        EXPECT_FALSE(reading.taken()) << c.model;
        EXPECT_TRUE(reading.reason.contains(QLatin1String(c.reason)))
            << c.model << reading.reason.toStdString();
        dialogs.verify();
    }
    // The refusals come before the first bus call, so not even a device open is logged.
    EXPECT_TRUE(bus.log().empty());
}

TEST_F(MeterReadsVirtual, TheMailboxRecordIsTheReadingAndTheReaderIsArmedAgain) {
    useCard(1);
    struct Case {
        const char* model;
        QByteArray record;
        const char* function;
        const char* range;
        const char* text;
        // The status letter the reader is armed with. Models can share one: the 34401 and the
        // 2000K both use A, the 1061 and the 1281 both use W.
        const char* letter;
    };
    const Case cases[] = {
        {"3458", "1.0E+38", "DCV", "10V", "1.0E20", "H"},
        {"3458", "+1.000023E+00", "DCV", "10V", "+1.000023E+00", "H"},
        {"B905", "CP 1.0021E-9", "CAP", "", "CP 1.0021E-9", "C"}, // whole: no cut on this path
        {"4503", "1.5", "OHMS", "10MR", "1500000", "B"},
        {"1061", " 1.5", "ACI", "10mA", " 1.5", "W"}, // the Datron rules are the bus path's
        {"34401", "+9.9E+00", "DCV", "10V", "+9.9E+00", "A"},
        {"2000K", "+9.9E+00", "DCV", "10V", "+9.9E+00", "A"},
        {"1281", "+9.9E+00", "DCV", "10V", "+9.9E+00", "W"},
        {"8840", "+9.9E+00", "DCV", "10V", "+9.9E+00", "F"},
        {"5075", "+9.9E+00", "DCV", "10V", "+9.9E+00", "T"},
        {"3245", "1.0E-3", "IND", "", "1.0E-3", "I"},
    };
    reader.writeStatus("N");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // The order matters: the record is queued, the reader is armed with the model's letter,
        // and one service pass then hands the record over for takeReading() to find.
        reader.addReading(c.record);
        ports.mailbox().MailboxArmMeter(QLatin1String(c.letter), metertest::kBusAddress);
        reader.serviceOnce();
        // The function code is F4 in every row. On the bus a 1061 on ACI with F4 turns 1.5 into
        // 1.5E-06, while here the text stays 1.5; the 4503 is still scaled by its range, 1.5 on
        // 10MR giving 1500000.
        setTest(c.function, c.range, "F4");
        const Reading reading = shown(meter(c.model).takeReading());
        ASSERT_TRUE(reading.taken()) << reading.reason.toStdString();
        EXPECT_EQ(reading.text.trimmed(), QString::fromLatin1(c.text).trimmed());
        EXPECT_EQ(reader.status(), QByteArray(c.letter));
        // Puts back the status the first row started from, so that rows with the same letter, such
        // as the two 3458 rows with H, begin alike.
        reader.writeStatus("N");
    }
    EXPECT_TRUE(bus.log().empty());
}

TEST_F(MeterReadsVirtual, ABlankOrMissingMailboxRecordIsNoReading) {
    useCard(1);
    // Sets a status other than H, so that the check below can tell whether the failed reading
    // armed the reader.
    reader.writeStatus("N");
    dialogs.expectMessage(QStringLiteral("No Reading"));
    EXPECT_FALSE(shown(meter("3458").takeReading()).taken()) << "no reading file yet";
    EXPECT_NE(reader.status(), QByteArray("H")) << "the reader is not re-armed after a failure";

    // An empty record is a different failure from a missing file: the reader has made its pass,
    // but what it delivered holds nothing to read. The text must stay empty so that it can't pass
    // for 0.
    reader.addReading("");
    ports.mailbox().MailboxArmMeter(QStringLiteral("H"), metertest::kBusAddress);
    reader.serviceOnce();
    dialogs.expectMessage(QStringLiteral("No Reading"));
    const Reading blank = shown(meter("3458").takeReading());
    EXPECT_FALSE(blank.taken());
    EXPECT_TRUE(blank.text.isEmpty());
}

// Retry sends the request once more and Cancel ends the wait. Cancel comes back as a stopped
// reading, so shown() adds no box of its own and the two time-out messages are the whole dialogue.
TEST_F(MeterReadsVirtual, TheThurlby1906AsksRetryOrCancelAfterFiveSilentSeconds) {
    // A fatal check inside openPort() returns from that helper, not from this test, so the lines
    // below run even if the port didn't open.
    openPort();
    // SetUp() put the GPIB address 22 here; the 1906 is a serial meter, so its address has to be
    // the COM port number.
    program.Roles.MeterAddress = metertest::kComPort;
    setTest("OHMS", "10kR");
    dialogs.expectMessage(QStringLiteral("RS232 readback problem - TIME OUT"), common::MsgAnswer::Retry)
        .expectMessage(QStringLiteral("RS232 readback problem - TIME OUT"), common::MsgAnswer::Cancel);
    const Reading reading = shown(meter("1906").takeReading());
    EXPECT_FALSE(reading.taken());
    EXPECT_TRUE(reading.stopped) << "the operator chose to go on without a reading";
    EXPECT_TRUE(dialogs.shown().front().text.contains(QStringLiteral("(COM 3 Currently selected)")));
    // The first request ends in CR LF and the repeat after Retry in a line feed alone. The bytes
    // arrive at the far side of the pseudo-terminal, hence the wait.
    ASSERT_TRUE(peer.waitForReceived("READ?\r\nREAD?\n", 2000));
    EXPECT_EQ(status.status, QStringLiteral("No reading from the Thurlby Thandar 1906 (COM 3)"));
}

// The serial meters open their own port; one that cannot be opened gives no reading, and the
// reason names the meter's port, not the one another instrument had open.
TEST_F(MeterReadsVirtual, APortThatCannotBeOpenedGivesNoReadingForTheSerialMeters) {
    // Adds a COM4 line, pointing at a device that doesn't exist, to the map that SetUp() wrote.
    // Append keeps the COM3 line, which openPort() still needs.
    QFile map(dir.file(QStringLiteral("ComPorts.ini")));
    ASSERT_TRUE(map.open(QIODevice::Append));
    map.write("COM4=" + QFile::encodeName(dir.file(QStringLiteral("no-such-adapter"))) + "\n");
    map.close();
    // Configures the ports again now that the folder's map has its COM4 line.
    useCard(2);
    openPort(); // COM3 stays open for the calibrator
    struct Case {
        const char* model;
        const char* reason;
    } cases[] = {{"1906", "COM Port Closed"}, {"34401", "COM4 could not be opened - Device "}};
    for (const Case& c : cases) {
        // Both models take address 4 as COM4; with address 22 the 34401 would go to the bus
        // instead.
        program.Roles.MeterAddress = 4;
        dialogs.expectMessage(QStringLiteral("No Reading"));
        const Reading reading = shown(meter(c.model).takeReading());
        EXPECT_FALSE(reading.taken()) << c.model;
        EXPECT_TRUE(reading.reason.startsWith(QLatin1String(c.reason)))
            << c.model << reading.reason.toStdString();
        EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("at COM 4."))) << c.model;
        // A driver that fell back to the port already open would send its READ? there, and the
        // peer would have it on record.
        EXPECT_FALSE(peer.received().contains("READ?")) << "nothing reaches the instrument on COM3";
        dialogs.verify();
    }
}

// The 1906 is scaled by the unit in its reply: 1.5 kOhm gives 1500 and 25.0 mA gives 0.025,
// although the range is 10V in every row. OVERLOAD gives 1E+15 for both models, where an overload
// on the bus reads as 1.0E20. The 34401's text keeps its CR LF.
TEST_F(MeterReadsRealTime, TheSerialMetersReadTheirRepliesThroughThePeer) {
    openPort();
    program.Roles.MeterAddress = metertest::kComPort;
    struct Case {
        const char* model;
        const char* function;
        QByteArray request;
        QByteArray reply;
        const char* text;
    };
    const Case cases[] = {
        {"1906", "OHMS", "READ?\r\n", "1.5 kOhm\r\n", "1500"},
        {"1906", "DCI", "READ?\r\n", "25.0 mA\r\n", "0.025"},
        {"1906", "DCV", "READ?\r\n", "10.002 VDC\r\n", "10.002"},
        {"1906", "DCV", "READ?\r\n", "OVERLOAD\r\n", "1E+15"},
        {"34401", "DCV", "READ?\n", "+1.00002E+01\r\n", "+1.00002E+01\r\n"},
        {"34401", "DCV", "READ?\n", "  OVERLOAD\r\n", "1E+15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model + std::string(" ") + c.reply.toStdString());
        // Empties the peer's record so that the check after the loop sees just the last row's
        // exchange.
        peer.clearReceived();
        // Rows share the same request text, so the answer has to be set anew before each reading.
        peer.on(c.request, PtyPeer::Answer{c.reply, 10, 1, 0, 1});
        setTest(c.function, "10V");
        const Reading reading = shown(meter(c.model).takeReading());
        ASSERT_TRUE(reading.taken()) << reading.reason.toStdString();
        EXPECT_EQ(reading.text, QString::fromLatin1(c.text));
    }
    // The prefix fixes the order: *CLS clears the meter's status and SYST:REM puts it in remote
    // mode before the reading is asked for.
    EXPECT_TRUE(peer.received().startsWith("*CLS\nSYST:REM\nREAD?\n")) << "the 34401A's last exchange";
    EXPECT_TRUE(bus.log().empty()) << "a 34401A at COM 3 never uses the bus";
}

// Line noise from a 34401 is no reading, whichever way it is reached, as a silent meter's is:
// never a text the screen would read as 0.
TEST_F(MeterReadsRealTime, A34401AnsweringNoiseGivesNoReading) {
    // The bytes hold no digit, so no number can be cut out of them.
    const QByteArray noise = "\x13\xfe#\x7f\n";
    setTest("DCV", "10V");
    struct Case {
        const char* link;
        int address;
    } cases[] = {{"COM 3", metertest::kComPort}, {"GPIB address 22", metertest::kBusAddress}};
    // Both paths get the noise in advance; the address set in the loop decides which one the
    // driver takes, 3 for the peer and 22 for the bus. openPort() isn't called, since the driver
    // opens COM3 itself.
    peer.on("READ?\n", noise);
    bus.setDefaultReply(metertest::kBusAddress, noise);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        program.Roles.MeterAddress = c.address;
        dialogs.expectMessage(QStringLiteral("No Reading"));
        const Reading reading = shown(meter("34401").takeReading());
        EXPECT_FALSE(reading.taken()) << reading.text.toStdString();
        // The reason tells noise from silence: the meter did answer, but not with a number.
        EXPECT_TRUE(reading.reason.startsWith(QStringLiteral("The meter's reply was not a reading")))
            << reading.reason.toStdString();
        EXPECT_TRUE(
            dialogs.last().text.contains(QStringLiteral("HP/Agilent 34401A at ") + QLatin1String(c.link)))
            << dialogs.last().text.toStdString();
        dialogs.verify();
    }
}

// Runs the cut and scale rules on fixed buffers, with no bus. The cut relies on an end mark: the
// 6517 needs the NADC after its number and the 1992 the carriage return, and without it there is
// no reading rather than a partial one. The 4503 turns 1.5 on 2mA into 0.0015 and 1.5 on 1kR into
// 1500, while 9.99 on 10V passes unchanged.
TEST(MeterReadTextTest, CutsScalesAndOverloadsOfTheReplies) {
    struct Case {
        const char* model;
        const char* function;
        const char* range;
        const char* code;
        const char* buffer;
        const char* text; // null: no reading
    };
    const Case cases[] = {
        {"1992", "FREQ", "", "", "F 1.0E+25\r", "1.0E20"},
        {"1992", "FREQ", "", "", "F 1000.0", nullptr}, // no CR: the cut has no end
        {"6517", "DCI", "2nA", "", "+1.234E-09", nullptr},
        {"6517", "DCI", "2nA", "", "+9.9E+37NADC", "1.0E20"},
        {"B905", "CAP", "", "", "CP    ", nullptr},
        {"1061", "ACV", "", "F2", " ", nullptr},
        {"4503", "ACI", "3A", "F6", "1.0E+21", "1.0E20"},
        {"4503", "ACI", "2mA", "F6", "1.5", "0.0015"},
        {"4503", "OHMS4", "1kR", "F3", "1.5", "1500"},
        {"4503", "DCV", "10V", "F1", "9.99", "9.99"},
        {"34401", "DCV", "10V", "", "  \r\n", nullptr},
    };
    for (const Case& c : cases) {
        const MeterReadContext test{QLatin1String(c.function), QLatin1String(c.range), 6,
                                    QLatin1String(c.code)};
        const Reading reading = meterBusReading(QLatin1String(c.model), QLatin1String(c.buffer), test);
        EXPECT_EQ(reading.taken(), c.text != nullptr) << c.model << " " << c.buffer;
        // A null text means that no reading is expected, so there is nothing to compare and the
        // returned text must be empty.
        if (c.text) {
            EXPECT_EQ(reading.text, QLatin1String(c.text)) << c.model << " " << c.buffer;
        } else {
            EXPECT_TRUE(reading.text.isEmpty()) << c.model;
        }
    }
}

// The reading is nominal - tolerance x (0.2 + 0.1 x r) for an r from 0 up to 1. With nominal 10,
// tolerance 0.1 and r 0.5 that is 10 - 0.1 x 0.25 = 9.975. The offset is subtracted for a negative
// nominal too: -5 with tolerance 1 and r 0 gives -5.2, further from zero.
TEST(DemoMeterTest, ReadsBetweenThreeAndTwoTenthsOfTheToleranceBelowNominal) {
    common::VirtualClock clock;
    struct Case {
        double nominal;
        double tolerance;
        double r;
        double reading;
    };
    const Case cases[] = {
        {10, 0.1, 0, 9.98}, {10, 0.1, 0.5, 9.975}, {10, 0.1, 0.999999, 9.97}, {-5, 1, 0, -5.2}};
    for (const Case& c : cases) {
        const double before = clock.waitedSeconds();
        // The lambda replaces the random source with the row's r, which makes the result
        // predictable.
        const Reading reading = ReadDemoMeter(c.nominal, c.tolerance, clock, [&c] { return c.r; });
        ASSERT_TRUE(reading.taken());
        EXPECT_NEAR(reading.text.toDouble(), c.reading, 1e-6);
        EXPECT_EQ(reading.text, reading.text.trimmed());
        // A demo reading also takes half a second on the clock it is given.
        EXPECT_NEAR(clock.waitedSeconds() - before, 0.5, 1e-9);
    }
    // Called without a random source, the meter draws its own values, so just the limits can be
    // checked: 100 - 0.3 = 99.7 and 100 - 0.2 = 99.8. A text that isn't a number converts to 0 and
    // fails the lower limit.
    for (int i = 0; i < 50; ++i) {
        const double value = ReadDemoMeter(100, 1, clock).text.toDouble();
        EXPECT_GE(value, 99.7);
        EXPECT_LE(value, 99.8);
    }
}

} // namespace
