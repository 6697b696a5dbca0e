#pragma once
// What every step of a run's set-up shares: the run, the services, the main window (which
// parents the screens and carries the menu states), the testing phase that takes the run,
// and the context of the steps that run once the current window event has ended.

#include "calibration-run/run-flow/procedure/ProcedureLoader.h"

#include <functional>
#include <memory>
#include <optional>
#include <QPointer>
#include <QString>

class QObject;
class QWidget;

namespace common {
class Clock;
class DialogService;
class ProcessService;
class SoundService;
} // namespace common

namespace runval {

struct RunContext;
class EnvironmentSensors;
class IdentForm;
class TestingPhase;
class TraceUncPresenter;

struct RunFlowServices {
    common::DialogService& dialogs;
    common::Clock& clock;                        // today's date of the entry screen and the standards check
    common::SoundService* sounds;                // none: no beeps
    common::ProcessService* processes = nullptr; // technical notes; none: not opened
    // The unit's address dialog and the confirmation of a procedure's standards; empty: the
    // program's own windows.
    UutAddressAsker askAddress = {};
    TraceUncPresenter* traceUnc = nullptr;
    // The room sensors of the entry screen; none: the screen reads none.
    EnvironmentSensors* sensors = nullptr;
    // The 5051's trims at the start of a run; empty: none.
    std::function<void()> init5051 = {};
};

struct SetUpBasics {
    SetUpBasics(RunContext& run, const RunFlowServices& services, IdentForm* mainWindow,
                TestingPhase& testing);
    ~SetUpBasics();
    SetUpBasics(const SetUpBasics&) = delete;
    SetUpBasics& operator=(const SetUpBasics&) = delete;

    // The main window's area, or the main window, or none.
    QWidget* screenParent() const;
    // A set-up screen with the laboratory's background, a little above the area's centre.
    void place(QWidget* screen) const;
    void beep() const;
    void setMenuState(const QString& word) const;
    void popupSearchMenu() const;

    RunContext& run;
    RunFlowServices services;
    QPointer<IdentForm> mainWindow;
    TestingPhase& testing;
    // Context of the steps that run once the current window event has ended.
    std::unique_ptr<QObject> later;
};

} // namespace runval
