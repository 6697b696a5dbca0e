#include "procedure-editor/wizards/forms/AutoPSU.h"

#include "procedure-editor/wizards/forms/PageControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace stenrow {

using pagecontrols::comboText;
using pagecontrols::setComboText;

namespace {

// A voltage or current frame: full scale, step size, decimals and the three accuracy boxes.
struct SupplyFrame {
    QGroupBox* box;
    QLineEdit *fullScale, *reading, *range, *absolute;
    QComboBox *step, *decimals;
};
SupplyFrame supplyFrame(QWidget* parent, char kind, const char* title, const char* unit) {
    using namespace pagecontrols;
    const auto s = utf8;
    const QString k(QLatin1Char{kind});
    SupplyFrame f{};
    f.box = frame(parent, s(title), k + s("Frame"));
    auto* grid = new QGridLayout(f.box);
    grid->setVerticalSpacing(2);
    const QStringList steps = entries(wizards::kPsuStepSizes);
    f.fullScale = entry(f.box, k + s("FSText"));
    f.step = list(f.box, k + s("TPCombo"), steps, true);
    f.step->setMaximumWidth(70);
    f.decimals = list(f.box, k + s("DPCombo"), numberEntries(0, 5));
    grid->addWidget(
        label(f.box, title[0] == 'V' ? s("Voltage Full Scale") : s("Current Full Scale"), k + s("FSLab")), 0,
        0);
    grid->addWidget(f.fullScale, 0, 1);
    grid->addWidget(label(f.box, s(unit), k + s("FSUnitLab")), 0, 2);
    grid->addWidget(label(f.box, s("Step Size"), k + s("TPLab")), 1, 0);
    grid->addWidget(f.step, 1, 1);
    grid->addWidget(label(f.box, s("Decimal Places"), k + s("DPLab")), 2, 0);
    grid->addWidget(f.decimals, 2, 1);

    auto* accuracy = frame(f.box, s("Accuracy"), k + s("AccFrame"));
    auto* accGrid = new QGridLayout(accuracy);
    accGrid->setVerticalSpacing(2);
    f.reading = entry(accuracy, k + s("RText"), 60);
    f.range = entry(accuracy, k + s("RAText"), 60);
    f.absolute = entry(accuracy, k + s("AText"), 60);
    const QString absolute = s("absolute m") + s(unit);
    accGrid->addWidget(label(accuracy, s("% reading"), k + s("RLab")), 0, 0);
    accGrid->addWidget(label(accuracy, s("% range"), k + s("RALab")), 0, 1);
    accGrid->addWidget(label(accuracy, absolute, k + s("ALab")), 0, 2);
    accGrid->addWidget(f.reading, 1, 0);
    accGrid->addWidget(f.range, 1, 1);
    accGrid->addWidget(f.absolute, 1, 2);
    grid->addWidget(accuracy, 3, 0, 1, 3);
    return f;
}

} // namespace

AutoPSU::AutoPSU(StenrowContext& context, CreateView& main, QWidget* parent)
    : WizardForm(context, main, logic_, *wizards::wizardSlots(Wizard::PowerSupply), parent) {
    using namespace pagecontrols;
    const auto s = utf8;
    auto* grid = new QGridLayout;
    body()->addLayout(grid);

    const SupplyFrame voltage = supplyFrame(this, 'V', "Voltage", "V");
    vfs_ = voltage.fullScale;
    vtp_ = voltage.step;
    vdp_ = voltage.decimals;
    vr_ = voltage.reading;
    vra_ = voltage.range;
    va_ = voltage.absolute;
    const SupplyFrame current = supplyFrame(this, 'C', "Current", "A");
    cfs_ = current.fullScale;
    ctp_ = current.step;
    cdp_ = current.decimals;
    cr_ = current.reading;
    cra_ = current.range;
    ca_ = current.absolute;
    grid->addWidget(voltage.box, 0, 0);
    grid->addWidget(current.box, 0, 1);

    auto* side = new QVBoxLayout;
    auto* fixed = frame(this, s("Fixed Output Tests"), s("FixedFrame"));
    auto* fixedGrid = new QGridLayout(fixed);
    fixedGrid->setVerticalSpacing(2);
    fo1_ = entry(fixed, s("FO1Text"), 60);
    fo2_ = entry(fixed, s("FO2Text"), 60);
    fixedGrid->addWidget(label(fixed, s("Output 1"), s("FO1Lab")), 0, 0);
    fixedGrid->addWidget(fo1_, 0, 1);
    fixedGrid->addWidget(label(fixed, s("V"), s("FO1UnitLab")), 0, 2);
    fixedGrid->addWidget(label(fixed, s("Output 2"), s("FO2Lab")), 1, 0);
    fixedGrid->addWidget(fo2_, 1, 1);
    fixedGrid->addWidget(label(fixed, s("V"), s("FO2UnitLab")), 1, 2);
    side->addWidget(fixed);

    auto* resistance = frame(this, s("Output Res Test"), s("ORFrame"));
    auto* resGrid = new QGridLayout(resistance);
    resGrid->setVerticalSpacing(2);
    opr_ = check(resistance, s("Output Resistance Test"), s("OPRChk"));
    ora_ = entry(resistance, s("ORAText"), 60);
    resGrid->addWidget(opr_, 0, 0, 1, 2);
    resGrid->addWidget(label(resistance, s("absolute mR"), s("ORALab")), 1, 0);
    resGrid->addWidget(ora_, 1, 1);
    side->addWidget(resistance);
    side->addStretch();
    grid->addLayout(side, 0, 2);

    auto* checks = frame(this, s("General Tests"), s("GenFrame"));
    auto* checkLayout = new QVBoxLayout(checks);
    checkLayout->setSpacing(2);
    for (size_t i = 0; i < genChecks_.size(); ++i) {
        genChecks_[i] = check(checks, s(wizards::kPsuCheckCaptions[i]), QStringLiteral("GenChk_%1").arg(i));
        checkLayout->addWidget(genChecks_[i]);
    }
    grid->addWidget(checks, 1, 0);

    auto* readback = frame(this, s("Readback Device"), s("ReadFrame"));
    auto* readLayout = new QVBoxLayout(readback);
    readLayout->setSpacing(2);
    for (size_t i = 0; i < readOpts_.size(); ++i) {
        readOpts_[i] =
            option(readback, s(wizards::kPsuReadbackCaptions[i]), QStringLiteral("ReadOpt_%1").arg(i));
        readLayout->addWidget(readOpts_[i]);
    }
    grid->addWidget(readback, 1, 1);

    auto* type = frame(this, s("PSU Type"), s("TypeFrame"));
    auto* typeLayout = new QVBoxLayout(type);
    typeLayout->setSpacing(2);
    const char* types[] = {"Single", "Dual"};
    for (size_t i = 0; i < psuOpts_.size(); ++i) {
        psuOpts_[i] = option(type, s(types[i]), QStringLiteral("PSUOpt_%1").arg(i));
        typeLayout->addWidget(psuOpts_[i]);
    }
    grid->addWidget(type, 1, 2);

    showChoices();
}

