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

TEST_F(DriverRegistryTest, EachModelCodeFindsItsDriverAndAnyOtherTheDoNothingDriver) {
    using R = StandardRole;
    struct Case {
        R role;
        const char* model;
        const std::type_info& type;
        const char* routine;
    };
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
        ASSERT_NE(driver, nullptr) << c.model;
        const StandardDriver& made = *driver;
        EXPECT_EQ(typeid(made), c.type) << c.model << " in role " << static_cast<int>(c.role);
        EXPECT_EQ(driver->role(), c.role) << c.model;
        EXPECT_EQ(registry.routine(c.role, QString::fromLatin1(c.model)), QString::fromLatin1(c.routine))
            << c.model;
    }
}

TEST_F(DriverRegistryTest, TheDoNothingDriverSendsNothing) {
    openPort();
    const auto none = make(StandardRole::Calibrator, "DEMO");
    none->initialise();
    none->setOutput({QStringLiteral("10V"), {}, {}});
    none->deviate({});
    EXPECT_EQ(none->read(), QString());
    none->makeSafe();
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
    EXPECT_EQ(driverType(drivers, StandardRole::Meter), typeid(NoDriver)) << "nothing before the roles";

    run.Roles.MeterModel = QStringLiteral("3458");
    run.Roles.CalibratorModel = QStringLiteral("8405");
    run.Roles.TesterModel = QStringLiteral("8500");
    drivers.choose();
    EXPECT_EQ(driverType(drivers, StandardRole::Meter), typeid(Hp3458ADriver));
    EXPECT_EQ(driverType(drivers, StandardRole::Calibrator), typeid(MultiProductCalibratorDriver));
    EXPECT_EQ(driverType(drivers, StandardRole::Tester), typeid(ElectricalTestCalibratorDriver));
    EXPECT_EQ(driverType(drivers, StandardRole::OscCal), typeid(NoDriver));

    run.Roles.MeterModel = QStringLiteral("DEMO");
    drivers.choose();
    EXPECT_EQ(driverType(drivers, StandardRole::Meter), typeid(NoDriver));
}

TEST_F(DriverRegistryTest, AnAddedDriverReplacesTheModelsOwnInItsRoleOnly) {
    registry.add(StandardRole::Meter, QStringLiteral("3458"), QStringLiteral("InitTest"),
                 [](const DriverParts& p, StandardRole r) { return std::make_unique<NoDriver>(p, r); });
    EXPECT_EQ(registry.routine(StandardRole::Meter, QStringLiteral("3458")), QStringLiteral("InitTest"));
    const auto replaced = make(StandardRole::Meter, "3458");
    const StandardDriver& made = *replaced;
    EXPECT_EQ(typeid(made), typeid(NoDriver));
    EXPECT_EQ(registry.routine(StandardRole::Bridge, QStringLiteral("B905")),
              QStringLiteral("InitWayneKerrB905"));
    run.Roles.MeterModel = QStringLiteral("3458");
    EXPECT_EQ(InitialisationRoutines(run.Roles, registry), QStringList{"InitTest"});
}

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
        StandardRoles roles;
        roles.CalibratorModel = QString::fromLatin1(c.calibrator);
        roles.MeterModel = QString::fromLatin1(c.meter);
        roles.OscCalModel = QString::fromLatin1(c.oscCal);
        roles.TesterModel = QString::fromLatin1(c.tester);
        roles.BridgeModel = QString::fromLatin1(c.bridge);
        roles.Dpi515Model = QString::fromLatin1(c.dpi);
        EXPECT_EQ(InitialisationRoutines(roles), c.routines)
            << c.calibrator << "/" << c.meter << "/" << c.oscCal;
    }
}

} // namespace
