/*
 * Builds the wizard page shared by the multimeter and the process control calibrator and carries
 * its data between the controls and logic_.choices. Most page events go through onLogic, which
 * reads the controls into choices, lets the logic change them and shows the result again. The flag
 * showing_ marks the time in which the code itself writes to controls, so that the signals this
 * raises are not taken for the user's input. The constructor has to build the rows and frames
 * before it installs the event filters, activates the logic and shows the choices for the first
 * time. Rows and buttons that belong to the calibrator stay null on the multimeter page, and the
 * read and show code tests for that.
 */
#include "procedure-editor/wizards/forms/AutoMeter.h"

#include "common/gui/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace stenrow {

namespace {

using wizards::MeterRowId;

QString latin(const char* text) {
    return QString::fromLatin1(text);
}

QLabel* meterCaption(QWidget* parent, const QString& text, const QString& name) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// A box of a number for a test field (%READING and %FULL_SCALE 15, METER_RANGE 10, FREQUENCY
// 6 characters): it holds whatever is typed, and the page refuses what it cannot read whole
// rather than the box cutting it to the field's width.
QLineEdit* meterBox(QWidget* parent, const QString& name, int width = 60) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(width);
    return e;
}

// The width comes from a fixed count of seven characters and not from the entries, so a list keeps
// its size when setEntries fills or empties it.
QComboBox* meterList(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumContentsLength(7);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

// A combo's entries replaced only when they differ, so that an unchanged list keeps its
// choice while it is shown again.
void setEntries(QComboBox* combo, const QStringList& entries) {
    // Callers set the current index or the edit text after this call. A refill loses the old
    // choice, and Qt selects the first entry when items are added to an empty list, so "nothing
    // chosen" has to be set again as index -1.
    QStringList now;
    for (int i = 0; i < combo->count(); ++i)
        now << combo->itemText(i);
    if (now == entries)
        return;
    combo->clear();
    combo->addItems(entries);
}

// The function names beside the rows.
const char* rowName(MeterRowId id) {
    // DCV and DCVS share a name, as do DCI and DCIS; on the page the source rows are told apart by
    // the SOURCE heading that buildRows puts above DCVS. The empty string after the switch serves
    // a value outside the enumerators.
    switch (id) {
    case MeterRowId::DCV:
    case MeterRowId::DCVS:
        return "DC Voltage";
    case MeterRowId::ACV:
        return "AC Voltage";
    case MeterRowId::DCI:
    case MeterRowId::DCIS:
        return "DC Current";
    case MeterRowId::ACI:
        return "AC Current";
    case MeterRowId::OHMS:
        return "Resistance";
    case MeterRowId::CAPS:
        return "Capacitance";
    case MeterRowId::FREQ:
        return "Frequency";
    }
    return "";
}

} // namespace

