#pragma once
// Meter drivers over the program's real ports: the simulated GPIB bus loaded as the driver
// library, the mailbox reader stand-in in the programs folder, and a pseudo-terminal peer
// on COM3 (through the folder's ComPorts.ini).

#include "calibration-run/context/RunContext.h"
#include "calibration-run/context/TestRun.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/drivers/MeterDrivers.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "calibration-run/testing/screens/ScreenValues.h"
#include "common/services/Clock.h"

#include "PtyPeer.h"
#include "QStringPrinter.h"
#include "ScriptedDialogs.h"
#include "SimGpibBus.h"
#include "SimMailboxReader.h"
#include "SimStatusSink.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <QFile>

namespace metertest {

constexpr int kBusAddress = 22;
constexpr int kComPort = 3;

template <typename ClockType> class MeterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.loaded()) << bus.errorString().toStdString();
        ASSERT_TRUE(peer.isOpen()) << peer.error().toStdString();
        bus.reset();
        bus.addInstrument(kBusAddress);
        QFile map(dir.file(QStringLiteral("ComPorts.ini")));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        map.write("COM" + QByteArray::number(kComPort) + "=" + peer.devicePath().toLocal8Bit() + "\n");
        map.close();
        useCard(2);
        ports.setStatusSink(&status);
        program.Roles.MeterAddress = kBusAddress;
    }
    void TearDown() override { EXPECT_EQ(bus.openDescriptors(), 0) << "every reading releases its device"; }

    void useCard(int card) { ports.configure(dir.path(), card); }
    void openPort() {
        ports.serial().OpenComPort(kComPort);
        ASSERT_TRUE(ports.serialControl().portOpen()) << status.status.toStdString();
    }
    // The bytes written to the meter's address, one entry per write.
    QList<QByteArray> busWrites() const {
        QList<QByteArray> out;
        for (const QByteArray& w : bus.writes(kBusAddress))
            out << w;
        return out;
    }
    // The meter driver of a model in the meter role, kept for the test.
    runval::MeterDriver& meter(const char* model) {
        driver_ = registry.make(runval::StandardRole::Meter, QString::fromLatin1(model), parts);
        auto* made = dynamic_cast<runval::MeterDriver*>(driver_.get());
        EXPECT_NE(made, nullptr) << model;
        return *made;
    }
    // A reading as the test screen takes it: its box (a missing reading) shown.
    runval::Reading shown(runval::Reading reading) {
        runval::ShowReadingBox(dialogs, reading);
        return reading;
    }
    void setTest(const char* function, const char* range, const char* functionCode = "") {
        run.CurrentTest.MeterFunction = QString::fromLatin1(function);
        run.CurrentTest.MeterRange = QString::fromLatin1(range);
        instruments.MeterFunctionCode = QString::fromLatin1(functionCode);
    }

    testsupport::SimGpibBus bus;
    testsupport::PtyPeer peer;
    testsupport::TempDir dir;
    runval::RunContext program;
    runval::RunSetup setup;
    runval::TestRun run{program, program.Roles, setup};
    testsupport::ScriptedDialogs dialogs;
    ClockType clock;
    testsupport::SimStatusSink status;
    runval::GpibLibrary gpib{QStringList{testsupport::SimGpibBus::libraryPath()}};
    runval::Ports ports{runval::QuestionsThrough(dialogs), clock, gpib};
    testsupport::SimMailboxReader reader{dir.path()};
    runval::DriverRegistry registry = runval::DriverRegistry::standard();
    runval::ScreenValues screen; // the test screen's values a request is made of
    runval::InstrumentState instruments;
    runval::DriverParts parts{
        ports, runval::QuestionsThrough(dialogs), clock, program.Roles, &instruments, &run.CurrentTest};

private:
    std::unique_ptr<runval::StandardDriver> driver_;
};

} // namespace metertest
