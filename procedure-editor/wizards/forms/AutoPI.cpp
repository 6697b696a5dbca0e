/*
 * Builds the page for testing a pressure indicator or transmitter, and moves its choices between
 * the controls and logic_.choices. The constructor makes the controls and then calls showChoices
 * to fill them from the logic. readChoices goes the other way and has to cover the same fields, or
 * a choice is lost on one of the two trips. SetFunc turns the page into a transmitter's by showing
 * the output range and changing texts. ShowTestPoints reads the controls first, so that its modal
 * preview follows what is on screen.
 */
#include "procedure-editor/wizards/forms/AutoPI.h"

#include "common/gui/Centering.h"
#include "common/text/NumberReading.h"
#include "procedure-editor/wizards/core/WizardTexts.h"
#include "procedure-editor/wizards/forms/GraphForm.h"
#include "procedure-editor/wizards/forms/PageControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace stenrow {

using pagecontrols::comboText;
using pagecontrols::setComboText;

// Each control is a child of its frame, so Qt deletes it with the page and the members hold plain
// pointers. Object names given here, such as "Step1Lab", come back in pageCaptions; a rename has
// to be made in both places.
AutoPI::AutoPI(StenrowContext& context, CreateView& main, QWidget* parent)
    : PageForm(context, main, Wizard::PressureIndicator, parent) {
    using namespace wizards;
    using namespace pagecontrols;
    const auto s = utf8;
    // Two columns: the test type and the ranges; the points and the checks.
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    // Equal stretch factors share the spare width evenly between the two columns.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    body()->addLayout(columns);

    // The test type and the ranges.
    auto* type = frame(this, s("Test Type"), s("TypeFrame"));
    auto* typeLayout = new QVBoxLayout(type);
    typeLayout->setSpacing(2);
    funcOpts_[0] = option(type, s("Pressure Test"), s("FuncOpt_0"));
    funcOpts_[1] = option(type, s("General Test"), s("FuncOpt_1"));
    typeLayout->addWidget(funcOpts_[0]);
    typeLayout->addWidget(funcOpts_[1]);
    auto* note = label(
        type, s("Pressure tests require pressure calibrator to be set up on system, else use a general test"),
        s("FuncNoteLab"));
    // Without wrapping, this long sentence would force its column to the width of a single line.
    note->setWordWrap(true);
    typeLayout->addWidget(note);
    left->addWidget(type);

    auto* range = frame(this, QString(), s("RangeFrame"));
    auto* rangeGrid = new QGridLayout(range);
    rangeGrid->setVerticalSpacing(2);
    step1Lab_ = label(range, s("Indicator Range"), s("Step1Lab"));
    low_ = entry(range, s("LowText"));
    high_ = entry(range, s("HighText"));
    units_ = list(range, s("UnitsCombo"), entries(kPressureUnits));
    rangeGrid->addWidget(step1Lab_, 0, 0, 1, 3);
    rangeGrid->addWidget(label(range, s("Low"), s("LowLab")), 1, 0);
    rangeGrid->addWidget(label(range, s("High"), s("HighLab")), 1, 1);
    rangeGrid->addWidget(label(range, s("Units"), s("UnitsLab")), 1, 2);
    rangeGrid->addWidget(low_, 2, 0);
    rangeGrid->addWidget(high_, 2, 1);
    rangeGrid->addWidget(units_, 2, 2);
    left->addWidget(range);

    opPanel_ = frame(this, s("Transmitter Output Range"), s("OPPanel"));
    auto* opGrid = new QGridLayout(opPanel_);
    opGrid->setVerticalSpacing(2);
    tLow_ = entry(opPanel_, s("TLowText"));
    tHigh_ = entry(opPanel_, s("THighText"));
    tUnits_ = list(opPanel_, s("TUnitsCombo"), entries(kTransmitterUnits));
    opGrid->addWidget(label(opPanel_, s("Low"), s("TLowLab")), 0, 0);
    opGrid->addWidget(label(opPanel_, s("High"), s("THighLab")), 0, 1);
    opGrid->addWidget(label(opPanel_, s("Units"), s("TUnitsLab")), 0, 2);
    opGrid->addWidget(tLow_, 1, 0);
    opGrid->addWidget(tHigh_, 1, 1);
    opGrid->addWidget(tUnits_, 1, 2);
    // The page starts as an indicator's; SetFunc shows this panel for a transmitter.
    opPanel_->hide();
    left->addWidget(opPanel_);
    left->addStretch();

    // The points, decimals, result input and accuracy.
    auto* points = frame(this, QString(), s("PointFrame"));
    auto* pointGrid = new QGridLayout(points);
    pointGrid->setVerticalSpacing(2);
    ipType_ = list(points, s("IPCombo"), entries(kPressureInputTypes));
    // The list is asked to start at 1, so a number picked from it passes the test that enables the
    // preview button below.
    points_ = list(points, s("TPCombo"), numberEntries(1, kPressureMostPoints));
    tpOpts_[0] = option(points, s("Rising"), s("TPOpt_0"));
    // The doubled ampersand is shown as one; a single one would mark a shortcut key instead.
    tpOpts_[1] = option(points, s("Rising && Falling"), s("TPOpt_1"));
    showPoints_ = new QPushButton(s("&Show Test Points"), points);
    // This button is made directly rather than by a helper, so it gets its object name by hand.
    showPoints_->setObjectName(s("Command1"));
    // Has to come before showChoices at the end of the constructor: a number of points set there
    // may enable the button, and disabling it later would undo that.
    showPoints_->setEnabled(false);
    decimals_ = list(points, s("DPCombo"), numberEntries(0, kPressureMostDecimals));
    resultInput_ = list(points, s("ResIPCombo"), entries(kPressureResultInputs));
    perRng_ = entry(points, s("PerRngText"), 60);
    pointGrid->addWidget(label(points, s("Input Type"), s("IPLab")), 0, 0);
    pointGrid->addWidget(ipType_, 0, 1);
    pointGrid->addWidget(label(points, s("Number Test Points"), s("TPLab")), 1, 0);
    pointGrid->addWidget(points_, 1, 1);
    auto* order = new QHBoxLayout;
    order->addWidget(tpOpts_[0]);
    order->addWidget(tpOpts_[1]);
    order->addStretch();
    pointGrid->addLayout(order, 2, 0, 1, 2);
    pointGrid->addWidget(showPoints_, 3, 0, 1, 2);
    pointGrid->addWidget(label(points, s("Decimal Places"), s("DPLab")), 4, 0);
    pointGrid->addWidget(decimals_, 4, 1);
    pointGrid->addWidget(label(points, s("Result Input"), s("ResIPLab")), 5, 0);
    pointGrid->addWidget(resultInput_, 5, 1);
    auto* accuracy = new QHBoxLayout;
    accuracy->addWidget(perRng_);
    accuracy->addWidget(label(points, s("% Of Span"), s("SpanLab")));
    accuracy->addStretch();
    pointGrid->addWidget(label(points, s("Accuracy"), s("AccLab")), 6, 0);
    pointGrid->addLayout(accuracy, 6, 1);
    right->addWidget(points);

    auto* general = frame(this, s("General Tests"), s("GenFrame"));
    auto* genLayout = new QVBoxLayout(general);
    genLayout->setSpacing(2);
    genChecks_[0] = check(general, s("Device Condition"), s("GenChk_0"));
    genChecks_[1] = check(general, s("Stiction Test [High / Low / PF]"), s("GenChk_1"));
    genLayout->addWidget(genChecks_[0]);
    genLayout->addWidget(genChecks_[1]);
    right->addWidget(general);

    // Radio buttons exclude each other within one parent, so each pair has a frame of its own. In
    // a shared frame, choosing "Digital" would clear the choice of "Rising".
    auto* kind = frame(this, QString(), s("UTypeFrame"));
    auto* kindLayout = new QHBoxLayout(kind);
    uTypeOpts_[0] = option(kind, s("Analogue"), s("UTypeOpt_0"));
    uTypeOpts_[1] = option(kind, s("Digital"), s("UTypeOpt_1"));
    kindLayout->addWidget(uTypeOpts_[0]);
    kindLayout->addWidget(uTypeOpts_[1]);
    kindLayout->addStretch();
    right->addWidget(kind);
    right->addStretch();

    // A number of points chosen makes the preview available; it stays so.
    connect(points_, &QComboBox::currentIndexChanged, this, [this] {
        // The text "5" gives 5 and enables the button; an empty or unreadable text falls back to 0
        // and leaves the button as it was.
        if (common::text::ReadTypedNumber(points_->currentText(), common::text::AfterNumber::Nothing)
                .wholeNumber<int>()
                .value_or(0) > 0)
            showPoints_->setEnabled(true);
    });
    connect(showPoints_, &QPushButton::clicked, this, [this] { ShowTestPoints(); });

    // Runs last because it writes to the controls made above and relies on the connection to
    // points_. It is called here, not from the base constructor, where a virtual call would not
    // yet reach this class.
    showChoices();
}

