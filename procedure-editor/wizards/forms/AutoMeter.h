#pragma once
// AutoMeter, "Procedure Builder Wizard : Multimeter": the display counts RESLIST, the Actual
// Test Value VALLAB in SPINPANEL with its spin SPINVAL and step MultCombo, one row per
// function (<code>LOW, <code>HIGH, <code>READ, <code>RNG, <code>CNT, ACVFREQ and ACIFREQ,
// the linearity options <code>LIN), LINRANGE and LINSTEP, the checks METCHK(0..2) and
// IPTypeChk, over the multimeter page's logic. "!" anywhere on the page fills the sample
// specification, and the key still reaches the control that has the focus. While the range
// lists are empty, RangeHintLab over them says that the Meter Display's counts fill them.
//
// AutoPC, "Procedure Builder Wizard : Process Control Calibrator", is the same page with the
// source rows DCVS and DCIS and the read-back choice CTypeOpt(0) "DMM" / CTypeOpt(1)
// "QX415 Workstation".

#include "procedure-editor/wizards/core/MeterWizard.h"
#include "procedure-editor/wizards/forms/WizardForm.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace stenrow {

class AutoMeter : public PageForm<wizards::MeterWizard> {
    Q_OBJECT
public:
    AutoMeter(StenrowContext& context, CreateView& main, QWidget* parent = nullptr)
        : AutoMeter(context, main, false, parent) {}
    ~AutoMeter() override;

    // The page's events, as the controls raise them.
    void ChooseCounts(const QString& counts); // RESLIST Click
    void SelectLinearity(wizards::MeterRowId row);
    void SpinTestValueDown();
    void SpinTestValueUp();
    void SampleFill(); // "!"

protected:
    AutoMeter(StenrowContext& context, CreateView& main, bool process, QWidget* parent);
    std::vector<Caption> pageCaptions() const override;
    void readChoices() override;
    void showChoices() override;
    // The multiplier of the spin panel ("x10") is a word; the counts of resistance, capacitance
    // and frequency take any text.
    QStringList wordBoxes() const override {
        return {QStringLiteral("MultCombo"), QStringLiteral("OHMSCNT"), QStringLiteral("CAPSCNT"),
                QStringLiteral("FREQCNT")};
    }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct RowControls {
        QComboBox* low = nullptr;
        QComboBox* high = nullptr;
        QLineEdit* read = nullptr;
        QLineEdit* rng = nullptr;
        QLineEdit* cnt = nullptr;
        QLineEdit* freq = nullptr;
        QRadioButton* lin = nullptr;
    };
    // Runs a page event on the logic with the controls read first and shown after.
    template <class F> void onLogic(F&& change);
    void buildRows(class QGridLayout* grid);
    // RangeHintLab shown while the range lists are empty, naming the Meter Display's frame.
    void showRangeHint();

    std::array<RowControls, wizards::kMeterRows> rows_{};
    QComboBox* resList_ = nullptr;
    QLabel* rangeHint_ = nullptr;
    QWidget* spinPanel_ = nullptr;
    QLabel* valLab_ = nullptr;
    QComboBox* multCombo_ = nullptr;
    QComboBox* linRange_ = nullptr;
    QComboBox* linStep_ = nullptr;
    std::array<QCheckBox*, wizards::kMeterChecks> checks_{};
    QCheckBox* ipType_ = nullptr;
    QRadioButton* dmmOpt_ = nullptr;
    QRadioButton* workstationOpt_ = nullptr;
    bool showing_ = false;
};

class AutoPC : public AutoMeter {
    Q_OBJECT
public:
    AutoPC(StenrowContext& context, CreateView& main, QWidget* parent = nullptr)
        : AutoMeter(context, main, true, parent) {}
};

} // namespace stenrow
