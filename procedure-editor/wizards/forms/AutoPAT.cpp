/*
 * Builds a page of five numbered test frames and ties them to logic_.choices. Check boxes and
 * accuracy boxes are bound to their fields through links_ while the frames are built. The
 * linearity options, and which controls are enabled or visible, go through readChoices and
 * showChoices instead. Clicks that change more than their own field are passed to the logic inside
 * changeChoices. The page is shown at the end of the constructor, when the controls and links are
 * complete.
 */
#include "procedure-editor/wizards/forms/AutoPAT.h"

#include "procedure-editor/wizards/core/PageBoxes.h"
#include "procedure-editor/wizards/forms/PageControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace stenrow {

namespace {

using wizards::utf8;

// The colour of the Ω label of a resistance box its linearity current does not allow.
const QString kDisabledLabel = QStringLiteral("color: #808080");

} // namespace

AutoPAT::AutoPAT(StenrowContext& context, CreateView& main, QWidget* parent)
    : PageForm(context, main, Wizard::Pat, parent) {
    using namespace wizards;
    // The accuracy frames below are given pointers to fields of this object, so logic_.choices has
    // to stay where it is for as long as the page uses those links.
    auto& c = logic_.choices;
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    body()->addLayout(grid);

    // 1 Earth bond: currents with their linearity options, the resistance points, accuracies.
    auto* earth = pagecontrols::frame(this, utf8("1  Earth Bond Function"), QStringLiteral("EarthFrame"));
    auto* earthLayout = new QGridLayout(earth);
    earthLayout->setVerticalSpacing(2);
    ebcFrame_ = pagecontrols::frame(earth, utf8("Current"), QStringLiteral("EBCFrame"));
    auto* currents = new QGridLayout(ebcFrame_);
    currents->setVerticalSpacing(0);
    currents->setContentsMargins(4, 2, 4, 2);
    // The group makes the linearity options exclusive, so at most one current has linearity.
    auto* options = new QButtonGroup(this);
    // Current i and its linearity option share row i and index i, and ChooseLinearity(i) and
    // choices.LinOpt use that same index.
    for (int i = 0; i < kPatCurrents; ++i) {
        const size_t ii = static_cast<size_t>(i);
        ebc_[ii] =
            pagecontrols::check(ebcFrame_, utf8(kPatCurrentCaptions[ii]), QStringLiteral("EBCChk_%1").arg(i));
        linOpt_[ii] = new QRadioButton(ebcFrame_);
        linOpt_[ii]->setObjectName(QStringLiteral("LinOpt_%1").arg(i));
        options->addButton(linOpt_[ii], i);
        currents->addWidget(ebc_[ii], i, 0);
        currents->addWidget(linOpt_[ii], i, 1);
        // These connections use clicked and not toggled: setChecked does not raise clicked, so
        // showChoices can set an option without calling the logic again.
        connect(ebc_[ii], &QCheckBox::clicked, this,
                [this] { changeChoices([this] { logic_.EarthBondCurrentsChanged(); }); });
        connect(linOpt_[ii], &QRadioButton::clicked, this,
                [this, i] { changeChoices([this, i] { logic_.ChooseLinearity(i); }); });
    }
    // The boxes are linked after the loop, since before it the array holds null pointers.
    links_.checks(ebc_, c.EBCChk);
    earthLayout->addWidget(ebcFrame_, 0, 0, 3, 1);
    ebResFrame_ = pagecontrols::frame(earth, utf8("Resistance"), QStringLiteral("EBResFrame"));
    auto* resistances = new QGridLayout(ebResFrame_);
    resistances->setVerticalSpacing(0);
    resistances->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < kPatResistances; ++i) {
        const size_t ii = static_cast<size_t>(i);
        ebr_[ii] = pagecontrols::check(ebResFrame_, utf8(kPatResistanceCaptions[ii]),
                                       QStringLiteral("EBRChk_%1").arg(i));
        // The Ω is a separate label beside the box, so disabling the box does not grey it;
        // showChoices sets its colour to match.
        rLab_[ii] = pagecontrols::label(ebResFrame_, utf8("Ω"), QStringLiteral("RLab_%1").arg(i));
        resistances->addWidget(ebr_[ii], i, 0);
        resistances->addWidget(rLab_[ii], i, 1);
    }
    links_.checks(ebr_, c.EBRChk);
    earthLayout->addWidget(ebResFrame_, 0, 1, 3, 1);
    // The name of each accuracy box also gives the name of its caption label, as in EBCRead and
    // EBCReadLab. pageCaptions and the search for InsReadLab below rely on that, so renaming a box
    // affects both.
    earthLayout->addWidget(pagecontrols::accuracyFrame(earth, "Accuracy (Current)", "EBCAccFrame", links_,
                                                       {{"% Of Reading", "EBCRead", &c.EBCRead}}),
                           0, 2);
    earthLayout->addWidget(pagecontrols::accuracyFrame(
                               earth, "Accuracy (Resistance)", "EBRAccFrame", links_,
                               {{"% Of Reading", "EBRRead", &c.EBRRead}, {"± Ohms", "EBRZero", &c.EBRZero}}),
                           1, 2);
    auto* advanced = new QPushButton(utf8("&Advanced"), earth);
    advanced->setObjectName(QStringLiteral("EBAdvBut"));
    connect(advanced, &QPushButton::clicked, this, [this] { Advanced(); });
    earthLayout->addWidget(advanced, 2, 2, Qt::AlignBottom | Qt::AlignRight);
    // The earth bond frame spans two rows of the page and stands beside the insulation and leakage
    // frames.
    grid->addWidget(earth, 0, 0, 2, 1);

    // 2 Insulation resistance; a click on its "% Of Reading" caption toggles "Class 2".
    auto* insulation =
        pagecontrols::frame(this, utf8("2  Insulation Resistance"), QStringLiteral("InsFrame"));
    auto* insLayout = new QGridLayout(insulation);
    insLayout->setVerticalSpacing(0);
    // A local array is enough here: the frame owns the boxes, and no later method of this class
    // needs them, unlike ebr_, which showChoices enables and disables.
    std::array<QCheckBox*, kPatInsulation> ins{};
    for (int i = 0; i < kPatInsulation; ++i) {
        const size_t ii = static_cast<size_t>(i);
        ins[ii] = pagecontrols::check(insulation, utf8(kPatInsulationCaptions[ii]) + utf8("Ω"),
                                      QStringLiteral("InsResChk_%1").arg(i));
        // Three boxes to a row, so index 4 lands in row 1, column 1. The accuracy frame sits in
        // row 2, which leaves room for six boxes above it.
        insLayout->addWidget(ins[ii], i / 3, i % 3);
    }
    links_.checks(ins, c.InsResChk);
    insLayout->addWidget(pagecontrols::accuracyFrame(
                             insulation, "Accuracy", "InsAccFrame", links_,
                             {{"% Of Reading", "InsRead", &c.InsRead}, {"± k Ohms", "InsZero", &c.InsZero}}),
                         2, 0, 1, 3);
    // The label exists once accuracyFrame has made it, so this search must follow that call. The
    // result is used without a null test, and the name must therefore match.
    label21_ = insulation->findChild<QLabel*>(QStringLiteral("InsReadLab"));
    // A QLabel has no signal for a plain click, so the click is caught in eventFilter.
    label21_->installEventFilter(this);
    grid->addWidget(insulation, 0, 1);

    // 3 Leakage current.
    auto* leakage = pagecontrols::frame(this, utf8("3  Leakage Current"), QStringLiteral("LeakFrame"));
    auto* leakLayout = new QGridLayout(leakage);
    leakLayout->setVerticalSpacing(0);
    std::array<QCheckBox*, kPatLeakage> lc{};
    for (int i = 0; i < kPatLeakage; ++i) {
        const size_t ii = static_cast<size_t>(i);
        lc[ii] =
            pagecontrols::check(leakage, utf8(kPatLeakageCaptions[ii]), QStringLiteral("LCChk_%1").arg(i));
        leakLayout->addWidget(lc[ii], 0, i);
    }
    links_.checks(lc, c.LCChk);
    leakLayout->addWidget(pagecontrols::accuracyFrame(
                              leakage, "Accuracy", "LeakAccFrame", links_,
                              {{"% Of Reading", "LeakRead", &c.LeakRead}, {"± mA", "LeakZero", &c.LeakZero}}),
                          1, 0, 1, 3);
    grid->addWidget(leakage, 1, 1);

    // 4 Flash tests.
    auto* flash = pagecontrols::frame(this, utf8("4  Flash Tests"), QStringLiteral("FlashFrame"));
    auto* flashLayout = new QGridLayout(flash);
    auto* fc1 = pagecontrols::check(flash, utf8("Class 1"), QStringLiteral("FC1Chk"));
    // Kept as a member because eventFilter switches this box from the insulation frame's caption;
    // the Class 1 box is needed just while the page is built.
    fc2_ = pagecontrols::check(flash, utf8("Class 2"), QStringLiteral("FC2Chk"));
    flashLayout->addWidget(fc1, 0, 0);
    flashLayout->addWidget(fc2_, 1, 0);
    links_.check(fc1, c.FC1Chk);
    links_.check(fc2_, c.FC2Chk);
    flashLayout->addWidget(pagecontrols::accuracyFrame(flash, "Accuracy (Current)", "FlashAccFrame", links_,
                                                       {{"% Of Reading", "FlashRead", &c.FlashRead},
                                                        {"± mA", "FlashZero", &c.FlashZero}}),
                           0, 1, 2, 1);
    flashLayout->addWidget(pagecontrols::accuracyFrame(flash, "Accuracy (Voltage)", "FVAccFrame", links_,
                                                       {{"% Of Reading", "FVREAD", &c.FVREAD}}),
                           0, 2, 2, 1);
    grid->addWidget(flash, 2, 0);

    // 5 General tests.
    auto* general = pagecontrols::frame(this, utf8("5  General Tests"), QStringLiteral("GenFrame"));
    auto* genLayout = new QVBoxLayout(general);
    std::array<QCheckBox*, kPatGeneral> gen{};
    for (int i = 0; i < kPatGeneral; ++i) {
        const size_t ii = static_cast<size_t>(i);
        gen[ii] =
            pagecontrols::check(general, utf8(kPatGeneralCaptions[ii]), QStringLiteral("GenChk_%1").arg(i));
        genLayout->addWidget(gen[ii]);
    }
    links_.checks(gen, c.GenChk);
    grid->addWidget(general, 2, 1);

    // Comes last, as showing the page touches the option, resistance and frame pointers that are
    // null until the code above has set them.
    showPage();
}

