// The other makers' calibrators and the meters through their drivers on the real ports:
// start-up transcripts on the simulated bus and the pseudo-terminal peer, outputs,
// deviation steps and the safe state after a test.

#include "calibration-run/instruments/drivers/SafeState.h"
#include "calibration-run/instruments/drivers/SourceDrivers.h"
#include "calibration-run/instruments/drivers/StartupLists.h"
#include "calibration-run/instruments/drivers/StartupStatusWindow.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"

#include "MeterFixture.h"

#include <gtest/gtest.h>

using namespace runval;

namespace {

// Keeps the captions and the last progress of the start-up status window.
class StartupWindowLog : public StartupStatusWindow {
public:
    void show(const QString& caption) override { captions << caption; }
    void setProgress(int value) override { progress = value; }
    void close() override { ++closed; }
    QStringList captions;
    // Starts at -1 so that a window whose progress was never set cannot be mistaken for one
    // standing at 0 or 100.
    int progress = -1;
    int closed = 0;
};

// The tests share one simulated bus, one serial peer and one virtual clock from MeterFixture. A
// driver is made from parts, run against them, and judged by the bytes that arrived, the seconds
// counted on the clock and the boxes that dialogs recorded.
class OtherStandards : public metertest::MeterFixture<common::VirtualClock> {
protected:
    void SetUp() override {
        MeterFixture::SetUp();
        // parts holds a plain pointer to the fixture's own window, so a driver made from parts
        // must not be used after the fixture is gone.
        parts.statusWindow = &window;
        parts.paths = &program.Paths;
        program.Roles.CalibratorAddress = metertest::kBusAddress;
        program.Roles.OscCalAddress = metertest::kBusAddress;
    }
    // Writes the model into the program's roles before the driver is made, but only for the
    // calibrator and the oscilloscope calibrator. For a meter the caller has to set
    // Roles.MeterModel itself, as the start-up tests do.
    std::unique_ptr<StandardDriver> driverOf(StandardRole role, const char* model) {
        if (role == StandardRole::Calibrator)
            program.Roles.CalibratorModel = QString::fromLatin1(model);
        if (role == StandardRole::OscCal)
            program.Roles.OscCalModel = QString::fromLatin1(model);
        return registry.make(role, QString::fromLatin1(model), parts);
    }
    // The bus writes joined by "|", CR and LF written as "\r" and "\n".
    QString writes() const {
        // The joined text shows the number and the order of the writes as well as their bytes: two
        // commands in one write and the same two in separate writes give different strings.
        QStringList out;
        for (const QByteArray& w : busWrites())
            out << QString::fromLatin1(w)
                       .replace(QLatin1Char('\r'), QLatin1String("\\r"))
                       .replace(QLatin1Char('\n'), QLatin1String("\\n"));
        return out.join(QLatin1Char('|'));
    }
    // What the test screen does with a driver's outcome.
    void take(const DriverOutcome& outcome) { TakeDriverOutcome(run, dialogs, outcome); }
    // What the test screen asks of a driver.
    OutputRequest request(const QString& nominal) {
        return OutputRequestFor(run, screen, nullptr, dialogs, nominal);
    }
    // Takes the values from run and screen at the moment of the call, so a test has to set the
    // nominal and the reading before it calls this.
    DeviationRequest step() const { return DeviationRequestFor(run, screen); }
    // The text and the number are set separately and nothing here checks that they agree: a caller
    // passes "10ms" together with 0.01. Function is left as it was, and leaving out the frequency
    // clears the one from before.
    void setTest(const char* modelCode, const char* nominal, double number, const char* unit,
                 const char* frequency = "") {
        run.CurrentTest.ModelCode = QString::fromLatin1(modelCode);
        run.CurrentTest.NominalText = QString::fromLatin1(nominal);
        run.CurrentTest.NominalNumber = number;
        run.CurrentTest.NominalUnit = QString::fromLatin1(unit);
        run.CurrentTest.FrequencyText = QString::fromLatin1(frequency);
    }

