#pragma once
// Which driver class serves which model in which role, and the start-up routine each one
// stands for. A new model's driver is a class in this folder (a meter in MeterDrivers.h, a
// calibrator in SourceDrivers.h, the maker's serial instruments in MakerDrivers.h) with its
// routine's name in `Routine`, added to DriverRegistry::standard() for each role it serves.

#include "calibration-run/instruments/drivers/StandardDriver.h"

#include <functional>
#include <map>
#include <memory>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace runval {

class DriverRegistry {
public:
    using Factory = std::function<std::unique_ptr<StandardDriver>(const DriverParts&, StandardRole)>;

    // Every model of the program with a driver.
    static DriverRegistry standard();

    // Adds (or replaces) the driver of a model in a role.
    void add(StandardRole role, const QString& model, const QString& routine, Factory make);
    template <typename Driver> void add(StandardRole role, const QString& model) {
        add(role, model, QString::fromLatin1(Driver::Routine),
            [](const DriverParts& parts, StandardRole r) { return std::make_unique<Driver>(parts, r); });
    }

    // The start-up routine of the model's driver; empty when the model has none.
    QString routine(StandardRole role, const QString& model) const;
    // The model's driver; NoDriver for a model without one ("DEMO", "None", unknown codes).
    std::unique_ptr<StandardDriver> make(StandardRole role, const QString& model,
                                         const DriverParts& parts) const;

private:
    struct Entry {
        QString routine;
        Factory make;
    };
    std::map<std::pair<StandardRole, QString>, Entry> entries_;
};

// One initialisation start-up makes: the routine's name and the role whose driver runs it.
struct InitialisationCall {
    QString routine;
    StandardRole role;
};

// The initialisations the roles ask for, in the order start-up makes them: reference meter,
// calibrator, oscilloscope calibrator, electrical-test calibrator, LCR bridge, pressure
// controller. An instrument serving two roles (the 5051; the multi-product calibrator with
// its oscilloscope module) is initialised once. Models without a driver are left out.
std::vector<InitialisationCall>
InitialisationPlan(const StandardRoles& roles, const DriverRegistry& registry = DriverRegistry::standard());
// The routine names of the plan.
QStringList InitialisationRoutines(const StandardRoles& roles,
                                   const DriverRegistry& registry = DriverRegistry::standard());

// The laboratory's drivers, one per role, for the roles read at start-up, with what they keep
// between calls. Made by the program's main and passed down; empty roles have NoDriver. The
// drivers' state changes only as they work or through the named calls below; the test they
// work for is the testing phase's current test, once bound.
class StandardDrivers {
public:
    // `parts`: what every driver works with. The drivers keep their state here unless the
    // parts bring one (a test's record of it); the test is the parts' until bindTest.
    StandardDrivers(const DriverRegistry& registry, const DriverParts& parts);
    StandardDrivers(const StandardDrivers&) = delete;
    StandardDrivers& operator=(const StandardDrivers&) = delete;

    const DriverRegistry& registry() const { return registry_; }
    // The parts every driver works with, bound to the drivers' state and test.
    const DriverParts& parts() const { return parts_; }
    // Makes the driver of each role's model (after the roles have been read).
    void choose();
    StandardDriver& driver(StandardRole role);

    // What the drivers found and keep (firmware, passive standards, the 5051's variant).
    const InstrumentState& state() const { return *parts_.state; }
    // The test the drivers work for (the testing phase's current test); until bound, the
    // parts' (a blank test when they bring none).
    void bindTest(const CurrentTestData& test);
    // A test was loaded: the 5051's output counts as sound again.
    void testLoaded() { parts_.state->Output5051Ok = true; }
    // The 5051's operate-error input tripped its output during the test.
    void output5051Tripped() { parts_.state->Output5051Ok = false; }
    // The check a yes/no test asks of the calibrator, set up before the test and released
    // after it by the calibrator's driver.
    DriverOutcome prepareYesNoCheck(YesNoCheck check, bool before);

private:
    const DriverRegistry& registry_;
    InstrumentState state_;
    CurrentTestData noTest_;
    DriverParts parts_;
    std::map<StandardRole, std::unique_ptr<StandardDriver>> drivers_;
};

} // namespace runval
