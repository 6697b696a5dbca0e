// The test screens' routines joined for a run: the test's own scripts before and after it,
// and the 5051's operate-error watch on the digital I/O card.
#include "calibration-run/testing/phase/RunScreenHooks.h"
#include "calibration-run/context/OpenedProcedure.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/dio/DioCardHost.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "test/calibration-run/instruments/dio/Fixture5051.h"

#include "RecordingProcessService.h"
#include "RecordingSoundService.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace runval;

struct HooksLab {
    RunContext program;
    RunSetup setup;
    TestRun run{program, program.Roles, setup};
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
    common::VirtualClock clock;
    testsupport::RecordingSoundService sounds;
    testsupport::RecordingProcessService processes;
    GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    // The laboratory's drivers, whose state the test reads.
    InstrumentState instruments;
    DriverRegistry registry = DriverRegistry::standard();
    StandardDrivers drivers{registry, DriverParts{ports, runval::QuestionsThrough(dialogs), clock,
                                                  program.Roles, &instruments, &run.CurrentTest}};

    // A procedure of two tests, each with its before and after script.
    HooksLab() {
        program.Paths.DataPath = dir.path();
        common::repositories::ProcedureModel model;
        for (int n = 1; n <= 2; ++n) {
            common::repositories::TestInformation t;
            t.Pre_Com = QStringLiteral("SOUND Before%1.wav").arg(n);
            t.Post_Com = QStringLiteral("SOUND After%1.wav").arg(n);
            model.TEST_INFORMATION.push_back(t);
        }
        setup.ProcDb = std::make_shared<OpenedProcedure>(model);
    }
    QStringList played() const {
        QStringList names;
        for (const auto& call : sounds.calls())
            names << call.soundFile.section(QLatin1Char('/'), -1);
        return names;
    }
};

} // namespace

TEST(RunScreenHooks, TheCurrentTestsOwnScriptsRunBeforeAndAfterIt) {
    HooksLab lab;
    RunScreenHooks hooks({lab.run, lab.ports, lab.dialogs, lab.clock, lab.sounds, lab.processes});
    lab.run.TestNumber = 2;
    hooks.RunTestCommands(true, ScreenValues{});
    hooks.RunTestCommands(false, ScreenValues{});
    lab.run.TestNumber = 1;
    hooks.RunTestCommands(true, ScreenValues{});
    EXPECT_EQ(lab.played(), (QStringList{"Before2.wav", "After2.wav", "Before1.wav"}));

    // No procedure open, or a test past its end: only the slot commands, no script.
    lab.sounds.clear();
    lab.run.TestNumber = 3;
    hooks.RunTestCommands(true, ScreenValues{});
    lab.setup.ProcDb.reset();
    hooks.RunTestCommands(true, ScreenValues{});
    EXPECT_TRUE(lab.played().isEmpty());
    EXPECT_EQ(hooks.CalcTestUncertainty(QString(), false, 0), QString());
}

TEST(RunScreenHooks, AFiveOhFiveOneThatTripsIsMadeSafeOnce) {
    HooksLab lab;
    testsupport::Files5051Fixture files;
    files.writeInto(lab.dir.path());
    testsupport::SimDioCard* sim = nullptr;
    dio::DioCardHost card(lab.clock, lab.sounds,
                          [&](std::uint16_t base, QString*) -> std::unique_ptr<dio::PortIo> {
                              auto c = std::make_unique<testsupport::SimDioCard>(base);
                              sim = c.get();
                              return c;
                          });
    RunScreenParts parts{lab.run, lab.ports, lab.dialogs, lab.clock, lab.sounds, lab.processes};
    EXPECT_FALSE(RunScreenHooks(parts).watches5051().operateError); // no card: no watch
    ASSERT_TRUE(card.open(768, lab.dir.path()));
    dio::Files5051(lab.dir.path()).load(card.unit()->tables());
    parts.dio = &card;
    parts.drivers = &lab.drivers;
    RunScreenHooks hooks(parts);

    struct Case {
        int row;
        bool operateError;
        bool minuteZero;
    } watches[] = {
        {4, true, false}, {11, true, false}, {18, true, true}, {24, true, true}, {36, false, false}};
    for (const auto& c : watches) {
        card.unit()->state().Source5051Range = c.row;
        const auto w = hooks.watches5051();
        EXPECT_EQ(w.operateError, c.operateError) << c.row;
        EXPECT_EQ(w.minuteZero, c.minuteZero) << c.row;
    }

    // Row 4 (DC) watches bit value 4 of the input port; row 11 (AC) bit value 8.
    card.unit()->state().Source5051Range = 4;
    sim->statusBits = 4;
    EXPECT_FALSE(hooks.check5051Output());
    card.unit()->state().Source5051Range = 11;
    EXPECT_TRUE(hooks.check5051Output());
    EXPECT_FALSE(lab.instruments.Output5051Ok);
    ASSERT_FALSE(sim->dacWrites.empty());
    EXPECT_EQ(sim->dacWrites.front(), 0);     // the DAC to zero first
    EXPECT_EQ(lab.sounds.calls().size(), 1U); // one beep
    // The output relays open (latch 1 without bit value 32, latch 6 with bit value 1), then
    // the range's latches 0 to 10 again.
    const auto latches = sim->latchWrites();
    ASSERT_GE(latches.size(), 12U);
    EXPECT_EQ(latches[0], std::pair(1, card.unit()->tables().Latch5051Table[11][1] & 223));
    EXPECT_EQ(latches[1], std::pair(6, card.unit()->tables().Latch5051Table[11][6] | 1));
    EXPECT_EQ(latches.back().first, 10);
}