// The flag process picks the wizard kind for the base class and is passed on to it as well. Later
// code asks logic_.process() for the same answer, so the two have to agree.
AutoMeter::AutoMeter(StenrowContext& context, CreateView& main, bool process, QWidget* parent)
    : PageForm(context, main, process ? Wizard::ProcessControl : Wizard::Meter, parent, process) {
    using namespace wizards;
    if (process)
        setMinimumSize(9525 / common::kTwipsPerPixel, 6400 / common::kTwipsPerPixel);

    auto* ranges = new QGroupBox(QStringLiteral("Range Information"), this);
    ranges->setObjectName(QStringLiteral("RangeFrame"));
    auto* rangeLayout = new QVBoxLayout(ranges);
    // Until the display counts are chosen (in the Meter Display frame below) the range lists
    // are empty: a line over them says so while they are, its room kept once they are filled,
    // so that nothing moves.
    rangeHint_ = meterCaption(ranges, QString(), QStringLiteral("RangeHintLab"));
    QSizePolicy keepRoom = rangeHint_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    rangeHint_->setSizePolicy(keepRoom);
    rangeLayout->addWidget(rangeHint_);
    auto* grid = new QGridLayout;
    rangeLayout->addLayout(grid);
    grid->setVerticalSpacing(2);
    // The rows must exist before the event filters are installed and before showChoices runs: a
    // control made later gets no filter, and showChoices skips a row whose low list is still null.
    buildRows(grid);
    body()->addWidget(ranges);

    auto* lower = new QHBoxLayout;
    body()->addLayout(lower);

    // The display counts and the Actual Test Value. The counts fill the range lists above, which
    // Tab reaches first: the frame's access key takes the keys straight to the counts.
    auto* display = new QGroupBox(QStringLiteral("Meter &Display"), this);
    display->setObjectName(QStringLiteral("DispFrame"));
    auto* displayLayout = new QVBoxLayout(display);
    resList_ = meterList(display, QStringLiteral("RESLIST"));
    displayLayout->addWidget(resList_);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // showChoices can select an entry here without starting another round through the logic.
    connect(resList_, &QComboBox::activated, this,
            [this](int index) { ChooseCounts(resList_->itemText(index)); });
    // Label, arrows and multiplier share this one panel so that showChoices can hide or show them
    // together from choices.spinShown.
    spinPanel_ = new QWidget(display);
    spinPanel_->setObjectName(QStringLiteral("SPINPANEL"));
    auto* spinLayout = new QGridLayout(spinPanel_);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->addWidget(
        meterCaption(spinPanel_, QStringLiteral("Actual Test Value"), QStringLiteral("ValCapLab")), 0, 0, 1,
        3);
    valLab_ = meterCaption(spinPanel_, QString(), QStringLiteral("VALLAB"));
    valLab_->setFrameShape(QFrame::Panel);
    valLab_->setFrameShadow(QFrame::Sunken);
    valLab_->setMinimumWidth(70);
    spinLayout->addWidget(valLab_, 1, 0);
    auto* spin = new QWidget(spinPanel_);
    // The event filter recognises the two arrow buttons by their parent's object name, so a change
    // of this name has to be made there too, or the arrow keys no longer spin the value.
    spin->setObjectName(QStringLiteral("SPINVAL"));
    auto* spinButtons = new QVBoxLayout(spin);
    spinButtons->setContentsMargins(0, 0, 0, 0);
    spinButtons->setSpacing(0);
    for (const bool up : {true, false}) {
        auto* b = new QToolButton(spin);
        b->setObjectName(up ? QStringLiteral("SPINVAL_Up") : QStringLiteral("SPINVAL_Down"));
        b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(24, 13);
        spinButtons->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, up] { up ? SpinTestValueUp() : SpinTestValueDown(); });
    }
    spinLayout->addWidget(spin, 1, 1);
    multCombo_ = new QComboBox(spinPanel_);
    multCombo_->setObjectName(QStringLiteral("MultCombo"));
    multCombo_->setEditable(true);
    multCombo_->setInsertPolicy(QComboBox::NoInsert);
    multCombo_->addItems(
        {QStringLiteral("x1"), QStringLiteral("x10"), QStringLiteral("x100"), QStringLiteral("x1000")});
    multCombo_->setFixedWidth(70);
    // This signal fires for typed text and for an entry picked from the list. The text is brought
    // to its normal form, given to the logic and written back if that form differs. Writing it
    // back raises the signal again, and showing_ makes the inner call return at once. The rest of
    // the page is neither read nor shown again here.
    connect(multCombo_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (showing_)
            return;
        const QString kept = wizards::normalisedMultiplier(text);
        logic_.SetMultiplier(kept);
        if (kept != text) {
            showing_ = true;
            multCombo_->setEditText(kept);
            showing_ = false;
        }
    });
    spinLayout->addWidget(multCombo_, 1, 2);
    displayLayout->addWidget(spinPanel_);
    displayLayout->addStretch();
    lower->addWidget(display);

    // The linearity range and step.
    auto* linearity = new QGroupBox(QStringLiteral("Linearity"), this);
    linearity->setObjectName(QStringLiteral("LinFrame"));
    auto* linLayout = new QGridLayout(linearity);
    linLayout->addWidget(meterCaption(linearity, QStringLiteral("Range"), QStringLiteral("LinRangeLab")), 0,
                         0);
    linLayout->addWidget(meterCaption(linearity, QStringLiteral("Step"), QStringLiteral("LinStepLab")), 0, 1);
    linRange_ = meterList(linearity, QStringLiteral("LINRANGE"));
    linStep_ = meterList(linearity, QStringLiteral("LINSTEP"));
    // Any step may be typed. NoInsert keeps typed text out of the list, so setEntries still finds
    // the entries equal to choices.linSteps and does not refill them.
    linStep_->setEditable(true);
    linStep_->setInsertPolicy(QComboBox::NoInsert);
    linLayout->addWidget(linRange_, 1, 0);
    linLayout->addWidget(linStep_, 1, 1);
    linLayout->setRowStretch(2, 1);
    // The process calibrator's read-back choice sits below the linearity boxes.
    auto* middle = new QVBoxLayout;
    middle->addWidget(linearity);
    lower->addLayout(middle);

    // The additional checks and, for the process calibrator, the read-back meter.
    auto* additional = new QGroupBox(QStringLiteral("Additional Checks"), this);
    additional->setObjectName(QStringLiteral("AddFrame"));
    auto* addLayout = new QVBoxLayout(additional);
    addLayout->setSpacing(2);
    // The index i ties together the caption, the object name METCHK_i that pageCaptions uses, and
    // choices.checks[i]; the order of the captions is therefore also the order of the stored
    // values.
    for (int i = 0; i < kMeterChecks; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(kMeterCheckCaptions[static_cast<size_t>(i)]), additional);
        c->setObjectName(QStringLiteral("METCHK_%1").arg(i));
        checks_[static_cast<size_t>(i)] = c;
        addLayout->addWidget(c);
    }
    ipType_ = new QCheckBox(QStringLiteral("Use Keyboard Entry For All Tests"), additional);
    ipType_->setObjectName(QStringLiteral("IPTypeChk"));
    addLayout->addWidget(ipType_);
    lower->addWidget(additional);
    // On the multimeter page dmmOpt_ and workstationOpt_ stay null, and both readChoices and
    // showChoices test workstationOpt_ before they touch the pair.
    if (process) {
        auto* reader = new QGroupBox(QStringLiteral("Source Read Back"), this);
        reader->setObjectName(QStringLiteral("CTypeFrame"));
        auto* readerLayout = new QHBoxLayout(reader);
        dmmOpt_ = new QRadioButton(QStringLiteral("DMM"), reader);
        dmmOpt_->setObjectName(QStringLiteral("CTypeOpt_0"));
        workstationOpt_ = new QRadioButton(QStringLiteral("QX415 Workstation"), reader);
        workstationOpt_->setObjectName(QStringLiteral("CTypeOpt_1"));
        readerLayout->addWidget(dmmOpt_);
        readerLayout->addWidget(workstationOpt_);
        middle->addWidget(reader);
    }

    // The multimeter's manufacturer box holds 20 characters, as the registry row does.
    if (!process)
        connect(Manufacturers(), &QComboBox::editTextChanged, this, [this](const QString& text) {
            // Setting the shortened text raises the same signal once more, and that second call
            // stops the recursion: 23 characters are cut to 20, and 20 is not more than 20.
            if (text.size() > 20)
                Manufacturers()->setEditText(text.left(20));
        });

    // The search covers nested children too, but just those that exist now. A control added to the
    // page after this loop would miss both the "!" key and the arrow key handling unless it gets
    // the filter itself.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // Activate comes before the first showChoices so that whatever it sets in choices is already
    // there when the controls are filled.
    logic_.Activate();
    showChoices();
}