    StartupWindowLog window;
};

struct StartupCase {
    StandardRole role;
    const char* model;
    const char* caption;
    const char* writes;
    // The sum of all the pauses in the routine, in seconds. How they are spread between the
    // commands is not checked.
    double pauses;
    bool clears;
};

// Each routine's commands reach the bus in the table's order with their pauses on the
// clock; the captions carry the address after its blank.
TEST_F(OtherStandards, StartUpTranscriptsOverGpib) {
    using R = StandardRole;
    // The line ends are part of what is expected, and they differ from model to model and even
    // within one routine: the 6517 ends its commands in a line feed except for ":INIT:CONT ON".
    const StartupCase cases[] = {
        {R::Meter, "5075", "Initialising 5075 [Address  22]", "EOS=13|TO=10|A0\\r|M0\\r|R12\\r|X2\\r", 2,
         false},
        {R::Meter, "3458", "Initialising HP 3458A [Address  22]", "PRESET NORM|LFREQ LINE|DCV|RANGE 1000",
         4.5, false},
        {R::Meter, "8840", "Initialising 8840A [Address  22]", "*|R5", 2, false},
        {R::Meter, "1281", "Initialising  Wavetek 1271/1281 [Address  22]", "*RST|DCV 100", 2, false},
        {R::Meter, "3245", "Initialising 3245 [Address  22]", "SIN|C", 1.5, false},
        {R::Meter, "B905", "Initialising B905 [Address  22]", ".|CP|DQ|F2|B0|DV", 3.5, false},
        {R::Meter, "4503", "Initialising 4503 [Address  22]", "W2|T0|F1\\r|R1\\r", 1.5, false},
        {R::Meter, "34401", "Initialising  HP/Agilent 34401A [Address  22]",
         "*CLS|*RST|DISP:TEXT 'Runval'|CONF:VOLT:DC 1000|DISP:TEXT:CLE", 2.5, false},
        {R::Meter, "2000K", "Initialising  Keithley 2001/2700 [Address  22]",
         "*CLS\\n|*RST\\n|DISP:TEXT:DATA 'Runval'\\n|DISP:TEXT:STAT ON\\n|CONF:VOLT:DC "
         "1000\\n|DISP:TEXT:STAT OFF\\n",
         2.5, true},
        {R::Meter, "1061", "Initialising Datron 1061/1071 [Address  22]", "EOS=10|O0|Q0|F3|R7", 1.5, false},
        {R::Meter, "1992", "Initialising  Racal-Dana 1992 [Address  22]", "FA\\n", 2, true},
        {R::Meter, "6517", "Initialising  Keithley 6517A [Address  22]",
         "*CLS\\n|*RST\\n|DISP:TEXT:DATA 'Runval'\\n|DISP:TEXT:STAT ON\\n|FUNC 'CURR:DC'\\n|CURR:RANG "
         "0.02\\n|SYST:ZCH "
         "OFF\\n|CALC:STAT OFF\\n|:INIT:CONT ON|DISP:TEXT:STAT OFF\\n",
         2.5, false},
        {R::Meter, "4950", "Initialising  Wavetek 4950 [Address  22]", "*RST|DCV 100", 2, false},
        {R::Meter, "3700", "Initialising  Keithley 3700 Series [GPIB  22]",
         "dmm.func = 'dcvolts'|dmm.range = 300", 1, true},
        {R::Calibrator, "9822", "Initialising  9821/22/23 [Address  22]", "R2\\r|E2\\r", 0.6, false},
        {R::Calibrator, "4705", "Initialising Datron 470x [Address  22]", "F0=|R1=|M0=", 3.6, false},
        {R::Calibrator, "5100", "Initialising Fluke 5100/5130 [Address  22]", "CC 0V, N\\r|CC 0V, S\\r", 2,
         false},
        {R::Calibrator, "5700", "Initialising Fluke 5700 [Address  22]", "SDC\\r|GTR\\r|OUT 0V\\r|STBY\\r", 2,
         false},
        {R::Calibrator, "9100", "Initialising WaveTek 9100 [Address  22]", "OUTP OFF|FUNC DC|VOLT 0", 0.5,
         false},
        {R::OscCal, "9803", "Initialising 9803 [Address  22]", "M0\\r|R3\\r|R2\\r", 1.5, false},
    };
    for (const StartupCase& c : cases) {
        SCOPED_TRACE(c.model);
        // Every case starts with an empty log and one listening instrument, so the writes compared
        // below belong to this model alone.
        bus.reset();
        bus.addInstrument(metertest::kBusAddress);
        window.captions.clear();
        // The clock runs on from case to case, so the pauses are measured as a difference from
        // here.
        const double before = clock.waitedSeconds();
        if (c.role == StandardRole::Meter)
            program.Roles.MeterModel = QString::fromLatin1(c.model);
        driverOf(c.role, c.model)->initialise();
        EXPECT_EQ(window.captions, QStringList{QString::fromLatin1(c.caption)});
        EXPECT_EQ(writes(), QString::fromLatin1(c.writes));
        EXPECT_NEAR(clock.waitedSeconds() - before, c.pauses, 1e-9);
        bool cleared = false;
        // A device clear is not a write and does not show in writes(), so it is looked for in the
        // bus log by the name of its call.
        for (const QByteArray& line : bus.log())
            cleared = cleared || line.startsWith("ibclr");
        EXPECT_EQ(cleared, c.clears);
        EXPECT_EQ(window.progress, 100);
    }
    // The counter is not reset between the cases: twenty models, each closing the window once.
    EXPECT_EQ(window.closed, 20);
}

TEST_F(OtherStandards, SerialStartUpsOpenTheirPortSendWithLineFeedsAndCloseIt) {
    struct SerialCase {
        StandardRole role;
        const char* model;
        const char* caption;
        QByteArray bytes;
    };
    const SerialCase cases[] = {
        {StandardRole::Meter, "1906", "Initialising Thurlby Thandar 1906 [COM 3]", "*CLS\nVDC\nRANGE 4\n"},
        {StandardRole::Meter, "34401", "Initialising  HP/Agilent 34401A [RS232 COM 3]",
         "*CLS\n*RST\nSYST:REM\nDISP:TEXT 'Runval'\nCONF:VOLT:DC 1000\nDISP:TEXT:CLE\n"},
        {StandardRole::Calibrator, "5500", "Initialising Fluke 5500 [RS232 COM3]",
         "^C\nREMOTE\nOUT 0V\nSTBY\n"},
    };
    // Both roles get the same port number. It is 3, as the captions show, which is below the
    // 34401's limit of 7 and the 5500's limit of 5, so both models choose the serial line.
    program.Roles.MeterAddress = metertest::kComPort;
    program.Roles.CalibratorAddress = metertest::kComPort;
    for (const SerialCase& c : cases) {
        SCOPED_TRACE(c.model);
        peer.clearReceived();
        window.captions.clear();
        if (c.role == StandardRole::Meter)
            program.Roles.MeterModel = QString::fromLatin1(c.model);
        driverOf(c.role, c.model)->initialise();
        EXPECT_EQ(window.captions, QStringList{QString::fromLatin1(c.caption)});
        // The bytes reach the peer through a pseudo-terminal in real time, so the test waits up to
        // 2000 ms for them instead of comparing at once.
        EXPECT_TRUE(peer.waitForReceived(c.bytes, 2000)) << peer.received().toStdString();
        EXPECT_FALSE(ports.serialControl().portOpen()) << "the routine closes its port";
    }
    EXPECT_TRUE(busWrites().isEmpty());
}

// The 34401A starts over RS232 below address 7 and the 5500/5700 below 5, on the COM port of
// that number; from the threshold on over the bus at that address.
TEST_F(OtherStandards, StartUpsChooseRs232BelowTheirThresholds) {
    // Each case expects traffic on one line only. The rows sit on both sides of a limit: 6 and 7
    // for the 34401, 4 and 5 for the 5500 and 5700.
    struct ThresholdCase {
        StandardRole role;
        const char* model;
        int address;
        const char* caption;
        QByteArray serialBytes; // empty: over the bus
        const char* writes;
    };
    const ThresholdCase cases[] = {
        {StandardRole::Meter, "34401", 6, "Initialising  HP/Agilent 34401A [RS232 COM 6]",
         "*CLS\n*RST\nSYST:REM\nDISP:TEXT 'Runval'\nCONF:VOLT:DC 1000\nDISP:TEXT:CLE\n", ""},
        {StandardRole::Meter, "34401", 7, "Initialising  HP/Agilent 34401A [Address  7]", "",
         "*CLS|*RST|DISP:TEXT 'Runval'|CONF:VOLT:DC 1000|DISP:TEXT:CLE"},
        {StandardRole::Calibrator, "5700", 4, "Initialising Fluke 5700 [RS232 COM4]",
         "^C\nREMOTE\nOUT 0V\nSTBY\n", ""},
        {StandardRole::Calibrator, "5500", 5, "Initialising Fluke 5500 [Address  5]", "",
         "SDC\\r|GTR\\r|OUT 0V\\r|STBY\\r"},
    };
    // COM4 and COM6 lead to the peer as well.
    QFile map(dir.file(QStringLiteral("ComPorts.ini")));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    for (int com : {4, 6})
        map.write("COM" + QByteArray::number(com) + "=" + peer.devicePath().toLocal8Bit() + "\n");
    // Closing writes out what QFile still holds in its buffer, so the port map is complete on disk
    // before anything reads it.
    map.close();
    useCard(2);
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " at " + std::to_string(c.address));
        bus.reset();
        // An instrument listens at this address in the serial cases too, so a command sent to the
        // bus by mistake would be recorded and fail the comparison with the empty text.
        bus.addInstrument(c.address);
        peer.clearReceived();
        window.captions.clear();
        program.Roles.MeterAddress = program.Roles.CalibratorAddress = c.address;
        if (c.role == StandardRole::Meter)
            program.Roles.MeterModel = QString::fromLatin1(c.model);
        driverOf(c.role, c.model)->initialise();
        EXPECT_EQ(window.captions, QStringList{QString::fromLatin1(c.caption)});
        QStringList written;
        // The writes are read at the case's own address, because these cases do not use the
        // fixture's usual one.
        for (const QByteArray& w : bus.writes(c.address))
            written << QString::fromLatin1(w).replace(QLatin1Char('\r'), QLatin1String("\\r"));
        EXPECT_EQ(written.join(QLatin1Char('|')), QString::fromLatin1(c.writes));
        if (!c.serialBytes.isEmpty()) {
            EXPECT_TRUE(peer.waitForReceived(c.serialBytes, 2000)) << peer.received().toStdString();
        }
        EXPECT_FALSE(ports.serialControl().portOpen());
    }
}

