#pragma once
// AutoCIT, "Procedure Builder Wizard : Continuity & Insulation Tester": the calibration
// (CTypeOpt(0) "8500/7500", CTypeOpt(1) "QX415 Workstation"), the continuity points
// ConResChk(0..6) with ConResRead and ConResZero, the continuity current ContCurCombo, the
// insulation points InsResChk(0..8) or "CUSTOM >" InsResChk(9) with CustResText, CustResBut
// and CustResList, InsResRead and InsResZero, the test voltages InsTVChk(0..4), the AC points
// ACVChk(0..4) and the checks GenChk(0..3), over the page's logic. The key "&" anywhere on
// the page offers the workstation's 46 decade points.

#include "procedure-editor/wizards/core/CitWizard.h"
#include "procedure-editor/wizards/forms/WizardForm.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace stenrow {

class AutoCIT : public PageForm<wizards::CitWizard> {
    Q_OBJECT
public:
    AutoCIT(StenrowContext& context, CreateView& main, QWidget* parent = nullptr);
    ~AutoCIT() override;

    QRadioButton* CTypeOpt(int index) const { return cType_[static_cast<size_t>(index)]; }
    QCheckBox* ConResChk(int index) const { return conRes_[static_cast<size_t>(index)]; }
    QCheckBox* InsResChk(int index) const { return insRes_[static_cast<size_t>(index)]; }
    QListWidget* CustResList() const { return custList_; }
    // The page's KeyPress: "&" asks "Set Workstation Decade Points?"; Yes adds them.
    void KeyPress(const QString& text);

protected:
    std::vector<Caption> pageCaptions() const override;
    void readChoices() override;
    void showChoices() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QRadioButton*, 2> cType_{};
    // Captioned by the calibration chosen; the points greyed while custom points are chosen.
    std::array<QCheckBox*, wizards::kCitContinuity> conRes_{};
    std::array<QCheckBox*, wizards::kCitInsulation + 1> insRes_{};
    // The custom points, shown while "CUSTOM >" is ticked.
    QLineEdit* custText_ = nullptr;
    QPushButton* custBut_ = nullptr;
    QListWidget* custList_ = nullptr;
    const QEvent* lastKey_ = nullptr; // a key passed on to the controls' parents is seen once
};

} // namespace stenrow
