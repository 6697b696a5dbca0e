/*
 * Runs one oscilloscope test: the widgets pass the operator's input to logic_ and are redrawn from
 * it. showValues fills the boxes and, after a delay, enables the buttons. A reading then comes
 * from Enter in the entry box or from a step of the adjust bar, and both end in refresh, which
 * draws the scale, the deviation and the verdict. ProcessTest checks the uncertainty, asks about a
 * reading out of specification, finishes the logic and leaves with "E"; Fault and Restart leave
 * with "F" and "R" without finishing it.
 */
#include "calibration-run/testing/screens-forms/ScopeForm.h"

#include "calibration-run/testing/screens-forms/DeviationScale.h"
#include "calibration-run/testing/screens-forms/ScreenLanguage.h"
#include "calibration-run/testing/screens-forms/ScreenNumberBoxes.h"
#include "calibration-run/testing/screens-forms/UncertaintyRow.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"

#include "calibration-run/testing/screens/MulFormLogic.h"
#include "calibration-run/testing/screens/ValueFormLogic.h"
#include "common/gui/FocusReturn.h"
#include "common/services/DialogService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace runval {

ScopeForm::ScopeForm(ScopeFormLogic& logic, MulFormHost& host, common::DialogService& dialogs,
                     QWidget* parent)
    : TestScreenBase(host, QStringLiteral("ScopeForm"), parent), logic_(logic), dialogs_(dialogs) {
    nomBox_ = NamedLabel("NomBox", {}, this);
    nomBox_->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    loBox_ = NamedLabel("LoBox", QStringLiteral("- - - - - -"), this);
    hiBox_ = NamedLabel("HiBox", QStringLiteral("- - - - - -"), this);
    perSpecPanel_ = NamedLabel("PerSpecPanel", {}, this);
    actReadPanel_ = NamedLabel("ActReadPanel", {}, this);
    stateLab_ = NamedLabel("ShowStateLab", QStringLiteral("TEST PASSED"), this);
    stateLab_->setAlignment(Qt::AlignCenter);
    stateLab_->hide();
    apvBox_ = new QLineEdit(this);
    apvBox_->setObjectName(QStringLiteral("APVBox"));
    apvBox_->setReadOnly(true); // editable once the test shows it is typed
    markTypedValueBox(apvBox_);
    manEnt_ = new QLineEdit(this);
    manEnt_->setObjectName(QStringLiteral("ManEnt"));
    common::gui::markAsReading(manEnt_);
    markReadingBox(manEnt_);
    adjust_ = new QScrollBar(Qt::Horizontal, this);
    adjust_->setObjectName(QStringLiteral("AdjustScroll"));
    adjust_->setRange(0, 7000);
    // The same middle value as lastScroll_ starts with, so the first move of the bar is compared
    // with where the thumb stands. It is set before connectControls, so it sends no step to the
    // calibrator.
    adjust_->setValue(3500);
    auto* fine = new QRadioButton(QStringLiteral("Fine Adjust"), this);
    fine->setObjectName(QStringLiteral("X10_Opt"));
    fine->setChecked(true);
    coarse_ = new QRadioButton(QStringLiteral("Coarse Adjust"), this);
    coarse_->setObjectName(QStringLiteral("X50_Opt"));
    auto* grid = new QGridLayout;
    grid->addWidget(loBox_, 0, 0);
    grid->addWidget(nomBox_, 0, 1, Qt::AlignCenter);
    grid->addWidget(hiBox_, 0, 2, Qt::AlignRight);
    grid->addWidget(actReadPanel_, 1, 0);
    grid->addWidget(perSpecPanel_, 1, 1, Qt::AlignCenter);
    auto* values = new QHBoxLayout;
    values->addWidget(new QLabel(QStringLiteral("Applied value"), this));
    values->addWidget(apvBox_);
    values->addWidget(NamedLabel("ManInputLab", QStringLiteral("Manual Input  >"), this));
    values->addWidget(manEnt_);
    auto* steps = new QHBoxLayout;
    steps->addWidget(fine);
    steps->addWidget(coarse_);
    steps->addStretch();
    body_->addLayout(grid);
    scale_ = new DeviationScale(ScopeFormScaleGeometry(), false, this);
    body_->addWidget(scale_);
    body_->addWidget(adjust_);
    body_->addLayout(steps);
    body_->addWidget(stateLab_);
    body_->addLayout(values);
    auto* uncertainty = new QHBoxLayout;
    // An edited or recalculated uncertainty redraws only: the next reading takes it.
    uncertainty_ = new UncertaintyRow(
        this, uncertainty, logic_.budget(), [] { return false; }, [] {});
    uncertainty->addStretch();
    body_->addLayout(uncertainty);
    // All three stay off until the delay in showValues has passed. Where the reading is typed,
    // Next waits longer, until manualEntry has accepted a number.
    faultBut_->setEnabled(false);
    repBut_->setEnabled(false);
    entBut_->setEnabled(false);
    connectControls();
    addCalHelpButton();
}

