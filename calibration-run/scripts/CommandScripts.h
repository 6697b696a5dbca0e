#pragma once
// The instrument commands of a test beyond what its screen drives itself: the command
// scripts (Pre_Com, Post_Com and the readback part of Pre_Com), the per-slot commands sent
// before and after a test, and the laboratory's external control and adjustment programs
// with their ExtCtrl.dat exchange. The test screens hold one CommandScripts for the program's
// life and call it at their load and unload; it shows what it shows through ScriptScreens
// and the dialog service, and drives the instruments through the ports.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/scripts/ExtControlRecord.h"
#include "calibration-run/scripts/ScriptScreens.h"

#include <QString>

namespace common {
class Clock;
class DialogService;
class ProcessService;
class SoundService;
} // namespace common

namespace runval {

class FormulaContext;
class Ports;
class StandardDrivers;

// What the scripts work with.
struct ScriptParts {
    TestRun& run;
    Ports& ports;
    common::DialogService& dialogs;
    common::Clock& clock;
    common::SoundService& sounds;
    common::ProcessService& processes;
    FormulaContext& formulas; // the test formula of CALCREAD, CALCCF and CALCUI
    ScriptScreens& screens;
    // The laboratory's drivers: the calibrator sets up a yes/no test's check; none: nothing.
    StandardDrivers* drivers = nullptr;
};

// What an external program answered.
struct ExternalProgramResult {
    QString answer;
    bool repeat = false;
    int jumpTest = 0;
};

class CommandScripts {
public:
    // Consecutive RESTART and GOTO lines, with no script ending normally in between, after
    // which a script's jump is refused: a test whose script always jumps would otherwise
    // run for ever without the operator.
    static constexpr int MaxConsecutiveJumps = 100;

    explicit CommandScripts(const ScriptParts& parts);

    // Runs a script to its end: its registers, messages, waits and instrument traffic.
    void RunCommandScript(const QString& script);

    // The slot commands of the current test (RunStandards 1 to 9: before the test the text
    // up to its "#", after it the text after the "#"), then the test's script: `testScript`
    // is its Pre_Com before and its Post_Com after the test, as stored (Null reads as "").
    // Then the calibrator's set-up or release of the check a yes/no test asks of it.
    void RunTestCommands(bool before, const QString& testScript);

    // The exchange with the current test's ExtConProg or ExtCalProg: nothing when it names
    // none; otherwise the result, or `previous` when the program is missing or the exchange
    // failed (an adjustment that failed asks for a repeat). The reading the program left at
    // offset 140 becomes the run's ExternalReadingText. `perSpec` is the screen's reading in
    // per cent of its specification, handed to the program in the record.
    ExternalProgramResult RunExternalControlProgram(const QString& functionCode, const QString& readingText,
                                                    double perSpec,
                                                    const ExternalProgramResult& previous = {});
    ExternalProgramResult RunExternalCalProgram(const QString& functionCode, const QString& readingText,
                                                double perSpec, const ExternalProgramResult& previous = {});

    // Hides the main window's UUT program items (every test screen calls it as it unloads).
    void HideUutProgramMenus();

private:
    ExternalProgramResult exchange(ExternalProgramKind kind, const QString& functionCode,
                                   const QString& readingText, double perSpec,
                                   const ExternalProgramResult& previous);

    ScriptParts parts_;
    int consecutiveJumps_ = 0;
};

} // namespace runval
