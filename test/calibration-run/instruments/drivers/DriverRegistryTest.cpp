// The driver registry: which class serves which model in which role, the do-nothing driver
// of the rest, and the start-up plan made from it.

#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/drivers/MakerDrivers.h"
#include "calibration-run/instruments/drivers/MeterDrivers.h"
#include "calibration-run/instruments/drivers/SourceDrivers.h"

#include "DriverFixture.h"

#include <typeinfo>

using namespace runval;

namespace {

using DriverRegistryTest = drivertest::DriverFixture<common::VirtualClock>;

// Makes a driver for each row and compares its dynamic type, its role and the start-up routine the
// registry names for the same role and model.
TEST_F(DriverRegistryTest, EachModelCodeFindsItsDriverAndAnyOtherTheDoNothingDriver) {
    using R = StandardRole;
    struct Case {
        R role;
        const char* model;
        // Held by reference because type_info objects cannot be copied.
        const std::type_info& type;
        const char* routine;
    };
    // The key is the pair of role and exact model code: B905 is served as Meter and as Bridge,
    // while 3458 is known as Meter but gives NoDriver as Bridge. The last row's trailing space is
    // enough to miss the match.
    const Case cases[] = {
        {R::Meter, "3458", typeid(Hp3458ADriver), "InitHp3458A"},
        {R::Meter, "34401", typeid(Hp34401ADriver), "InitHp34401A"},
        {R::Meter, "5051", typeid(Vezu5051Driver), "Init5051"},
        {R::Meter, "B905", typeid(WayneKerrB905Driver), "InitWayneKerrB905"},
        {R::Bridge, "B905", typeid(WayneKerrB905Driver), "InitWayneKerrB905"},
        {R::Calibrator, "5500", typeid(Fluke5x00Driver), "InitFluke5x00"},
        {R::Calibrator, "5700", typeid(Fluke5x00Driver), "InitFluke5x00"},
        {R::Calibrator, "8405", typeid(MultiProductCalibratorDriver), "DetectMultiProductCalibrator"},
        {R::OscCal, "8400", typeid(MultiProductCalibratorDriver), "DetectMultiProductCalibrator"},
        {R::OscCal, "8600", typeid(OscCalibrator8600Driver), "DetectOscCalibrator"},
        {R::OscCal, "9803", typeid(OscCal9803Driver), "Init9803"},
        {R::Tester, "8500", typeid(ElectricalTestCalibratorDriver), "DetectElectricalTestCalibrator"},
        {R::Dpi515, "DPI515", typeid(Dpi515Driver), "InitDpi515"},
        // The 5500's scope outputs: a driver without a start-up of its own.
        {R::OscCal, "5500", typeid(Fluke5x00Driver), ""},
        // Models without a driver, and codes of one role given to another.
        {R::Meter, "DEMO", typeid(NoDriver), ""},
        {R::Calibrator, "None", typeid(NoDriver), ""},
        {R::Calibrator, "XYZ", typeid(NoDriver), ""},
        {R::Meter, "9822", typeid(NoDriver), ""},
        {R::Bridge, "3458", typeid(NoDriver), ""},
        {R::Meter, "3458 ", typeid(NoDriver), ""},
    };
    for (const Case& c : cases) {
        const auto driver = make(c.role, c.model);
        // An unknown model still yields an object, never null, so callers need no null check; the
        // fatal assertion also stops the test before the dereference below.
        ASSERT_NE(driver, nullptr) << c.model;
        const StandardDriver& made = *driver;
        EXPECT_EQ(typeid(made), c.type) << c.model << " in role " << static_cast<int>(c.role);
        // The class alone does not settle the role, since one class may serve several:
        // MultiProductCalibratorDriver is made for 8405 as Calibrator and for 8400 as OscCal.
        EXPECT_EQ(driver->role(), c.role) << c.model;
        // The routine is looked up by role and model in the registry, not asked of the driver just
        // made, so both answers have to agree row by row.
        EXPECT_EQ(registry.routine(c.role, QString::fromLatin1(c.model)), QString::fromLatin1(c.routine))
            << c.model;
    }
}

TEST_F(DriverRegistryTest, TheDoNothingDriverSendsNothing) {
    // The port has to be open first: on a closed port nothing could reach the peer, and the empty
    // buffer checked at the end would prove nothing.
    openPort();
    const auto none = make(StandardRole::Calibrator, "DEMO");
    none->initialise();
    none->setOutput({QStringLiteral("10V"), {}, {}});
    none->deviate({});
    EXPECT_EQ(none->read(), QString());
    none->makeSafe();
    // Covers every call above at once: neither bytes on the line nor a dialog may come from
    // initialise, setOutput, deviate, read or makeSafe.
    EXPECT_TRUE(peer.received().isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());
}

// The dynamic type of the driver chosen for a role (taken from a reference, so that typeid
// reads the object and not the call).
const std::type_info& driverType(StandardDrivers& drivers, StandardRole role) {
    auto& chosen = drivers.driver(role);
    return typeid(chosen);
}

TEST_F(DriverRegistryTest, TheLabsDriversFollowTheRolesWhenChosen) {
    StandardDrivers drivers(registry, parts);
    // Before the first choose, driver still returns a usable object, the do-nothing one, so asking
    // early is harmless.
    EXPECT_EQ(driverType(drivers, StandardRole::Meter), typeid(NoDriver)) << "nothing before the roles";

    // The roles change after the drivers were built from parts, and choose still sees the new
    // models, because parts refers to the live roles rather than to a snapshot.
    program.Roles.MeterModel = QStringLiteral("3458");
    program.Roles.CalibratorModel = QStringLiteral("8405");
    program.Roles.TesterModel = QStringLiteral("8500");
    drivers.choose();
    EXPECT_EQ(driverType(drivers, StandardRole::Meter), typeid(Hp3458ADriver));
    EXPECT_EQ(driverType(drivers, StandardRole::Calibrator), typeid(MultiProductCalibratorDriver));
    EXPECT_EQ(driverType(drivers, StandardRole::Tester), typeid(ElectricalTestCalibratorDriver));
    // Each role is chosen by its own model: this one was not set, so it stays on NoDriver although
    // the 8405's class can also serve OscCal.
    EXPECT_EQ(driverType(drivers, StandardRole::OscCal), typeid(NoDriver));

    // A second choose replaces an earlier choice, here going from Hp3458ADriver back to NoDriver;
    // changing the role's model has no tested effect until then.
    program.Roles.MeterModel = QStringLiteral("DEMO");
    drivers.choose();
    EXPECT_EQ(driverType(drivers, StandardRole::Meter), typeid(NoDriver));
}

// A driver that tells which test it works for: setOutput answers with that test's title.
class TitleDriver final : public StandardDriver {
public:
    using StandardDriver::StandardDriver;
    // The title is read through test() at the time of the call, not stored at construction, which
    // is what lets the checks below notice a rebinding or a rename on an existing driver.
    DriverOutcome setOutput(const OutputRequest&) override {
        DriverOutcome outcome;
        outcome.message = test().Title;
        return outcome;
    }
};

// The drivers keep their state themselves: the program gives none, and only the drivers'
// work and the named calls change it; the test they work for is the one bound last, for the
// drivers made before the binding and after it.
TEST_F(DriverRegistryTest, TheDriversKeepTheirStateAndWorkForTheBoundTest) {
    // Registers a model code the standard registry does not need to know; the factory gets the
    // parts and the role and hands both to the driver.
    registry.add(StandardRole::Meter, QStringLiteral("TITLE"), QString(),
                 [](const DriverParts& p, StandardRole r) { return std::make_unique<TitleDriver>(p, r); });
    run.Roles.MeterModel = QStringLiteral("TITLE");
    // Hides the fixture's member of the same name and fills just the first four parts, leaving out
    // the instrument state and the current test, so the drivers must supply both themselves.
    const DriverParts program{ports, QuestionsThrough(dialogs), clock, run.Roles};
    StandardDrivers drivers(registry, program);
    // Built from the same registry and parts as the first set, so any state shared through them
    // would show up here.
    StandardDrivers other(registry, program);
    EXPECT_TRUE(drivers.state().Output5051Ok);
    // The flag goes from true to false on a trip and returns to true with testLoaded, so loading a
    // test clears an earlier trip.
    drivers.output5051Tripped();
    EXPECT_FALSE(drivers.state().Output5051Ok);
    EXPECT_TRUE(other.state().Output5051Ok) << "each set of drivers keeps its own state";
    drivers.testLoaded();
    EXPECT_TRUE(drivers.state().Output5051Ok);

    drivers.choose();
    // With no test bound, the driver sees the title of a default-made CurrentTestData instead of
    // following a null pointer.
    EXPECT_EQ(drivers.driver(StandardRole::Meter).setOutput({}).message, CurrentTestData{}.Title)
        << "a blank test before";
    CurrentTestData first;
    first.Title = QStringLiteral("First");
    // Bound after choose, so the driver that already exists has to pick up the new test.
    drivers.bindTest(first);
    EXPECT_EQ(drivers.driver(StandardRole::Meter).setOutput({}).message, QStringLiteral("First"));
    first.Title = QStringLiteral("First, renamed");
    EXPECT_EQ(drivers.driver(StandardRole::Meter).setOutput({}).message, QStringLiteral("First, renamed"))
        << "the live test, not a copy";
    CurrentTestData second;
    second.Title = QStringLiteral("Second");
    // The opposite order: the test is bound first, and the driver made by the following choose
    // must start with it.
    drivers.bindTest(second);
    drivers.choose();
    EXPECT_EQ(drivers.driver(StandardRole::Meter).setOutput({}).message, QStringLiteral("Second"));
    // The parts hold the bound test's address, so that object has to stay alive for as long as the
    // drivers may read it.
    EXPECT_EQ(drivers.parts().test, &second);
}

// A yes/no test's check goes to the calibrator's driver; a test that asks none sends nothing.
TEST_F(DriverRegistryTest, AYesNoCheckGoesToTheCalibratorsDriverOnly) {
    struct Case {
        const char* title;
        const char* kind;
        YesNoCheck check;
    };
    // Letter case is ignored and both beeper and bleeper count. A title naming both checks gives
    // ContinuityBeeper, so that one takes precedence over the diode test. The kind decides first:
    // the same beeper title with kind Value gives None.
    const Case cases[] = {
        {"Continuity Beeper Check", "YesNo", YesNoCheck::ContinuityBeeper},
        {"continuity BLEEPER", "YesNo", YesNoCheck::ContinuityBeeper},
        {"Diode Test 0.6V", "YesNo", YesNoCheck::DiodeTest},
        {"Continuity beeper and diode test", "YesNo", YesNoCheck::ContinuityBeeper},
        {"Display segments", "YesNo", YesNoCheck::None},
        {"Continuity Beeper Check", "Value", YesNoCheck::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CurrentTestData test;
        test.Title = QString::fromLatin1(c.title);
        test.TestKind = QString::fromLatin1(c.kind);
        EXPECT_EQ(test.yesNoCheck(), c.check);
    }
    openPort();
    // DEMO has no driver of its own, so choose puts NoDriver in the calibrator's role and a real
    // check such as DiodeTest ends there without a byte sent.
    program.Roles.CalibratorModel = QStringLiteral("DEMO");
    StandardDrivers drivers(registry, parts);
    drivers.choose();
    drivers.prepareYesNoCheck(YesNoCheck::DiodeTest, true);
    drivers.prepareYesNoCheck(YesNoCheck::None, true);
    EXPECT_TRUE(peer.received().isEmpty()) << "no calibrator that takes part in the check";
}

TEST_F(DriverRegistryTest, AnAddedDriverReplacesTheModelsOwnInItsRoleOnly) {
    // Adding a pair that is already registered overrides it: Meter with 3458 now names InitTest
    // and makes a NoDriver instead of Hp3458ADriver.
    registry.add(StandardRole::Meter, QStringLiteral("3458"), QStringLiteral("InitTest"),
                 [](const DriverParts& p, StandardRole r) { return std::make_unique<NoDriver>(p, r); });
    EXPECT_EQ(registry.routine(StandardRole::Meter, QStringLiteral("3458")), QStringLiteral("InitTest"));
    const auto replaced = make(StandardRole::Meter, "3458");
    const StandardDriver& made = *replaced;
    EXPECT_EQ(typeid(made), typeid(NoDriver));
    // Another role's entry keeps its routine, so the override reaches no further than its own
    // pair.
    EXPECT_EQ(registry.routine(StandardRole::Bridge, QStringLiteral("B905")),
              QStringLiteral("InitWayneKerrB905"));
    program.Roles.MeterModel = QStringLiteral("3458");
    // The plan is made from the registry passed in, so the replaced routine appears in it; the
    // roles left unset add nothing to the list.
    EXPECT_EQ(InitialisationRoutines(program.Roles, registry), QStringList{"InitTest"});
}

// Needs no ports or peer, as the plan is worked out from the role models alone, hence a plain test
// without the fixture.
TEST(InitialisationPlanTest, RolesChooseTheirRoutinesEachCalledOnce) {
    struct Case {
        const char* calibrator;
        const char* meter;
        const char* oscCal;
        const char* tester;
        const char* bridge;
        const char* dpi;
        QStringList routines;
    };
    // Lists are compared with their order, which is meter, calibrator, oscilloscope calibrator,
    // tester, bridge, DPI: 5700 with 34401 gives InitHp34401A before InitFluke5x00. Repeats are
    // dropped by routine, not by model, so 8405 with 8400 gives one DetectMultiProductCalibrator
    // and three roles on 5051 give one Init5051. A 5500 as oscilloscope calibrator adds nothing.
    const Case cases[] = {
        {"DEMO", "DEMO", "DEMO", "None", "None", "None", {}},
        {"None", "None", "None", "None", "None", "None", {}},
        {"5051", "5051", "None", "None", "None", "None", {"Init5051"}},
        {"5051", "5051", "5051", "None", "None", "None", {"Init5051"}},
        {"5051", "DEMO", "5051", "None", "None", "None", {"Init5051"}},
        {"None", "None", "5051", "None", "None", "None", {"Init5051"}},
        {"8405", "None", "8400", "None", "None", "None", {"DetectMultiProductCalibrator"}},
        {"5500", "None", "8400", "None", "None", "None", {"InitFluke5x00", "DetectMultiProductCalibrator"}},
        {"5700",
         "34401",
         "9803",
         "8500",
         "B905",
         "DPI515",
         {"InitHp34401A", "InitFluke5x00", "Init9803", "DetectElectricalTestCalibrator", "InitWayneKerrB905",
          "InitDpi515"}},
        {"9822", "3458", "8600", "None", "None", "None", {"InitHp3458A", "Init982x", "DetectOscCalibrator"}},
        {"4705", "2000K", "None", "None", "None", "None", {"InitKeithley2000K", "InitDatron470x"}},
        {"OTHER", "XYZ", "5500", "None", "None", "None", {}},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so no model carries over from the row before.
        StandardRoles roles;
        roles.CalibratorModel = QString::fromLatin1(c.calibrator);
        roles.MeterModel = QString::fromLatin1(c.meter);
        roles.OscCalModel = QString::fromLatin1(c.oscCal);
        roles.TesterModel = QString::fromLatin1(c.tester);
        roles.BridgeModel = QString::fromLatin1(c.bridge);
        roles.Dpi515Model = QString::fromLatin1(c.dpi);
        // Called without a registry, unlike the test above, so the plan comes from the default
        // drivers and not from any added in a test.
        EXPECT_EQ(InitialisationRoutines(roles), c.routines)
            << c.calibrator << "/" << c.meter << "/" << c.oscCal;
    }
}

} // namespace
