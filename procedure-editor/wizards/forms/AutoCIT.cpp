/*
 * Builds the wizard page for continuity and insulation testers and keeps its controls in step with
 * the choices held in logic_. The constructor creates the controls and ties the ticks, entries and
 * combo to fields of logic_.choices through links_; the list of custom points has no such link, so
 * readChoices and showChoices carry it by hand. Clicks that affect other controls, such as the
 * calibration, CUSTOM > or a new custom point, call logic_ inside changeChoices, while showChoices
 * derives captions, greying and visibility from the choices. A filter on the whole application
 * catches the & key, which reaches the logic the same way after a question.
 */
#include "procedure-editor/wizards/forms/AutoCIT.h"

#include "procedure-editor/wizards/core/PageBoxes.h"
#include "procedure-editor/wizards/core/WizardTexts.h"
#include "procedure-editor/wizards/forms/PageControls.h"

#include <array>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <tuple>
#include <type_traits>

namespace stenrow {

namespace {

using wizards::utf8;

} // namespace

AutoCIT::AutoCIT(StenrowContext& context, CreateView& main, QWidget* parent)
    : PageForm(context, main, Wizard::ContinuityInsulation, parent) {
    using namespace wizards;
    // A reference, not a copy: the addresses handed to accuracyFrame below must be those of the
    // page's own choices.
    auto& c = logic_.choices;
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    body()->addLayout(grid);

    // The calibration, above the left column: a pair of its own, apart from New / Append.
    auto* typeBox = new QWidget(this);
    typeBox->setObjectName(QStringLiteral("CTypeFrame"));
    auto* types = new QHBoxLayout(typeBox);
    types->setContentsMargins(0, 0, 0, 0);
    const char* typeCaptions[] = {"8500/7500", "QX415 Workstation"};
    for (int i = 0; i < 2; ++i) {
        // Qt makes radio buttons exclusive among those with the same parent, so the parent typeBox
        // is what stops this pair from unticking the New / Append pair.
        cType_[static_cast<size_t>(i)] = new QRadioButton(utf8(typeCaptions[i]), typeBox);
        cType_[static_cast<size_t>(i)]->setObjectName(QStringLiteral("CTypeOpt_%1").arg(i));
        types->addWidget(cType_[static_cast<size_t>(i)]);
        // setChecked does not emit clicked, so showing stored choices does not call SetWorkstation
        // again. Button 1 is the workstation, hence i == 1.
        connect(cType_[static_cast<size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { changeChoices([this, i] { logic_.SetWorkstation(i == 1); }); });
    }
    types->addStretch();
    grid->addWidget(typeBox, 0, 0);
    links_.choice({cType_[0], cType_[1]}, c.Workstation);

    // 1 Continuity resistance.
    auto* continuity = pagecontrols::frame(this, utf8("1  Continuity Resistance"), utf8("ConResFrame"));
    auto* conLayout = new QHBoxLayout(continuity);
    auto* conBoxes = new QGridLayout;
    conBoxes->setVerticalSpacing(1);
    for (int i = 0; i < kCitContinuity; ++i) {
        conRes_[static_cast<size_t>(i)] =
            pagecontrols::check(continuity, QString(), QStringLiteral("ConResChk_%1").arg(i));
        // Four boxes to a column: point 5 goes to row 1 of column 1.
        conBoxes->addWidget(conRes_[static_cast<size_t>(i)], i % 4, i / 4);
    }
    conLayout->addLayout(conBoxes);
    links_.checks(conRes_, c.ConResChk);
    conLayout->addWidget(pagecontrols::accuracyFrame(continuity, "Accuracy", "ConResAcc", links_,
                                                     {{"% Reading", "ConResRead", &c.ConResRead},
                                                      {"± Absolute (R)", "ConResZero", &c.ConResZero}}),
                         0, Qt::AlignTop);
    grid->addWidget(continuity, 1, 0);

    // 2 Continuity current.
    auto* current = pagecontrols::frame(this, utf8("2  Continuity Current"), utf8("ContCurFrame"));
    auto* curLayout = new QHBoxLayout(current);
    auto* contCur = pagecontrols::list(current, QStringLiteral("ContCurCombo"),
                                       pagecontrols::entries(kCitContinuityCurrents));
    curLayout->addWidget(new QLabel(utf8("Test current @ 1R"), current));
    curLayout->addWidget(contCur);
    links_.combo(contCur, c.ContCurCombo);
    curLayout->addStretch();
    grid->addWidget(current, 2, 0);

    // 6 General tests.
    auto* general = pagecontrols::frame(this, utf8("6  General Tests"), utf8("GenFrame"));
    auto* genLayout = new QGridLayout(general);
    genLayout->setVerticalSpacing(1);
    std::array<QCheckBox*, kCitChecks> gen{};
    for (int i = 0; i < kCitChecks; ++i) {
        gen[static_cast<size_t>(i)] = pagecontrols::check(
            general, utf8(kCitCheckCaptions[static_cast<size_t>(i)]), QStringLiteral("GenChk_%1").arg(i));
        genLayout->addWidget(gen[static_cast<size_t>(i)], i % 2, i / 2);
    }
    links_.checks(gen, c.GenChk);
    grid->addWidget(general, 3, 0);

    // 3 Insulation resistance, checked at each test voltage.
    auto* insulation = pagecontrols::frame(this, utf8("3  Insulation Resistance"), utf8("InsResFrame"));
    auto* insLayout = new QGridLayout(insulation);
    insLayout->setVerticalSpacing(1);
    // One round more than there are fixed points: the extra box, at index kCitInsulation, is
    // CUSTOM >. With nine fixed points and five boxes to a column it lands in row 4 of column 1.
    for (int i = 0; i <= kCitInsulation; ++i) {
        const QString caption = i < kCitInsulation ? utf8(kCitInsulationCaptions[static_cast<size_t>(i)])
                                                   : QStringLiteral("CUSTOM >");
        insRes_[static_cast<size_t>(i)] =
            pagecontrols::check(insulation, caption, QStringLiteral("InsResChk_%1").arg(i));
        insLayout->addWidget(insRes_[static_cast<size_t>(i)], i % 5, i / 5);
    }
    links_.checks(insRes_, c.InsResChk);
    // The box is linked like the fixed points, but its click also goes through SetCustom, because
    // it decides whether those points or the custom list can be used.
    connect(insRes_[kCitInsulation], &QCheckBox::clicked, this,
            [this](bool on) { changeChoices([this, on] { logic_.SetCustom(on); }); });
    auto* custom = new QVBoxLayout;
    auto* entry = new QHBoxLayout;
    custText_ = new QLineEdit(insulation);
    custText_->setObjectName(QStringLiteral("CustResText"));
    custText_->setMaximumWidth(90);
    custBut_ = new QPushButton(utf8("Add >>"), insulation);
    custBut_->setObjectName(QStringLiteral("CustResBut"));
    // AddCustomPoint takes no argument: the typed text belongs to the choice CustResText, to which
    // the entry is linked below.
    connect(custBut_, &QPushButton::clicked, this,
            [this] { changeChoices([this] { logic_.AddCustomPoint(); }); });
    entry->addWidget(custText_);
    entry->addWidget(custBut_);
    custList_ = new QListWidget(insulation);
    custList_->setObjectName(QStringLiteral("CustResList"));
    custList_->setMaximumHeight(90);
    custom->addLayout(entry);
    custom->addWidget(custList_);
    // Column 2 stays free for the custom points because the ten boxes fill just columns 0 and 1.
    // The five rows spanned match the five boxes of a column.
    insLayout->addLayout(custom, 0, 2, 5, 1);
    links_.text(custText_, c.CustResText);
    insLayout->addWidget(pagecontrols::accuracyFrame(insulation, "Accuracy", "InsResAcc", links_,
                                                     {{"% Reading", "InsResRead", &c.InsResRead},
                                                      {"± Absolute (kR)", "InsResZero", &c.InsResZero}}),
                         5, 0, 1, 2);
    auto* note =
        pagecontrols::label(insulation, utf8("Resistances will be checked at each voltage as set below"),
                            QStringLiteral("ResCheckedLab"));
    note->setWordWrap(true);
    insLayout->addWidget(note, 5, 2);
    grid->addWidget(insulation, 0, 1, 3, 1);

    // 4 Insulation test voltages, 5 AC voltages.
    const auto row = [this](const char* title, const char* name, const auto& captions, auto& fields,
                            const char* boxName) {
        auto* g = pagecontrols::frame(this, utf8(title), utf8(name));
        auto* layout = new QHBoxLayout(g);
        layout->setContentsMargins(4, 2, 4, 2);
        // The number of boxes comes from the type of the linked array, so an array that grows
        // needs a caption table that grows with it, or captions[i] reads past the end.
        std::array<QCheckBox*, std::tuple_size_v<std::decay_t<decltype(fields)>>> boxes{};
        for (size_t i = 0; i < boxes.size(); ++i) {
            boxes[i] = pagecontrols::check(g, utf8(captions[i]), utf8(boxName) + QString::number(i));
            layout->addWidget(boxes[i]);
        }
        links_.checks(boxes, fields);
        return g;
    };
    auto* volts = new QVBoxLayout;
    volts->addWidget(
        row("4  Insulation Voltage @ 1mA", "InsTVFrame", kCitVoltageCaptions, c.InsTVChk, "InsTVChk_"));
    volts->addWidget(row("5  AC Voltage", "ACVFrame", kCitAcVoltageCaptions, c.ACVChk, "ACVChk_"));
    grid->addLayout(volts, 3, 1);

    // A hidden entry outside any layout, there so that MultiSecText has a linked control like the
    // other choices.
    auto* multiSec = new QLineEdit(this);
    multiSec->setObjectName(QStringLiteral("MultiSecText"));
    multiSec->hide();
    links_.text(multiSec, c.MultiSecText);

    // Key events go to the control with the focus, so a filter on the page alone would miss them.
    // On the application it sees the events of other windows too, which eventFilter has to sort
    // out.
    qApp->installEventFilter(this);
    showPage();
}

AutoCIT::~AutoCIT() = default;

// Pairs an object name with the key of its text, so a control renamed in the constructor must be
// renamed here. The continuity points are left out because showChoices captions them from the
// logic.
std::vector<WizardForm::Caption> AutoCIT::pageCaptions() const {
    return {{"", "Wizard"},
            {"CustResBut", "Add"},
            {"ConResAcc", "Accuracy"},
            {"InsResAcc", "Accuracy"},
            {"InsResChk_9", "Custom"},
            {"GenChk_0", "Controls Display"},
            {"GenChk_1", "Continuity"},
            {"GenChk_2", "Bar Display"},
            {"GenChk_3", "Battery Test"},
            {"UNCERTCHK", "Use Uncertainty"},
            {"ConResFrame", "Continuity Resistance"},
            {"ContCurFrame", "Continuity Current"},
            {"InsResFrame", "Insulation Resistance"},
            {"InsTVFrame", "Insulation Voltage"},
            {"ACVFrame", "AC Voltage"},
            {"GenFrame", "General Tests"},
            {"ResCheckedLab", "Resistances checked"},
            {"ConResReadLab", "Percent Reading"},
            {"InsResReadLab", "Percent Reading"},
            {"ConResZeroLab", "Plusminus Absolute"},
            {"InsResZeroLab", "Plusminus Absolute"}};
}

// Compares the text the key produced, not a key code, so the keyboard layout does not matter. Any
// answer but Yes leaves the choices as they are.
void AutoCIT::KeyPress(const QString& text) {
    if (text != u"&")
        return;
    // Loaded only after the key has matched, so ordinary typing on the page does not fetch the
    // texts.
    const auto texts = wizards::WizardTexts::load(ctx_, logic_.pageSlots().languageTable);
    if (!ctx_.dialogs->askYesNo(QStringLiteral("Set ?"),
                                texts.text(QStringLiteral("Set Decade Points"),
                                           QStringLiteral("Set Workstation Decade Points?"))))
        return;
    changeChoices([this] { logic_.AddDecadePoints(); });
}

// Qt offers a key press that a control ignores to its parent next, as the same event object, and
// the filter sees it each time. Comparing the address with lastKey_ lets KeyPress run for the
// first sight only; the release clears it because a later event may get the same address. The
// pointer is compared and never dereferenced.
bool AutoCIT::eventFilter(QObject* watched, QEvent* event) {
    // The page sees its keys before its controls, which still get them.
    if (event->type() == QEvent::KeyRelease)
        lastKey_ = nullptr;
    // isWidgetType has to come before the cast, since the application filter also gets objects
    // that are not widgets. isAncestorOf is true only within one window, so keys typed in a dialog
    // above the page do not count.
    if (event->type() == QEvent::KeyPress && event != lastKey_ && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched)))) {
        lastKey_ = event;
        KeyPress(static_cast<QKeyEvent*>(event)->text());
    }
    return WizardForm::eventFilter(watched, event);
}

