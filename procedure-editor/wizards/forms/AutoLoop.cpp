/*
 * Builds the wizard page for loop testers: columns with a range, a resolution and resistance
 * points, beside the specifications and additional tests. No control is linked to the logic;
 * readChoices copies all of them into logic_.choices and showChoices copies them back, so a new
 * control needs a line in both. The columns after the first lie under a cover until their range
 * has text, which updateCover checks on each change of the range and each time the choices are
 * shown.
 */
#include "procedure-editor/wizards/forms/AutoLoop.h"

#include "procedure-editor/wizards/core/PageBoxes.h"
#include "procedure-editor/wizards/forms/PageControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace stenrow {

namespace {

using wizards::utf8;

// Makes a combo that offers items but also takes typed text; NoInsert keeps such text from joining
// the list when Enter is pressed.
QComboBox* combo(QWidget* parent, const QString& name, std::span<const char* const> items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : items)
        box->addItem(utf8(item));
    // Qt selects the first item as soon as it is added to an empty combo. The box must start blank
    // instead, because an empty range is what keeps a column covered.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    return box;
}

} // namespace

AutoLoop::AutoLoop(StenrowContext& context, CreateView& main, QWidget* parent)
    : PageForm(context, main, Wizard::Loop, parent) {
    using namespace wizards;
    body()->addWidget(
        pagecontrols::label(this,
                            utf8("Choose the resolution and the resistance points of each range. Choose the "
                                 "range of columns 2 and 3 first to enable them."),
                            QStringLiteral("TipLab")));
    auto* row = new QHBoxLayout;
    body()->addLayout(row, 1);

    auto* tests = new QGroupBox(utf8("Loop Resistance Tests"), this);
    tests->setObjectName(QStringLiteral("LoopResFrame"));
    auto* columns = new QGridLayout(tests);
    columns->setVerticalSpacing(2);
    columns->addWidget(pagecontrols::label(tests, utf8("Range"), QStringLiteral("RangeLab")), 0, 0);
    columns->addWidget(pagecontrols::label(tests, utf8("Resolution"), QStringLiteral("ResLab")), 1, 0);
    columns->addWidget(pagecontrols::label(tests, utf8("Resistance"), QStringLiteral("ResistanceLab")), 2, 0,
                       Qt::AlignTop);
    // c counts from 0 and indexes the arrays, while n counts from 1 and appears in the object
    // names and as the grid column, since column 0 holds the labels. So c = 1 gives Range2Combo in
    // grid column 2.
    for (int c = 0; c < kLoopColumns; ++c) {
        const size_t ci = static_cast<size_t>(c);
        const int n = c + 1;
        ranges_[ci] = combo(tests, QStringLiteral("Range%1Combo").arg(n), kLoopRanges);
        columns->addWidget(ranges_[ci], 0, n);
        stacks_[ci] = new QStackedWidget(tests);
        auto* area = new QWidget(stacks_[ci]);
        auto* areaLayout = new QGridLayout(area);
        areaLayout->setContentsMargins(0, 0, 0, 0);
        areaLayout->setVerticalSpacing(0);
        resolutions_[ci] = combo(area, QStringLiteral("Res%1Combo").arg(n), kLoopResolutions);
        areaLayout->addWidget(resolutions_[ci], 0, 0, 1, 2);
        for (int i = 0; i < kLoopPoints; ++i) {
            auto* box = new QCheckBox(utf8(kLoopPointValues[static_cast<size_t>(i)]) + utf8(" Ω"), area);
            box->setObjectName(QStringLiteral("Range%1Check_%2").arg(n).arg(i));
            checks_[ci][static_cast<size_t>(i)] = box;
            // Row 0 holds the resolution, so the points start in row 1, six to a column: index 7
            // goes to row 2, column 1. Rows 1 to 6 are then taken, which is why the two buttons
            // stand in row 7.
            areaLayout->addWidget(box, 1 + i % 6, i / 6);
        }
        auto* all = new QPushButton(utf8("Select All"), area);
        all->setObjectName(QStringLiteral("R%1SelAllBut").arg(n));
        auto* none = new QPushButton(utf8("Select None"), area);
        none->setObjectName(QStringLiteral("R%1SelNoneBut").arg(n));
        areaLayout->addWidget(all, 7, 0);
        areaLayout->addWidget(none, 7, 1);
        // c is captured by value, as the loop variable is gone by the time a button is clicked.
        connect(all, &QPushButton::clicked, this, [this, c] { SelectColumn(c, true); });
        connect(none, &QPushButton::clicked, this, [this, c] { SelectColumn(c, false); });
        stacks_[ci]->addWidget(area);
        // The order of addWidget fixes the page numbers used by updateCover: the points are page 0
        // and the cover is page 1. The first column gets no cover and so has just page 0.
        if (c > 0) {
            auto* cover = pagecontrols::label(
                stacks_[ci],
                utf8(c == 1 ? "Select / Enter the range above to add tests for a second range"
                            : "Select / Enter the range above to add tests for a third range"),
                QStringLiteral("Range%1Panel").arg(n));
            cover->setWordWrap(true);
            cover->setAlignment(Qt::AlignCenter);
            cover->setFrameShape(QFrame::Panel);
            stacks_[ci]->addWidget(cover);
            // Typing a range need not change the index, so the edit text is watched as well as the
            // picks from the list. When both signals come for one change, the second call just
            // sets the same page again.
            connect(ranges_[ci], &QComboBox::editTextChanged, this, [this, c] { updateCover(c); });
            connect(ranges_[ci], &QComboBox::currentIndexChanged, this, [this, c] { updateCover(c); });
        }
        // The stack spans rows 1 and 2, so that its resolution combo stands beside the Resolution
        // label and its points beside the Resistance label.
        columns->addWidget(stacks_[ci], 1, n, 2, 1);
        // The resolution's row keeps to its combo, beside its label.
        columns->setRowStretch(2, 1);
        columns->setRowMinimumHeight(1, resolutions_[ci]->sizeHint().height());
    }
    row->addWidget(tests, 1);

    auto* side = new QVBoxLayout;
    auto* spec = new QGroupBox(utf8("Specifications"), this);
    spec->setObjectName(QStringLiteral("SpecFrame"));
    auto* specGrid = new QGridLayout(spec);
    readingText_ = new QLineEdit(spec);
    readingText_->setObjectName(QStringLiteral("ReadingText"));
    rangeText_ = new QLineEdit(spec);
    rangeText_->setObjectName(QStringLiteral("RangeText"));
    // Unlike the combos of the columns this one is not editable, so it offers the listed counts
    // only and starts on the first.
    counts_ = new QComboBox(spec);
    counts_->setObjectName(QStringLiteral("CountsCombo"));
    for (const char* item : kLoopCounts)
        counts_->addItem(utf8(item));
    specGrid->addWidget(pagecontrols::label(spec, utf8("% Reading"), QStringLiteral("ReadLab")), 0, 0);
    specGrid->addWidget(readingText_, 0, 1);
    specGrid->addWidget(pagecontrols::label(spec, utf8("% Range"), QStringLiteral("RangeTextLab")), 1, 0);
    specGrid->addWidget(rangeText_, 1, 1);
    specGrid->addWidget(pagecontrols::label(spec, utf8("± Counts"), QStringLiteral("CountsLab")), 2, 0);
    specGrid->addWidget(counts_, 2, 1);
    side->addWidget(spec);
    auto* additional = new QGroupBox(utf8("Additional Tests"), this);
    additional->setObjectName(QStringLiteral("AddFrame"));
    auto* addLayout = new QVBoxLayout(additional);
    for (int i = 0; i < kLoopChecks; ++i) {
        addChecks_[static_cast<size_t>(i)] =
            new QCheckBox(utf8(kLoopCheckCaptions[static_cast<size_t>(i)]), additional);
        addChecks_[static_cast<size_t>(i)]->setObjectName(QStringLiteral("AddTestCheck_%1").arg(i));
    }
    // Only the placing is reordered; the indices still match the object names and AddTestCheck.
    // Each index has to be named here, as a check left out would be created but not laid out.
    for (const int i : {1, 0, 2}) // Indicator above Display above Controls
        addLayout->addWidget(addChecks_[static_cast<size_t>(i)]);
    side->addWidget(additional);
    side->addStretch();
    row->addLayout(side);

    // Needed even for blank choices: a new stack shows page 0, so without this call the later
    // columns would open uncovered. Every control must exist by now, as showChoices writes to them
    // all.
    showChoices();
    KeepControlsWhole();
}