// Goes from the routines back to the models: for each start-up routine some role and model code
// must lead to it in the standard registry. A new routine needs its model added to the list below,
// or it is reported as one that nothing selects.
TEST_F(OtherStandards, EveryStartUpListIsTheDriverOfAModel) {
    const DriverRegistry all = DriverRegistry::standard();
    for (const QString& routine : startupRoutines()) {
        if (routine == QLatin1String("InitWavetek4800A"))
            continue; // offered, but no model code selects it
        bool found = false;
        for (const StandardRole role : {StandardRole::Meter, StandardRole::Calibrator, StandardRole::OscCal})
            for (const char* model :
                 {"5075", "3458", "8840", "1281", "3245", "B905", "4503", "34401", "2000K", "1061", "1992",
                  "6517", "1906", "4950", "3700", "9822", "4705", "5100", "5500",  "9100",  "9803"})
                found = found || all.routine(role, QString::fromLatin1(model)) == routine;
        EXPECT_TRUE(found) << routine.toStdString();
    }
}

TEST_F(OtherStandards, OutputsGoToTheCalibratorsAddressAndRefusalsSendNothing) {
    auto fluke = driverOf(StandardRole::Calibrator, "5100");
    run.CurrentTest.FrequencyText = QStringLiteral("400");
    take(fluke->setOutput(request(QStringLiteral("1.5A"))));
    // The frequency in the command comes from the current test's FrequencyText, while the amperes
    // come from the nominal passed in the request.
    EXPECT_EQ(writes(), QStringLiteral("CC 400 H, 1.5A, N\\r"));
    EXPECT_FLOAT_EQ(instruments.CalibratorOutputValue, 1.5F);

    // Clears the first output from the log, so that the emptiness checked next speaks of the
    // refused one only.
    bus.reset();
    bus.addInstrument(metertest::kBusAddress);
    run.CurrentTest.FrequencyText.clear();
    dialogs.expectMessage(QStringLiteral("Test Data Error"));
    take(fluke->setOutput(request(QStringLiteral("2.5A"))));
    EXPECT_TRUE(busWrites().isEmpty());
    EXPECT_TRUE(run.TestDataInvalid);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("WARNING - Invalid Test Data - Unable to set output on calibrator."));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::None);

    // While the data are invalid a deviation step sends nothing either.
    screen.ScreenNominalValue = 2.5;
    screen.ReadingValue = 2.6;
    // No box is expected this time: the refusal was reported when the output was set, and
    // TestDataInvalid is still on from then.
    take(fluke->deviate(step()));
    EXPECT_TRUE(busWrites().isEmpty());
}

