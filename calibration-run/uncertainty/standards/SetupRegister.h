#pragma once
// The register of standards with its shared copy, read through the one reader of
// common/traceability that the procedure editor uses too.

#include "common/traceability/SetupRegister.h"

namespace runval {

using common::traceability::serverSetupDatabasePath;
using common::traceability::SetupRegister;

} // namespace runval
