#pragma once
// AutoRCD, "Procedure Builder Wizard : RCD Tester": the trip currents CurrCheck(0..11) with
// Select All (CurrAllBut), the multipliers CurrCheck(12..14), the trip times TimeCheck(0..3),
// their accuracy frames (CurrRead, CurrRng, CurrZero; TimeRead, TimeRng, TimeZero) and the
// additional checks AddCheck(0..3) with the mains accuracy VoltAccText, over the RCD page's
// logic.

#include "procedure-editor/wizards/core/RcdWizard.h"
#include "procedure-editor/wizards/forms/WizardForm.h"

#include <array>

class QCheckBox;
class QLineEdit;

namespace stenrow {

class AutoRCD : public PageForm<wizards::RcdWizard> {
    Q_OBJECT
public:
    AutoRCD(StenrowContext& context, CreateView& main, QWidget* parent = nullptr);
    ~AutoRCD() override;

    QCheckBox* CurrCheck(int index) const { return currChecks_[static_cast<size_t>(index)]; }
    QCheckBox* TimeCheck(int index) const { return timeChecks_[static_cast<size_t>(index)]; }
    QCheckBox* AddCheck(int index) const { return addChecks_[static_cast<size_t>(index)]; }
    void SelectAllCurrents(); // CurrAllBut

protected:
    std::vector<Caption> pageCaptions() const override;
    void readChoices() override;
    void showChoices() override;

private:
    std::array<QCheckBox*, wizards::kRcdCurrents> currChecks_{};
    std::array<QCheckBox*, wizards::kRcdTimes> timeChecks_{};
    std::array<QCheckBox*, wizards::kRcdChecks> addChecks_{};
    QLineEdit *currRead_ = nullptr, *currRng_ = nullptr, *currZero_ = nullptr;
    QLineEdit *timeRead_ = nullptr, *timeRng_ = nullptr, *timeZero_ = nullptr;
    QLineEdit* voltAcc_ = nullptr;
};

} // namespace stenrow
