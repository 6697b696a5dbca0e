// The maker's calibrators through their drivers on the real serial transport, against
// scripted instruments on a pseudo-terminal: detection of each family byte for byte with
// its pauses on the virtual clock, the operator's answers to its boxes, and outputs sent,
// refused or stopped when the instrument falls silent.

#include "calibration-run/instruments/drivers/MakerDrivers.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"

#include "DriverFixture.h"
#include "NumberLocales.h"
#include "SimMakerCalibrator.h"

#include <vector>

using namespace runval;
using common::MsgAnswer;
using testsupport::MakerScript;
using testsupport::PtyPeer;

namespace {

// The start-up status window as the detection routines leave it.
class RecordingStatusWindow : public StartupStatusWindow {
public:
    void show(const QString& text) override {
        shown = true;
        caption = text;
    }
    void setAction(const QString& text) override { action = text; }
    void setProgress(int value) override { progress.push_back(value); }
    void showPortPicture(int index) override { pictures.push_back(index); }
    // Only the flag changes here, so the caption, action text, progress and pictures can still be
    // read after detection has closed the window.
    void close() override { shown = false; }

    bool shown = false;
    QString caption;
    QString action;
    std::vector<int> progress;
    std::vector<int> pictures;
};

// Shared ground for the tests: a driver under test, a scripted peer on the serial port and a clock
// that advances without real waiting. What one command leaves for the next is kept in the
// fixture's instruments and run, not in the driver, so a test may make a new driver between two
// outputs and the second still knows the range set by the first.
class MakerTransport : public drivertest::DriverFixture<testsupport::PeerSettledClock> {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        // The count is handed over as a function because it grows with each write; a number taken
        // here would be out of date at the first command.
        clock.attach(peer, [this] { return ports.serialControl().bytesWritten(); });
        parts.statusWindow = &window;
        program.Paths.DistributorName = QStringLiteral("Velmontrix");
        // All three roles share one port, so a single scripted peer can play whichever instrument
        // a test needs. Tests that switch role rely on this.
        program.Roles.CalibratorComPort = drivertest::kPort;
        program.Roles.OscCalComPort = drivertest::kPort;
        program.Roles.TesterComPort = drivertest::kPort;
    }
    // Runs after each test, because a peer that fell behind makes both the byte comparisons and
    // the virtual times meaningless, even where they happened to match.
    void TearDown() override { EXPECT_TRUE(clock.settledEveryTime()) << "the peer did not answer in time"; }

    // Makes a new driver on each call and destroys the one before, so a reference from an earlier
    // call to this, multiProduct() or tester() must not be used afterwards.
    StandardDriver& driver(StandardRole role, const char* model) {
        driver_ = make(role, model);
        return *driver_;
    }
    // The cast is to a reference: if the factory made another type for this role and model, it
    // throws std::bad_cast and the test fails at once, instead of going on with a null pointer.
    MultiProductCalibratorDriver& multiProduct() {
        return dynamic_cast<MultiProductCalibratorDriver&>(driver(StandardRole::Calibrator, "8405"));
    }
    // Defined further down, after detected(), which it calls.
    MultiProductCalibratorDriver& answeringDcCalibrator();
    ElectricalTestCalibratorDriver& tester() {
        return dynamic_cast<ElectricalTestCalibratorDriver&>(driver(StandardRole::Tester, "8500"));
    }
    // What the test screen asks of a driver and does with what comes back.
    OutputRequest request(const QString& nominal) {
        return OutputRequestFor(run, screen, nullptr, dialogs, nominal);
    }
    DeviationRequest step() const { return DeviationRequestFor(run, screen); }
    void take(const DriverOutcome& outcome) { TakeDriverOutcome(run, dialogs, outcome); }
    // Seconds on the virtual clock while `action` runs.
    template <typename Action> double timed(Action action) {
        // Takes the difference, not the total, so several steps of one test can be timed
        // separately on the same clock.
        const double before = clock.waitedSeconds();
        action();
        return clock.waitedSeconds() - before;
    }
    // The bytes the instrument received once the program has written them all.
    QByteArray received() {
        // Waits for the peer before looking. Without it a comparison could catch a command half
        // arrived, and a check that nothing was sent could pass too early.
        EXPECT_TRUE(peer.settle(ports.serialControl().bytesWritten()));
        return peer.received();
    }

    RecordingStatusWindow window;

private:
    std::unique_ptr<StandardDriver> driver_;
};

// An acknowledged exchange takes two polls of 0.1 s; opening and closing the port 0.2 s each.
constexpr double kExchange = 0.2;
constexpr double kOpenAndClose = 0.4;
// The fixed pause counted in the detection times: the detections of the 8400, 8405 and 8600 are
// expected to hold it twice, that of the 8500 once.
constexpr double kSettle = 0.5;

