#pragma once
// The main window IdentForm as start-up drives it, and the routines of other screens that
// the main window calls and that exist so far: the About window, and the start screen,
// unit lookup and entry screen of RunFlow (the traceability list is an empty hook until
// its screen exists).

#include "calibration-run/app/startup/MainWindowHost.h"
#include "calibration-run/core/menus/IdentActions.h"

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

class IdentForm;
class Ports;
class RunFlow;
class TraceUncPresenter;
struct RunContext;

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
};

class IdentFormHost : public MainWindowHost, public IdentActions {
public:
    IdentFormHost(RunContext& run, const IdentFormHostServices& services,
                  std::function<void()> endProgram = {});
    ~IdentFormHost() override;

    // MainWindowHost.
    void load() override;
    StatusSink& statusSink() override;
    QWidget* window() override;
    void showWithCaption(const QString& caption) override;
    void ShowStartScreen() override;
    common::gui::LoginOutcome showLogin() override;
    void ShowTraceabilityStatus() override;

    // IdentActions.
    void ShowAboutBox() override;
    void ShowIdEntry(EntryBox box, bool addAfterAdjustment, const QString& caption) override;
    void closeWindow(const QString& formName) override;
    void PromptProcSearchByManufacturer() override;
    void PromptProcSearchByDescription() override;
    void PromptProcSearchByModel() override;
    void SearchProcedures(int fieldCode, const QString& text) override;
    bool procedureListEmpty() override;
    QString procedureListTypeText() override;
    void CheckProcCount() override;

    IdentForm* form() const { return form_.get(); }
    // The set-up screens of a run; null before load().
    RunFlow* runFlow() const { return flow_.get(); }

private:
    RunContext& run_;
    IdentFormHostServices services_;
    std::function<void()> endProgram_;
    std::unique_ptr<IdentForm> form_;
    std::unique_ptr<RunFlow> flow_; // after form_: its screens go before the main window
};

} // namespace runval