AutoLoop::~AutoLoop() = default;

// Pairs an object name with the key of its text; the Select buttons of the columns share their
// keys. RangeLab labels the ranges of the columns, RangeTextLab the % Range entry of the
// specifications.
std::vector<WizardForm::Caption> AutoLoop::pageCaptions() const {
    return {{"", "Loop Tester"},
            {"AddTestCheck_1", "Indicator Check"},
            {"AddTestCheck_0", "Display Check"},
            {"AddTestCheck_2", "Controls Check"},
            {"R1SelAllBut", "Select All"},
            {"R2SelAllBut", "Select All"},
            {"R3SelAllBut", "Select All"},
            {"R1SelNoneBut", "Select None"},
            {"R2SelNoneBut", "Select None"},
            {"R3SelNoneBut", "Select None"},
            {"UNCERTCHK", "Use Uncertainty"},
            {"TipLab", "LoopTip"},
            {"ResistanceLab", "Resistance"},
            {"RangeLab", "Range"},
            {"ResLab", "Resolution"},
            {"SpecFrame", "Specifications"},
            {"AddFrame", "Additional Tests"},
            {"ReadLab", "%Read"},
            {"RangeTextLab", "%Range"},
            {"CountsLab", "Counts"},
            {"LoopResFrame", "LoopResTests"},
            {"VerLab", "VerNo"},
            {"ModLab", "ModNo"},
            {"ManuLab", "Manu"}};
}