TEST_F(MakerTransport, EachFamilyIsDetectedByteForByteWithOnlyItsOwnPauses) {
    const QByteArray line1 = "&21Runval Control  \r";
    const QByteArray line2 = "&22                \r";
    QString recalled;
    // Builds 46 entries with nothing between them: a three-digit number, one space and the value
    // padded to nine characters. The first is "R001    100000", in which one space separates and
    // three are padding.
    for (int n = 1; n <= 46; ++n)
        recalled += QStringLiteral("R%1 %2").arg(n, 3, 10, QLatin1Char('0')).arg(n * 100000, 9);
    recalled += QStringLiteral("*0\r\n");
    // Two entries of five digits each; they must turn up at indexes 1 and 2 of the calibration
    // table, under the numbers they carry.
    const QByteArray calibrationData = "A001 10000B002 20000*0\r\n";
    const QByteArray version = MakerScript::identification("4.20", 58);

    struct Case {
        StandardRole role;
        const char* model;
        const char* routine;
        QByteArray firmware;
        QByteArray sent;
        // The firmware that is kept can differ from the one the window shows: version 1.50 on the
        // 8405 is stored as 11 while the action text still says "V 1.50". The 8600 with the same
        // version stores 1.5.
        float calibratorFirmware;
        float testerFirmware;
        const char* caption;
        const char* firmwareLine;
        double pauses; // besides the exchanges, opening and closing
    };
    // The display text varies with model and firmware. For 7.60 the 8405 gets two padded lines and
    // a closing "#", and the 8600 gets the first line alone; for 1.50 the 8405 gets one short "#"
    // command and the 8600 gets none.
    const Case cases[] = {
        {StandardRole::Calibrator, "8405", "DetectMultiProductCalibrator", "7.60",
         "T\rT\rW\rR1\rO0\r" + line1 + line2 + "#\r", 7.6f, 0,
         "Initialising Velmontrix 8400/7400 Series [RS232 COM3]", "FirmWare : V 7.60", 2 * kSettle},
        {StandardRole::Calibrator, "8405", "DetectMultiProductCalibrator", "1.50",
         "T\rT\rW\rR1\rO0\r#Runval Control\r", 11, 0, "Initialising Velmontrix 8400/7400 Series [RS232 COM3]",
         "FirmWare : V 1.50", 2 * kSettle},
        {StandardRole::OscCal, "8400", "DetectMultiProductCalibrator", "7.40", "T\rT\rW\rR1\rO0\r", 7.4f, 0,
         "Initialising Velmontrix 8400/7400 Series [RS232 COM3]", "FirmWare : V 7.40", 2 * kSettle},
        {StandardRole::OscCal, "8600", "DetectOscCalibrator", "7.60", "T\rR1\rO0\r" + line1 + "#\r", 7.6f, 0,
         "Initialising Velmontrix 8600 [RS232 COM3]", "FirmWare : V 7.60", 2 * kSettle},
        {StandardRole::OscCal, "8600", "DetectOscCalibrator", "1.50", "T\rR1\rO0\r", 1.5f, 0,
         "Initialising Velmontrix 8600 [RS232 COM3]", "FirmWare : V 1.50", 2 * kSettle},
        {StandardRole::Tester, "8500", "DetectElectricalTestCalibrator", "",
         "F80\rT\rT\rV\r" + line1 + line2 + "#\rU\r", 0, 4.2f,
         "Initialising Velmontrix 8500/7500 [RS232 COM3]", "FirmWare : V 4.2", kSettle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " firmware " + c.firmware.toStdString());
        // The rules of the last case would answer first.
        peer.clearRules();
        peer.clearReceived();
        // Back to the defaults, or a detected flag or firmware from the case before could satisfy
        // the expectations of this one.
        this->instruments = InstrumentState{};
        // Assigned in place: the parts hold the address of this member, so the recording may be
        // emptied but the object must stay where it is.
        window = RecordingStatusWindow{};
        if (c.role == StandardRole::Tester)
            MakerScript::electricalTest(peer, version, calibrationData);
        else
            MakerScript::multiProduct(peer, c.firmware, recalled.toLatin1());

        // The routine name is looked up just to be compared. The detection itself is started below
        // through the driver, so both the registry entry and the driver's behaviour are covered.
        EXPECT_EQ(registry.routine(c.role, QString::fromLatin1(c.model)), QString::fromLatin1(c.routine));
        StandardDriver& d = driver(c.role, c.model);
        const double took = timed([&] { d.initialise(); });
        EXPECT_EQ(received(), c.sent);
        // Each command ends in one carriage return, so counting them gives the number of
        // exchanges. The first case sends 8: 0.4 s for the port, 1.0 s of pauses and 8 times 0.2 s
        // make 3.0 s.
        const int exchanges = static_cast<int>(c.sent.count('\r'));
        EXPECT_NEAR(took, kOpenAndClose + c.pauses + exchanges * kExchange, 0.05);

        const InstrumentState& s = this->instruments;
        EXPECT_FLOAT_EQ(s.CalibratorFirmware, c.calibratorFirmware);
        EXPECT_FLOAT_EQ(s.ElecTestCalFirmware, c.testerFirmware);
        EXPECT_EQ(window.caption, QString::fromLatin1(c.caption));
        EXPECT_TRUE(window.action.contains(QString::fromLatin1(c.firmwareLine)))
            << window.action.toStdString();
        EXPECT_EQ(window.pictures, (std::vector<int>{0, 1}));
        EXPECT_EQ(window.progress.back(), 100);
        EXPECT_FALSE(window.shown);
        EXPECT_FALSE(ports.serialControl().portOpen()) << "detection closes the port";
        if (c.role == StandardRole::Tester) {
            EXPECT_TRUE(s.ElecTestCalDetected);
            EXPECT_EQ(s.ElecTestCalData.value(1), QStringLiteral("10000"));
            EXPECT_EQ(s.ElecTestCalData.value(2), QStringLiteral("20000"));
        } else if (QByteArray(c.model) == "8600") {
            EXPECT_TRUE(s.OscCalDetected);
            EXPECT_TRUE(s.PassiveStandards.isEmpty()) << "the 8600 has no recalled values";
        } else {
            EXPECT_TRUE(s.CalibratorDetected);
            EXPECT_TRUE(window.action.endsWith(QStringLiteral("Downloading RCL Values...OK.")));
            // The value keeps its nine-character width: 100000 has six digits, so three leading
            // spaces remain. Code that uses the table must expect the padding.
            EXPECT_EQ(s.PassiveStandards.value(1), QStringLiteral("   100000"));
            // With 46 entries stored under their own numbers, slot 0 brings the size to 47.
            EXPECT_EQ(s.PassiveStandards.size(), c.calibratorFirmware < 5 ? 38 : 47);
        }
    }
}

