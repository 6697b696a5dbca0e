/*
 * Sets up what a driver test needs without hardware: ports, roles, dialogs, a clock and a driver
 * registry, with a pseudo-terminal standing in for the instrument. SetUp maps the port to the
 * peer; a test that expects traffic, or its absence, then calls openPort and builds drivers with
 * make. The clock type is a template parameter, so each suite picks its own notion of time.
 */
#pragma once
// Drivers over the program's real ports: the serial port of COM3 reaches a pseudo-terminal
// peer through the programs folder's ComPorts.ini, the GPIB transport has no driver library.

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "common/services/Clock.h"

#include "PtyPeer.h"
#include "ScriptedDialogs.h"
#include "SimStatusSink.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QFile>

namespace drivertest {

// Used for both the map entry and the open call, so the two agree: 3 writes a line that begins
// COM3= and opens port 3.
constexpr int kPort = 3;

template <typename ClockType> class DriverFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.isOpen()) << peer.error().toStdString();
        QFile map(dir.file(QStringLiteral("ComPorts.ini")));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("COM" + QByteArray::number(kPort) + "=" + peer.devicePath().toLocal8Bit() + "\n");
        // Closing flushes the buffered line, so the map is complete on disk before configure is
        // given its folder.
        map.close();
        ports.configure(dir.path(), 0);
        ports.setStatusSink(&status);
    }

    void openPort() {
        ports.serial().OpenComPort(kPort);
        ASSERT_TRUE(ports.serialControl().portOpen()) << status.status.toStdString();
    }

    std::unique_ptr<runval::StandardDriver> make(runval::StandardRole role, const char* model) {
        return registry.make(role, QString::fromLatin1(model), parts);
    }

    // Members are built in this order and destroyed in reverse; run, ports and parts take
    // references or addresses of members above them, so they must stay below those.
    testsupport::PtyPeer peer;
    testsupport::TempDir dir;
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    ClockType clock;
    testsupport::SimStatusSink status;
    runval::GpibLibrary gpib{QStringList{QStringLiteral("/nonexistent/libgpib.so.0")}};
    runval::Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    runval::DriverRegistry registry = runval::DriverRegistry::standard();
    runval::ScreenValues screen; // the test screen's values a request is made of
    runval::InstrumentState instruments;
    runval::DriverParts parts{ports,        runval::QuestionsThrough(dialogs),
                              clock,        program.Roles,
                              &instruments, &run.CurrentTest,
                              nullptr,      &program.Paths};
};

} // namespace drivertest