AutoPSU::~AutoPSU() = default;

std::vector<WizardForm::Caption> AutoPSU::pageCaptions() const {
    return {{"", "PSU Title"},
            {"GenChk_0", "Meter Check"},
            {"GenChk_1", "Indicators Check"},
            {"OPRChk", "IOutput Res Test"},
            {"ReadOpt_0", "QX"},
            {"ReadOpt_1", "QXHC"},
            {"ReadOpt_2", "System DMM"},
            {"PSUOpt_0", "Single"},
            {"PSUOpt_1", "Dual"},
            {"VFSLab", "Voltage Full Scale"},
            {"CFSLab", "Current Full Scale"},
            {"VTPLab", "Step Size"},
            {"CTPLab", "Step Size"},
            {"VDPLab", "Decimal Places"},
            {"CDPLab", "Decimal Places"},
            {"VAccFrame", "Accuracy"},
            {"CAccFrame", "Accuracy"},
            {"VRLab", "% reading"},
            {"CRLab", "% reading"},
            {"VRALab", "% range"},
            {"CRALab", "% range"},
            {"VALab", "absolute mV"},
            {"CALab", "absolute mA"},
            {"ORALab", "absolute mR"},
            {"FixedFrame", "Fixed Output Tests"},
            {"FO1Lab", "Output 1"},
            {"FO2Lab", "Output 2"},
            {"ORFrame", "Output Res Test"},
            {"GenFrame", "General Tests"},
            {"ReadFrame", "Readback Device"},
            {"TypeFrame", "PSU Type"}};
}

void AutoPSU::readChoices() {
    auto& c = logic_.choices;
    c.VFSText = vfs_->text();
    c.VTPCombo = comboText(vtp_);
    c.VDPCombo = comboText(vdp_);
    c.VRText = vr_->text();
    c.VRAText = vra_->text();
    c.VAText = va_->text();
    c.CFSText = cfs_->text();
    c.CTPCombo = comboText(ctp_);
    c.CDPCombo = comboText(cdp_);
    c.CRText = cr_->text();
    c.CRAText = cra_->text();
    c.CAText = ca_->text();
    c.FO1Text = fo1_->text();
    c.FO2Text = fo2_->text();
    c.OPRChk = opr_->isChecked();
    c.ORAText = ora_->text();
    for (size_t i = 0; i < genChecks_.size(); ++i)
        c.GenChk[i] = genChecks_[i]->isChecked();
    c.ReadOpt = readOpts_[2]->isChecked()   ? wizards::PsuReadback::SystemMeter
                : readOpts_[1]->isChecked() ? wizards::PsuReadback::Adapter6125
                                            : wizards::PsuReadback::Adapter6123;
    c.Dual = psuOpts_[1]->isChecked();
}

void AutoPSU::showChoices() {
    const auto& c = logic_.choices;
    vfs_->setText(c.VFSText);
    setComboText(vtp_, c.VTPCombo);
    setComboText(vdp_, c.VDPCombo);
    vr_->setText(c.VRText);
    vra_->setText(c.VRAText);
    va_->setText(c.VAText);
    cfs_->setText(c.CFSText);
    setComboText(ctp_, c.CTPCombo);
    setComboText(cdp_, c.CDPCombo);
    cr_->setText(c.CRText);
    cra_->setText(c.CRAText);
    ca_->setText(c.CAText);
    fo1_->setText(c.FO1Text);
    fo2_->setText(c.FO2Text);
    opr_->setChecked(c.OPRChk);
    ora_->setText(c.ORAText);
    for (size_t i = 0; i < genChecks_.size(); ++i)
        genChecks_[i]->setChecked(c.GenChk[i]);
    readOpts_[static_cast<size_t>(c.ReadOpt)]->setChecked(true);
    psuOpts_[c.Dual ? 1 : 0]->setChecked(true);
}

} // namespace stenrow
