#pragma once
// What start-up needs from the main window: loading it before the standards are set up
// (their routines use its controls), its status line for the transports, showing it with
// its caption, the start screen, the login dialog and the traceability list.

#include "common/gui/LoginFormLogic.h"

#include <QString>

class QWidget;

namespace runval {

class StatusSink;

class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    // Loads the main window without showing it.
    virtual void load() = 0;
    // The main window's status line and pictures; valid after load().
    virtual StatusSink& statusSink() = 0;
    // The main window itself (parent of the status window); may be null.
    virtual QWidget* window() = 0;
    // Makes the loaded main window ready to show at once (while the splash stands).
    virtual void prepareToShow() {}
    // Shows the main window with the caption.
    virtual void showWithCaption(const QString& caption) = 0;
    virtual void ShowStartScreen() = 0;
    // Shows the login dialog modally and returns how it ended.
    virtual common::gui::LoginOutcome showLogin() = 0;
    virtual void ShowTraceabilityStatus() = 0;
};

} // namespace runval
