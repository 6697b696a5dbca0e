#pragma once
// A run's data as its phases hold them, for the tests that play a phase or hand a run from
// one to the next: the program's context, the set-up's facts, the testing phase's record and
// the end of the run's verdict and entries. RunPhases holds them itself and stands in for the
// view each phase's parts take (SetUpRun, TestRun, EndingRun); RunData names them where they
// are held, by a test's own RunPhases or by the phases of a running main window.

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/RunEnding.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/context/TestRun.h"

#include <memory>

namespace testsupport {

struct RunData {
    runval::RunContext& Program;
    runval::RunSetup& Setup;
    runval::TestRun& Tests;
    runval::RunEnding& Ending;

    runval::SetUpRun setUp() const { return {Program, Setup}; }
    runval::EndingRun ending() const { return {Program, Setup, Tests, Tests, Ending}; }
};

struct RunPhases {
    runval::RunContext Program;
    runval::RunSetup Setup;
    runval::TestRun Tests{Program, Program.Roles, Setup};
    runval::RunEnding Ending;

    RunPhases() = default;
    RunPhases(const RunPhases&) = delete;
    RunPhases& operator=(const RunPhases&) = delete;

    // Another run on the same program: the set-up's facts, the testing phase's record and the
    // end of the run start again.
    void newRun() {
        Setup = runval::RunSetup{};
        std::destroy_at(&Tests);
        std::construct_at(&Tests, Program, Program.Roles, Setup);
        Ending = runval::RunEnding{};
    }

    RunData data() { return {Program, Setup, Tests, Ending}; }
    runval::SetUpRun setUp() { return {Program, Setup}; }
    runval::EndingRun ending() { return data().ending(); }
    operator RunData() { return data(); }
    operator runval::SetUpRun() { return setUp(); }
    operator runval::EndingRun() { return ending(); }
    operator runval::TestRun&() { return Tests; }
};

} // namespace testsupport