AutoPAT::~AutoPAT() = default;

// The names on the left must match the object names set in the constructor or made from the
// accuracy box names. EBCFrame has no entry: showChoices sets its title, so a caption loaded for
// it would be overwritten at the next refresh.
std::vector<WizardForm::Caption> AutoPAT::pageCaptions() const {
    return {{"", "PAT Title"},
            {"EarthFrame", "Earth Bond Function"},
            {"EBCAccFrame", "Accuracy (Current)"},
            {"FlashAccFrame", "Accuracy (Current)"},
            {"EBRAccFrame", "Accuracy (Resistance)"},
            {"EBResFrame", "Resistance"},
            {"InsAccFrame", "Accuracy"},
            {"LeakAccFrame", "Accuracy"},
            {"FVAccFrame", "Accuracy (Voltage)"},
            {"EBAdvBut", "Advanced"},
            {"FC1Chk", "Class1"},
            {"FC2Chk", "Class2"},
            {"GenChk_0", "Load Tests"},
            {"GenChk_1", "Controls Display"},
            {"InsFrame", "Insulation Resistance"},
            {"LeakFrame", "Leakage Current"},
            {"FlashFrame", "Flash Tests"},
            {"GenFrame", "General Tests"},
            {"EBCReadLab", "% Of Reading"},
            {"EBRReadLab", "% Of Reading"},
            {"InsReadLab", "% Of Reading"},
            {"LeakReadLab", "% Of Reading"},
            {"FlashReadLab", "% Of Reading"},
            {"FVREADLab", "% Of Reading"}};
}