TEST_F(OtherStandards, TheDatronTakesItsCommandTwiceAndHighVoltageWaitsLonger) {
    auto datron = driverOf(StandardRole::Calibrator, "4705");
    take(datron->setOutput(request(QStringLiteral("240V"))));
    EXPECT_EQ(writes(), QStringLiteral("F0/R8/M 240/O1=|F0/R8/M 240/O1="));
    // The driver sets the test's delay as well as the output: 240 V leaves it at 5 seconds.
    EXPECT_FLOAT_EQ(run.CurrentTest.DelaySeconds, 5);
}

// A calibrator that stops listening part way through an output is asked about at once.
// Retry sends the refused command again and the output stands; Cancel leaves the rest unsent,
// the test's data invalid and its deviation steps silent.
TEST_F(OtherStandards, AnOutputCommandTheBusRefusesIsAskedAboutAsItHappens) {
    struct Case {
        common::MsgAnswer answer;
        const char* writes;
        bool dataInvalid;
    };
    // Both rows begin with the same two writes, since the log also keeps the refused one. Retry
    // adds a third, the refused command sent again; Cancel adds nothing.
    const Case cases[] = {
        {common::MsgAnswer::Retry, "F0/R8/M 240/O1=|F0/R8/M 240/O1=|F0/R8/M 240/O1=", false},
        {common::MsgAnswer::Cancel, "F0/R8/M 240/O1=|F0/R8/M 240/O1=", true},
    };
    for (const Case& c : cases) {
        auto datron = driverOf(StandardRole::Calibrator, "4705");
        bus.reset();
        bus.addInstrument(metertest::kBusAddress);
        // The fault sets in after one write, so the first copy of the doubled command gets through
        // and the second is refused.
        bus.setFaultAfterWrites(metertest::kBusAddress, testsupport::SimGpibBus::NoListener, 1);
        // The flag lives in the shared run, so each case clears it before setting its own output.
        run.TestDataInvalid = false;
        QString writtenWhenAsked;
        // Runs while the box is being shown. It keeps what had been written up to then, which
        // proves that the question came at the refused command, and it removes the fault so that a
        // retry can succeed.
        dialogs.onMessage = [&](const testsupport::ShownPrompt&) {
            writtenWhenAsked = writes();
            bus.setFault(metertest::kBusAddress, testsupport::SimGpibBus::NoFault);
        };
        dialogs.expectMessage(QStringLiteral("A Problem with GPIB Communication has been Detected"),
                              c.answer);
        take(datron->setOutput(request(QStringLiteral("240V"))));
        // The callback refers to a variable of this pass of the loop, so it has to be dropped
        // before that variable goes away.
        dialogs.onMessage = nullptr;
        dialogs.verify();

        EXPECT_EQ(writtenWhenAsked, QStringLiteral("F0/R8/M 240/O1=|F0/R8/M 240/O1="))
            << "asked at the refused command";
        EXPECT_EQ(writes(), QString::fromLatin1(c.writes));
        EXPECT_EQ(run.TestDataInvalid, c.dataInvalid);
        EXPECT_EQ(dialogs.shown().back().title,
                  QStringLiteral("A Problem with GPIB Communication has been Detected"))
            << "no second box after the operator's answer";

        // With the fault gone and the log empty, silence in the Cancel case can only come from the
        // invalid data, not from a bus that refuses.
        bus.reset();
        bus.addInstrument(metertest::kBusAddress);
        screen.ScreenNominalValue = 240;
        screen.ReadingValue = 240.1;
        take(datron->deviate(step()));
        EXPECT_EQ(busWrites().isEmpty(), c.dataInvalid) << "a step only of an output that was set";
    }
}