TEST_F(MakerTransport, AnotherFamilyAnsweringIsNamedAndRetryDetectsTheRightOne) {
    // This rule has to be added before those of multiProduct(), since earlier rules answer first.
    // It serves the first two "T"; the third falls through to the reply of the right family.
    peer.on("T\r", PtyPeer::Answer{MakerScript::identification("8500", 18), 0, 1, 0, 2});
    MakerScript::multiProduct(peer, "8.00");
    dialogs.expectMessage(QStringLiteral("A 8500 Electrical Test Equipment Calibrator is connected to COM3"),
                          MsgAnswer::Retry);
    multiProduct().initialise();
    // Retry costs one further "T" and not a whole new pair: two were answered as an 8500, the
    // third as the multi-product calibrator, and the normal sequence goes on from "W".
    EXPECT_EQ(received(), QByteArray("T\rT\rT\rW\rR1\rO0\r#Runval Control\r"));
    EXPECT_TRUE(instruments.CalibratorDetected);
    EXPECT_FLOAT_EQ(instruments.CalibratorFirmware, 8);
}

// The detection's question goes through the function the program gives; without one, the
// question gets the answer that does the least (Cancel) and nothing is shown.
TEST_F(MakerTransport, WithoutAQuestionFunctionAnUndetectedCalibratorIsGivenUpAsOnCancel) {
    // Has to be cleared before multiProduct() makes the driver, which takes its own copy of the
    // parts; a later change would not reach it.
    parts.ask = nullptr;
    multiProduct().initialise();
    EXPECT_EQ(received(), QByteArray("T\rT\r"));
    EXPECT_FALSE(instruments.CalibratorDetected);
    EXPECT_FLOAT_EQ(instruments.CalibratorFirmware, 0);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(MakerTransport, CancelLeavesFirmwareZeroAndTheCalibratorGetsNoTest) {
    dialogs.expectMessage(QStringLiteral("8400/7400 Series Calibrator Not Detected"), MsgAnswer::Cancel);
    MultiProductCalibratorDriver& calibrator = multiProduct();
    const double took = timed([&] { calibrator.initialise(); });
    EXPECT_EQ(received(), QByteArray("T\rT\r"));
    // The 0.2 s is for opening alone, because the port is not closed on this path. Each unanswered
    // "T" counts 2.1 s, so about 4.4 s are expected in all.
    EXPECT_NEAR(took, 0.2 + 2 * 2.1, 0.15) << "one attempt of 2 s for each \"T\"";
    // The literal is exactly 52 characters long and stops inside a word; the number and the text
    // must be changed together.
    EXPECT_EQ(dialogs.last().text.left(52),
              QStringLiteral("Runval has not detected a 8400/7400 Series Multi-Pro"));
    EXPECT_FLOAT_EQ(instruments.CalibratorFirmware, 0);
    EXPECT_FALSE(instruments.CalibratorDetected);
    EXPECT_TRUE(ports.serialControl().portOpen()) << "a cancelled detection leaves the port open";
    EXPECT_FALSE(window.shown);

    // A test that needs it is refused with a clear box and nothing goes to the port.
    MakerScript::acknowledgeAll(peer);
    // From here on the peer would acknowledge any command, so an empty record shows that the
    // driver held the output back and not that an exchange failed. The two "T" of the detection
    // have to be cleared away first.
    peer.clearReceived();
    run.CurrentTest.Function = QStringLiteral("1");
    run.CurrentTest.FrequencyText = QStringLiteral("0");
    dialogs.expectMessage(QStringLiteral("was not detected when Runval started"));
    take(calibrator.setOutput(request(QStringLiteral("10V"))));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("8400/7400 Series Calibrator Not Detected"));
    EXPECT_TRUE(run.TestDataInvalid);
    EXPECT_EQ(received(), QByteArray());

    // The same for the tester.
    dialogs.expectMessage(QStringLiteral("8500/7500 Calibrator Not Detected"));
    run.CurrentTest.TestKind = QStringLiteral("Ins");
    // tester() replaces the driver that `calibrator` refers to, so this step has to come after the
    // last use of that reference.
    take(tester().setOutput(request(QStringLiteral("50MR"))));
    EXPECT_EQ(received(), QByteArray());
}