// Manual entry, the buttons, the adjustment bar and the applied value typed in.
void ScopeForm::connectControls() {
    connect(manEnt_, &QLineEdit::returnPressed, this, &ScopeForm::manualEntry);
    connect(entBut_, &QPushButton::clicked, this, &ScopeForm::ProcessTest);
    connect(faultBut_, &QPushButton::clicked, this, [this] { leave(QStringLiteral("F")); });
    connect(repBut_, &QPushButton::clicked, this, [this] { leave(QStringLiteral("R")); });
    connect(adjust_, &QScrollBar::valueChanged, this, [this](int value) {
        // refresh moves the thumb itself; without this guard each redraw would count as another
        // step of the operator's.
        if (scrollGuard_)
            return;
        // The step's exchange with the calibrator lets window events run: the screen may go.
        const QPointer<ScopeForm> self(this);
        // Only the direction of the move counts, not its length: from 3500, a drag to 3501 or to
        // 3600 passes true once, and one to 3499 passes false. An unchanged value counts as
        // upward.
        logic_.adjustStep(value >= lastScroll_, coarse_->isChecked());
        if (!self)
            return;
        apvBox_->setText(logic_.appliedBoxText());
        setLiveLine(logic_.reading().liveListLine());
        refresh();
    });
    // textEdited comes from the operator's typing only, so the setText after an adjust step does
    // not come back here as an edit. A text the logic does not take leaves the nominal, Next and
    // the reading as they were.
    connect(apvBox_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!logic_.editApplied(t))
            return;
        nomBox_->setText(logic_.nominalBoxText());
        entBut_->setEnabled(false); // the next reading is judged against the new nominal
        if (logic_.hasReading()) {
            setLiveLine(logic_.reading().liveListLine());
            refresh();
        }
    });
}

void ScopeForm::InitLang(const ScreenCaptions& words) {
    // Kept because showValues later builds the prompt and the reading panel's caption from this
    // table.
    words_ = words.table();
    ApplyScreenCaptions(this, words.table(),
                        {{QStringLiteral("Uncerts"), QStringLiteral("UncertBut")},
                         {QStringLiteral("Uncertainties"), QStringLiteral("Panel3D4")},
                         {QStringLiteral("Reading"), QStringLiteral("NoiseLab")},
                         {QStringLiteral("Fine"), QStringLiteral("X10_Opt")},
                         {QStringLiteral("Coarse"), QStringLiteral("X50_Opt")}});
    // Set by hand because the arrow is added to the translated word. Without a loaded table the
    // label keeps the constructor's text.
    if (words.loaded())
        findChild<QLabel*>(QStringLiteral("ManInputLab"))
            ->setText(words.text("Manual Input", QStringLiteral("Manual Input")) + QStringLiteral(" >"));
}