// The operator sees a high voltage on the test screen before the calibrator switches it on:
// the screen is repainted before the first byte of the output goes out.
TEST_F(OtherStandards, AVoltageAboveThirtyNineVoltsRepaintsTheScreenBeforeAnythingIsSent) {
    struct RepaintCase {
        const char* model;
        const char* function;
        const char* nominal;
        const char* voltage; // the power test's voltage
        bool repainted;
    };
    // The limit is on the size of the voltage, without its sign, and 39 itself is below it: -40V
    // repaints and 39V does not. A current never repaints. For the power test the voltage decides
    // and not the watts, so 100W at 100V repaints and 10W at 10V does not.
    const RepaintCase cases[] = {
        {"9100", "1", "240V", "", true},      {"9100", "1", "-40V", "", true},
        {"9100", "1", "39V", "", false},      {"9100", "1", "10A", "", false},
        {"4705", "1", "240V", "", true},      {"9822", "1", "100V", "", true},
        {"5500", "24", "100W", "100V", true}, {"5500", "24", "10W", "10V", false},
    };
    int repaints = 0;
    // -1 stands for no repaint yet, which keeps it apart from 0, a repaint with nothing written so
    // far.
    qsizetype writtenAtRepaint = -1;
    // Has to be set before the drivers are made below, because each of them is built from parts.
    parts.repaintScreen = [&] {
        ++repaints;
        writtenAtRepaint = busWrites().size();
    };
    for (const RepaintCase& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.nominal);
        bus.reset();
        bus.addInstrument(metertest::kBusAddress);
        repaints = 0;
        writtenAtRepaint = -1;
        run.CurrentTest.Function = QString::fromLatin1(c.function);
        run.CurrentTest.NoiseText = QString::fromLatin1(c.voltage);
        run.CurrentTest.DelayText = QStringLiteral("0");
        run.CurrentTest.FrequencyText = QStringLiteral("50");
        // Every row sets the same power test fields, needed or not. The turns are not left at 0,
        // because the 5500 can then stop to ask for a clamp coil, as a later test shows.
        run.CurrentTest.CoilTurns = 1;
        take(driverOf(StandardRole::Calibrator, c.model)->setOutput(request(QString::fromLatin1(c.nominal))));
        EXPECT_FALSE(busWrites().isEmpty());
        EXPECT_EQ(repaints, c.repainted ? 1 : 0);
        if (c.repainted) {
            EXPECT_EQ(writtenAtRepaint, 0) << "repainted before the output";
        }
    }
}

// The 5700 refuses a thermocouple temperature outside the type's limits: the box gives
// the limits, nothing is sent and the test data are invalid.
TEST_F(OtherStandards, AThermocoupleOutsideItsLimitsIsRefusedWithTheLimits) {
    auto fluke = driverOf(StandardRole::Calibrator, "5700");
    run.CurrentTest.Function = QStringLiteral("20");
    run.ColdJunctionAuto = true;
    dialogs.expectMessage(QStringLiteral("Test Data Error"));
    // One degree above the maximum. The 400C that follows is accepted, so the limit itself still
    // belongs to the range.
    take(fluke->setOutput(request(QStringLiteral("401C"))));
    EXPECT_TRUE(busWrites().isEmpty());
    EXPECT_TRUE(run.TestDataInvalid);
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("WARNING - Invalid Test Data - Unable to set output on calibrator.\r\r"
                             "Min = -250\u00b0C : Max = 400\u00b0C"));

    // Cleared by hand, so that the final check shows that the accepted output did not set it
    // again.
    run.TestDataInvalid = false;
    take(fluke->setOutput(request(QStringLiteral("400C"))));
    EXPECT_EQ(writes(), QStringLiteral("TC_TYPE T ; TC_REF INT ; OUT 400 CEL ; *CLS ; OPER\\r"));
    EXPECT_FALSE(run.TestDataInvalid);
}

