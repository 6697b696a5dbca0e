#pragma once
// The parts of the run that the sequencer reads and writes, as references with the run
// context's own member names. The sequencer includes only the part headers, so that a
// change to the unit, the procedure or the set-up fields of the run does not rebuild it.

#include "calibration-run/context/CurrentTest.h"
#include "calibration-run/context/ProgramPaths.h"
#include "calibration-run/context/RunResults.h"
#include "calibration-run/context/ScriptRegisters.h"
#include "calibration-run/context/StandardRoles.h"
#include "common/repositories/Connections.h"

#include <array>
#include <QString>
#include <type_traits>

namespace runval {

struct SequencerRun {
    // Binds every part to the same-named member of `run` (the run context); the sequencer
    // takes a run context wherever it takes this.
    template <typename Run>
    requires(!std::is_same_v<std::remove_const_t<Run>, SequencerRun>)
        SequencerRun(Run& run) // NOLINT(google-explicit-constructor): a run context converts
        : Databases(*run.Databases), Paths(run.Paths), Options(run.Options), Roles(run.Roles),
          EntryMode(run.EntryMode), CalSection(run.CalSection), Scripts(run.Scripts),
          RunResults(run.RunResults), CurrentTest(run.CurrentTest), AutoStep(run.AutoStep),
          RunStandards(run.RunStandards), TestCount(run.TestCount), TestNumber(run.TestNumber),
          TestSection(run.TestSection), AsFoundEnd(run.AsFoundEnd), AdjustmentStart(run.AdjustmentStart),
          AdjustmentEnd(run.AdjustmentEnd), MainsStart(run.MainsStart), MainsEnd(run.MainsEnd),
          MarginalPass(run.MarginalPass), PreviousTestNumber(run.PreviousTestNumber),
          PendingNominalText(run.PendingNominalText), ValuePattern(run.ValuePattern),
          ReadingPattern(run.ReadingPattern), TestTemplateName(run.TestTemplateName),
          TestDataInvalid(run.TestDataInvalid), StopRequest(run.StopRequest), StopReadings(run.StopReadings) {
    }

    // The program's database connections (the setup database's INITIALIZE row).
    common::repositories::Connections& Databases;

    // Read only.
    const ProgramPaths& Paths;
    const ProgramOptions& Options;
    const StandardRoles& Roles;
    const QString& EntryMode;
    const int& CalSection;

    // The run's parts.
    ScriptRegisters& Scripts;
    RunResultsTable& RunResults;
    CurrentTestData& CurrentTest;

    // The walk through the tests.
    bool& AutoStep;
    std::array<QString, 11>& RunStandards;
    int& TestCount;
    int& TestNumber;
    int& TestSection;
    int& AsFoundEnd;
    int& AdjustmentStart;
    int& AdjustmentEnd;
    int& MainsStart;
    int& MainsEnd;
    int& MarginalPass;
    int& PreviousTestNumber;
    QString& PendingNominalText;
    QString& ValuePattern;
    QString& ReadingPattern;
    QString& TestTemplateName;
    bool& TestDataInvalid;
    bool& StopRequest;
    bool& StopReadings;
};

} // namespace runval