// Call it after InitLang and once the logic holds the test, since every text and every choice of
// visible control is read from there at this moment.
void ScopeForm::showValues(int delayMs) {
    promptBox_->setText(logic_.promptText(words_));
    nomBox_->setText(logic_.nominalBoxText());
    loBox_->setText(logic_.limitBoxText());
    hiBox_->setText(logic_.limitBoxText());
    apvBox_->setText(logic_.appliedBoxText());
    apvBox_->setReadOnly(!logic_.appliedEditable());
    scale_->setBandwidthLook(logic_.bandwidthScale());
    actReadPanel_->setText(logic_.readingPanelCaption(words_));
    uncertainty_->showTest(logic_.budget().text());
    const bool dev = logic_.deviationMode();
    const bool bar = logic_.adjustBarShown();
    adjust_->setVisible(bar);
    coarse_->setVisible(bar);
    findChild<QRadioButton*>(QStringLiteral("X10_Opt"))->setVisible(bar);
    manEnt_->setVisible(logic_.entryShown());
    findChild<QLabel*>(QStringLiteral("ManInputLab"))->setVisible(logic_.entryShown());
    // A delay of 0 or less becomes 1 ms, so the buttons are always enabled from the event loop and
    // not inside this call. With the screen as context, the timer is dropped if the screen is
    // destroyed first.
    QTimer::singleShot(delayMs < 1 ? 1 : delayMs, this, [this, dev] {
        faultBut_->setEnabled(true);
        repBut_->setEnabled(true);
        // In deviation mode there is no typed reading to wait for, so Next opens with the other
        // two; `dev` is the mode as it was when the test was shown.
        if (dev)
            entBut_->setEnabled(true);
    });
    if (bar)
        adjust_->setFocus();
    else
        manEnt_->setFocus();
}

// Null in deviation mode even if the entry box is shown, so that characters typed ahead are
// refused there and do not land in the box.
QLineEdit* ScopeForm::typedReadingBox() const {
    return logic_.entryShown() && !logic_.deviationMode() ? manEnt_ : nullptr;
}

void ScopeForm::manualEntry() {
    if (leaving())
        return;
    const QString typed = manEnt_->text();
    if (!logic_.manualEntry(typed)) {
        dialogs_.show(ValueFormLogic::refusedTitle(), ValueFormLogic::refusedText(typed),
                      common::MsgIcon::Exclamation);
        // The refused text is selected so that the next key replaces it. Next and the last
        // accepted reading are left unchanged.
        manEnt_->selectAll();
        return;
    }
    entBut_->setEnabled(true);
    setLiveLine(logic_.reading().liveListLine());
    refresh();
}

void ScopeForm::ProcessTest() {
    // The button's state is checked here too because keyPressEvent calls this directly, without a
    // click that a disabled button would swallow.
    if (leaving() || !entBut_->isEnabled())
        return;
    if (uncertainty_->refuse(dialogs_))
        return; // an uncertainty typed that is no number stores nothing
    if (!confirmOutOfSpec(logic_.outOfSpecText()))
        return;
    // The logic is finished before the host hears "E", since leave hands control to the run and
    // the screen may not be used after it.
    logic_.finish();
    leave(QStringLiteral("E"));
}

void ScopeForm::refresh() {
    // Needs a reading in the logic; the callers get here after an accepted entry, an adjust step
    // or a hasReading check.
    scale_->setView(logic_.reading().scale());
    // The bar's thumb follows the pointer.
    scrollGuard_ = true;
    adjust_->setValue(logic_.reading().scale().scroll);
    // Read back from the bar rather than from the logic because setValue clamps to 0..7000: a
    // scroll of 7200 leaves the thumb at 7000, and the next move must be compared with that.
    lastScroll_ = adjust_->value();
    scrollGuard_ = false;
    scale_->flashBars(logic_.reading().barsFlash());
    perSpecPanel_->setText(DeviationText(logic_.reading().perSpec()));
    const VerdictLook look = logic_.reading().verdictLook();
    stateLab_->setText(look.caption);
    stateLab_->setStyleSheet(VerdictSheet(look.colour));
    stateLab_->show();
    // The selector names the screen's own object name, so the red does not spread to the child
    // widgets. An empty sheet takes it off again when a later reading no longer fails.
    setStyleSheet(logic_.failColour() ? QStringLiteral("#ScopeForm { background-color: #ff0000; }")
                                      : QString());
}

void ScopeForm::keyPressEvent(QKeyEvent* event) {
    // With no typed reading to confirm, Enter stands for Next in deviation mode; otherwise the
    // base class handles the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && logic_.deviationMode()) {
        ProcessTest();
        return;
    }
    TestScreenBase::keyPressEvent(event);
}

} // namespace runval