// Nothing to free: the controls belong to their Qt parents, and preview_ only points at a form on
// the stack of ShowTestPoints.
AutoPI::~AutoPI() = default;

// The logic takes the word first, because the branch below asks its kind() instead of comparing
// the word again. Texts are looked up by key, with the English wording passed along as the second
// argument.
void AutoPI::SetFunc(const QString& kind) {
    const auto s = pagecontrols::utf8;
    logic_.SetFunc(kind);
    const auto texts = wizards::WizardTexts::load(ctx_, logic_.pageSlots().languageTable);
    if (logic_.kind() == wizards::PressureKind::Transmitter) {
        setWindowTitle(texts.text(s("PT Title"), s("Procedure Builder: Pressure Transmitter")));
        step1Lab_->setText(texts.text(s("TransmitterInputRange"), s("Transmitter Input Range")));
        Manufacturers()->setEditText(texts.text(s("PT"), s("Pressure Transmitter")));
        opPanel_->show();
        // Hiding the check does not untick it, and readChoices copies its state whether it is
        // visible or not.
        genChecks_[1]->hide();
    } else {
        // Only the manufacturer text needs setting here, as the constructor has already laid out
        // the page for an indicator.
        Manufacturers()->setEditText(texts.text(s("PI"), s("Pressure Indicator")));
    }
}

