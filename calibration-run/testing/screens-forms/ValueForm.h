#pragma once
// The manual value screen: the nominal with its two limits, the entry box, the deviation and
// the verdict. The logic is ValueFormLogic.

#include "calibration-run/testing/screens-forms/TestScreenBase.h"
#include "calibration-run/testing/screens/ValueFormLogic.h"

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

class ValueForm : public TestScreenBase {
    Q_OBJECT
public:
    ValueForm(ValueFormLogic& logic, MulFormHost& host, common::DialogService& dialogs,
              QWidget* parent = nullptr);

    // The captions in the laboratory's language (table `screen_tables::kValueForm`), before
    // the test's texts are shown.
    void InitLang(const ScreenCaptions& words);
    // The loaded test's texts; `delayMs` enables Fault and Restart after the test's delay.
    void showValues(const QString& setText, int delayMs);
    // The before commands read the unit: the entry box is filled by the readback loop.
    void hideEntry();
    void showReadback();
    // Enter: an empty or refused entry keeps the screen; a reading is checked, then the
    // external adjustment program when due, then the result is stored (or the test repeated,
    // or the test the program named opened).
    void ProcessTest();
    // The unit's control program as the screen opens: the entry labels say "Auto Input" for a
    // program that reads the unit, the program runs once, and with auto-step Enter follows.
    void runControlProgramOnOpen();
    // The main window's "Run UUT Control Program" (and the opening): a reading the program
    // returns fills the entry box (green for half a second) and is judged; a repeat or a test
    // number it asks for is followed.
    void RunExtProg() override;
    // The main window's "Run UUT Adjustment Program".
    void RunExtAdj() override;
    RunScreenKind kind() const override { return RunScreenKind::Value; }
    // The entry box, unless the before commands or the unit's program read the value.
    QLineEdit* typedReadingBox() const override;

protected:
    void autoStepToggled() override;

private:
    // The controls' actions, connected once they are all made.
    void connectControls();
    void refresh();
    void askForReading();
    void follow(const NextStep& next);

    ValueFormLogic& logic_;
    common::DialogService& dialogs_;
    QLabel* nomBox_;
    QLabel* loBox_;
    QLabel* hiBox_;
    QLabel* zeroNeg_;
    QLabel* perSpecPanel_;
    QLabel* stateLab_;
    QLabel* manInputLab_;
    QLineEdit* manEnt_;
    QLineEdit* apvBox_;
    QScrollBar* adjust_;
    QRadioButton* fine_;
    QRadioButton* coarse_;
    bool scrollGuard_ = false;
    UncertaintyRow* uncertainty_;
    DeviationScale* scale_;
    QString enterPrompt_ = QStringLiteral("Enter reading displayed on instrument");
};

} // namespace runval