TEST_F(MakerTransport, DownloadsAreOfferedAgainAndADeclinedOneChangesNothing) {
    // The recalled values come whole on the second try.
    peer.on("W\r", PtyPeer::Answer{"R001 1234", 0, 1, 0, 5});
    // Added second, so the cut reply above is used up first: it answers five times, which exhausts
    // the first download, and the attempt made after Yes gets this complete text.
    MakerScript::multiProduct(peer, "6.00", "R001   99999R002   88888*0\r\n");
    dialogs.expectMessage(QStringLiteral("Problem Receiving RCL Data"), MsgAnswer::Yes);
    multiProduct().initialise();
    // Three spaces stand between "R001" and the digits: the first is the separator and the other
    // two stay with the value.
    EXPECT_EQ(instruments.PassiveStandards.value(1), QStringLiteral("  99999"));
    EXPECT_EQ(instruments.PassiveStandards.value(2), QStringLiteral("  88888"));
    EXPECT_TRUE(window.action.endsWith(QStringLiteral("OK.")));
}

TEST_F(MakerTransport, ADeclinedCalibrationDataDownloadKeepsTheTable) {
    peer.on("U\r", QByteArray("A001 12"));
    MakerScript::electricalTest(peer, "short*0\r\n");
    // Filled beforehand so that a write can be noticed. The cut reply holds "12" for entry 1; if
    // the driver stored it before finding the reply incomplete, "kept" would be gone.
    instruments.ElecTestCalData = QStringList(141, QStringLiteral("kept"));
    dialogs.expectMessage(QStringLiteral("Problem Receiving Calibration Data"), MsgAnswer::No);
    tester().initialise();
    // Detection stands on the answer to "T": neither the unusable version nor the declined
    // download takes it back.
    EXPECT_TRUE(instruments.ElecTestCalDetected);
    EXPECT_FLOAT_EQ(instruments.ElecTestCalFirmware, 0) << "a short \"V\" reply gives no firmware";
    EXPECT_EQ(instruments.ElecTestCalData.value(1), QStringLiteral("kept"));
    EXPECT_FALSE(window.action.contains(QStringLiteral("OK.")));
}

TEST_F(MakerTransport, AGarbledFirmwareIsNoReadingAndNoTestIsSentOnIt) {
    MakerScript::multiProduct(peer, "V?.?");
    multiProduct().initialise();
    EXPECT_FLOAT_EQ(instruments.CalibratorFirmware, 0) << "never read as 0 and then as the 7400 family";
    EXPECT_FALSE(instruments.CalibratorDetected);
    // This failure is reported in the status line, and the test scripts no box for it, unlike the
    // case where "T" gets no answer at all.
    EXPECT_EQ(status.status, QStringLiteral("No firmware reading from the 8400/7400 Series on COM3"));
}

// The calibrator as detection left it.
void detected(InstrumentState& s, float firmware) {
    // Sets the flags of all three roles whichever driver a test uses, but the firmware given goes
    // to the multi-product and oscilloscope field alone. A test that depends on the tester's
    // firmware must set ElecTestCalFirmware itself.
    s.CalibratorDetected = s.OscCalDetected = s.ElecTestCalDetected = true;
    s.CalibratorFirmware = firmware;
}

// The multi-product calibrator as detection left it (firmware 6), acknowledging every
// command, for a DC test of function 1.
MultiProductCalibratorDriver& MakerTransport::answeringDcCalibrator() {
    MakerScript::acknowledgeAll(peer);
    detected(this->instruments, 6);
    run.CurrentTest.Function = QStringLiteral("1");
    run.CurrentTest.FrequencyText = QStringLiteral("0");
    return multiProduct();
}

TEST_F(MakerTransport, OutputsGoToTheCalibratorByteForByte) {
    MultiProductCalibratorDriver& calibrator = answeringDcCalibrator();
    CurrentTestData& test = run.CurrentTest;

    take(calibrator.setOutput(request(QStringLiteral("150mV"))));
    EXPECT_EQ(received(), QByteArray("R1\rO150\rS0\r"));
    EXPECT_EQ(instruments.CalibratorRangeCode, QStringLiteral("R1"));
    // The two stored values are on different scales: the output value is the number sent, 150 for
    // 150 mV, while the nominal is in the base unit, 0.15 V. A deviation step later scales the
    // first by applied over nominal, so mixing them would be wrong by a factor of 1000.
    EXPECT_FLOAT_EQ(instruments.CalibratorOutputValue, 150);
    EXPECT_DOUBLE_EQ(test.NominalNumber, 0.15);
    EXPECT_EQ(test.NominalUnit, QStringLiteral("mV"));
    EXPECT_FALSE(run.TestDataInvalid);

    peer.clearReceived();
    take(calibrator.setOutput(request(QStringLiteral("150mV"))));
    EXPECT_EQ(received(), QByteArray("O150\rS0\r")) << "the range is sent only when it changes";

    peer.clearReceived();
    QString frequency = QStringLiteral("F0");
    take(calibrator.SetMultiProductOutput(request(QStringLiteral("1.5A")), &frequency));
    EXPECT_EQ(frequency, QStringLiteral("F0"));
    test.Function = QStringLiteral("2");
    test.FrequencyText = QStringLiteral("50");
    // Emptied so that the "F50" checked below can come from nowhere but this call.
    frequency.clear();
    take(calibrator.SetMultiProductOutput(request(QStringLiteral("1.5A")), &frequency));
    EXPECT_EQ(frequency, QStringLiteral("F50"));
    // Both outputs are compared in one piece, since nothing was cleared between them. The range
    // differs for the same 1.5 A, R10 for function 1 and R21 for function 2, and the frequency
    // command goes between range and value.
    EXPECT_EQ(received(), QByteArray("R10\rO1.5\rS0\rR21\rF50\rO1.5\rS0\r"));

    // Power: into the power mode once, the clamp coil asked for above 20 A without a coil.
    peer.clearReceived();
    test.Function = QStringLiteral("24");
    test.NominalText = QStringLiteral("2kW");
    // The voltage of a power test is read from this field, and the spaces around it must not
    // matter: the command sent is "O50".
    test.NoiseText = QStringLiteral(" 50V ");
    test.DelayText = QStringLiteral("0");
    // No coil yet, and 2 kW at 50 V is 40 A, above the 20 A limit, so the question comes up. Yes
    // sets 50 turns, and 40 A divided by 50 gives the 0.8 in the "C" command.
    test.CoilTurns = 0;
    dialogs.expectMessage(QStringLiteral("Clamp Coil Required"), MsgAnswer::Yes);
    take(calibrator.setOutput(request(test.NominalText)));
    EXPECT_EQ(received(), QByteArray("B1\rR15\rO50\rF50\rC0.8\rC0.8\rM0\rS0\r"));
    EXPECT_EQ(test.CoilTurns, 50);
    // The kept range code also records that the power mode is on; the scope output below sends
    // "B0" first because of it.
    EXPECT_EQ(instruments.CalibratorRangeCode, QStringLiteral("B1"));

    // Scope on the oscilloscope role: out of the power mode first.
    peer.clearReceived();
    test.Function = QStringLiteral("2");
    screen.ScreenNominalValue = 1e-3;
    // A new driver in another role still leaves the power mode correctly, as the range code
    // belongs to the shared instrument state. The request has no nominal text; the value is the
    // 1e-3 set on the screen.
    take(driver(StandardRole::OscCal, "8400").setOutput(request({})));
    EXPECT_EQ(received(), QByteArray("B0\rR61\rH11\rS0\r"));
    EXPECT_EQ(instruments.CalibratorRangeCode, QStringLiteral("R61"));
}