AutoMeter::~AutoMeter() = default;

void AutoMeter::buildRows(QGridLayout* grid) {
    using namespace wizards;
    // The grid has to be inside the frame's layout already, as the constructor arranges; before
    // that parentWidget() returns null and the controls would be made without a parent.
    QWidget* parent = grid->parentWidget();
    const struct {
        const char *text, *name;
    } heads[] = {{"Function", "FuncLab"},       {"Lowest Range", "LowLab"}, {"Highest Range", "HighLab"},
                 {"% Of Reading", "ReadLab"},   {"% Of Range", "RngLab"},   {"No. Of Counts", "CntLab"},
                 {"Frequency (Hz)", "FreqLab"}, {"Linearity", "LinLab"}};
    for (int c = 0; c < 8; ++c) {
        QString text = QString::fromUtf8(heads[c].text);
        // Column 5 is the "No. Of Counts" heading, which reads "Digits" on the calibrator page.
        if (c == 5 && logic_.process())
            text = QStringLiteral("Digits");
        grid->addWidget(meterCaption(parent, text, latin(heads[c].name)), 0, c);
    }
    auto* linGroup = new QButtonGroup(this);
    int line = 1;
    for (const auto& info : meterRows()) {
        // A skipped source row leaves its entry in rows_ with null pointers. That is why the read
        // and show loops, which go through meterRows() without this test, check r.low first.
        if (info.source && !logic_.process())
            continue;
        if (info.id == MeterRowId::DCVS) {
            auto* source = meterCaption(parent, QStringLiteral("SOURCE"), QStringLiteral("SourceLab"));
            QFont bold = source->font();
            bold.setBold(true);
            source->setFont(bold);
            grid->addWidget(source, line++, 0);
        }
        const QString code = latin(info.code);
        // The row's identifier is the index into rows_, not its place on the grid, so every
        // identifier in meterRows() must be below kMeterRows.
        RowControls& r = rows_[static_cast<size_t>(info.id)];
        grid->addWidget(
            meterCaption(parent, QString::fromUtf8(rowName(info.id)), code + QStringLiteral("Lab")), line, 0);
        r.low = meterList(parent, code + QStringLiteral("LOW"));
        r.high = meterList(parent, code + QStringLiteral("HIGH"));
        r.read = meterBox(parent, code + QStringLiteral("READ"));
        r.rng = meterBox(parent, code + QStringLiteral("RNG"));
        grid->addWidget(r.low, line, 1);
        grid->addWidget(r.high, line, 2);
        grid->addWidget(r.read, line, 3);
        grid->addWidget(r.rng, line, 4);
        // Where a function has no counts or no frequency the pointer stays null; readChoices then
        // stores an empty string for that field and showChoices leaves it out.
        if (info.hasCounts) {
            r.cnt = meterBox(parent, code + QStringLiteral("CNT"));
            grid->addWidget(r.cnt, line, 5);
        }
        if (info.hasFrequency) {
            r.freq = meterBox(parent, code + QStringLiteral("FREQ"), 70);
            grid->addWidget(r.freq, line, 6);
        } else if (!info.source) {
            grid->addWidget(meterCaption(parent,
                                         info.id == MeterRowId::FREQ ? QStringLiteral("----------")
                                                                     : QStringLiteral("---DC---"),
                                         code + QStringLiteral("FreqCap")),
                            line, 6, Qt::AlignCenter);
        }
        if (info.hasLinearity) {
            r.lin = new QRadioButton(parent);
            r.lin->setObjectName(latin(info.linOption));
            r.lin->setToolTip(QStringLiteral("Linearity Function Select"));
            linGroup->addButton(r.lin);
            grid->addWidget(r.lin, line, 7, Qt::AlignCenter);
            const MeterRowId id = info.id;
            // Choosing a row raises toggled twice, once for the button that goes off and once for
            // the one that goes on, and just the second may reach the logic. The test of showing_
            // keeps out the signals that setChecked raises in showChoices.
            connect(r.lin, &QRadioButton::toggled, this, [this, id](bool on) {
                if (on && !showing_)
                    SelectLinearity(id);
            });
        } else if (!info.source) {
            grid->addWidget(meterCaption(parent, QStringLiteral("N/A"), code + QStringLiteral("LinCap")),
                            line, 7, Qt::AlignCenter);
        }
        ++line;
    }
}