// A cold junction outside -20..50 degrees C is said in a box and taken as 0: the output is
// the one of a cold junction at 0.
TEST_F(OtherStandards, AColdJunctionOutOfRangeIsSaidAndTakenAsZero) {
    auto fluke = driverOf(StandardRole::Calibrator, "5100");
    run.CurrentTest.Function = QStringLiteral("13");
    setup.ColdJunctionTemp = QStringLiteral("0");
    take(fluke->setOutput(request(QStringLiteral("100C"))));
    // The command at a cold junction of 0 is kept as the yardstick. The second output is compared
    // with it, so no thermocouple voltage has to be written into the test.
    const QString atZero = writes();
    // Without this check two outputs that both sent nothing would count as equal.
    ASSERT_TRUE(atZero.startsWith(QStringLiteral("CC "))) << atZero.toStdString();

    bus.reset();
    bus.addInstrument(metertest::kBusAddress);
    setup.ColdJunctionTemp = QStringLiteral("60");
    dialogs.expectMessage(QStringLiteral("Cold junction temperature out of range."));
    take(fluke->setOutput(request(QStringLiteral("100C"))));
    EXPECT_EQ(writes(), atZero);
    EXPECT_EQ(dialogs.last().title, QStringLiteral("Runval"));
    // The box is only a warning: the output is still sent and the test stays valid, unlike a
    // nominal that is refused.
    EXPECT_FALSE(run.TestDataInvalid);
}

// The oscilloscope screen deviates by its own per cent, which the scope drivers take from it.
TEST_F(OtherStandards, TheScopeStepComesFromTheOscilloscopeScreen) {
    auto scope = driverOf(StandardRole::OscCal, "9803");
    setTest("9803", "1V", 1, "V");
    run.CurrentTest.Function = QStringLiteral("2");
    // Only the per cent is set, not a nominal or a reading, and it goes out as it stands with six
    // decimals.
    screen.ScopeDeviation = 12;
    take(scope->deviate(step()));
    EXPECT_EQ(writes(), QStringLiteral("P12.000000\\r"));
}

// Below address 5 the 5500/5700 is on the serial port its output opens: every command ends
// in a line feed, a deviation step waits 0.3 s after it and the safe state is standby. From
// address 5 on it is on the bus.
TEST_F(OtherStandards, The5500BelowAddressFiveTalksOverItsSerialPort) {
    program.Roles.CalibratorAddress = 4;
    {
        auto fluke = driverOf(StandardRole::Calibrator, "5500");
        // A cast to a reference throws std::bad_cast if the registry made another kind of driver,
        // so this line checks the type as well as the choice of line. Nothing is sent in this
        // block.
        EXPECT_TRUE(dynamic_cast<Fluke5x00Driver&>(*fluke).serial());
    }
    program.Roles.CalibratorAddress = metertest::kComPort;
    openPort();
    auto fluke = driverOf(StandardRole::Calibrator, "5500");
    setTest("550", "10V", 10, "V");
    take(fluke->setOutput(request(QStringLiteral("10V"))));
    EXPECT_TRUE(peer.waitForReceived("SCOPE OFF ; OUT 10 V,0 Hz ; *CLS ; OPER\n", 2000))
        << peer.received().toStdString();

    peer.clearReceived();
    screen.ScreenNominalValue = 10;
    screen.ReadingValue = 10.01;
    const double before = clock.waitedSeconds();
    take(fluke->deviate(step()));
    EXPECT_TRUE(peer.waitForReceived("OUT 10.010000000 V ; *CLS\n", 2000)) << peer.received().toStdString();
    // The step may wait longer than 0.3 s but not less; the tiny allowance is for rounding in the
    // sum of the waits.
    EXPECT_GE(clock.waitedSeconds() - before, 0.3 - 1e-9);

    peer.clearReceived();
    fluke->makeSafe();
    EXPECT_TRUE(peer.waitForReceived("STBY\n", 2000)) << peer.received().toStdString();
    EXPECT_TRUE(busWrites().isEmpty());

    // 5 is the first address on the bus. The output is the same text as on the serial line and
    // differs only in its end, a carriage return in place of the line feed.
    program.Roles.CalibratorAddress = 5;
    bus.addInstrument(5);
    take(driverOf(StandardRole::Calibrator, "5500")->setOutput(request(QStringLiteral("10V"))));
    // ASSERT and not EXPECT, because front() on an empty list in the next line would be undefined.
    ASSERT_EQ(bus.writes(5).size(), 1U);
    EXPECT_EQ(bus.writes(5).front(), QByteArray("SCOPE OFF ; OUT 10 V,0 Hz ; *CLS ; OPER\r"));
}

