#pragma once
// The program-wide state of Runval: what start-up reads, the run in progress and the
// current test. One RunContext is owned by the program and passed down to every screen,
// driver and transport; nothing here acts on its own.
//
// Member names are the names the rest of the program uses for each value. Each part has its
// own header in this folder (paths, roles, unit, results table, current test, script
// registers); a layer that needs one part includes only that header and
// takes a reference to the part, so that a change to another part does not rebuild it.

#include "calibration-run/context/CurrentTest.h"
#include "calibration-run/context/ProgramPaths.h"
#include "calibration-run/context/RunResults.h"
#include "calibration-run/context/ScriptRegisters.h"
#include "calibration-run/context/StandardRoles.h"
#include "calibration-run/context/UnitUnderTest.h"
#include "common/repositories/Connections.h"

#include <array>
#include <memory> // the open procedure
#include <QString>
#include <QStringList>

namespace runval {

struct OpenedProcedure; // the open procedure database and its records (run-flow/procedure/OpenedProcedure.h)

// Everything a run needs, owned by the program.
struct RunContext {
    ProgramPaths Paths;
    // The program's connections to its databases: one per file for the program's life,
    // shared by every repository the run uses (common/repositories/Connections.h).
    std::shared_ptr<common::repositories::Connections> Databases =
        std::make_shared<common::repositories::Connections>();
    ProgramOptions Options;
    InterfaceCards Cards;
    StandardRoles Roles;
    QString CurrentUserName;
    QString CurrentUserLevel;

    // The run.
    QString EntryMode;
    int RunKind = 0; // 0 new unit, 1 known unit, 2 results added to the last certificate
    QString CertificateType;
    int CalSection = 0;
    bool ProcedureKnown = false;
    QString PresetManufacturer;
    QString PresetModel;
    int EntryFormState = 0;
    bool AddAfterAdjMode = false; // the start screen was opened from "Add After Adjustment Results"
    bool AutoIdUsed = false;      // the run's system ID came from the automatic numbering
    UnitUnderTest Unit;
    std::array<QString, 17> CustFields{};  // 1..16
    std::array<QString, 6> CertComments{}; // 1..5
    std::array<QString, 2> JobComments{};  // the job sheet's two lines for a new certificate
    QString ProcName;
    QString Uut5051Term;
    std::array<int, 11> ProcTraceSlots{};   // 1..10, 0 when unused
    std::array<QString, 11> RunStandards{}; // per-test command of slots 1..10
    std::array<QString, 11>
        RunStandardAddresses{}; // address of standard slots 1..10 (slot 9: the unit under test)
    std::array<QString, 11> RunStandardTypes{}; // type code of standard slots 1..10 ("UUT" for slot 9)
    std::shared_ptr<OpenedProcedure>
        ProcDb; // the open procedure (InstInfoRs, TestInfoRs as one model); null when none is open
    double RunStartTime = 0;
    int RunQualityCode = 0; // 0 not computed, 1..6 as the review computes it
    int RunFailCount = 0;
    int RunMarginalCount = 0;
    int RunIncompleteCount = 0;
    QString RunTestTime;          // "hh:mm:ss" since the start of testing
    QStringList UncertStatements; // statements 1..10 and the selection code in 11 (index 0 unused)
    bool AutoStep = true;

    // The walk through the tests.
    int TestCount = -1;
    int TestNumber = 0;
    int TestSection = 1; // 1 As Found, 2 Adjustment, 3 After Adjustment, 4 Mains Safety
    int AsFoundEnd = -1;
    int AdjustmentStart = -1;
    int AdjustmentEnd = -1;
    int MainsStart = -1;
    int MainsEnd = -1;
    int MarginalPass = 0;
    RunResultsTable RunResults;
    CurrentTestData CurrentTest;
    ScriptRegisters Scripts;
    bool TestDataInvalid = false; // a driver refused the current test's settings
    int PreviousTestNumber = 0;   // the test number before the last action letter
    QString PendingNominalText;   // nominal returned by an external adjustment program, used once
    QString ValuePattern;         // display pattern of the current test's nominal
    QString ReadingPattern;       // display pattern of the current test's reading
    QString TestTemplateName;

    // Stop flags that end running loops at their next check.
    bool StopRequest = false;
    bool StopReadings = false;

    // Thermocouple cold junction.
    bool ColdJunctionAuto = false;
    QString ColdJunctionTemp;
};

} // namespace runval
