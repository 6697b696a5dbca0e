#include "calibration-run/instruments/dio/DioCardHost.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/drivers/Vezu5051Driver.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/maths/Temperature.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "Fixture5051.h"

#include <gtest/gtest.h>

using runval::dio::DioCardHost;
using runval::dio::PortIo;
using testsupport::Files5051Fixture;
using testsupport::SimDioCard;

namespace {

// A card host whose ports are a simulated card the test keeps looking at.
struct SimHost {
    Files5051Fixture files;
    SimDioCard* sim = nullptr; // owned by the host once opened
    common::VirtualClock clock;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingSoundService sound;
    DioCardHost host{clock, sound, [this](std::uint16_t base, QString*) -> std::unique_ptr<PortIo> {
                         auto card = std::make_unique<SimDioCard>(base);
                         sim = card.get();
                         return card;
                     }};
    // What the 5051's driver works with: the run's parts and ports, its questions to the
    // scripted dialogs.
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    runval::GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    runval::Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    runval::InstrumentState instruments;
    runval::DriverParts parts{
        ports, runval::QuestionsThrough(dialogs), clock, program.Roles, &instruments, &run.CurrentTest};
};

} // namespace

TEST(DioCardHost, PortsThatCannotBeReachedLeaveTheCardAbsent) {
    common::VirtualClock clock;
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingSoundService sound;
    DioCardHost host(clock, sound, [](std::uint16_t, QString* error) -> std::unique_ptr<PortIo> {
        *error = QStringLiteral("no I/O privilege");
        return nullptr;
    });
    QString error;
    EXPECT_FALSE(host.open(768, QStringLiteral("/nowhere"), &error));
    EXPECT_EQ(error, QStringLiteral("no I/O privilege"));
    EXPECT_FALSE(host.present());
    EXPECT_EQ(host.unit(), nullptr);
    EXPECT_TRUE(host.outputOk(false)); // no card, no trip
    EXPECT_FALSE(host.readSensorVolts(true));
    // No address: no card, and nothing to complain of.
    EXPECT_TRUE(host.open(0, QStringLiteral("/nowhere"), &error));
    EXPECT_FALSE(host.present());
    EXPECT_FALSE(host.open(70000, QStringLiteral("/nowhere"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("70000")));
}

TEST(DioCardHost, OutputStatusBitsAndRoomSensors) {
    SimHost h;
    h.files.write();
    ASSERT_TRUE(h.host.open(768, h.files.programs()));
    ASSERT_TRUE(h.sim);
    runval::dio::Files5051(h.files.programs()).load(h.host.unit()->tables());
    struct Case {
        int bits;
        bool dcOk;
        bool acOk;
    } cases[] = {{12, true, true}, {8, false, true}, {4, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        h.sim->statusBits = c.bits;
        EXPECT_EQ(h.host.outputOk(false), c.dcOk) << c.bits;
        EXPECT_EQ(h.host.outputOk(true), c.acOk) << c.bits;
    }
    // The temperature sensor on input 233 at about 1.2 V; the humidity sensor on 232.
    h.sim->target = [](int input) { return input == 233 ? 209717L : input == 232 ? 104858L : 0L; };
    const auto temperature = h.host.readSensorVolts(true);
    ASSERT_TRUE(temperature);
    EXPECT_NEAR(*temperature, 209717 * 5.722 / 1000000, 0.001);
    EXPECT_EQ(h.host.unit()->state().Source5051Range, 2); // 2 V DC
    const auto humidity = h.host.readSensorVolts(false);
    ASSERT_TRUE(humidity);
    EXPECT_NEAR(*humidity, 104858 * 5.722 / 1000000, 0.001);
}

TEST(Vezu5051Driver, EveryRoleReachesTheOneFiveOhFiveOne) {
    SimHost h;
    h.files.calFact[4] = {QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                          QString()};
    h.files.write();
    runval::TestRun& run = h.run;
    runval::DriverParts& parts = h.parts;

    // Without the card every call that needs it says so.
    runval::Vezu5051Driver absent(parts, runval::StandardRole::Calibrator);
    EXPECT_THROW(absent.initialise(), std::runtime_error);
    EXPECT_EQ(absent.read(), QString());
    absent.makeSafe(); // nothing to make safe

    ASSERT_TRUE(h.host.open(768, h.files.programs()));
    parts.dio = &h.host;
    runval::Vezu5051Driver calibrator(parts, runval::StandardRole::Calibrator);
    calibrator.initialise();
    EXPECT_EQ(h.host.unit()->tables().OptionBoard5051, 2);

    h.sim->clear();
    calibrator.setOutput({QStringLiteral("150V"), {}, {}});
    EXPECT_EQ(h.host.unit()->state().Source5051Range, 4);
    // 150 V DC: the ramp (0, then nineteen twentieths) and the level.
    ASSERT_EQ(h.sim->dacWrites.size(), 21U);

    // After a sourcing test: the ramp down, the DAC at rest and 0 V twice.
    h.sim->clear();
    run.CurrentTest.TestKind = common::schema::kindWord(common::schema::TestKind::Dorvanex);
    calibrator.makeSafe();
    EXPECT_EQ(h.sim->dacWrites.size(), 20U + 1U + 2U);
    EXPECT_EQ(h.host.unit()->state().Source5051Range, 1);

    // The test's formula scales the output: 100 V times two lands on the 205 V row.
    runval::Vezu5051Driver scaled(parts, runval::StandardRole::Calibrator);
    run.CurrentTest.Formulation = QStringLiteral("X*2");
    runval::OutputRequest request{QStringLiteral("19V"), {}, {}};
    request.formula = [](double value, const QString& formula) {
        return formula == "X*2" ? value * 2 : value;
    };
    scaled.setOutput(request);
    EXPECT_EQ(h.host.unit()->state().Source5051Range, 4);
    run.CurrentTest.Formulation.clear();

    run.CurrentTest.MeterFunction = QStringLiteral("DCV");
    run.CurrentTest.MeterRange = QStringLiteral("20V");
    runval::Vezu5051Driver meter(parts, runval::StandardRole::Meter);
    EXPECT_FALSE(meter.read().isEmpty());
    EXPECT_EQ(h.host.unit()->state().Source5051Range, 3);
    EXPECT_EQ(calibrator.read(), QString()); // the calibrator's role reads nothing
}

// The 5051's boxes come back in its driver's outcomes for the caller to show: the missing
// option file at start-up, refused test data (the 5051 keeping its own flag, the run's left
// alone) and a meter setting it does not have. The driver shows nothing itself.
TEST(Vezu5051Driver, TheFiveOhFiveOnesBoxesComeBackInItsOutcomes) {
    SimHost h;
    h.files.writeOption = false;
    h.files.write();
    runval::TestRun& run = h.run;
    runval::DriverParts& parts = h.parts;
    ASSERT_TRUE(h.host.open(768, h.files.programs()));
    parts.dio = &h.host;

    runval::Vezu5051Driver calibrator(parts, runval::StandardRole::Calibrator);
    const runval::DriverOutcome started = calibrator.initialise();
    ASSERT_EQ(started.boxes().size(), 1U);
    EXPECT_EQ(started.boxes()[0].title, QStringLiteral("Data file not found"));
    EXPECT_EQ(started.boxes()[0].icon, common::MsgIcon::Exclamation);

    const runval::DriverOutcome refused = calibrator.setOutput({QStringLiteral("1020V"), {}, {}});
    ASSERT_EQ(refused.boxes().size(), 1U);
    EXPECT_EQ(refused.boxes()[0].title, QStringLiteral("Test Data Error"));
    EXPECT_EQ(refused.boxes()[0].message,
              QStringLiteral("WARNING - Invalid Test Data - Unable to set output on calibrator."));
    EXPECT_FALSE(refused.dataInvalid.has_value());
    EXPECT_TRUE(h.host.unit()->state().TestDataInvalid);

    run.CurrentTest.MeterFunction = QStringLiteral("DCV");
    run.CurrentTest.MeterRange = QStringLiteral("500V");
    runval::Vezu5051Driver meter(parts, runval::StandardRole::Meter);
    const runval::Reading reading = meter.takeReading();
    ASSERT_TRUE(reading.box.has_value());
    EXPECT_EQ(reading.box->title, QStringLiteral("Vezu Vuvirezivid 5051"));
    EXPECT_TRUE(reading.box->message.contains(QStringLiteral("Range    : 500V")));
    EXPECT_TRUE(h.host.unit()->takeBoxes().empty()) << "each box is handed back once";
    EXPECT_TRUE(h.dialogs.shown().empty());
}

TEST(Vezu5051Driver, TheRegistryGivesTheFiveOhFiveOneItsDriverInEachRole) {
    const auto registry = runval::DriverRegistry::standard();
    for (auto role :
         {runval::StandardRole::Meter, runval::StandardRole::Calibrator, runval::StandardRole::OscCal})
        EXPECT_EQ(registry.routine(role, QStringLiteral("5051")), QStringLiteral("Init5051"));
}

TEST(DioCardHost, EachRunStartsWithTheFineTrims) {
    SimHost h;
    h.files.write();
    std::vector<int> progress;
    h.host.trimAtRunStart([&](int p) { progress.push_back(p); }); // no card: nothing
    EXPECT_TRUE(progress.empty());
    ASSERT_TRUE(h.host.open(768, h.files.programs()));
    runval::dio::Files5051(h.files.programs()).load(h.host.unit()->tables());
    h.host.unit()->state().DacOffset = 990;
    h.host.unit()->state().DacGainTrim = 435000;
    h.sim->target = [](int input) { return input == 227 ? 1000L : 435010L; };
    h.host.trimAtRunStart([&](int p) { progress.push_back(p); });
    EXPECT_EQ(progress, (std::vector<int>{30, 60, 100}));
    EXPECT_FLOAT_EQ(h.host.unit()->state().DacOffset, 1000);
    EXPECT_FLOAT_EQ(h.host.unit()->state().DacGainTrim, 435010);
    EXPECT_TRUE(h.sound.calls().empty()); // both balanced within their steps
}

// A thermocouple output takes the run's cold junction. One out of range is said and taken as
// 0 °C; when the level then cannot be set, the failure still carries that box, and the screen
// shows it before the failure is reported.
TEST(Vezu5051Driver, ALevelThatCannotBeSetKeepsTheColdJunctionBoxMetBeforeIt) {
    SimHost h;
    h.files.write();
    ASSERT_TRUE(h.host.open(768, h.files.programs()));
    h.parts.dio = &h.host;
    runval::Vezu5051Driver calibrator(h.parts, runval::StandardRole::Calibrator);
    calibrator.initialise();
    runval::TestRun& run = h.run;
    run.CurrentTest.Function = QStringLiteral("13");

    // The cold junction reaches the compensation: 0 °C and 20 °C give different levels.
    h.setup.ColdJunctionTemp = QStringLiteral("0");
    runval::SetDriverOutput(calibrator, run, runval::ScreenValues{}, nullptr, h.dialogs,
                            QStringLiteral("100°C"));
    const float atZero = h.host.unit()->state().DacLevel;
    h.setup.ColdJunctionTemp = QStringLiteral("20");
    runval::SetDriverOutput(calibrator, run, runval::ScreenValues{}, nullptr, h.dialogs,
                            QStringLiteral("100°C"));
    EXPECT_LT(h.host.unit()->state().DacLevel, atZero) << "a warmer cold junction needs less voltage";
    EXPECT_TRUE(h.dialogs.shown().empty());

    // The millivolt row without a gain factor: the level cannot be set.
    h.files.calFact[1][2] = QStringLiteral("0");
    h.files.write();
    runval::dio::Files5051(h.files.programs()).load(h.host.unit()->tables());
    h.setup.ColdJunctionTemp = QStringLiteral("99");
    try {
        calibrator.setOutput(runval::OutputRequestFor(run, runval::ScreenValues{}, nullptr, h.dialogs,
                                                      QStringLiteral("100°C")));
        ADD_FAILURE() << "the level was set";
    } catch (const runval::DriverFailure& failure) {
        EXPECT_TRUE(QString::fromStdString(failure.what()).contains(QStringLiteral("no gain factor")));
        ASSERT_EQ(failure.notices.size(), 1U);
        EXPECT_EQ(failure.notices[0].title, runval::ColdJunctionRangeTitle());
    }

    h.dialogs.expectMessage(runval::ColdJunctionRangeTitle());
    EXPECT_THROW(runval::SetDriverOutput(calibrator, run, runval::ScreenValues{}, nullptr, h.dialogs,
                                         QStringLiteral("100°C")),
                 runval::DriverFailure);
    ASSERT_EQ(h.dialogs.shown().size(), 1U);
    EXPECT_EQ(h.dialogs.last().text, runval::ColdJunctionRangeText());
}
