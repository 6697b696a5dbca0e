#pragma once
// A start-up of Runval on a small lab tree with every service replaced by a double: a
// recording main window, scripted boxes, a virtual clock, recorded program starts and
// sounds, and the simulated GPIB library.

#include "LabFixture.h"
#include "RecordingProcessService.h"
#include "RecordingSoundService.h"
#include "ScriptedDialogs.h"
#include "SimGpibBus.h"
#include "SimMakerCalibrator.h"
#include "SimStatusSink.h"

#include "calibration-run/app/startup/MainWindowHost.h"
#include "calibration-run/app/startup/Startup.h"
#include "calibration-run/context/CurrentTest.h"
#include "calibration-run/context/RunContext.h"
#include "calibration-run/instruments/dio/DioCardHost.h"
#include "calibration-run/instruments/drivers/DriverRegistry.h"
#include "calibration-run/instruments/ports/GpibApi.h"
#include "calibration-run/instruments/ports/Ports.h"
#include "calibration-run/testing/screens/DriverOutcomes.h"
#include "common/services/Clock.h"

#include <functional>
#include <memory>
#include <QStringList>

namespace startuptest {

// The main window as start-up sees it: records every call in order.
class RecordingHost : public runval::MainWindowHost {
public:
    void load() override { calls << QStringLiteral("load"); }
    runval::StatusSink& statusSink() override { return sink; }
    QWidget* window() override { return nullptr; }
    void prepareToShow() override {
        calls << QStringLiteral("prepare");
        if (preparing)
            preparing();
    }
    void showWithCaption(const QString& caption) override { calls << QStringLiteral("show ") + caption; }
    void ShowStartScreen() override { calls << QStringLiteral("ShowStartScreen"); }
    common::gui::LoginOutcome showLogin() override {
        calls << QStringLiteral("login");
        return login ? login() : common::gui::LoginOutcome::NoUsers;
    }
    void ShowTraceabilityStatus() override { calls << QStringLiteral("ShowTraceabilityStatus"); }

    QStringList calls;
    testsupport::SimStatusSink sink;
    std::function<common::gui::LoginOutcome()> login;
    std::function<void()> preparing; // while the main window gets ready to show
};

struct StartupHarness {
    explicit StartupHarness(testsupport::LabFixture::Options options = {}) : lab(options) {}

    // Runs the start-up from the lab's programs folder (or `startFolder`).
    runval::Startup::Result start(const QString& startFolder = {}) {
        startup = std::make_unique<runval::Startup>(run, services(), host, standardDrivers(),
                                                    startFolder.isEmpty() ? lab.programs() : startFolder);
        return startup->run();
    }
    // The ports over the GPIB library chosen, made on first use.
    runval::Ports& programPorts() {
        if (!ports)
            ports = std::make_unique<runval::Ports>(runval::QuestionsThrough(dialogs), clock, *gpib);
        return *ports;
    }
    runval::StartupServices services() {
        return {dialogs, clock, processes, sounds, programPorts(), dio.get()};
    }
    runval::StandardDrivers& standardDrivers() {
        if (!drivers)
            drivers = std::make_unique<runval::StandardDrivers>(
                registry, runval::DriverParts{programPorts(), runval::QuestionsThrough(dialogs), clock,
                                              run.Roles, &instruments, &currentTest, dio.get(), &run.Paths});
        return *drivers;
    }
    // Uses the simulated GPIB library for interface card type 2 (before the ports are made).
    void useSimulatedBus() {
        gpib = std::make_unique<runval::GpibLibrary>(QStringList{testsupport::SimGpibBus::libraryPath()});
    }

    bool beeped() const {
        for (const auto& call : sounds.calls())
            if (call.soundFile.isEmpty())
                return true;
        return false;
    }

    testsupport::LabFixture lab;
    runval::RunContext run;
    runval::CurrentTestData currentTest; // the test the drivers work for
    testsupport::ScriptedDialogs dialogs;
    testsupport::PeerSettledClock clock; // a virtual clock; a scripted serial instrument can be attached
    testsupport::RecordingProcessService processes;
    testsupport::RecordingSoundService sounds;
    std::unique_ptr<runval::GpibApi> gpib =
        std::make_unique<runval::GpibLibrary>(QStringList{QStringLiteral("/nonexistent/libgpib.so.0")});
    RecordingHost host;
    // The program's drivers; a test adds its own for the models it puts on the bus.
    runval::DriverRegistry registry = runval::DriverRegistry::standard();
    std::unique_ptr<runval::Ports> ports;
    // The digital I/O card; a test that has one makes it before the start.
    std::unique_ptr<runval::dio::DioCardHost> dio;
    runval::InstrumentState instruments; // what the drivers found
    std::unique_ptr<runval::StandardDrivers> drivers;
    std::unique_ptr<runval::Startup> startup;
};

} // namespace startuptest
