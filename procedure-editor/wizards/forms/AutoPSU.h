#pragma once
// AutoPSU, "Procedure Builder Wizard : Power Supply Unit": the voltage and current frames
// (full scale VFSText / CFSText, step size VTPCombo / CTPCombo, decimals VDPCombo /
// CDPCombo, accuracy VRText, VRAText, VAText / CRText, CRAText, CAText), the fixed outputs
// FO1Text and FO2Text, the output resistance test OPRChk with ORAText, the general checks
// GenChk(0..1), the readback device ReadOpt(0..2) and the supply type PSUOpt(0..1), over the
// power supply page's logic.

#include "procedure-editor/wizards/core/PsuWizard.h"
#include "procedure-editor/wizards/forms/WizardForm.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace stenrow {

class AutoPSU : public WizardForm {
    Q_OBJECT
public:
    AutoPSU(StenrowContext& context, CreateView& main, QWidget* parent = nullptr);
    ~AutoPSU() override;

    wizards::PsuWizard& Logic() { return logic_; }

protected:
    std::vector<Caption> pageCaptions() const override;
    void readChoices() override;
    void showChoices() override;

private:
    wizards::PsuWizard logic_;
    QLineEdit *vfs_ = nullptr, *vr_ = nullptr, *vra_ = nullptr, *va_ = nullptr;
    QLineEdit *cfs_ = nullptr, *cr_ = nullptr, *cra_ = nullptr, *ca_ = nullptr;
    QComboBox *vtp_ = nullptr, *vdp_ = nullptr, *ctp_ = nullptr, *cdp_ = nullptr;
    QLineEdit *fo1_ = nullptr, *fo2_ = nullptr, *ora_ = nullptr;
    QCheckBox* opr_ = nullptr;
    std::array<QCheckBox*, 2> genChecks_{};
    std::array<QRadioButton*, 3> readOpts_{};
    std::array<QRadioButton*, 2> psuOpts_{};
};

} // namespace stenrow
