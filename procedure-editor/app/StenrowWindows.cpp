/*
 * Opens the costings window, or raises the one that still exists, and does nothing until
 * SetMainWindow has supplied a main window.
 */
#include "procedure-editor/app/StenrowWindows.h"

#include "procedure-editor/app/MenuForm.h"
#include "procedure-editor/library/forms/PriceForm.h"

namespace stenrow {

void StenrowWindows::ShowProcedureCostings() {
    if (!main_)
        return;
    if (costings_) {
        costings_->raise();
        costings_->activateWindow();
        return;
    }
    costings_ = new PriceForm(ctx_, *main_, main_);
}

} // namespace stenrow