// Emptied first, as the list widget holds the complete set and appending to the old one would
// double each point.
void AutoCIT::readChoices() {
    auto& c = logic_.choices;
    c.CustResList.clear();
    for (int i = 0; i < custList_->count(); ++i)
        c.CustResList << custList_->item(i)->text();
}

// The captions depend on the calibration: an empty one means that the point does not exist there,
// and its box is hidden rather than removed so that the indices still match ConResChk.
void AutoCIT::showChoices() {
    const auto& c = logic_.choices;
    for (size_t i = 0; i < conRes_.size(); ++i) {
        const QString caption = logic_.ContinuityCaption(static_cast<int>(i));
        conRes_[i]->setText(caption);
        conRes_[i]->setVisible(!caption.isEmpty());
    }
    const bool custom = c.InsResChk[wizards::kCitInsulation];
    // Stops short of index kCitInsulation, so that CUSTOM > itself stays enabled and can be
    // unticked again. The greyed boxes keep their ticks here.
    for (size_t i = 0; i < wizards::kCitInsulation; ++i)
        insRes_[i]->setEnabled(!custom);
    custText_->setVisible(custom);
    custBut_->setVisible(custom);
    custList_->setVisible(custom);
    custList_->clear();
    custList_->addItems(c.CustResList);
    KeepControlsWhole();
}

} // namespace stenrow
