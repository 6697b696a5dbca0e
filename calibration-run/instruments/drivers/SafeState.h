#pragma once
// The safe state after a test: the standard the test used (by the first three characters
// of its model code) is put to zero, standby or vented, and the script interpreter's
// serial port is opened again. A standard that could not be made safe is named in a box,
// so that nobody takes its output to be off; the caller shows the boxes.

#include "calibration-run/instruments/ports/OperatorBoxes.h"

#include <optional>
#include <QString>
#include <vector>

namespace runval {

class StandardDrivers;
struct DriverParts;
enum class StandardRole;

// The role whose standard a model code's prefix names; none for prefixes without a safe
// state ("980", "DEM", "Non"...). The 5051 is found in whichever role holds it.
std::optional<StandardRole> SafeStateRole(const QString& modelCode, const DriverParts& parts);

// SetStandardsSafe: opens the serial port a test command saved (`savedComPort`, above 0;
// cleared then) and makes the drivers' current test's standard safe through its driver.
// Gives back the boxes for the operator,
// in order: what the driver met, then "Standard Not Made Safe" naming a standard that could
// not be made safe.
[[nodiscard]] std::vector<DriverBox> SetStandardsSafe(StandardDrivers& drivers, int& savedComPort);

} // namespace runval
