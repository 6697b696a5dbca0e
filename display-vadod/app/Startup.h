#pragma once
// Start-up of the display tweak tool: splash for 2 seconds, then the main window.

#include "display-vadod/app/VadodForm.h"
#include "display-vadod/app/VadodMod.h"

#include <memory>

namespace zuriv {

// What the program hands down to its windows.
struct ZurivContext {
    QString folder;                   // the programs folder (the current folder)
    common::DialogService* dialogs{}; // every box
    common::Clock* clock{};           // every wait
    PrinterList printers;             // installed printers
};

// Owns the file routines and the main window for the program's lifetime.
class ZurivProgram {
public:
    explicit ZurivProgram(const ZurivContext& context);
    // Shows the splash, waits 2 seconds on the clock, closes it and shows the main window.
    VadodForm& Main();
    VadodForm* form() const { return form_.get(); }
    const VadodMod& mod() const { return mod_; }

private:
    ZurivContext context_;
    VadodMod mod_;
    std::unique_ptr<VadodForm> form_;
};

} // namespace zuriv