// The left names are object names, many of them set in the constructor and in buildRows, so
// renaming such a control means changing its entry here as well. The entry with the empty name
// differs between the two kinds of page.
std::vector<WizardForm::Caption> AutoMeter::pageCaptions() const {
    return {{"", logic_.process() ? "Process Control Calibrator" : "Multimeter"},
            {"METCHK_0", "Continuity Bleeper"},
            {"METCHK_1", "Diode Test"},
            {"METCHK_2", "Bar Display"},
            {"IPTypeChk", "Use Keyboard"},
            {"UNCERTCHK", "Auto Uncerts"},
            {"DispFrame", "Meter Display"},
            {"FuncLab", "Function"},
            {"RangeFrame", "Range Information"},
            {"LowLab", "Lowest Range"},
            {"HighLab", "Highest Range"},
            {"ReadLab", "% Of Reading"},
            {"RngLab", "% Of Range"},
            {"CntLab", "No Of Counts"},
            {"FreqLab", "Frequency (Hz)"},
            {"LinLab", "Linearity"},
            {"LinFrame", "Linearity"},
            {"LinRangeLab", "Range"},
            {"LinStepLab", "Step"},
            {"ValCapLab", "Actual Test Value"},
            {"AddFrame", "Additional Checks"}};
}

// The controls are read first because showChoices writes all of choices back: with 0.5 just typed
// in a % Of Reading box, a spin of the test value would otherwise put the older text back over it.
// An event that arrives while showing_ is set is dropped, since the controls are then half updated
// and must not be read.
template <class F> void AutoMeter::onLogic(F&& change) {
    if (showing_)
        return;
    readChoices();
    change();
    showChoices();
}

