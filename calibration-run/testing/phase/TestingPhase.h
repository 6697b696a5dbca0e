#pragma once
// The testing phase of a run: it takes the run that the set-up phase prepared, owns the
// test sequencer and its window on the main window, and carries the main window's commands
// during a run. The test screens plug in here (as the sequencer's TestScreens); the review
// and the end of the run are handed on to the phase after it through AfterTesting.

#include "calibration-run/context/TestRun.h"
#include "calibration-run/core/menus/MenuCommands.h"
#include "calibration-run/results/recall/RecallResults.h"
#include "calibration-run/testing/phase/PhaseSequencer.h"
#include "calibration-run/testing/phase/RunSideWindows.h"
#include "calibration-run/testing/sequencer/SequencerHost.h"

#include <functional>
#include <memory>
#include <QPointer>

class QWidget;

namespace common {
class Clock;
class DialogService;
class ProcessService;
class SoundService;
} // namespace common

namespace runval {

struct RunContext;
struct RunSetup;
class IdentForm;
class PicForm;
class TestSequencer;

// Where the testing phase hands the run on: the end of the run.
class AfterTesting {
public:
    virtual ~AfterTesting() = default;
    // The review screen EndForm (the walk reached the end of a section, or "L").
    virtual void ShowReview() {}
    // The end-of-run screen EndRun (the walk reached the end of the run).
    virtual void EndRun() {}
    // The run was abandoned: it ends without a save.
    virtual void runAbandoned() {}
    // The abort dialog during a run: go on testing, save the results as they stand, or
    // discard them (the run has then ended).
    enum class AbortChoice { ContinueTesting, SaveResults, DiscardResults };
    virtual AbortChoice AbortRun() { return AbortChoice::ContinueTesting; }
    // The pause window over a running test; it returns when one of its buttons was pressed.
    virtual void PauseRun() {}
    // The report file of the run's certificate, looked up once the procedure is prepared.
    virtual void LookupReportName() {}
    // A run was handed to the testing phase and its procedure prepared.
    virtual void runPrepared() {}
};

class GpibMailbox;
class ScreenHooks;
class StandardDriver;
namespace dio {
class DioCardHost;
}

class StandardDrivers;

struct TestingServices {
    common::DialogService& dialogs;
    common::Clock& clock;
    // The calibrator's driver (none: nothing is driven) and the scripts, external programs
    // and uncertainty budget of the screens (none: they do nothing).
    StandardDriver* calibrator = nullptr;
    ScreenHooks* screenHooks = nullptr;
    // The laboratory's drivers by role: the calibrator's is taken when a screen opens (used
    // when `calibrator` is none).
    StandardDrivers* drivers = nullptr;
    // The driver of a measuring instrument by its model code, for the unit-sourced screen
    // (none, or null from it: only the demo meter reads).
    std::function<StandardDriver*(const QString& modelCode)> measuringDriver;
    // The oscilloscope calibrator's driver (none: the screen drives nothing).
    StandardDriver* oscCalibrator = nullptr;
    // The external GPIB reader's mailbox (none: no reader), the digital I/O card with the
    // 5051 (none: no card) and the process service that starts the video player (none: no
    // video is started).
    GpibMailbox* mailbox = nullptr;
    dio::DioCardHost* dio = nullptr;
    common::ProcessService* processes = nullptr;
    // The beep of a key the screens refuse (none: the window system's).
    common::SoundService* sounds = nullptr;
};

class TestingPhase : public RunCommands {
public:
    // `program` gives the folders, options and databases and the standards' roles, whose
    // addresses a test's standard choice refreshes; `setup` the run's facts as the set-up
    // phase makes them; `mainWindow` (may be null) carries the sequencer's menu marks and
    // action line. The drivers of `services` work for this phase's current test.
    TestingPhase(RunContext& program, const RunSetup& setup, const TestingServices& services,
                 IdentForm* mainWindow);
    ~TestingPhase() override;
    TestingPhase(const TestingPhase&) = delete;
    TestingPhase& operator=(const TestingPhase&) = delete;

    // The phase the run goes to after testing; none: the review and the end do nothing.
    void handOverTo(AfterTesting* next);
    // The screens' hooks over this phase's run (scripts, external programs, the budget) in
    // place of those of the services; none: the services' again.
    void useScreenHooks(ScreenHooks* hooks);

