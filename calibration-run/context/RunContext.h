#pragma once
// What every run of the program shares: the folders and settings start-up finds, the
// program options, the interface cards and the standards' roles it reads, the open databases,
// and who is logged in. One RunContext is owned by the program and passed down; nothing here
// acts on its own, and nothing of a run is kept here.
//
// A run's own data belong to its phases: the set-up's facts (RunSetup), the testing phase's
// walk, current test and results (TestRun), the end of the run's verdict and certificate
// entries (RunEnding). A layer that needs one part includes only that header.

#include "calibration-run/context/ProgramPaths.h"
#include "calibration-run/context/StandardRoles.h"
#include "common/repositories/Connections.h"

#include <memory>

#include <QString>

namespace runval {

// The program's context, owned by the program.
struct RunContext {
    ProgramPaths Paths;
    // The program's connections to its databases: one per file for the program's life,
    // shared by every repository the run uses (common/repositories/Connections.h).
    std::shared_ptr<common::repositories::Connections> Databases =
        std::make_shared<common::repositories::Connections>();
    ProgramOptions Options;
    InterfaceCards Cards;
    StandardRoles Roles;
    // Who is logged in.
    QString CurrentUserName;
    QString CurrentUserLevel;
};

} // namespace runval