void AutoMeter::ChooseCounts(const QString& counts) {
    onLogic([&] { logic_.ChooseCounts(counts); });
}

// By the time the button's signal calls this, the button is checked, so readChoices has already
// set choices.linearity to the same row.
void AutoMeter::SelectLinearity(wizards::MeterRowId row) {
    onLogic([&] { logic_.SelectLinearity(row); });
}

void AutoMeter::SpinTestValueDown() {
    onLogic([&] { logic_.SpinTestValueDown(); });
}

void AutoMeter::SpinTestValueUp() {
    onLogic([&] { logic_.SpinTestValueUp(); });
}

// Reached from eventFilter for a key on its way to a child control and from keyPressEvent for a
// key that arrives at the page.
void AutoMeter::SampleFill() {
    onLogic([&] { logic_.SampleFill(); });
}

void AutoMeter::readChoices() {
    auto& c = logic_.choices;
    // Index -1 means that no counts are chosen, and this is stored as an empty string.
    c.counts = resList_->currentIndex() >= 0 ? resList_->currentText() : QString();
    // The test value lives in a label, so what is read here is what showChoices last wrote; the
    // user changes it through the spin methods.
    c.testValue = valLab_->text();
    c.multiplier = wizards::normalisedMultiplier(multCombo_->currentText());
    // Cleared before the loop so that the row is left unset when no linearity button is checked.
    c.linearity.reset();
    for (const auto& info : wizards::meterRows()) {
        const RowControls& r = rows_[static_cast<size_t>(info.id)];
        auto& choice = c.row(info.id);
        if (!r.low)
            continue;
        // The ranges are stored as positions and not as text. Both lists are filled from the same
        // choice.ranges, so a position means the same range in either, and -1 means none is
        // selected.
        choice.low = r.low->currentIndex();
        choice.high = r.high->currentIndex();
        choice.read = r.read->text();
        choice.rng = r.rng->text();
        choice.cnt = r.cnt ? r.cnt->text() : QString();
        choice.freq = r.freq ? r.freq->text() : QString();
        if (r.lin && r.lin->isChecked())
            c.linearity = info.id;
    }
    c.linRange = linRange_->currentText();
    c.linStep = linStep_->currentText();
    for (size_t i = 0; i < checks_.size(); ++i)
        c.checks[i] = checks_[i]->isChecked();
    c.keyboard = ipType_->isChecked();
    if (workstationOpt_)
        c.workstation = workstationOpt_->isChecked();
}

