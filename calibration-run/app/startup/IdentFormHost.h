#pragma once
// The main window IdentForm as start-up drives it, and the phases of a run behind it: the
// set-up phase RunFlow, the testing phase and the end of the run, each handed the next and
// given to the main window as the owner of its commands. The host itself carries the
// program's commands: the About window (the traceability list is an empty hook until its
// screen exists).

#include "calibration-run/app/startup/MainWindowHost.h"
#include "calibration-run/core/menus/MenuCommands.h"

#include <functional>
#include <memory>
#include <optional>
#include <QString>

namespace common {
class Clock;
class DialogService;
class ProcessService;
class SoundService;
} // namespace common

namespace runval {

class EndOfRunPhase;
class IdentForm;
class Ports;
class RunFlow;
class TestingPhase;
class TraceUncPresenter;
struct RunContext;
struct RunFlowServices;
struct TestingServices;

namespace dio {
class DioCardHost;
}
class EnvironmentSensors;
class RunScreenHooks;
class WindowScriptScreens;
class StandardDrivers;

struct IdentFormHostServices {
    common::DialogService& dialogs;
    common::Clock& clock;
    common::ProcessService& processes;
    common::SoundService& sounds;
    // The unit's address dialog and the confirmation of a procedure's standards; empty: the
    // program's own windows.
    std::function<std::optional<QString>()> askUutAddress = {};
    TraceUncPresenter* traceUnc = nullptr;
    // The program's ports, which the main window shows and closes; none: no serial port.
    Ports* ports = nullptr;
    // The digital I/O card, whose 5051 reads the entry screen's room sensors; none: no sensors.
    dio::DioCardHost* dio = nullptr;
    // The laboratory's drivers, which the test screens drive; none: nothing is driven.
    StandardDrivers* drivers = nullptr;
};

class IdentFormHost : public MainWindowHost, public ProgramCommands {
public:
    IdentFormHost(RunContext& run, const IdentFormHostServices& services,
                  std::function<void()> endProgram = {});
    ~IdentFormHost() override;

    // MainWindowHost.
    void load() override;
    StatusSink& statusSink() override;
    QWidget* window() override;
    void prepareToShow() override;
    void showWithCaption(const QString& caption) override;
    void ShowStartScreen() override;
    common::gui::LoginOutcome showLogin() override;
    void ShowTraceabilityStatus() override;

    // ProgramCommands.
    void ShowAboutBox() override;

    IdentForm* form() const { return form_.get(); }
    // The phases of a run; null before load().
    RunFlow* runFlow() const { return flow_.get(); }
    TestingPhase* testing() const { return testing_.get(); }
    EndOfRunPhase* endOfRun() const { return endOfRun_.get(); }

private:
    RunFlowServices flowServices();
    TestingServices testingServices();
    void connectScreenHooks();
    void connectPhases();

    RunContext& run_;
    IdentFormHostServices services_;
    std::function<void()> endProgram_;
    std::unique_ptr<IdentForm> form_;
    // After form_: the phases' screens go before the main window. The set-up phase's facts
    // outlive the phases that read them.
    std::unique_ptr<RunFlow> flow_;
    std::unique_ptr<TestingPhase> testing_;
    std::unique_ptr<EndOfRunPhase> endOfRun_;
    std::unique_ptr<EnvironmentSensors> sensors_;
    std::unique_ptr<WindowScriptScreens> scriptScreens_;
    std::unique_ptr<RunScreenHooks> screenHooks_;
};

} // namespace runval
