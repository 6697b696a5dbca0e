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
class QLineEdit;
class QRadioButton;

namespace stenrow {

class AutoPAT : public WizardForm {
    Q_OBJECT
public:
    AutoPAT(StenrowContext& context, CreateView& main, QWidget* parent = nullptr);
    ~AutoPAT() override;

    wizards::PatWizard& Logic() { return logic_; }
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
    wizards::PatWizard logic_;
    std::array<QCheckBox*, wizards::kPatCurrents> ebc_{};
    std::array<QRadioButton*, wizards::kPatCurrents> linOpt_{};
    std::array<QCheckBox*, wizards::kPatResistances> ebr_{};
    std::array<QLabel*, wizards::kPatResistances> rLab_{};
    std::array<QCheckBox*, wizards::kPatInsulation> ins_{};
    std::array<QCheckBox*, wizards::kPatLeakage> lc_{};
    std::array<QCheckBox*, wizards::kPatGeneral> gen_{};
    QCheckBox *fc1_ = nullptr, *fc2_ = nullptr;
    QGroupBox* ebcFrame_ = nullptr;
    QGroupBox* ebResFrame_ = nullptr;
    QLabel* label21_ = nullptr;
    QLineEdit *ebcRead_ = nullptr, *ebrRead_ = nullptr, *ebrZero_ = nullptr;
    QLineEdit *insRead_ = nullptr, *insZero_ = nullptr, *leakRead_ = nullptr, *leakZero_ = nullptr;
    QLineEdit *flashRead_ = nullptr, *flashZero_ = nullptr, *fvRead_ = nullptr;
};

} // namespace stenrow