// Writes choices to the controls with showing_ set throughout. Several setters below raise
// signals, and without the flag their handlers would read a page that is still partly old back
// into choices. There is no early return, so the flag is cleared at the end.
void AutoMeter::showChoices() {
    showing_ = true;
    const auto& c = logic_.choices;
    setEntries(resList_, c.countsList);
    // If the stored counts are not in the list, indexOf gives -1 and the box shows no selection.
    resList_->setCurrentIndex(static_cast<int>(c.countsList.indexOf(c.counts)));
    valLab_->setText(c.testValue);
    spinPanel_->setVisible(c.spinShown);
    // The text is set when it differs, so the cursor in the edit box is left alone while the
    // user's own text stands.
    if (multCombo_->currentText() != c.multiplier)
        multCombo_->setEditText(c.multiplier);
    for (const auto& info : wizards::meterRows()) {
        const RowControls& r = rows_[static_cast<size_t>(info.id)];
        const auto& choice = c.row(info.id);
        if (!r.low)
            continue;
        // The lists have to be filled before their indexes are set, because a position can be
        // selected just when its entry exists and a refill changes the selection.
        setEntries(r.low, choice.ranges);
        setEntries(r.high, choice.ranges);
        r.low->setCurrentIndex(choice.low);
        r.high->setCurrentIndex(choice.high);
        r.read->setText(choice.read);
        r.rng->setText(choice.rng);
        if (r.cnt)
            r.cnt->setText(choice.cnt);
        if (r.freq)
            r.freq->setText(choice.freq);
        if (r.lin)
            r.lin->setChecked(c.linearity == info.id);
    }
    showRangeHint();
    setEntries(linRange_, c.linRanges);
    linRange_->setCurrentIndex(static_cast<int>(c.linRanges.indexOf(c.linRange)));
    setEntries(linStep_, c.linSteps);
    // The text is set after the entries, as a refill changes the edit text, and it is set as text
    // because a typed step need not be in the list.
    linStep_->setEditText(c.linStep);
    for (size_t i = 0; i < checks_.size(); ++i)
        checks_[i]->setChecked(c.checks[i]);
    ipType_->setChecked(c.keyboard);
    if (workstationOpt_) {
        // Both buttons are set because setChecked(false) does not turn off the checked button of
        // an exclusive pair. Going from workstation to DMM takes effect when dmmOpt_ is turned on,
        // which puts the other off.
        workstationOpt_->setChecked(c.workstation);
        dmmOpt_->setChecked(!c.workstation);
    }
    showing_ = false;
}

void AutoMeter::showRangeHint() {
    // Every row's lists are filled together.
    const bool empty = logic_.choices.row(wizards::MeterRowId::DCV).ranges.isEmpty();
    if (empty) {
        // The frame as its caption reads, and its access key where it has one.
        const QString frame = findChild<QGroupBox*>(QStringLiteral("DispFrame"))->title();
        // With the caption "Meter &Display" and Alt as the access key, the hint reads "Choose the
        // Meter Display (below, Alt+D) first". Without an access key the brackets hold just
        // "below". Both parts go in through one arg call, so a percent sign in a translated
        // caption is not taken for a place marker.
        const QKeySequence key = QKeySequence::mnemonic(frame);
        const QString where = key.isEmpty()
                                  ? QStringLiteral("below")
                                  : QStringLiteral("below, %1").arg(key.toString(QKeySequence::NativeText));
        rangeHint_->setText(QStringLiteral("Choose the %1 (%2) first: its counts fill the range lists.")
                                .arg(QString(frame).remove(QLatin1Char('&')), where));
    }
    rangeHint_->setVisible(empty);
}

void AutoMeter::showEvent(QShowEvent* event) {
    // The frame's caption in the page's language, read once the page has loaded it.
    showRangeHint();
    WizardForm::showEvent(event);
}

// The event type is tested before each cast to QKeyEvent, and that order is needed because the
// filter receives every kind of event. After "!" the method carries on to the base class, so
// filling the sample does not consume the key.
bool AutoMeter::eventFilter(QObject* watched, QEvent* event) {
    // The page sees every key before its controls; "!" fills the sample specification.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == u"!")
        SampleFill();
    // The spin arrows, as one up-down control: Up and Down spin the test value. A button would
    // move the keys on to the next control with an arrow key, so that Alt+Down meant for the
    // multiplier list beside them gave that list the keys without opening it.
    if (event->type() == QEvent::KeyPress && watched->parent() &&
        watched->parent()->objectName() == u"SPINVAL") {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Left ||
            key->key() == Qt::Key_Right) {
            // An arrow key with a modifier, and Left or Right, is consumed without changing the
            // value; returning true for these keeps the focus on the button.
            if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Up)
                SpinTestValueUp();
            else if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Down)
                SpinTestValueDown();
            return true;
        }
    }
    return WizardForm::eventFilter(watched, event);
}

// The constructor installs its filter on the children and not on the page, so a "!" that is sent
// to the page itself is handled here.
void AutoMeter::keyPressEvent(QKeyEvent* event) {
    if (event->text() == u"!")
        SampleFill();
    WizardForm::keyPressEvent(event);
}

} // namespace stenrow