// Switches the linearity options and the resistance frame in or out; the logic flips the flag, and
// showChoices applies it to the controls.
void AutoPAT::Advanced() {
    changeChoices([this] { logic_.ToggleAdvanced(); });
}

bool AutoPAT::eventFilter(QObject* watched, QEvent* event) {
    if (watched == label21_ && event->type() == QEvent::MouseButtonRelease) {
        // The release of any mouse button counts. setChecked raises toggled but not clicked, so a
        // handler for this box that listens to clicked would miss the change.
        fc2_->setChecked(!fc2_->isChecked());
        return true;
    }
    return WizardForm::eventFilter(watched, event);
}

// Reads just the linearity option, as the other inputs are bound through links_. The value is the
// button's index, so the third button gives 2, and -1 stands for no button checked.
void AutoPAT::readChoices() {
    auto& c = logic_.choices;
    c.LinOpt = -1;
    for (size_t i = 0; i < linOpt_.size(); ++i)
        if (linOpt_[i]->isChecked())
            c.LinOpt = static_cast<int>(i);
}

// Applies what the links do not carry: enabled states, visibility, the chosen option and the frame
// title.
void AutoPAT::showChoices() {
    const auto& c = logic_.choices;
    for (size_t i = 0; i < linOpt_.size(); ++i) {
        linOpt_[i]->setEnabled(c.LinOptEnabled[i]);
        linOpt_[i]->setVisible(c.Advanced);
        // Turning on the chosen button is enough, because the exclusive group turns off the one
        // that was checked before.
        if (static_cast<int>(i) == c.LinOpt)
            linOpt_[i]->setChecked(true);
    }
    for (size_t i = 0; i < ebr_.size(); ++i) {
        ebr_[i]->setEnabled(c.EBREnabled[i]);
        // An empty style sheet takes the grey away again and gives the label back its normal
        // colour.
        rLab_[i]->setStyleSheet(c.EBREnabled[i] ? QString() : kDisabledLabel);
    }
    // Hiding the frame hides the resistance boxes with it but does not clear them, so their ticks
    // are still there when the frame comes back.
    ebResFrame_->setVisible(c.Advanced);
    // The added "Lin." serves as the heading for the column of option buttons, which is visible in
    // the same state.
    ebcFrame_->setTitle(c.Advanced ? utf8("Current      Lin.") : utf8("Current"));
    // Called after the changes above because the visibility and the longer title affect how much
    // room the controls need.
    KeepControlsWhole();
}

} // namespace stenrow
