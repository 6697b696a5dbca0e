/*
 * Builds the power supply page and ties its controls to logic_.choices through links_, so the
 * class needs no readChoices or showChoices of its own. The voltage and current frames come from
 * one helper, which tells them apart by a one-letter prefix in the object names. Each control is
 * linked to its choice as the page is put together, and showPage is called once the links are
 * complete. A new control therefore needs a link before that call, and an entry in pageCaptions if
 * its text is to be listed there.
 */
#include "procedure-editor/wizards/forms/AutoPSU.h"

#include "procedure-editor/wizards/forms/PageControls.h"

#include <array>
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

namespace {

// A voltage or current frame: full scale, step size, decimals and the three accuracy boxes.
struct SupplyFrame {
    // Plain pointers for use while the page is being built: the widgets belong to their Qt parents
    // and outlive this struct.
    QGroupBox* box;
    QLineEdit *fullScale, *reading, *range, *absolute;
    QComboBox *step, *decimals;
};
// The choices a frame shows.
struct SupplyFields {
    // References into the page's choices, so linking reaches the stored strings and not copies.
    // All six have the same type: a wrong order in the braces still compiles and ties a box to the
    // wrong choice.
    QString &fullScale, &step, &decimals, &reading, &range, &absolute;
};
// Pairs the six controls with the six choices by member name, once for each frame; the full scale
// and accuracies are text boxes, the step and decimals are lists.
void linkSupply(pagecontrols::ChoiceLinks& links, const SupplyFrame& f, const SupplyFields& c) {
    links.text(f.fullScale, c.fullScale);
    links.combo(f.step, c.step);
    links.combo(f.decimals, c.decimals);
    links.text(f.reading, c.reading);
    links.text(f.range, c.range);
    links.text(f.absolute, c.absolute);
}
// Makes one frame with its controls but links nothing; linkSupply does that afterwards. kind and
// title have to agree, as kind goes into the object names while the first letter of title picks
// the full scale label.
SupplyFrame supplyFrame(QWidget* parent, char kind, const char* title, const char* unit) {
    using namespace pagecontrols;
    const auto s = utf8;
    // The prefix keeps the two frames' names apart: 'V' gives "VFSText" and "VAccFrame", 'C' gives
    // "CFSText" and "CAccFrame".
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

    // A frame inside the frame: its parent is f.box, and it takes the whole of row 3 across the
    // three columns.
    auto* accuracy = frame(f.box, s("Accuracy"), k + s("AccFrame"));
    auto* accGrid = new QGridLayout(accuracy);
    accGrid->setVerticalSpacing(2);
    f.reading = entry(accuracy, k + s("RText"), 60);
    f.range = entry(accuracy, k + s("RAText"), 60);
    f.absolute = entry(accuracy, k + s("AText"), 60);
    // The unit is put after the milli prefix, so "V" gives "absolute mV" and "A" gives "absolute
    // mA", the same words pageCaptions uses as keys.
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
    : PageForm(context, main, Wizard::PowerSupply, parent) {
    using namespace pagecontrols;
    const auto s = utf8;
    auto& c = logic_.choices;
    // Three columns by two rows: voltage, current and the side column on top; general tests,
    // readback device and supply type below.
    auto* grid = new QGridLayout;
    body()->addLayout(grid);

    const SupplyFrame voltage = supplyFrame(this, 'V', "Voltage", "V");
    // The order follows SupplyFields: full scale, step, decimals, then the accuracies for reading,
    // range and absolute.
    linkSupply(links_, voltage, {c.VFSText, c.VTPCombo, c.VDPCombo, c.VRText, c.VRAText, c.VAText});
    const SupplyFrame current = supplyFrame(this, 'C', "Current", "A");
    linkSupply(links_, current, {c.CFSText, c.CTPCombo, c.CDPCombo, c.CRText, c.CRAText, c.CAText});
    grid->addWidget(voltage.box, 0, 0);
    grid->addWidget(current.box, 0, 1);

    auto* side = new QVBoxLayout;
    auto* fixed = frame(this, s("Fixed Output Tests"), s("FixedFrame"));
    auto* fixedGrid = new QGridLayout(fixed);
    fixedGrid->setVerticalSpacing(2);
    auto* fo1 = entry(fixed, s("FO1Text"), 60);
    auto* fo2 = entry(fixed, s("FO2Text"), 60);
    fixedGrid->addWidget(label(fixed, s("Output 1"), s("FO1Lab")), 0, 0);
    fixedGrid->addWidget(fo1, 0, 1);
    fixedGrid->addWidget(label(fixed, s("V"), s("FO1UnitLab")), 0, 2);
    fixedGrid->addWidget(label(fixed, s("Output 2"), s("FO2Lab")), 1, 0);
    fixedGrid->addWidget(fo2, 1, 1);
    fixedGrid->addWidget(label(fixed, s("V"), s("FO2UnitLab")), 1, 2);
    side->addWidget(fixed);
    // Linked as text, exactly as typed; no number is read from these boxes here.
    links_.text(fo1, c.FO1Text);
    links_.text(fo2, c.FO2Text);

    auto* resistance = frame(this, s("Output Res Test"), s("ORFrame"));
    auto* resGrid = new QGridLayout(resistance);
    resGrid->setVerticalSpacing(2);
    auto* opr = check(resistance, s("Output Resistance Test"), s("OPRChk"));
    auto* ora = entry(resistance, s("ORAText"), 60);
    resGrid->addWidget(opr, 0, 0, 1, 2);
    resGrid->addWidget(label(resistance, s("absolute mR"), s("ORALab")), 1, 0);
    resGrid->addWidget(ora, 1, 1);
    side->addWidget(resistance);
    // Takes up the spare height, so the two small frames stay at the top beside the taller supply
    // frames.
    side->addStretch();
    grid->addLayout(side, 0, 2);
    links_.check(opr, c.OPRChk);
    links_.text(ora, c.ORAText);

    // Frames of option buttons or check boxes in a column, named `name` + index.
    const auto column = [&](const QString& title, const QString& frameName, int row, int col) {
        // The box and its layout are returned together, because the buttons need the box as their
        // parent and the layout for their place in the column.
        auto* box = frame(this, title, frameName);
        auto* layout = new QVBoxLayout(box);
        layout->setSpacing(2);
        grid->addWidget(box, row, col);
        return std::pair{box, layout};
    };
    auto [checks, checkLayout] = column(s("General Tests"), s("GenFrame"), 1, 0);
    std::array<QCheckBox*, 2> genChecks{};
    for (size_t i = 0; i < genChecks.size(); ++i) {
        // The index ties three things together: the caption, the object name ("GenChk_0",
        // "GenChk_1") and the position passed on to c.GenChk. Reordering the captions alone would
        // put a label on the wrong choice.
        genChecks[i] = check(checks, s(wizards::kPsuCheckCaptions[i]), QStringLiteral("GenChk_%1").arg(i));
        checkLayout->addWidget(genChecks[i]);
    }
    links_.checks(genChecks, c.GenChk);

    const auto options = [&](QWidget* box, QVBoxLayout* layout, const auto& captions, const char* name) {
        // Collected in caption order, so a button's position in the vector equals the number at
        // the end of its name.
        std::vector<QRadioButton*> made;
        // std::size works here because captions is taken by reference; an array passed by value
        // would decay to a pointer and lose its length.
        for (size_t i = 0; i < std::size(captions); ++i) {
            // The box as parent also makes the buttons exclusive within their own frame, so
            // choosing a supply type leaves the readback device alone.
            made.push_back(option(box, s(captions[i]), utf8(name) + QString::number(i)));
            layout->addWidget(made.back());
        }
        return made;
    };
    auto [readback, readLayout] = column(s("Readback Device"), s("ReadFrame"), 1, 1);
    links_.choice(options(readback, readLayout, wizards::kPsuReadbackCaptions, "ReadOpt_"), c.ReadOpt);
    // The order matters: "Dual" is second and so becomes PSUOpt_1, the name its caption is listed
    // under.
    const char* types[] = {"Single", "Dual"};
    auto [type, typeLayout] = column(s("PSU Type"), s("TypeFrame"), 1, 2);
    links_.choice(options(type, typeLayout, types, "PSUOpt_"), c.Dual);

    // Comes last, when the controls exist and links_ holds their pairs; a control linked after
    // this point would miss the call.
    showPage();
}

AutoPSU::~AutoPSU() = default;

std::vector<WizardForm::Caption> AutoPSU::pageCaptions() const {
    // The names have to match those built above, including the ones put together from a prefix,
    // such as "V" + "RALab". Keys may repeat: both step size labels use "Step Size", and both
    // accuracy frames use "Accuracy".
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

} // namespace stenrow
