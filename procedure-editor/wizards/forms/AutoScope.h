#pragma once
// AutoScope, "Procedure Builder Wizard : Oscilloscope": the general checks GENCHK(0..11); the
// amplitude checks AMPCHK(0..8), the channel naming AmpChanOpt(0..1), CHANLIST, the bandwidth
// boxes BANDLIST(0..2), the attenuator span AMPFROMLIST / AMPTOLIST and AMPACCLIST; the
// timebase checks TIMCHK(0..3), the main and delayed spans and TIMACCLIST; IPTypeChk; over
// the oscilloscope page's logic. The fixed lists are filled once, when the page is made, so
// a span chosen stays what it was however often the page becomes active.

#include "procedure-editor/wizards/core/ScopeWizard.h"
#include "procedure-editor/wizards/forms/WizardForm.h"

#include <array>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace stenrow {

class AutoScope : public PageForm<wizards::ScopeWizard> {
    Q_OBJECT
public:
    AutoScope(StenrowContext& context, CreateView& main, QWidget* parent = nullptr);
    ~AutoScope() override;

    QCheckBox* GenCheck(int index) const { return genChecks_[static_cast<size_t>(index)]; }
    QCheckBox* AmpCheck(int index) const { return ampChecks_[static_cast<size_t>(index)]; }
    QCheckBox* TimCheck(int index) const { return timChecks_[static_cast<size_t>(index)]; }

protected:
    std::vector<Caption> pageCaptions() const override;
    void readChoices() override;
    void showChoices() override;
    // A bandwidth is typed in MHz.
    QString boxUnit(const QString& name) const override {
        return name.startsWith(QLatin1String("BANDLIST_")) ? QStringLiteral("MHz") : QString();
    }

private:
    std::array<QCheckBox*, wizards::kScopeGeneralChecks> genChecks_{};
    std::array<QCheckBox*, wizards::kScopeAmplitudeChecks> ampChecks_{};
    std::array<QCheckBox*, wizards::kScopeTimebaseChecks> timChecks_{};
    std::array<QRadioButton*, 2> chanOpts_{};
    std::array<QComboBox*, wizards::kScopeBandwidths> bandLists_{};
    QComboBox *chanList_ = nullptr, *ampFrom_ = nullptr, *ampTo_ = nullptr, *ampAcc_ = nullptr;
    QComboBox *mainFrom_ = nullptr, *mainTo_ = nullptr, *delFrom_ = nullptr, *delTo_ = nullptr,
              *timAcc_ = nullptr;
    QCheckBox* ipType_ = nullptr;
};

} // namespace stenrow