// One scroll step of a deviation sends one command on the port the output opened, with no
// pause but the exchange: the value scaled from what the output left, or the applied value
// itself for a nominal not above 0.
TEST_F(MakerTransport, EachDeviationStepOfTheMultiProductCalibratorSendsOneCommand) {
    MultiProductCalibratorDriver& calibrator = answeringDcCalibrator();
    CurrentTestData& test = run.CurrentTest;
    // The steps below need a real output first: it opens the port and leaves 10 as the output
    // value from which they are scaled.
    take(calibrator.setOutput(request(QStringLiteral("10V"))));
    ASSERT_EQ(received(), QByteArray("R3\rO10\rS0\r"));

    struct StepCase {
        double nominal;
        double applied;
        double unitScale;
        QByteArray sent;
    };
    // Each step starts from the 10 the output left, not from the step before: 10 times 9.999 / 10
    // gives 9.999, whereas starting from 10.05 would give about 10.049. At nominal 0 a ratio is
    // impossible, so the applied 0.0015 is divided by the unit scale 0.001 and goes out as 1.5.
    const StepCase steps[] = {
        {10, 10.05, 1, "O10.05\r"},
        {10, 9.999, 1, "O9.999\r"},
        {-10, -10.02, 1, "O-10.02\r"},
        {0, 0.0015, 0.001, "O1.5\r"},
    };
    for (const StepCase& c : steps) {
        SCOPED_TRACE(c.sent.toStdString());
        peer.clearReceived();
        screen.ScreenNominalValue = c.nominal;
        screen.ReadingValue = c.applied;
        screen.ScreenUnitScale = c.unitScale;
        run.TestDataInvalid = true; // the 8400/7400 deviates whatever a refusal left
        // The tight tolerance is deliberate in effect: reopening the port would add 0.2 s and one
        // more poll 0.1 s, and either would fail here.
        EXPECT_NEAR(timed([&] { take(calibrator.deviate(step())); }), kExchange, 1e-9)
            << "the port stays open";
        EXPECT_EQ(received(), c.sent);
        EXPECT_FALSE(run.TestDataInvalid);
    }

    // A thermocouple beyond its type's limits: the box, and nothing sent.
    peer.clearReceived();
    test.Function = QStringLiteral("13");
    test.NominalUnit = QStringLiteral("C");
    // Output value and nominal are equal, so the scaled result is the applied value itself, 1400,
    // which lies above the 1340 upper limit named in the box.
    instruments.CalibratorOutputValue = 1000;
    screen.ScreenNominalValue = 1000;
    screen.ReadingValue = 1400;
    screen.ScreenUnitScale = 1;
    dialogs.expectMessage(QStringLiteral("8400/7400 Series : Deviation Value Cannot Be Set"));
    take(calibrator.deviate(step()));
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Min = -140\u00b0C : Max = 1340\u00b0C")));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Information);
    EXPECT_EQ(received(), QByteArray());
}

