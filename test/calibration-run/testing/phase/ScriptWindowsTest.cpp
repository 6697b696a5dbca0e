// The windows the command scripts speak through during a run: a script's message and a
// DELAY's countdown in the main window's information window, the test actions, and the
// wait window of an external program.
#include "calibration-run/testing/phase/ScriptWindows.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/scripts/CommandScripts.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/RunFormulaContext.h"
#include "common/services/Clock.h"

#include "RecordingProcessService.h"
#include "RecordingSoundService.h"
#include "ScriptedDialogs.h"
#include "SimStatusSink.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <QDialog>
#include <QPushButton>

using namespace runval;

// Exercises WindowScriptScreens with a recording status sink and a null main window. The first
// test runs a whole script through CommandScripts and reads the sink's history afterwards; the
// second calls the screens directly and checks the callbacks and the program wait window.
TEST(ScriptWindows, AScriptsMessageAndCountdownShowInTheInformationWindow) {
    RunContext program;
    RunSetup setup;
    TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    testsupport::SimStatusSink status;
    testsupport::RecordingSoundService sounds;
    testsupport::RecordingProcessService processes;
    // The path names no real library, so this run does not depend on GPIB being installed.
    GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    RunFormulaContext formulas(run, nullptr, nullptr);
    WindowScriptScreens screens(status, nullptr, {});
    CommandScripts scripts({run, ports, dialogs, clock, sounds, processes, formulas, screens});

    scripts.RunCommandScript(QStringLiteral("SHOWMSG Check the leads\r\nDELAY 2,Settling"));
    EXPECT_TRUE(status.infoHistory.contains(QStringLiteral("Check the leads")));
    // Stops the test here when nothing was recorded, since front() and back() on an empty
    // container are undefined.
    ASSERT_FALSE(status.infoProgress.empty());
    EXPECT_EQ(status.infoProgress.front(), 100);
    EXPECT_EQ(status.infoProgress.back(), 0);
    // Read from the back, the values must ascend: 100, 50, 0 passes, 100, 40, 60, 0 fails. Equal
    // neighbours pass too.
    EXPECT_TRUE(std::is_sorted(status.infoProgress.rbegin(), status.infoProgress.rend()))
        << "the bar only counts down";
    EXPECT_FALSE(status.infoWindowOpen) << "the window closes after the delay";
}

TEST(ScriptWindows, TestActionsAndTheProgramWait) {
    testsupport::SimStatusSink status;
    QStringList calls;
    // The callbacks hold calls by reference, so it is declared before screens and outlives it.
    WindowScriptScreens screens(status, nullptr,
                                {[&] { calls << "close"; }, [&] { calls << "repeat"; },
                                 [&](int n) { calls << QStringLiteral("jump %1").arg(n); }});
    screens.closeTestScreen();
    screens.repeatTest();
    screens.jumpToTest(4);
    screens.hideUutProgramMenus(); // no main window: nothing to hide
    // Compares the whole list, so order counts and an extra entry from hideUutProgramMenus would
    // fail.
    EXPECT_EQ(calls, (QStringList{"close", "repeat", "jump 4"}));

    screens.showProgramWait(QStringLiteral("labprog.exe"));
    ASSERT_NE(screens.programWaitWindow(), nullptr);
    EXPECT_FALSE(screens.programWaitEnded());
    // The button is looked up by its object name. No event loop runs before the next check, so the
    // click itself must end the wait.
    screens.programWaitWindow()->findChild<QPushButton*>(QStringLiteral("EndWaitBut"))->click();
    EXPECT_TRUE(screens.programWaitEnded());
    screens.closeProgramWait();
    EXPECT_EQ(screens.programWaitWindow(), nullptr);
}
