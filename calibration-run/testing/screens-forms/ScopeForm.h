#pragma once
// The oscilloscope screen: the nominal per division (or the bandwidth), the entry box of what
// the oscilloscope shows or the adjust bar of the calibrator's output, the deviation and the
// verdict. The logic is ScopeFormLogic.

#include "calibration-run/testing/screens-forms/TestScreenBase.h"
#include "calibration-run/testing/screens/ScopeFormLogic.h"
#include "common/lang/LanguageTable.h"

class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace common {
class DialogService;
}

namespace runval {

class DeviationScale;
class ScreenCaptions;
class UncertaintyRow;

class ScopeForm : public TestScreenBase {
    Q_OBJECT
public:
    ScopeForm(ScopeFormLogic& logic, MulFormHost& host, common::DialogService& dialogs,
              QWidget* parent = nullptr);

    // The captions in the laboratory's language (table `screen_tables::kScopeForm`), before
    // the test's texts are shown.
    void InitLang(const ScreenCaptions& words);
    void showValues(int delayMs);
    // Enter in the entry box: the typed value is judged (a text that is not a number is refused).
    void manualEntry();
    // Enter: the question when out of specification, then the result is stored.
    void ProcessTest();
    RunScreenKind kind() const override { return RunScreenKind::Scope; }
    QLineEdit* typedReadingBox() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void connectControls();
    void refresh();

    ScopeFormLogic& logic_;
    common::DialogService& dialogs_;
    QLabel* nomBox_;
    QLabel* loBox_;
    QLabel* hiBox_;
    QLabel* actReadPanel_;
    QLabel* perSpecPanel_;
    QLabel* stateLab_;
    QLineEdit* apvBox_;
    QLineEdit* manEnt_;
    QScrollBar* adjust_;
    QRadioButton* coarse_;
    int lastScroll_ = 3500;
    bool scrollGuard_ = false;
    UncertaintyRow* uncertainty_;
    DeviationScale* scale_;
    common::lang::LanguageTable words_; // the prompts' words (English until InitLang)
};

} // namespace runval
