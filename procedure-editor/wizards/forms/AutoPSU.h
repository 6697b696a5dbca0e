#pragma once
// AutoPSU, "Procedure Builder Wizard : Power Supply Unit": the voltage and current frames
// (full scale VFSText / CFSText, step size VTPCombo / CTPCombo, decimals VDPCombo /
// CDPCombo, accuracy VRText, VRAText, VAText / CRText, CRAText, CAText), the fixed outputs
// FO1Text and FO2Text, the output resistance test OPRChk with ORAText, the general checks
// GenChk(0..1), the readback device ReadOpt(0..2) and the supply type PSUOpt(0..1), over the
// power supply page's logic.

#include "procedure-editor/wizards/core/PsuWizard.h"
#include "procedure-editor/wizards/forms/WizardForm.h"

namespace stenrow {

class AutoPSU : public PageForm<wizards::PsuWizard> {
    Q_OBJECT
public:
    AutoPSU(StenrowContext& context, CreateView& main, QWidget* parent = nullptr);
    ~AutoPSU() override;

protected:
    std::vector<Caption> pageCaptions() const override;
};

} // namespace stenrow
