/*
 * Reopens the serial port a test command had put aside, then looks up which role holds the
 * standard the finished test used and asks that role's driver to make it safe. The role comes from
 * the first three characters of the model code, through a table, or for the 5051 from the roles as
 * they are assigned now. A driver that throws does not end the run here: its error becomes a box
 * that names the instrument.
 */
#include "calibration-run/instruments/drivers/SafeState.h"

#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/ports/Ports.h"

#include <exception>
#include <stdexcept>

namespace runval {

namespace {

struct SafeRole {
    const char* prefix;
    StandardRole role;
    const char* name;
};
// Prefix 505 has no row because its role is not fixed; SafeStateRole handles it before this table
// is asked.
constexpr SafeRole kSafeRoles[] = {
    {"982", StandardRole::Calibrator, "9821/22/23 calibrator"},
    {"510", StandardRole::Calibrator, "Fluke 5100/5130 calibrator"},
    {"513", StandardRole::Calibrator, "Fluke 5100/5130 calibrator"},
    {"550", StandardRole::Calibrator, "Fluke 5500/5700 calibrator"},
    {"570", StandardRole::Calibrator, "Fluke 5500/5700 calibrator"},
    {"470", StandardRole::Calibrator, "Datron 470x calibrator"},
    {"910", StandardRole::Calibrator, "Wavetek 9100 calibrator"},
    {"840", StandardRole::Calibrator, "8400/7400 Series calibrator"},
    {"844", StandardRole::Calibrator, "8400/7400 Series calibrator"},
    {"845", StandardRole::Calibrator, "8400/7400 Series calibrator"},
    {"741", StandardRole::Calibrator, "8400/7400 Series calibrator"},
    {"744", StandardRole::Calibrator, "8400/7400 Series calibrator"},
    {"745", StandardRole::Calibrator, "8400/7400 Series calibrator"},
    {"850", StandardRole::Tester, "8500/7500 electrical test calibrator"},
    {"DPI", StandardRole::Dpi515, "DPI 515 pressure controller"},
};

// The match is exact, so "DPI" must be in capitals. The pointer goes into the constant table and
// stays valid.
const SafeRole* safeRoleOf(const QString& modelCode) {
    const QString prefix = modelCode.left(3);
    for (const SafeRole& r : kSafeRoles)
        if (prefix == QLatin1String(r.prefix))
            return &r;
    return nullptr;
}

} // namespace

std::optional<StandardRole> SafeStateRole(const QString& modelCode, const DriverParts& parts) {
    if (modelCode.startsWith(QLatin1String("505"))) {
        // The first role that holds "5051" wins, in this order. With none there is nothing to make
        // safe.
        for (const StandardRole role : {StandardRole::Calibrator, StandardRole::Meter, StandardRole::OscCal})
            if (roleModel(parts.roles, role) == QLatin1String("5051"))
                return role;
        return std::nullopt;
    }
    if (const SafeRole* r = safeRoleOf(modelCode))
        return r->role;
    return std::nullopt;
}

std::vector<DriverBox> SetStandardsSafe(StandardDrivers& drivers, int& savedComPort) {
    const DriverParts& parts = drivers.parts();
    // Done before the role is looked up, so a test without a safe state gets its port back too.
    // Clearing the number keeps a second call from opening the port again.
    if (savedComPort > 0) {
        parts.ports.serial().OpenComPort(savedComPort);
        savedComPort = 0;
    }
    const QString& modelCode = parts.test->ModelCode;
    const std::optional<StandardRole> role = SafeStateRole(modelCode, parts);
    if (!role)
        return {};
    std::vector<DriverBox> boxes;
    // If makeSafe throws, the assignment never happens and the list holds just the box added
    // below.
    try {
        boxes = drivers.driver(*role).makeSafe().boxes();
    } catch (const std::exception& e) {
        // No row is found for the 5051, whose role came from the assigned roles, so its name is
        // given here.
        const SafeRole* r = safeRoleOf(modelCode);
        const QString name = r ? QString::fromLatin1(r->name) : QStringLiteral("Vezu Vuvirezivid 5051");
        boxes.push_back(
            DriverBox{QStringLiteral("Standard Not Made Safe"),
                      QStringLiteral("The ") + name + QStringLiteral(" (") + modelCode.trimmed() +
                          QStringLiteral(") could not be made safe after the test: ") +
                          QString::fromLocal8Bit(e.what()) + QStringLiteral(".") + QStringLiteral("\r\r") +
                          QStringLiteral("Its output may still be on. Switch it off at the instrument before "
                                         "touching the connections."),
                      common::MsgIcon::Exclamation});
    }
    return boxes;
}

} // namespace runval
