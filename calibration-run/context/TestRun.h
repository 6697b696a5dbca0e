#pragma once
// The testing phase's record of a run: the walk through the tests, the current test with its
// scripts' registers, and the results table. The testing phase owns it (TestingPhase) and its
// sequencer, screens and scripts work on it; they read the program's context and the run's
// facts through it as the other phases left them. The end of the run reads it, and asks for
// the few changes it makes through TestsUnderReview.

#include "calibration-run/context/CurrentTest.h"
#include "calibration-run/context/RunResults.h"
#include "calibration-run/context/RunSetup.h"
#include "calibration-run/context/ScriptRegisters.h"

#include <array>
#include <optional>
#include <QString>

namespace runval {

struct RunContext;
struct StandardRoles;

// What the phase after testing may change of the tests it takes over: the test that runs is
// stopped, its readings stopped, the scripts' measured value emptied, a row's print type or
// uncertainty set.
class TestsUnderReview {
public:
    virtual ~TestsUnderReview() = default;
    virtual void stopTest() = 0;
    virtual void stopReadings() = 0;
    virtual void forgetScriptMeasurement() = 0;
    virtual void setPrintType(int row, const QString& code) = 0;
    virtual void setUncertainty(int row, const QString& value) = 0;
};

struct TestRun final : TestsUnderReview {
    TestRun(const RunContext& program, StandardRoles& roles, const RunSetup& setup)
        : Program(program), Roles(roles), Setup(setup) {}
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;

    // The program's folders, options, cards and databases.
    const RunContext& Program;
    // The standards' roles: a test's standard choice refreshes their addresses from the register.
    StandardRoles& Roles;
    // The run's facts as the set-up handed them on.
    const RunSetup& Setup;

    // The walk through the tests.
    bool AutoStep = true;
    int TestCount = -1;
    int TestNumber = 0;
    int TestSection = 1; // 1 As Found, 2 Adjustment, 3 After Adjustment, 4 Mains Safety
    int AsFoundEnd = -1;
    int AdjustmentStart = -1;
    int AdjustmentEnd = -1;
    int MainsStart = -1;
    int MainsEnd = -1;
    int MarginalPass = 0;
    int PreviousTestNumber = 0; // the test number before the last action letter
    RunResultsTable RunResults;

    // The current test.
    CurrentTestData CurrentTest;
    std::array<QString, 11> RunStandards{}; // the current test's command of standard slots 1..10
    ScriptRegisters Scripts;
    bool TestDataInvalid = false; // a driver refused the current test's settings
    QString PendingNominalText;   // nominal returned by an external adjustment program, used once
    QString ValuePattern;         // display pattern of the current test's nominal
    QString ReadingPattern;       // display pattern of the current test's reading
    QString TestTemplateName;
    bool ColdJunctionAuto = false; // the thermocouple's cold junction is the calibrator's own
    // A cold junction temperature typed on a prompt screen during the run; none: the room's
    // temperature of the entry screen (the set-up's ColdJunctionTemp).
    std::optional<QString> ColdJunctionTyped;
    QString coldJunctionTemp() const { return ColdJunctionTyped.value_or(Setup.ColdJunctionTemp); }

    // Stop flags that end running loops at their next check.
    bool StopRequest = false;
    bool StopReadings = false;

    // TestsUnderReview.
    void stopTest() override { StopRequest = true; }
    void stopReadings() override { StopReadings = true; }
    void forgetScriptMeasurement() override { Scripts.ScriptMeas.clear(); }
    void setPrintType(int row, const QString& code) override {
        if (RunResults.hasRow(row))
            RunResults.row(row)[ResultRow::Prn_Type] = code;
    }
    void setUncertainty(int row, const QString& value) override {
        if (!RunResults.hasRow(row))
            return;
        ResultRow& result = RunResults.row(row);
        result[ResultRow::Uncert_B] = value;
        result[ResultRow::Uncert_A] = value;
    }
};

} // namespace runval