// A deviation step of the pressure controller is one set point line, whatever a refusal left.
TEST_F(OtherStandards, ThePressureControllersDeviationStepIsOneSetPointLine) {
    openPort();
    auto dpi = registry.make(StandardRole::Dpi515, QStringLiteral("DPI515"), parts);
    instruments.CalibratorOutputValue = 0.5F;
    // The set point is the reading divided by this scale: 0.505 / 0.001 = 505.0, sent with one
    // decimal.
    screen.ScreenUnitScale = 0.001;
    screen.ScreenNominalValue = 0.5;
    screen.ReadingValue = 0.505;
    // Set as if an earlier output had been refused. This driver sends its step all the same and
    // clears the flag, where the 5100 above stays silent.
    run.TestDataInvalid = true;
    take(dpi->deviate(step()));
    EXPECT_TRUE(peer.waitForReceived(":SOUR 505.0\n", 2000)) << peer.received().toStdString();
    EXPECT_FALSE(run.TestDataInvalid);
}

TEST_F(OtherStandards, The5500PowerOutputAsksForTheClampCoilAndKeepsItsTurns) {
    auto fluke = driverOf(StandardRole::Calibrator, "5500");
    run.CurrentTest.Function = QStringLiteral("24");
    run.CurrentTest.NoiseText = QStringLiteral("100V");
    run.CurrentTest.DelayText = QStringLiteral("0");
    run.CurrentTest.FrequencyText = QStringLiteral("50");
    // With no turns known the driver has to ask. 5 kW at 100 V needs 50 A; after the answer Yes it
    // takes a coil of 50 turns, so the calibrator supplies only 50 / 50 = 1 A, the current in the
    // expected command.
    run.CurrentTest.CoilTurns = 0;
    // Starts as invalid to show that an output that is set clears the flag.
    run.TestDataInvalid = true;
    dialogs.expectMessage(QStringLiteral("Clamp Coil Required"), common::MsgAnswer::Yes);
    take(fluke->setOutput(request(QStringLiteral("5kW"))));
    EXPECT_EQ(writes(), QStringLiteral("SCOPE OFF ; OUT 100 V, 1 A, 50 Hz ; PHASE 0 ; *CLS ; OPER\\r"));
    EXPECT_EQ(run.CurrentTest.CoilTurns, 50);
    EXPECT_FALSE(run.TestDataInvalid);
}

TEST_F(OtherStandards, OneDeviationStepSendsOneCommand) {
    auto fluke = driverOf(StandardRole::Calibrator, "5100");
    setTest("5100", "1V", 1, "V");
    take(fluke->setOutput(request(QStringLiteral("1V"))));
    // Removes the output's own command from the log, leaving room for just the one of the step.
    bus.reset();
    bus.addInstrument(metertest::kBusAddress);
    screen.ScreenNominalValue = 1;
    screen.ReadingValue = 1.001;
    take(fluke->deviate(step()));
    EXPECT_EQ(writes(), QStringLiteral("1.001000V, N\\r"));

    // A zero nominal cannot be scaled: said once, nothing sent.
    bus.reset();
    bus.addInstrument(metertest::kBusAddress);
    // The reading is still 1.001, but a deviation from a nominal of 0 has no ratio to scale by, so
    // the driver answers with a box instead of a command.
    screen.ScreenNominalValue = 0;
    dialogs.expectMessage(QStringLiteral("Deviation not allowed with zero output."));
    take(fluke->deviate(step()));
    EXPECT_TRUE(busWrites().isEmpty());
}

// A refused scope output of the 5500 marks the test's data invalid like every other
// refusal: its deviation steps show the refusal's box instead of moving an output that was
// never set. A scope output that is set lets them through again.
TEST_F(OtherStandards, ARefusedScopeOutputOfThe5500HoldsItsDeviationsBack) {
    auto scope = driverOf(StandardRole::OscCal, "5500");
    setTest("5500", "1ns", 1e-9, "s");
    run.CurrentTest.Function = QStringLiteral("5"); // rise time: never set
    dialogs.expectMessage(QStringLiteral("Test Data Error"));
    take(scope->setOutput(request(run.CurrentTest.NominalText)));
    EXPECT_TRUE(busWrites().isEmpty());
    EXPECT_TRUE(run.TestDataInvalid);

    screen.ScreenNominalValue = 1e-9;
    screen.ScopeDeviation = 2;
    // A second box is expected here. This driver repeats the refusal at every step, whereas the
    // 5100 stays silent after its first box.
    dialogs.expectMessage(QStringLiteral("Test Data Error"));
    take(scope->deviate(step()));
    EXPECT_TRUE(busWrites().isEmpty()) << "no step of an output that was not set";
    EXPECT_EQ(dialogs.last().text,
              QStringLiteral("WARNING - Invalid Test Data - Unable to set output on calibrator."));

    run.TestDataInvalid = false; // the next test
    setTest("5500", "10ms", 0.01, "s");
    run.CurrentTest.Function = QStringLiteral("2"); // timebase
    take(scope->setOutput(request(run.CurrentTest.NominalText)));
    EXPECT_FALSE(run.TestDataInvalid);
    bus.reset();
    bus.addInstrument(metertest::kBusAddress);
    // ScopeDeviation is still 2 from the refused step, so this step differs from that one in
    // having an output behind it.
    screen.ScreenNominalValue = 0.01;
    take(scope->deviate(step()));
    EXPECT_FALSE(busWrites().isEmpty()) << "the step of an output that was set";
}

