/*
 * Maps a role and model code to a start-up routine name and a driver factory, plans the start-up
 * calls from that table, and holds one driver per role. InitialisationPlan reads only the routine
 * names, while StandardDrivers uses the factories, so a model can have a driver without a start-up
 * call. StandardDrivers is constructed first, choose() then builds the drivers, and driver() hands
 * them out. The drivers are built from one shared set of parts, which carries the state and the
 * current test.
 */
#include "calibration-run/instruments/drivers/DriverRegistry.h"

#include "calibration-run/instruments/drivers/MakerDrivers.h"
#include "calibration-run/instruments/drivers/MeterDrivers.h"
#include "calibration-run/instruments/drivers/SourceDrivers.h"

namespace runval {

// The result refers into `roles`, so it is valid only as long as that object. The return after the
// switch covers a value outside the enumeration.
const QString& roleModel(const StandardRoles& roles, StandardRole role) {
    switch (role) {
    case StandardRole::Meter:
        return roles.MeterModel;
    case StandardRole::Calibrator:
        return roles.CalibratorModel;
    case StandardRole::OscCal:
        return roles.OscCalModel;
    case StandardRole::Tester:
        return roles.TesterModel;
    case StandardRole::Bridge:
        return roles.BridgeModel;
    case StandardRole::Dpi515:
        return roles.Dpi515Model;
    }
    return roles.MeterModel;
}

DriverRegistry DriverRegistry::standard() {
    using R = StandardRole;
    // Keys are pairs of role and model, so the 5051 appears three times and each role gets a
    // driver object of its own.
    DriverRegistry r;
    // Reference meters.
    r.add<Vezu5051Driver>(R::Meter, QStringLiteral("5051"));
    r.add<Time5075Driver>(R::Meter, QStringLiteral("5075"));
    r.add<Hp3458ADriver>(R::Meter, QStringLiteral("3458"));
    r.add<Fluke8840ADriver>(R::Meter, QStringLiteral("8840"));
    r.add<Wavetek1281Driver>(R::Meter, QStringLiteral("1281"));
    r.add<Meter3245Driver>(R::Meter, QStringLiteral("3245"));
    r.add<WayneKerrB905Driver>(R::Meter, QStringLiteral("B905"));
    r.add<BlackStar4503Driver>(R::Meter, QStringLiteral("4503"));
    r.add<Hp34401ADriver>(R::Meter, QStringLiteral("34401"));
    r.add<Keithley2000KDriver>(R::Meter, QStringLiteral("2000K"));
    r.add<Datron1061Driver>(R::Meter, QStringLiteral("1061"));
    r.add<Racal1992Driver>(R::Meter, QStringLiteral("1992"));
    r.add<Keithley6517ADriver>(R::Meter, QStringLiteral("6517"));
    r.add<Thurlby1906Driver>(R::Meter, QStringLiteral("1906"));
    r.add<Wavetek4950Driver>(R::Meter, QStringLiteral("4950"));
    r.add<Keithley3700Driver>(R::Meter, QStringLiteral("3700"));
    // Calibrators.
    r.add<Vezu5051Driver>(R::Calibrator, QStringLiteral("5051"));
    r.add<Calibrator982xDriver>(R::Calibrator, QStringLiteral("9822"));
    r.add<Datron470xDriver>(R::Calibrator, QStringLiteral("4705"));
    r.add<Fluke5100Driver>(R::Calibrator, QStringLiteral("5100"));
    // Both models share one class and routine name. The factory is handed the parts and the role,
    // not the model code it was registered under.
    r.add<Fluke5x00Driver>(R::Calibrator, QStringLiteral("5500"));
    r.add<Fluke5x00Driver>(R::Calibrator, QStringLiteral("5700"));
    r.add<Wavetek9100Driver>(R::Calibrator, QStringLiteral("9100"));
    r.add<MultiProductCalibratorDriver>(R::Calibrator, QStringLiteral("8405"));
    // Oscilloscope calibrators.
    r.add<MultiProductCalibratorDriver>(R::OscCal, QStringLiteral("8400"));
    r.add<OscCalibrator8600Driver>(R::OscCal, QStringLiteral("8600"));
    r.add<Vezu5051Driver>(R::OscCal, QStringLiteral("5051"));
    r.add<OscCal9803Driver>(R::OscCal, QStringLiteral("9803"));
    // The 5500's scope outputs: started in the calibrator's role only.
    r.add(R::OscCal, QStringLiteral("5500"), QString(), [](const DriverParts& parts, StandardRole role) {
        // Registered through the four-argument add because the template form would store the
        // class's Routine, and InitialisationPlan would then list a second start-up call.
        return std::make_unique<Fluke5x00Driver>(parts, role);
    });
    // Electrical test calibrator, LCR bridge, pressure controller.
    r.add<ElectricalTestCalibratorDriver>(R::Tester, QStringLiteral("8500"));
    r.add<WayneKerrB905Driver>(R::Bridge, QStringLiteral("B905"));
    r.add<Dpi515Driver>(R::Dpi515, QStringLiteral("DPI515"));
    return r;
}

void DriverRegistry::add(StandardRole role, const QString& model, const QString& routine, Factory make) {
    // Assignment through the key replaces an earlier entry for the same role and model.
    entries_[{role, model}] = Entry{routine, std::move(make)};
}

// Empty for an unknown pair, and also for an entry stored with an empty name, such as the 5500 as
// oscilloscope calibrator. make() still builds a driver for the latter.
QString DriverRegistry::routine(StandardRole role, const QString& model) const {
    const auto it = entries_.find({role, model});
    return it == entries_.end() ? QString() : it->second.routine;
}

std::unique_ptr<StandardDriver> DriverRegistry::make(StandardRole role, const QString& model,
                                                     const DriverParts& parts) const {
    const auto it = entries_.find({role, model});
    if (it == entries_.end())
        return std::make_unique<NoDriver>(parts, role);
    return it->second.make(parts, role);
}

std::vector<InitialisationCall> InitialisationPlan(const StandardRoles& roles,
                                                   const DriverRegistry& registry) {
    using R = StandardRole;
    const QString k5051 = QStringLiteral("5051");
    std::vector<InitialisationCall> plan;
    // Roles whose routine name is empty add nothing to the plan.
    const auto add = [&](StandardRole role) {
        const QString routine = registry.routine(role, roleModel(roles, role));
        if (!routine.isEmpty())
            plan.push_back({routine, role});
    };
    add(R::Meter);
    // The 5051 serves meter, calibrator and oscilloscope roles at once: set up once.
    if (roles.CalibratorModel != k5051 || roles.MeterModel != k5051)
        add(R::Calibrator);
    // The skip tests compare model codes. With a 3458 meter and the 5051 in the other two roles,
    // the 5051 is set up once, under Calibrator. An 8400 beside any calibrator but the 8405 gets
    // its own call.
    const bool oscCalDone =
        (roles.OscCalModel == QLatin1String("8400") && roles.CalibratorModel == QLatin1String("8405")) ||
        (roles.OscCalModel == k5051 && (roles.CalibratorModel == k5051 || roles.MeterModel == k5051));
    if (!oscCalDone)
        add(R::OscCal);
    add(R::Tester);
    add(R::Bridge);
    add(R::Dpi515);
    return plan;
}

QStringList InitialisationRoutines(const StandardRoles& roles, const DriverRegistry& registry) {
    QStringList names;
    for (const InitialisationCall& call : InitialisationPlan(roles, registry))
        names << call.routine;
    return names;
}

StandardDrivers::StandardDrivers(const DriverRegistry& registry, const DriverParts& parts)
    : registry_(registry), parts_(parts) {
    // Null pointers are replaced by this object's own members, so parts_ points into the object
    // itself; a copy would point at the original, which is why copying is deleted. The registry is
    // kept by reference and must outlive this object.
    if (!parts_.state)
        parts_.state = &state_;
    if (!parts_.test)
        parts_.test = &noTest_;
}

void StandardDrivers::choose() {
    // Destroys the previous drivers, so references obtained from driver() earlier become invalid
    // here. The new ones receive parts_ with the test bound so far.
    drivers_.clear();
    for (const StandardRole role : {StandardRole::Meter, StandardRole::Calibrator, StandardRole::OscCal,
                                    StandardRole::Tester, StandardRole::Bridge, StandardRole::Dpi515})
        drivers_[role] = registry_.make(role, roleModel(parts_.roles, role), parts_);
}

StandardDriver& StandardDrivers::driver(StandardRole role) {
    // Looking up a role creates an empty slot, which is filled with a NoDriver so that callers get
    // a usable reference even before choose(). It stays until choose() replaces it.
    auto& slot = drivers_[role];
    if (!slot)
        slot = std::make_unique<NoDriver>(parts_, role);
    return *slot;
}

void StandardDrivers::bindTest(const CurrentTestData& test) {
    // Keeps the address, so the test must outlive its use here. parts_ serves drivers made later;
    // the loop updates those that already exist.
    parts_.test = &test;
    for (auto& [role, driver] : drivers_)
        if (driver)
            driver->bindTest(test);
}

DriverOutcome StandardDrivers::prepareYesNoCheck(YesNoCheck check, bool before) {
    // A default outcome is Done with no box, and the calibrator's driver is not touched.
    if (check == YesNoCheck::None)
        return {};
    return driver(StandardRole::Calibrator).prepareYesNoCheck(check, before);
}

} // namespace runval
