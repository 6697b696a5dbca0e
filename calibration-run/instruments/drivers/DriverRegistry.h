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

// The laboratory's drivers, one per role, for the roles read at start-up. Made by the
// program's main and passed down; empty roles have NoDriver.
class StandardDrivers {
public:
    StandardDrivers(const DriverRegistry& registry, const DriverParts& parts);

    const DriverRegistry& registry() const { return registry_; }
    // The parts every driver works with.
    const DriverParts& parts() const { return parts_; }
    // Makes the driver of each role's model (after the roles have been read).
    void choose();
    StandardDriver& driver(StandardRole role);

private:
    const DriverRegistry& registry_;
    DriverParts parts_;
    std::map<StandardRole, std::unique_ptr<StandardDriver>> drivers_;
};

} // namespace runval
