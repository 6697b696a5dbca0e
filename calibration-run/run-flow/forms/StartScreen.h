#pragma once
// The start screen chosen by OptStartScreen, and the lookup screen IDEntry in the layouts
// the main window's menus ask for. The program's wiring forwards the main window's
// StartCommands::ShowStartScreen and ShowIdEntry to this object.

#include "calibration-run/context/RunSetup.h"
#include "calibration-run/core/menus/MenuCommands.h"
#include "calibration-run/run-flow/start/IdEntryLogic.h"

#include <functional>
#include <memory>
#include <QPointer>

class QWidget;

namespace runval {

class IdEntryForm;

class StartScreen {
public:
    // `hooks` (the owner's) outlives the screen.
    StartScreen(SetUpRun run, common::DialogService& dialogs, StartFlowHooks& hooks,
                QWidget* parent = nullptr);
    ~StartScreen();

    // Acts on OptStartScreen: 1..4 IDEntry in that box's layout, 5 the priority list,
    // 6 the procedure search by model, anything else nothing.
    void ShowStartScreen();
    void ShowIdEntry(EntryBox box, bool addAfterAdjustment, const QString& caption);
    void closeIdEntry();
    // How the owner places the lookup in the main window; applied each time it opens.
    void setPlacement(std::function<void(QWidget*)> place) { place_ = std::move(place); }

    IdEntryForm* idEntry() const { return form_.data(); }
    IdEntryLogic* logic() const { return logic_.get(); }

private:
    class LookupHooks;
    void open(EntryBox box, bool cancelVisible);

    SetUpRun run_;
    common::DialogService& dialogs_;
    StartFlowHooks& hooks_;
    std::unique_ptr<LookupHooks> lookupHooks_;
    QWidget* parent_;
    std::unique_ptr<IdEntryLogic> logic_;
    QPointer<IdEntryForm> form_;
    std::function<void(QWidget*)> place_;
    QString defaultCaption_; // the screen's own caption, in the set language
};

} // namespace runval
