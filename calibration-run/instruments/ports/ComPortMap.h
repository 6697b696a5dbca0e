#pragma once
// COM port numbers and the serial devices they reach: the shared map of the settings layer
// (ComPorts.ini in the programs folder), under the names the run program uses.

#include "common/settings/ComPortMap.h"

namespace runval {

using common::settings::ComPortMap;
using common::settings::comPortNumber;

} // namespace runval
