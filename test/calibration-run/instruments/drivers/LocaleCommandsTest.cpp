// What reaches an instrument has one form whatever the bench's locale: the commands the
// standards' drivers write to the simulated bus, to a pseudo-terminal and to the mailbox files
// are byte for byte those of a bench in the C locale, and the room temperature typed on the
// entry screen with either decimal sign is the thermocouple's cold junction to its tenth.

#include "calibration-run/instruments/drivers/StandardDriver.h"
#include "calibration-run/run-flow/start/EntryLogic.h"
#include "common/text/EngValue.h"
#include "common/text/NumberReading.h"

#include "LabFixture.h"
#include "MeterFixture.h"
#include "NumberLocales.h"

#include <QRegularExpression>

namespace {

using runval::StandardRole;

// What the standards received in one session: each write on the bus, the bytes of the serial
// line and the mailbox's command records.
struct Received {
    QList<QByteArray> bus;
    QByteArray serial;
    QList<QByteArray> mailbox;
};

class LocaleCommands : public metertest::MeterFixture<common::VirtualClock> {
protected:
    void SetUp() override {
        MeterFixture::SetUp();
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        program.Paths.DataPath = lab.programs();
        program.Paths.ResultsPath = lab.certificates();
        program.Roles.CalibratorAddress = metertest::kBusAddress;
        program.Roles.OscCalAddress = metertest::kBusAddress;
        reader.writeStatus("N");
    }

    std::unique_ptr<runval::StandardDriver> driverOf(StandardRole role, const char* model) {
        if (role == StandardRole::Calibrator)
            program.Roles.CalibratorModel = QString::fromLatin1(model);
        if (role == StandardRole::OscCal)
            program.Roles.OscCalModel = QString::fromLatin1(model);
        return registry.make(role, QString::fromLatin1(model), parts);
    }
    void setTest(const char* model, const char* function, const char* nominal, double number,
                 const char* unit, const char* frequency = "") {
        runval::CurrentTestData& t = run.CurrentTest;
        t.ModelCode = QString::fromLatin1(model);
        t.Function = QString::fromLatin1(function);
        t.NominalText = QString::fromLatin1(nominal);
        t.NominalNumber = number;
        t.NominalUnit = QString::fromLatin1(unit);
        t.FrequencyText = QString::fromLatin1(frequency);
        run.TestDataInvalid = false;
    }
    // The test screen's output, then one deviation step from `nominal` to `applied`.
    void outputAndStep(runval::StandardDriver& driver, double nominal, double applied) {
        runval::TakeDriverOutcome(run, dialogs,
                                  driver.setOutput(runval::OutputRequestFor(run, screen, nullptr, dialogs,
                                                                            run.CurrentTest.NominalText)));
        screen.ScreenNominalValue = nominal;
        screen.ReadingValue = applied;
        screen.ScreenUnitScale = 1;
        runval::TakeDriverOutcome(run, dialogs, driver.deviate(runval::DeviationRequestFor(run, screen)));
    }

    // The entry screen's Next, reopened during a run, with the room temperature typed in
    // `locale` and the other entries right; then the screen unloads as it closes. The control
    // Next gave the focus (empty when it took the entries).
    QString enterRoomTemperature(const QLocale& locale, const QString& typed) {
        setup = runval::RunSetup{};
        runval::EntryLogic entry(runval::SetUpRun{program, setup}, dialogs);
        entry.setLocale(locale);
        entry.setToday(QDate(2026, 3, 14));
        runval::EntryFields& f = entry.fields();
        f.Serialbox = QStringLiteral("S");
        f.CintervalBox = QStringLiteral("52");
        f.CertTypeCombo = 0;
        f.CdateBox = common::text::ShortDate(QDate(2026, 3, 14), locale);
        f.RdateBox = f.CdateBox;
        f.RoomTempCombo = typed;
        setup.EntryFormState = 3;
        entry.next();
        const QString focus = entry.view().focus;
        entry.unload();
        return focus;
    }

