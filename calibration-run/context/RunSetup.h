#pragma once
// What the set-up phase makes of a run and hands on: the run's facts. The set-up phase owns
// them (RunFlow); the testing phase and the end of the run read them as they were handed on.

#include "calibration-run/context/UnitUnderTest.h"

#include <array>
#include <memory>
#include <optional>
#include <QString>
#include <QStringList>

namespace runval {

struct OpenedProcedure; // the open procedure database and its records (context/OpenedProcedure.h)
struct RunContext;

struct RunSetup {
    // How the run came about and what it is for.
    QString EntryMode;
    int RunKind = 0; // 0 new unit, 1 known unit, 2 results added to the last certificate
    QString CertificateType;
    int CalSection = 0;
    bool AddAfterAdjMode = false; // the start screen was opened from "Add After Adjustment Results"
    bool AutoIdUsed = false;      // the run's system ID came from the automatic numbering

    // The unit, its customer and its certificate as the lookup and the entry screen leave them,
    // the comments the procedure gives the certificate and the room's cold junction.
    UnitUnderTest Unit;
    std::array<QString, 17> CustFields{};  // 1..16
    std::array<QString, 6> CertComments{}; // 1..5
    // The comment lines stored with the certificate whose results the run recalled (1..5);
    // nullopt when none was recalled, or its row could not be read.
    std::optional<std::array<QString, 6>> RecalledComments;
    QString ColdJunctionTemp;

    // The procedure and the standards it uses.
    QString ProcName;
    std::shared_ptr<OpenedProcedure>
        ProcDb; // the open procedure (InstInfoRs, TestInfoRs as one model); null when none is open
    QString Uut5051Term;
    std::array<int, 11> ProcTraceSlots{}; // 1..10, 0 when unused
    std::array<QString, 11>
        RunStandardAddresses{}; // address of standard slots 1..10 (slot 9: the unit under test)
    std::array<QString, 11> RunStandardTypes{}; // type code of standard slots 1..10 ("UUT" for slot 9)
    QStringList UncertStatements; // statements 1..10 and the selection code in 11 (index 0 unused)
    double RunStartTime = 0;      // seconds since midnight when the tests began

    // The set-up screens' own state, which nothing after the set-up reads.
    bool ProcedureKnown = false;
    QString PresetManufacturer;
    QString PresetModel;
    int EntryFormState = 0; // 3: the entry screen reopened during the tests

    // The comment lines the run's certificate starts from: a run that adds to a stored
    // certificate (RunKind 2) the ones stored with it, never the procedure's, which would
    // replace what the certificate says; any other run the procedure's.
    const std::array<QString, 6>& certificateComments() const {
        return RunKind == 2 && RecalledComments ? *RecalledComments : CertComments;
    }
};

// The run as its set-up works on it: the program's context, to read, and the facts it makes.
struct SetUpRun {
    const RunContext& Program;
    RunSetup& Setup;
};

} // namespace runval