// Any text uncovers the column, whether listed or typed. Valid only for columns after the first,
// which have a page 1. Covering does not clear the ticks beneath, and readChoices still reads
// them, along with the empty range.
void AutoLoop::updateCover(int column) {
    const size_t ci = static_cast<size_t>(column);
    stacks_[ci]->setCurrentIndex(ranges_[ci]->currentText().isEmpty() ? 1 : 0);
}

// Changes the boxes only; the choices in logic_ follow when readChoices next runs.
void AutoLoop::SelectColumn(int column, bool ticked) {
    for (QCheckBox* box : checks_[static_cast<size_t>(column)])
        box->setChecked(ticked);
}

// Takes the texts as they stand, without checking or converting them, and reads covered columns
// like the others.
void AutoLoop::readChoices() {
    auto& c = logic_.choices;
    for (size_t col = 0; col < checks_.size(); ++col) {
        c.Range[col] = ranges_[col]->currentText();
        c.Res[col] = resolutions_[col]->currentText();
        for (size_t i = 0; i < checks_[col].size(); ++i)
            c.RangeCheck[col][i] = checks_[col][i]->isChecked();
    }
    c.ReadingText = readingText_->text();
    c.RangeText = rangeText_->text();
    c.CountsCombo = counts_->currentText();
    for (size_t i = 0; i < addChecks_.size(); ++i)
        c.AddTestCheck[i] = addChecks_[i]->isChecked();
}

void AutoLoop::showChoices() {
    const auto& c = logic_.choices;
    for (size_t col = 0; col < checks_.size(); ++col) {
        ranges_[col]->setEditText(c.Range[col]);
        resolutions_[col]->setEditText(c.Res[col]);
        for (size_t i = 0; i < checks_[col].size(); ++i)
            checks_[col][i]->setChecked(c.RangeCheck[col][i]);
        // Called outright because setEditText sends no signal when the text stays the same, as
        // when a blank range is shown in a blank combo.
        if (col > 0)
            updateCover(static_cast<int>(col));
    }
    readingText_->setText(c.ReadingText);
    rangeText_->setText(c.RangeText);
    // In a combo that is not editable, setCurrentText selects the matching item; a text that is
    // not in the list leaves the selection as it was.
    counts_->setCurrentText(c.CountsCombo);
    for (size_t i = 0; i < addChecks_.size(); ++i)
        addChecks_[i]->setChecked(c.AddTestCheck[i]);
}

} // namespace stenrow