    // The commands of a run through the standards, the thermocouple's cold junction typed as the
    // locale's user types 21.5 degrees.
    Received session(const QLocale& locale) {
        Received got;
        setup.ColdJunctionTemp = testsupport::TypedIn(locale, QStringLiteral("21.5"));
        run.ColdJunctionAuto = false;

        // Over the bus: volts and a step, a thermocouple and a step, on each calibrator.
        useCard(2);
        bus.reset();
        bus.addInstrument(metertest::kBusAddress);
        for (const char* model : {"5700", "5500", "5100", "9100", "4705", "9822"}) {
            auto calibrator = driverOf(StandardRole::Calibrator, model);
            setTest(model, "1", "10V", 10, "V");
            outputAndStep(*calibrator, 10, 10.001);
            setTest(model, "13", "100C", 100, "C");
            outputAndStep(*calibrator, 100, 101);
        }
        setTest("5700", "1", "100nF", 1e-7, "F");
        outputAndStep(*driverOf(StandardRole::Calibrator, "5700"), 1e-7, 1.001e-7);
        setTest("9100", "1", "1V", 1, "V", "62.5");
        auto wavetek = driverOf(StandardRole::Calibrator, "9100");
        outputAndStep(*wavetek, 1, 1.0005);
        wavetek->makeSafe();
        setTest("5500", "24", "1kW", 1000, "W", "50");
        run.CurrentTest.NoiseText = QStringLiteral("230V");
        run.CurrentTest.DelayText = QStringLiteral("22.5");
        run.CurrentTest.CoilTurns = 1;
        runval::TakeDriverOutcome(run, dialogs,
                                  driverOf(StandardRole::Calibrator, "5500")
                                      ->setOutput(runval::OutputRequestFor(run, screen, nullptr, dialogs,
                                                                           run.CurrentTest.NominalText)));
        for (const char* scope : {"9803", "5500"}) {
            setTest(scope, "4", "100MHz", 1e8, "Hz");
            outputAndStep(*driverOf(StandardRole::OscCal, scope), 1e8, 1.005e8);
        }
        got.bus = busWrites();

        // Through the mailbox of the external reader.
        useCard(1);
        const size_t before = reader.commands().size();
        setTest("5700", "1", "10V", 10, "V");
        outputAndStep(*driverOf(StandardRole::Calibrator, "5700"), 10, 10.001);
        reader.serviceOnce(); // the reader takes the last command in
        for (size_t i = before; i < reader.commands().size(); ++i)
            got.mailbox << reader.commands()[i].record;

        // Over the serial line: the 5500 below address 5 and the pressure controller.
        useCard(2);
        peer.clearReceived();
        openPort();
        program.Roles.CalibratorAddress = metertest::kComPort;
        auto serial5500 = driverOf(StandardRole::Calibrator, "5500");
        setTest("5500", "1", "10V", 10, "V");
        outputAndStep(*serial5500, 10, 10.001);
        setTest("5500", "13", "100C", 100, "C");
        outputAndStep(*serial5500, 100, 101);
        auto dpi = registry.make(StandardRole::Dpi515, QStringLiteral("DPI515"), parts);
        instruments.CalibratorOutputValue = 0.5F;
        screen.ScreenUnitScale = 0.001;
        screen.ScreenNominalValue = 0.5;
        screen.ReadingValue = 0.5055;
        runval::TakeDriverOutcome(run, dialogs, dpi->deviate(runval::DeviationRequestFor(run, screen)));
        EXPECT_TRUE(peer.settle(ports.serialControl().bytesWritten()));
        got.serial = peer.received();
        ports.serial().CloseComPort();
        program.Roles.CalibratorAddress = metertest::kBusAddress;
        return got;
    }

