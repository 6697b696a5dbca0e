#pragma once
// AutoPI, "Procedure Builder Wizard : Pressure Indicator", also the transmitters' page
// (SetFunc): the test type FuncOpt(0..1), the input range LowText, HighText, UnitsCombo, a
// transmitter's output range OPPanel (TLowText, THighText, TUnitsCombo), the input type
// IPCombo, the points TPCombo and TPOpt(0..1) with their preview Command1 (GraphForm), the
// decimals DPCombo, the result input ResIPCombo, the accuracy PerRngText, the general checks
// GenChk(0..1) and the indicator type UTypeOpt(0..1), over the pressure page's logic.

#include "procedure-editor/wizards/core/PressureWizard.h"
#include "procedure-editor/wizards/forms/WizardForm.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace stenrow {

class AutoPI : public PageForm<wizards::PressureWizard> {
    Q_OBJECT
public:
    AutoPI(StenrowContext& context, CreateView& main, QWidget* parent = nullptr);
    ~AutoPI() override;

    // "Transmitter": the transmitter's caption, input range label, manufacturer text, output
    // range shown and the stiction check hidden; any other word: an indicator's page.
    void SetFunc(const QString& kind);
    // Command1: the preview of the points as chosen now, modal.
    void ShowTestPoints();

    // The preview while it is open (tests look at it); nullptr otherwise.
    class GraphForm* OpenPreview() const {
        return preview_;
    }

protected:
    std::vector<Caption> pageCaptions() const override;
    void readChoices() override;
    void showChoices() override;

private:
    std::array<QRadioButton*, 2> funcOpts_{}, tpOpts_{}, uTypeOpts_{};
    std::array<QCheckBox*, 2> genChecks_{};
    QLabel* step1Lab_ = nullptr;
    QLineEdit *low_ = nullptr, *high_ = nullptr, *tLow_ = nullptr, *tHigh_ = nullptr, *perRng_ = nullptr;
    QComboBox *units_ = nullptr, *tUnits_ = nullptr, *ipType_ = nullptr, *points_ = nullptr,
              *decimals_ = nullptr, *resultInput_ = nullptr;
    QGroupBox* opPanel_ = nullptr;
    QPushButton* showPoints_ = nullptr;
    class GraphForm* preview_ = nullptr;
};

} // namespace stenrow