// The operator sees a high voltage on the test screen before the calibrator switches it on:
// the screen is repainted before the first byte of a voltage or power output above 39 V.
TEST_F(MakerTransport, AVoltageAboveThirtyNineVoltsRepaintsTheScreenBeforeTheFirstByte) {
    struct RepaintCase {
        const char* function;
        const char* nominal;
        const char* voltage; // the power test's voltage
        bool repainted;
    };
    // The sign is ignored, so -40 V counts, and 39 V itself is still below the limit. For power
    // the voltage text decides and not the nominal: 200 W is a number above 39, but at 20 V
    // nothing is repainted.
    const RepaintCase cases[] = {
        {"1", "100V", "", true}, {"1", "-40V", "", true},     {"1", "39V", "", false},
        {"1", "10A", "", false}, {"24", "2kW", "230V", true}, {"24", "200W", "20V", false},
    };
    int repaints = 0;
    // No byte count can be negative, so a value left from here cannot be mistaken for a repaint
    // before the first byte.
    qint64 writtenAtRepaint = -1;
    // The driver copies its parts when it is made.
    parts.repaintScreen = [&] {
        ++repaints;
        writtenAtRepaint = ports.serialControl().bytesWritten();
    };
    MultiProductCalibratorDriver& calibrator = answeringDcCalibrator();
    for (const RepaintCase& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + c.nominal);
        repaints = 0;
        run.CurrentTest.Function = QString::fromLatin1(c.function);
        run.CurrentTest.NominalText = QString::fromLatin1(c.nominal);
        run.CurrentTest.NoiseText = QString::fromLatin1(c.voltage);
        run.CurrentTest.DelayText = QStringLiteral("0");
        // One turn is enough to keep the clamp coil question away: 2 kW at 230 V is about 8.7 A
        // and 200 W at 20 V is 10 A, both below 20 A.
        run.CurrentTest.CoilTurns = 1;
        run.CurrentTest.FrequencyText = QString::fromLatin1(*c.voltage ? "50" : "0");
        const qint64 writtenBefore = ports.serialControl().bytesWritten();
        take(calibrator.setOutput(request(QString::fromLatin1(c.nominal))));
        // Without this check a refused output would pass the rows that expect no repaint.
        EXPECT_GT(ports.serialControl().bytesWritten(), writtenBefore) << "the output was sent";
        EXPECT_EQ(repaints, c.repainted ? 1 : 0);
        if (c.repainted) {
            EXPECT_EQ(writtenAtRepaint, writtenBefore) << "repainted before the first byte";
        }
    }
    // Called for the check inside it: the peer must have received all that was written before the
    // test ends. The bytes themselves are not compared.
    received();
}

// The oscilloscope outputs deviate by the screen's per cent (timebase) or its applied value
// (amplitude, levelled sine within the firmware's band), whatever the test data flag.
TEST_F(MakerTransport, ScopeDeviationStepsFollowTheFunctionAndTheFirmwaresBand) {
    MakerScript::acknowledgeAll(peer);
    // A deviation step uses a port that is already open. No output is set in this test, so the
    // port has to be opened by hand.
    openPort();
    struct ScopeStepCase {
        const char* model;
        const char* function;
        float firmware;
        double applied;
        double scopeStep;
        QByteArray sent;
    };
    // Function 2 takes the scope step, -1.5, and ignores the applied value. For function 4 the
    // command is the applied value in millions, and the firmware decides how far it may go: 500 is
    // sent at firmware 10 but not at 9.9, which still accepts 420, and 621 is refused even at 10.
    const ScopeStepCase cases[] = {
        {"8600", "1", 7.6f, 0.0205, 0, "O20.5\r"},
        {"8400", "1", 7.6f, 0.5, 0, "O0.5\r"},
        {"8600", "2", 7.6f, 0.001, -1.5, "O-1.5\r"},
        {"8600", "4", 10, 500e6, 0, "O500\r"},
        {"8600", "4", 9.9f, 500e6, 0, ""},
        {"8600", "4", 9.9f, 420e6, 0, "O420\r"},
        {"8600", "4", 10, 621e6, 0, ""},
        {"8600", "4", 10, 3e6, 0, "O3\r"},
    };
    for (const ScopeStepCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " function " + c.function + " " + c.sent.toStdString());
        detected(this->instruments, c.firmware);
        run.CurrentTest.Function = QString::fromLatin1(c.function);
        screen.ReadingValue = c.applied;
        screen.ScopeDeviation = c.scopeStep;
        run.TestDataInvalid = true;
        StandardDriver& scope = driver(StandardRole::OscCal, c.model);
        peer.clearReceived();
        take(scope.deviate(step()));
        EXPECT_EQ(received(), c.sent);
    }
}