    // ---- the hand-over from the set-up phase ----
    // Reads the opened procedure's records and prepares the run (results table, sections);
    // nothing when no procedure is open.
    void prepare();
    void PositionRunStart();
    void LoadCurrentTest();
    // The first test of a prepared run: PositionRunStart and LoadCurrentTest; nothing when no
    // procedure is open.
    void start();
    // Ends the run without a save and hands it on.
    void abandon();
    // The set-up gave the run up: the running test stops and the slots' commands are gone.
    void runGivenUp();
    // Reads the recovery file of a system ID into the prepared run and says how it went.
    void LoadRecoveryFile(const QString& systemId);
    // A saved certificate taken up again (the recall and the resumed calibration): its results
    // into the prepared run's table, as RecallResults loads them, and the section the review
    // takes the run up in (1 As Found, 3 After Adjustment), from its first test.
    RecallOutcome recallResults(const QString& instId, const QString& certNo);
    void reviewFromSection(int section);
    // The review of the run's results as they stand, with no test running (the entry
    // screen's OK on a recalled certificate).
    void showReview();
    // The open test screen's window (none when no screen is open).
    QWidget* testScreen() const;

    TestSequencer& sequencer() { return walk_.sequencer(); }
    // The phase's record of the run: its walk, current test and results.
    TestRun& tests() { return run_; }
    const TestRun& tests() const { return run_; }

    // RunCommands. The test screens' windows and the prompt window PicForm are this phase's.
    bool closeWindow(WindowKind window) override;
    // The main window's abort command: the abort dialog over the test screen, which has the
    // keys again after Continue Testing; saving or discarding closes the test screen.
    void ShowAbortDialog() override;
    // Finish the tests (to the review) or abort the current test (to the review).
    void ShowTestList() override;
    void PauseRun() override;
    // The unit-sourced screen's automatic stepping takes up its pending action again (after
    // a pause); nothing on another screen.
    void restartAutoStep();
    void DiscardTest() override;
    void ToggleAutoStep() override { run_.AutoStep = !run_.AutoStep; }
    void ClearScriptMeasurement() override { run_.Scripts.ScriptMeas.clear(); }
    // The current test prints, or does not, on the certificate: its print type and its
    // screen's caption follow the main window's "NonPrintMenu" mark, which this inverts.
    void ToggleNonPrinting() override;
    // The "AutoConPromptMenu" mark, kept across runs by the marker NoConPrompt.dat in the
    // programs folder (present: no connection prompts).
    void ToggleConnectionPrompts() override;
    // The current test's calibration prompt file: a text, a picture or a video.
    void ViewHelpPic() override;
    // The current test's uncertainty template document.
    void ViewUncertaintyTemplate() override;
    // Reopen the job sheet or the unit's entry screen during the run: the screens are shown
    // by `show`; the menus go to "ENTERCAL".
    void EditJob() override;
    void EditInst() override;
    // The unit's own control (F1) and adjustment (F2) programs on the open test screen:
    // the calibrator screen and the unit-sourced screen run either, the manual value screen
    // its adjustment program; other screens nothing.
    void RunUutControlProgram() override;
    void RunUutAdjustmentProgram() override;
    // The prompt window, the template document, the job sheet and the entry screen.
    RunSideWindows& sideWindows() { return sideWindows_; }

    // For the review: the comment of the test's line edited; the walk positioned on the test
    // to run again (a title or comment line passed over to the test after it), false when
    // the procedure ends before one.
    void commentOnTest(int test);
    bool seekTestForReview(int test);

    // For the command scripts: close the current test's screen, repeat the test, or go to
    // the n-th test (from 1) of the section's list as choosing it there does.
    void closeTestScreen();
    // Runs a command script through the screens' scripts (nothing without them).
    void RunCommandScript(const QString& script);
    void repeatTest();
    void jumpToTest(int n);

private:
    class Screens;
    // Stops the test and goes to the review; `statusWindow`: the status window closes in
    // place of the information window.
    void leaveTests(bool statusWindow);

    TestRun run_;
    AfterTesting noNext_;
    AfterTesting* next_ = &noNext_;
    std::unique_ptr<Screens> screens_;
    PhaseSequencer walk_;
    common::DialogService& dialogs_;
    IdentForm* mainWindow_;
    RunSideWindows sideWindows_;
};

} // namespace runval
