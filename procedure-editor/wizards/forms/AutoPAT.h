#pragma once
// AutoPAT, "Procedure Builder Wizard : Portable Appliance Tester (PAT)": the earth bond
// currents EBCChk(0..6) with their linearity options LinOpt(0..6) and the resistance points
// EBRChk(0..8) (shown by EBAdvBut "&Advanced"), their accuracies (EBCRead; EBRRead, EBRZero),
// the insulation points InsResChk(0..4) (InsRead, InsZero), the leakage points LCChk(0..2)
// (LeakRead, LeakZero), the flash tests FC1Chk and FC2Chk (FlashRead, FlashZero, FVREAD) and
// the general tests GenChk(0..1), over the page's logic.

#include "procedure-editor/wizards/core/PatWizard.h"
#include "procedure-editor/wizards/forms/WizardForm.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace stenrow {

class AutoPAT : public PageForm<wizards::PatWizard> {
    Q_OBJECT
public:
    AutoPAT(StenrowContext& context, CreateView& main, QWidget* parent = nullptr);
    ~AutoPAT() override;

    QCheckBox* EBCChk(int index) const { return ebc_[static_cast<size_t>(index)]; }
    QRadioButton* LinOpt(int index) const { return linOpt_[static_cast<size_t>(index)]; }
    QCheckBox* EBRChk(int index) const { return ebr_[static_cast<size_t>(index)]; }
    QLabel* RLab(int index) const { return rLab_[static_cast<size_t>(index)]; }
    QCheckBox* FC2Chk() const { return fc2_; }
    void Advanced(); // EBAdvBut

protected:
    std::vector<Caption> pageCaptions() const override;
    void readChoices() override;
    void showChoices() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The earth bond currents with their linearity options (shown by Advanced), the resistance
    // points greyed by the currents chosen; "Class 2", which a click on InsReadLab toggles.
    std::array<QCheckBox*, wizards::kPatCurrents> ebc_{};
    std::array<QRadioButton*, wizards::kPatCurrents> linOpt_{};
    std::array<QCheckBox*, wizards::kPatResistances> ebr_{};
    std::array<QLabel*, wizards::kPatResistances> rLab_{};
    QCheckBox* fc2_ = nullptr;
    QGroupBox* ebcFrame_ = nullptr;
    QGroupBox* ebResFrame_ = nullptr;
    QLabel* label21_ = nullptr;
};

} // namespace stenrow