// The tester scales a nominal above 0; at a zero nominal it takes the tolerance's share and
// refuses a negative share with a box, sending S0. Nothing is sent while the data are invalid.
TEST_F(MakerTransport, TheTestersDeviationScalesOrTakesTheToleranceShare) {
    MakerScript::acknowledgeAll(peer);
    detected(this->instruments, 0);
    openPort();
    run.CurrentTest.NominalUnit = QStringLiteral("R");
    ElectricalTestCalibratorDriver& calibrator = tester();
    struct TesterStepCase {
        double outputValue;
        double nominal;
        double applied;
        double tolerance;
        double specPercent;
        bool invalid;
        const char* box;
        QByteArray sent;
    };
    // In the first row 0.1 times 0.102 / 0.1 gives 0.102. At nominal 0 the applied value is
    // ignored: 25 % of a tolerance of 2 is 0.5, while 25 % of 0.1 is 0.025 and goes out as 0. With
    // -25 % the share is -0.5, which brings the box and "S0".
    const TesterStepCase cases[] = {
        {0.1, 0.1, 0.102, 0.01, 20, false, "", "S0.102\r"},
        {0, 0, 0.02, 0.1, 25, false, "", "S0\r"},
        {0, 0, 0.02, 2, 25, false, "", "S0.5\r"},
        {0, 0, -0.02, 2, -25, false, "Deviation not allowed below zero.", "S0\r"},
        {0.1, 0.1, 0.102, 0.01, 20, true, "", ""},
    };
    for (const TesterStepCase& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        // Stored in single precision, where 0.1 is not exact, so the expected "S0.102" also
        // depends on the driver rounding the scaled value when it writes the command.
        instruments.CalibratorOutputValue = static_cast<float>(c.outputValue);
        screen.ScreenNominalValue = c.nominal;
        screen.ReadingValue = c.applied;
        run.CurrentTest.Limits.UpperTolerance = c.tolerance;
        screen.PerSpec = c.specPercent;
        run.TestDataInvalid = c.invalid;
        if (*c.box)
            dialogs.expectMessage(QStringLiteral("8500 Output Deviation"));
        peer.clearReceived();
        take(calibrator.deviate(step()));
        EXPECT_EQ(received(), c.sent);
        if (*c.box) {
            EXPECT_EQ(dialogs.last().text, QString::fromLatin1(c.box));
        }
    }
}

TEST_F(MakerTransport, AnUndetectedCalibratorGetsNoDeviationStep) {
    MakerScript::acknowledgeAll(peer);
    openPort();
    run.CurrentTest.Function = QStringLiteral("1");
    screen.ScreenNominalValue = 10;
    screen.ReadingValue = 10.05;
    // Everything else a step needs is in place: an open port, an acknowledging peer, and an output
    // value, nominal and applied value that would scale. detected() is not called, and that alone
    // must hold the commands back.
    instruments.CalibratorOutputValue = 10;
    take(multiProduct().deviate(step()));
    take(tester().deviate(step()));
    EXPECT_EQ(received(), QByteArray());
}

TEST_F(MakerTransport, TheTesterIsSetForEachKindByteForByte) {
    MakerScript::acknowledgeAll(peer);
    detected(this->instruments, 0);
    run.CurrentTest.TestKind = QStringLiteral("TripCurrent");
    // The range is in seconds: 0.04 becomes 40 ms, which appears as "S40" in the command and as
    // "40ms" in the text shown.
    run.CurrentTest.MeterRange = QStringLiteral("0.04");
    window.shown = true;
    QString mode;
    take(tester().SetElectricalTestOutput(QStringLiteral("30mA"), &mode));
    EXPECT_EQ(mode, QStringLiteral("F85"));
    EXPECT_EQ(received(), QByteArray("F85\rS30\rF86/S40\rF21\r"));
    EXPECT_EQ(status.info,
              QStringLiteral("> Setting RCD Trip Current Mode...\r> Setting Trip Time to 40ms..."));
    EXPECT_FLOAT_EQ(instruments.CalibratorOutputValue, 30);
    EXPECT_FALSE(window.shown) << "the status window goes";

    peer.clearReceived();
    run.CurrentTest.TestKind = QStringLiteral("RCDMains");
    window.shown = true;
    take(tester().SetElectricalTestOutput(QStringLiteral("230V"), &mode));
    EXPECT_EQ(mode, QStringLiteral("F5"));
    // For this kind only the mode is sent; the 230 V of the nominal does not appear in any
    // command.
    EXPECT_EQ(received(), QByteArray("F5\r"));
    EXPECT_TRUE(window.shown) << "kept for the reading that follows";
}

TEST_F(MakerTransport, ReadingsComeBackThroughTheDriversOrNoReadingNever0) {
    peer.on("v\r", QByteArray("1500000*0\r\n"));
    openPort();
    run.CurrentTest.Function = QStringLiteral("5");
    run.CurrentTest.NominalText = QStringLiteral("1V");
    // The reply counts in millionths here: 1500000 is read as 1.5.
    EXPECT_EQ(multiProduct().read(), QStringLiteral("1.5"));

    // The tester's reading uses "T", the same command as identification elsewhere, so the script
    // is emptied before it gets its new meaning.
    peer.clearRules();
    peer.on("T\r", QByteArray("10002305*0\r\n"));
    run.CurrentTest.TestKind = QStringLiteral("VoltMeasure");
    instruments.ElecTestCalFirmware = 8;
    EXPECT_EQ(tester().read(), testsupport::Shown("230.5V"));

    peer.clearRules();
    // No rule is left, so the peer stays silent. The caller can tell this from a measured zero by
    // taken() and by the empty text.
    const Reading silent = multiProduct().takeReading();
    EXPECT_FALSE(silent.taken());
    EXPECT_TRUE(silent.text.isEmpty());
}

TEST_F(MakerTransport, OutOfRangeTestDataGetsTheBoxAndNothingIsSent) {
    MakerScript::acknowledgeAll(peer);
    detected(this->instruments, 6);
    run.CurrentTest.Function = QStringLiteral("1");
    run.CurrentTest.FrequencyText = QStringLiteral("0");
    instruments.CalibratorRangeCode = QStringLiteral("R3");
    for (const char* nominal : {"1100V", "5Q"}) {
        SCOPED_TRACE(nominal);
        // The first refusal leaves the flag set; without the reset the second nominal would pass
        // the check below even if it were accepted.
        run.TestDataInvalid = false;
        dialogs.expectMessage(QStringLiteral("8400/7400 Series : Test Value Cannot Be Set"));
        take(multiProduct().setOutput(request(QString::fromLatin1(nominal))));
        EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("Output : ") + QString::fromLatin1(nominal)));
        EXPECT_TRUE(run.TestDataInvalid);
        EXPECT_EQ(instruments.CalibratorRangeCode, QStringLiteral("R3")) << "the last range stays";
        EXPECT_EQ(received(), QByteArray());
    }
}

