#pragma once
// AutoLoop, "Procedure Builder Wizard : Loop Tester": three range columns (Range1Combo..
// Range3Combo, Res1Combo..Res3Combo, Range1Check(0..10)..Range3Check(0..10), Select All and
// Select None each), the covers Range2Panel and Range3Panel over columns 2 and 3 while their
// range is empty, the accuracy (ReadingText, RangeText, CountsCombo) and the additional
// tests AddTestCheck(0..2), over the loop tester page's logic.

#include "procedure-editor/wizards/core/LoopWizard.h"
#include "procedure-editor/wizards/forms/WizardForm.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace stenrow {

class AutoLoop : public PageForm<wizards::LoopWizard> {
    Q_OBJECT
public:
    AutoLoop(StenrowContext& context, CreateView& main, QWidget* parent = nullptr);
    ~AutoLoop() override;

    QComboBox* RangeCombo(int column) const { return ranges_[static_cast<size_t>(column)]; }
    QComboBox* ResCombo(int column) const { return resolutions_[static_cast<size_t>(column)]; }
    QCheckBox* RangeCheck(int column, int index) const {
        return checks_[static_cast<size_t>(column)][static_cast<size_t>(index)];
    }
    QCheckBox* AddTestCheck(int index) const { return addChecks_[static_cast<size_t>(index)]; }
    // R1SelAllBut..R3SelNoneBut.
    void SelectColumn(int column, bool ticked);

protected:
    std::vector<Caption> pageCaptions() const override;
    void readChoices() override;
    void showChoices() override;

private:
    // A column's cover is shown exactly while its range is empty.
    void updateCover(int column);

    std::array<QComboBox*, wizards::kLoopColumns> ranges_{};
    std::array<QComboBox*, wizards::kLoopColumns> resolutions_{};
    std::array<std::array<QCheckBox*, wizards::kLoopPoints>, wizards::kLoopColumns> checks_{};
    std::array<QStackedWidget*, wizards::kLoopColumns> stacks_{};
    std::array<QCheckBox*, wizards::kLoopChecks> addChecks_{};
    QLineEdit* readingText_ = nullptr;
    QLineEdit* rangeText_ = nullptr;
    QComboBox* counts_ = nullptr;
};

} // namespace stenrow