    testsupport::LabFixture lab{testsupport::LabFixture::Options{false, false}};
};

TEST_F(LocaleCommands, EveryCommandIsTheOneABenchInTheCLocaleSends) {
    Received inC;
    {
        testsupport::InLocale c(QLocale::c());
        inC = session(QLocale::c());
    }
    // What the C bench sends: decimal points, and the cold junction's tenth.
    const auto sentOnBus = [&](const char* command) { return inC.bus.contains(QByteArray(command)); };
    for (const char* command :
         {"OUT 10.001000000 V ; *CLS\r", "VOLT 10.001000\r", "M10.00100=", "10.001000V, N\r", "10.001000\r",
          "OUT 0.0000001 F ; *CLS ; OPER\r", "TC_TYPE K ; TC_REF EXT, 21.5 CEL ; OUT 100 CEL ; *CLS ; OPER\r",
          "CC 3.2366V, N\r", "3.2366\r", "F0/R3/M/3.2366/O1=", "W7/R1/3.2366\r", "FREQ  62.5\r",
          "VOLT 0.001\r", "SCOPE OFF ; OUT 230 V, 4.706 A, 50 Hz ; PHASE 22.5 ; *CLS ; OPER\r", "F100.5\r",
          "SCOPE LEVSINE; OUT 1V, 100.5000 MHz ; *CLS ; OPER\r"})
        EXPECT_TRUE(sentOnBus(command)) << command;
    ASSERT_FALSE(inC.mailbox.isEmpty());
    EXPECT_TRUE(inC.mailbox.last().startsWith("22        OUT 10.001000000 V ; *CLS\r"))
        << inC.mailbox.last().data();
    for (const char* command : {"OUT 10.001000000 V ; *CLS\n", "TC_REF EXT, 21.5 CEL", ":SOUR 505.5\n"})
        EXPECT_TRUE(inC.serial.contains(command)) << command << " in " << inC.serial.data();
    // No number written with a decimal comma anywhere.
    const QRegularExpression commaDecimal(QStringLiteral("\\d,\\d"));
    QList<QByteArray> everything = inC.bus + inC.mailbox;
    everything << inC.serial;
    for (const QByteArray& bytes : everything)
        EXPECT_FALSE(QString::fromLatin1(bytes).contains(commaDecimal)) << bytes.data();

    testsupport::ForEachNumberLocale([&](const QLocale& locale) {
        const Received got = session(locale);
        EXPECT_EQ(got.bus, inC.bus);
        EXPECT_EQ(got.mailbox, inC.mailbox);
        EXPECT_EQ(got.serial, inC.serial);
    });
}

// The room temperature the operator types on the entry screen is the cold junction of a
// thermocouple output: "21,5" and "21.5" alike are 21.5 degrees in every locale, so a type K
// at 100 degrees is sourced as 3.2366 mV and the external reference goes out as 21.5.
TEST_F(LocaleCommands, TheRoomTemperatureTypedOnTheEntryScreenIsTheColdJunction) {
    testsupport::ForEachNumberLocale([&](const QLocale& locale) {
        for (const char* typed : {"21,5", "21.5"}) {
            SCOPED_TRACE(typed);
            enterRoomTemperature(locale, QString::fromLatin1(typed));
            ASSERT_EQ(dialogs.shown().size(), 0U) << dialogs.last().text.toStdString();

            run.ColdJunctionAuto = false;
            const auto output = [&](const char* model) {
                bus.reset();
                bus.addInstrument(metertest::kBusAddress);
                setTest(model, "13", "100C", 100, "C");
                runval::TakeDriverOutcome(
                    run, dialogs,
                    driverOf(StandardRole::Calibrator, model)
                        ->setOutput(runval::OutputRequestFor(run, screen, nullptr, dialogs,
                                                             run.CurrentTest.NominalText)));
                return bus.writes(metertest::kBusAddress);
            };
            EXPECT_EQ(output("5100"), std::vector<QByteArray>{"CC 3.2366V, N\r"});
            EXPECT_EQ(output("5700"), std::vector<QByteArray>{
                                          "TC_TYPE K ; TC_REF EXT, 21.5 CEL ; OUT 100 CEL ; *CLS ; OPER\r"});
        }
    });
}

// A room temperature that is no number (a pre-filled box typed into: "21.521.5") is refused
// before the run with a word naming it and the box; should the screen be closed with it, no
// calibrator is sent it: the output is refused with the text named.
TEST_F(LocaleCommands, ARoomTemperatureThatIsNoNumberIsRefusedAndNeverSent) {
    testsupport::ForEachNumberLocale([&](const QLocale& locale) {
        dialogs.expectMessage(QStringLiteral("Room Temperature \"21.521.5\" is not a number."));
        // Refused; then the main window closes the screen.
        EXPECT_EQ(enterRoomTemperature(locale, QStringLiteral("21.521.5")), QStringLiteral("RoomTempCombo"));
        dialogs.verify();
        EXPECT_EQ(setup.CustFields[9], QString()); // nothing stored for the run

        run.ColdJunctionAuto = false;
        bus.reset();
        bus.addInstrument(metertest::kBusAddress);
        setTest("5700", "13", "100C", 100, "C");
        dialogs.expectMessage(QStringLiteral("The cold junction temperature \"21.521.5\" is not a number."));
        runval::TakeDriverOutcome(run, dialogs,
                                  driverOf(StandardRole::Calibrator, "5700")
                                      ->setOutput(runval::OutputRequestFor(run, screen, nullptr, dialogs,
                                                                           run.CurrentTest.NominalText)));
        dialogs.verify();
        EXPECT_EQ(bus.writes(metertest::kBusAddress), std::vector<QByteArray>{});
    });
}

// A test value typed with the locale's grouping in the procedure editor is stored whole, and the
// calibrator is sent the whole number on every bench; an older procedure's grouped value too. A
// value that cannot be read whole is refused with a word and nothing is sent.
TEST_F(LocaleCommands, AGroupedTestValueGoesOutWhole) {
    const auto sent = [&](const QString& nominal) {
        bus.reset();
        bus.addInstrument(metertest::kBusAddress);
        setTest("5500", "1", "", 0, "V");
        run.CurrentTest.NominalText = nominal;
        runval::TakeDriverOutcome(run, dialogs,
                                  driverOf(StandardRole::Calibrator, "5500")
                                      ->setOutput(runval::OutputRequestFor(run, screen, nullptr, dialogs,
                                                                           run.CurrentTest.NominalText)));
        return bus.writes(metertest::kBusAddress);
    };
    useCard(2);
    const std::vector<QByteArray> whole{"SCOPE OFF ; OUT 1000.5 V,0 Hz ; *CLS ; OPER\r"};
    for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "de_CH", "ja_JP"}) {
        const QLocale locale = QLocale(QString::fromLatin1(name));
        SCOPED_TRACE(name);
        testsupport::InLocale scope(locale);
        // "1,000.5V", "1.000,5V", "1 000,5V" (U+202F), "1’000.5V": as the locale writes the number.
        QLocale grouping = locale;
        grouping.setNumberOptions(QLocale::DefaultNumberOptions);
        const QString typed = grouping.toString(1000.5, 'f', 1) + QStringLiteral("V");
        const QString stored =
            common::text::ReadTypedNumber(typed, common::text::AfterNumber::Unit, locale).stored();
        ASSERT_EQ(stored, QStringLiteral("1000.5V")) << typed.toStdString();
        EXPECT_EQ(sent(common::text::ShownNumberText(stored, locale)), whole);
        // As an older editor stored what was typed: grouped, with full-width digits.
        for (const char* older :
             {"1,000.5V", "1.000,5V", "1 000,5V", "1'000.5V", "\uFF11\uFF10\uFF10\uFF10.5V"})
            EXPECT_EQ(sent(QString::fromUtf8(older)), whole) << older;
        EXPECT_EQ(sent(QStringLiteral("\u22121000.5V")),
                  std::vector<QByteArray>{"SCOPE OFF ; OUT -1000.5 V,0 Hz ; *CLS ; OPER\r"});
        EXPECT_EQ(sent(QStringLiteral("1,5V")),
                  std::vector<QByteArray>{"SCOPE OFF ; OUT 1.5 V,0 Hz ; *CLS ; OPER\r"});
        dialogs.expectMessage(QStringLiteral("\"1,00.5V\" is not one number"));
        EXPECT_TRUE(sent(QStringLiteral("1,00.5V")).empty());
        dialogs.verify();
    }
}

} // namespace
