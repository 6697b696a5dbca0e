#pragma once
// The main window IdentForm as the sequencer's RunWindow: the Control menu's check marks,
// the auto-step caption, the help menu's procedure item and the action line.

#include "calibration-run/testing/sequencer/SequencerHost.h"

namespace runval {

class IdentForm;

class IdentFormRunWindow : public RunWindow {
public:
    explicit IdentFormRunWindow(IdentForm& form) : form_(form) {}
    // Object name of the menu item behind each RunMenuItem.
    static QString itemName(RunMenuItem item);

    bool checked(RunMenuItem item) const override;
    void setChecked(RunMenuItem item, bool on) override;
    bool visible(RunMenuItem item) const override;
    void showStepItems() override;
    QString autoStepCaption() const override;
    void setAutoStepCaption(const QString& caption) override;
    void resetProcedureViewItem() override;
    void setActionText(const QString& text) override;

private:
    IdentForm& form_;
};

} // namespace runval
