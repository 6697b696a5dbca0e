#pragma once
// Command scripts over the program's real ports: COM3 and COM12 reach pseudo-terminal
// peers through the programs folder's ComPorts.ini, GPIB is the simulated bus with
// instruments at 12 and 22, the setup database is a small laboratory's. The windows are a
// recorder of what the scripts ask of them.

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/scripts/CommandScripts.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "common/services/Clock.h"
#include "common/services/ProcessService.h"

#include "../maths/MathsFakes.h"
#include "LabFixture.h"
#include "PtyPeer.h"
#include "RecordingProcessService.h"
#include "RecordingSoundService.h"
#include "ScriptedDialogs.h"
#include "SimGpibBus.h"
#include "SimStatusSink.h"

#include <functional>
#include <gtest/gtest.h>
#include <QFile>
#include <QStringList>

namespace scripttest {

constexpr int kPort = 3;
constexpr int kWidePort = 12;

// What the scripts showed and asked of the windows, one event per call.
class RecordingScreens : public runval::ScriptScreens {
public:
    void showMessage(const QString& text) override {
        events << QStringLiteral("message:") + text;
        if (onMessage)
            onMessage();
    }
    void showCountdown(int seconds) override { events << QStringLiteral("countdown:%1").arg(seconds); }
    void setCountdownText(const QString& text) override { events << QStringLiteral("text:") + text; }
    void setCountdownProgress(double secondsLeft) override { lastProgress = secondsLeft; }
    void closeMessage() override { events << QStringLiteral("close"); }
    void closeTestScreen() override { events << QStringLiteral("closeTest"); }
    void repeatTest() override { events << QStringLiteral("repeat"); }
    void jumpToTest(int n) override { events << QStringLiteral("jump:%1").arg(n); }
    void hideUutProgramMenus() override { events << QStringLiteral("hideUut"); }
    void showProgramWait(const QString& program) override {
        events << QStringLiteral("wait:") + program;
        if (onWait)
            onWait();
    }
    bool programWaitEnded() override { return ++waitPolls > endWaitAfterPolls && endWaitAfterPolls >= 0; }
    void closeProgramWait() override { events << QStringLiteral("waitClosed"); }

    QStringList events;
    double lastProgress = -1;
    std::function<void()> onMessage;
    std::function<void()> onWait;
    int endWaitAfterPolls = -1; // -1: the operator never ends the wait
    int waitPolls = 0;
};

template <typename ClockType> class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(lab.ok()) << lab.error().toStdString();
        ASSERT_TRUE(peer.isOpen()) << peer.error().toStdString();
        ASSERT_TRUE(widePeer.isOpen()) << widePeer.error().toStdString();
        ASSERT_TRUE(bus.loaded()) << bus.errorString().toStdString();
        bus.reset();
        bus.addInstrument(12);
        bus.addInstrument(22);
        QFile map(lab.programs() + QStringLiteral("/ComPorts.ini"));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("COM3=" + peer.devicePath().toLocal8Bit() +
                  "\nCOM12=" + widePeer.devicePath().toLocal8Bit() + "\n");
        map.close();
        ports.configure(lab.programs(), 2);
        ports.setStatusSink(&status);
        // The main window's serial control names COM3, so scripts reopen it at their end.
        ports.serialControl().setCommPort(kPort);
        program.Paths.DataPath = lab.programs();
    }

    void openPort() {
        ports.serial().OpenComPort(kPort);
        ASSERT_TRUE(ports.serialControl().portOpen()) << status.status.toStdString();
    }

    // The bytes the COM3 peer received, once `expected` is in (or after a short wait).
    QByteArray serialReceived(testsupport::PtyPeer& which, const QByteArray& expected) {
        if (!expected.isEmpty())
            which.waitForReceived(expected, 2000);
        return which.received();
    }

    runval::ScriptParts parts(common::ProcessService& processes) {
        return runval::ScriptParts{run,       ports,    dialogs, clock,   sounds,
                                   processes, formulas, screens, &drivers};
    }

    testsupport::LabFixture lab{testsupport::LabFixture::Options{false, false}};
    testsupport::PtyPeer peer;
    testsupport::PtyPeer widePeer;
    testsupport::SimGpibBus bus;
    runval::GpibLibrary gpib{QStringList{testsupport::SimGpibBus::libraryPath()}};
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    ClockType clock;
    testsupport::SimStatusSink status;
    runval::Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    testsupport::RecordingSoundService sounds;
    testsupport::RecordingProcessService processes;
    mathstest::FakeRun formulas;
    RecordingScreens screens;
    // The laboratory's drivers (chosen for the roles a test sets) and what they keep.
    runval::InstrumentState instruments;
    runval::DriverRegistry registry = runval::DriverRegistry::standard();
    runval::StandardDrivers drivers{registry,
                                    runval::DriverParts{ports, runval::QuestionsThrough(dialogs), clock,
                                                        program.Roles, &instruments, &run.CurrentTest}};
    runval::CommandScripts scripts{parts(processes)};
};

using VirtualScripts = ScriptFixture<common::VirtualClock>;
using RealTimeScripts = ScriptFixture<common::SystemClock>;

} // namespace scripttest