TEST_F(OtherStandards, TheScopeStepOfThe9803IsSentWhateverTheDataFlag) {
    auto scope = driverOf(StandardRole::OscCal, "9803");
    setTest("9803", "1V", 1, "V");
    run.CurrentTest.Function = QStringLiteral("1");
    // The counterpart of the 5500 above: this scope driver does not look at the flag. The negative
    // per cent also shows that the sign follows the P directly.
    run.TestDataInvalid = true;
    screen.ScopeDeviation = -1.5;
    take(scope->deviate(step()));
    EXPECT_EQ(writes(), QStringLiteral("P-1.500000\\r"));
}

TEST_F(OtherStandards, SafeStateOfA9100At100VoltsRampsDownInElevenSteps) {
    program.Roles.CalibratorModel = QStringLiteral("9100");
    StandardDrivers drivers(registry, parts);
    // choose() comes after the model is in the roles, since it is the step that picks the drivers
    // the safe state will use.
    drivers.choose();
    setTest("9100", "100V", 100, "V");
    const double before = clock.waitedSeconds();
    ShowDriverBoxes(dialogs, SetStandardsSafe(drivers, run.Scripts.SavedComPort));
    EXPECT_EQ(writes(), QStringLiteral("OUTP OFF\\r|VOLT 0\\r"));
    EXPECT_EQ(status.infoHistory.value(0), QStringLiteral("High Voltage Ramping Down"));
    // Twelve values for eleven steps: the window opens at 100, and then the steps run from 100
    // down to 0 in tens.
    EXPECT_EQ(status.infoProgress, (std::vector<int>{100, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0}));
    EXPECT_FALSE(status.infoWindowOpen);
    // The eleven steps take 0.1 s each and there is one further 0.1 s, together 1.2 s on the
    // virtual clock.
    EXPECT_NEAR(clock.waitedSeconds() - before, 0.1 + 11 * 0.1, 1e-9);
}

TEST_F(OtherStandards, SafeStateByPrefixLeavesOtherModelsAlone) {
    program.Roles.CalibratorModel = QStringLiteral("4705");
    run.Scripts.SavedComPort = metertest::kComPort;
    StandardDrivers drivers(registry, parts);
    drivers.choose();
    // None of these codes is the 4705 that was chosen, so no calibrator command may go out, even
    // though the nominal is a high voltage.
    for (const char* code : {"DEMO", "None", "9803"}) {
        setTest(code, "100V", 100, "V");
        ShowDriverBoxes(dialogs, SetStandardsSafe(drivers, run.Scripts.SavedComPort));
    }
    EXPECT_TRUE(busWrites().isEmpty());
    EXPECT_TRUE(status.infoProgress.empty());
    EXPECT_TRUE(ports.serialControl().portOpen()) << "the script's port is opened again";
    // The saved number is used up: it is passed by reference and set to 0 once the port is open
    // again, so the next call has nothing to reopen.
    EXPECT_EQ(run.Scripts.SavedComPort, 0);

    // Now the test's model is the chosen one, and the same call does send its commands, which
    // shows that the silence above came from the codes.
    setTest("4705", "10kR", 10000, "R");
    ShowDriverBoxes(dialogs, SetStandardsSafe(drivers, run.Scripts.SavedComPort));
    EXPECT_EQ(writes(), QStringLiteral("O0=|R2="));
}

TEST_F(OtherStandards, AStandardThatDoesNotAnswerIsNamedAndStillGetsEveryCommand) {
    program.Roles.CalibratorModel = QStringLiteral("9822");
    StandardDrivers drivers(registry, parts);
    drivers.choose();
    setTest("9822", "100V", 100, "V");
    bus.setFault(metertest::kBusAddress, testsupport::SimGpibBus::NoListener);
    dialogs.expectMessage(QStringLiteral("Standard Not Made Safe"));
    // The failures come back as boxes and are not shown from inside the call. Two commands are
    // refused, yet there is one box for the standard.
    const std::vector<DriverBox> boxes = SetStandardsSafe(drivers, run.Scripts.SavedComPort);
    EXPECT_TRUE(dialogs.shown().empty()) << "the caller shows the box";
    ASSERT_EQ(boxes.size(), 1U);
    ShowDriverBoxes(dialogs, boxes);
    EXPECT_TRUE(dialogs.last().text.contains(QStringLiteral("9821/22/23 calibrator")));
    EXPECT_EQ(dialogs.last().icon, common::MsgIcon::Exclamation);
    EXPECT_EQ(status.infoProgress.size(), 12U) << "the ramp is shown all the same";
    // Counts the write calls in the bus log, refused ones included, because what matters is that
    // the second command was still tried after the first had failed.
    int attempts = 0;
    for (const QByteArray& line : bus.log())
        attempts += line.startsWith("ibwrt") ? 1 : 0;
    EXPECT_EQ(attempts, 2) << "the zero and the range command are both tried";
}

} // namespace