std::vector<WizardForm::Caption> AutoPI::pageCaptions() const {
    // Pairs an object name from the constructor with the key of its text. The two can differ from
    // the wording on screen: "TPOpt_1" shows "Rising & Falling" but has the key "Rising Falling".
    return {{"", "PI Title"},
            {"FuncOpt_0", "Pressure Test"},
            {"FuncOpt_1", "General Test"},
            {"TPOpt_0", "Rising"},
            {"TPOpt_1", "Rising Falling"},
            {"GenChk_0", "Device Condition"},
            {"GenChk_1", "Stiction Test"},
            {"UTypeOpt_0", "Analogue"},
            {"UTypeOpt_1", "Digital"},
            {"TypeFrame", "Test Type"},
            {"Step1Lab", "Indicator Range"},
            {"LowLab", "Low"},
            {"HighLab", "High"},
            {"IPLab", "Input Type"},
            {"TPLab", "Number Test Points"},
            {"DPLab", "Decimal Places"},
            {"ResIPLab", "Result Input"},
            {"AccLab", "Accuracy"},
            {"SpanLab", "% Of Span"},
            {"GenFrame", "General Tests"}};
}

void AutoPI::readChoices() {
    auto& c = logic_.choices;
    // Asks for the second button and negates it, so the choice counts as a pressure test unless
    // "General Test" is chosen.
    c.PressureTest = !funcOpts_[1]->isChecked();
    c.LowText = low_->text();
    c.HighText = high_->text();
    c.UnitsCombo = comboText(units_);
    c.TLowText = tLow_->text();
    c.THighText = tHigh_->text();
    c.TUnitsCombo = comboText(tUnits_);
    // Kept as a position, unlike the other lists, which are kept as text. Reordering
    // kPressureInputTypes would therefore change what a stored number means; -1 stands for no
    // selection.
    c.IPCombo = ipType_->currentIndex();
    c.TPCombo = comboText(points_);
    c.RisingFalling = tpOpts_[1]->isChecked();
    c.DPCombo = comboText(decimals_);
    c.ResIPCombo = comboText(resultInput_);
    c.PerRngText = perRng_->text();
    for (size_t i = 0; i < genChecks_.size(); ++i)
        c.GenChk[i] = genChecks_[i]->isChecked();
    c.Digital = uTypeOpts_[1]->isChecked();
}

void AutoPI::showChoices() {
    const auto& c = logic_.choices;
    // Checks the wanted button and lets the pair's exclusion clear the other. Unchecking the
    // unwanted one would not select its partner.
    funcOpts_[c.PressureTest ? 0 : 1]->setChecked(true);
    low_->setText(c.LowText);
    high_->setText(c.HighText);
    setComboText(units_, c.UnitsCombo);
    tLow_->setText(c.TLowText);
    tHigh_->setText(c.THighText);
    setComboText(tUnits_, c.TUnitsCombo);
    ipType_->setCurrentIndex(c.IPCombo);
    // Changing the selection fires the handler connected in the constructor, which is how a number
    // of points from the logic enables the preview button.
    setComboText(points_, c.TPCombo);
    tpOpts_[c.RisingFalling ? 1 : 0]->setChecked(true);
    setComboText(decimals_, c.DPCombo);
    setComboText(resultInput_, c.ResIPCombo);
    perRng_->setText(c.PerRngText);
    for (size_t i = 0; i < genChecks_.size(); ++i)
        genChecks_[i]->setChecked(c.GenChk[i]);
    uTypeOpts_[c.Digital ? 1 : 0]->setChecked(true);
}

// Blocks until the preview is closed. The choices are read first, since logic_.preview() works
// from logic_.choices and not from the controls.
void AutoPI::ShowTestPoints() {
    readChoices();
    GraphForm form(ctx_, this);
    form.ShowPreview(logic_.preview());
    // The form lives on this stack, so the pointer is good only while exec() runs its own event
    // loop; that is when OpenPreview can return it.
    preview_ = &form;
    common::gui::PresentOwnedWindow(&form, window(), -200);
    form.exec();
    // Cleared before the form is destroyed at the end of the method, so that no dangling pointer
    // is left behind.
    preview_ = nullptr;
}

} // namespace stenrow
