#pragma once
// The windows of the procedure library that the main window opens through StenrowHooks,
// connected for the program (tests use their own hooks). Each is opened over the main window.

#include "procedure-editor/library/core/StenrowContext.h"
#include "procedure-editor/library/core/StenrowHooks.h"

#include <QPointer>

namespace stenrow {

class MenuForm;
class PriceForm;

class StenrowWindows : public StenrowHooks {
public:
    explicit StenrowWindows(StenrowContext& ctx) : ctx_(ctx) {}
    // The main window, once start-up has opened it.
    void SetMainWindow(MenuForm* main) { main_ = main; }

    // PRICEFORM, not modal; one at a time.
    void ShowProcedureCostings() override;

private:
    StenrowContext& ctx_;
    MenuForm* main_ = nullptr;
    QPointer<PriceForm> costings_;
};

} // namespace stenrow