TEST_F(MakerTransport, TheTestsFormulaScalesTheOutputOrTheOutputIsRefused) {
    MakerScript::acknowledgeAll(peer);
    detected(this->instruments, 6);
    run.CurrentTest.Function = QStringLiteral("1");
    run.CurrentTest.FrequencyText = QStringLiteral("0");
    run.CurrentTest.Formulation = QStringLiteral("X*2");

    // Nothing to evaluate it with: the unscaled value is never sent.
    dialogs.expectMessage(QStringLiteral("The test's formula X*2 cannot be applied here."));
    OutputRequest unevaluated = request(QStringLiteral("10V"));
    unevaluated.formula = nullptr;
    take(multiProduct().setOutput(unevaluated));
    EXPECT_TRUE(run.TestDataInvalid);
    EXPECT_EQ(received(), QByteArray());

    QStringList formulas;
    const auto withFormula = [&](const QString& nominal) {
        OutputRequest r = request(nominal);
        r.formula = [&formulas](double value, const QString& formula) {
            formulas << formula;
            return value * 2;
        };
        return r;
    };
    take(multiProduct().setOutput(withFormula(QStringLiteral("10V"))));
    // The formula is applied before the value is sent: 10 V becomes 20, which goes out with range
    // R3.
    EXPECT_EQ(received(), QByteArray("R3\rO20\rS0\r"));
    EXPECT_FALSE(run.TestDataInvalid);
    EXPECT_DOUBLE_EQ(run.CurrentTest.NominalNumber, 10) << "the nominal keeps its own value";

    // A formula of the reading leaves the output alone.
    peer.clearReceived();
    run.CurrentTest.Formulation = QStringLiteral("N=X*2");
    take(multiProduct().setOutput(withFormula(QStringLiteral("10V"))));
    // No "R3" this time: the range code from the output before is kept in the instrument state,
    // although multiProduct() has made a new driver.
    EXPECT_EQ(received(), QByteArray("O10\rS0\r"));
    // One entry after two outputs: the evaluator was not called for the formula beginning with
    // "N=".
    EXPECT_EQ(formulas, QStringList{"X*2"});
}

TEST_F(MakerTransport, APortThatCannotBeOpenedRefusesTheOutput) {
    detected(this->instruments, 6);
    QFile map(dir.file(QStringLiteral("ComPorts.ini")));
    // Appended, so the mapping of the usual port survives. The file must be closed before
    // configure() reads the directory again, or the new line might still be in the buffer.
    ASSERT_TRUE(map.open(QIODevice::Append));
    map.write("COM9=/nonexistent/ttyS9\n");
    map.close();
    ports.configure(dir.path(), 0);
    program.Roles.CalibratorComPort = 9;
    run.CurrentTest.Function = QStringLiteral("1");
    run.CurrentTest.FrequencyText = QStringLiteral("0");
    dialogs.expectMessage(QStringLiteral("cannot be reached: the port could not be opened"));
    take(multiProduct().setOutput(request(QStringLiteral("10V"))));
    EXPECT_EQ(dialogs.last().title, QStringLiteral("8400/7400 Series Calibrator Not Responding"));
    EXPECT_TRUE(run.TestDataInvalid);
    EXPECT_EQ(status.status, QStringLiteral("COM Port Closed"));
    EXPECT_EQ(received(), QByteArray());
}

TEST_F(MakerTransport, ACalibratorThatStopsAnsweringStopsTheSequenceWithABox) {
    // The range command is acknowledged once and nothing after it, so the silence begins when the
    // calibrator has already changed range but has no new value.
    peer.on("R1\r", PtyPeer::Answer{MakerScript::Ack, 0, 1, 0, 1});
    detected(this->instruments, 6);
    run.CurrentTest.Function = QStringLiteral("1");
    run.CurrentTest.FrequencyText = QStringLiteral("0");
    dialogs.expectMessage(QStringLiteral("8400/7400 Series Calibrator Not Responding"));
    const double took = timed([&] { take(multiProduct().setOutput(request(QStringLiteral("150mV")))); });
    EXPECT_EQ(received(), QByteArray("R1\rO150\rO150\rO150\rO150\rO150\r")) << "S0 is never sent";
    // Five waits of about 2.1 s, with 0.4 s for opening the port and the "R1" exchange, come to
    // about 10.9 s. A sixth attempt would exceed the limit.
    EXPECT_LT(took, 12.0) << "five attempts of 2 s, no more";
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("did not answer the command \"O150\"")));
    EXPECT_EQ(status.status,
              QStringLiteral("No reply from the 8400/7400 Series Multi-Product Calibrator on COM3"));
    EXPECT_TRUE(run.TestDataInvalid);
    // Forgotten even though "R1" itself was acknowledged: after a broken sequence the instrument's
    // state is not known, and a kept code would make the next output leave its range command out.
    EXPECT_EQ(instruments.CalibratorRangeCode, QString()) << "the next output sends its range again";
}

} // namespace
