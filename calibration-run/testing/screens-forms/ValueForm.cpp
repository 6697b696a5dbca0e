/*
 * Runs a test whose value is typed, read back, returned by a control program or stepped with the
 * adjust bar. The logic object holds the reading; the form passes input to it and then redraws
 * scale, bar and verdict through refresh(). ProcessTest() checks the uncertainty and the entry,
 * asks about a result out of specification and goes on to RunExtAdj(), whose next step follow()
 * carries out. Calls that can end the test or destroy the form are followed by a check of a
 * guarded pointer before members are used again.
 */
#include "calibration-run/testing/screens-forms/ValueForm.h"

#include "calibration-run/testing/screens-forms/DeviationScale.h"
#include "calibration-run/testing/screens-forms/ScreenLanguage.h"
#include "calibration-run/testing/screens-forms/ScreenNumberBoxes.h"
#include "calibration-run/testing/screens-forms/UncertaintyRow.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"

#include "calibration-run/testing/screens/Judging.h"
#include "calibration-run/testing/screens/MulFormLogic.h"
#include "common/gui/FocusReturn.h"
#include "common/services/DialogService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace runval {

ValueForm::ValueForm(ValueFormLogic& logic, MulFormHost& host, common::DialogService& dialogs,
                     QWidget* parent)
    : TestScreenBase(host, QStringLiteral("ValueForm"), parent), logic_(logic), dialogs_(dialogs) {
    nomBox_ = NamedLabel("NomBox", {}, this);
    nomBox_->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    loBox_ = NamedLabel("LoBox", {}, this);
    hiBox_ = NamedLabel("HiBox", {}, this);
    zeroNeg_ = NamedLabel("ZeroNegImage", QStringLiteral("\u25C6"), this);
    zeroNeg_->hide();
    perSpecPanel_ = NamedLabel("PerSpecPanel", {}, this);
    stateLab_ = NamedLabel("ShowStateLab", QStringLiteral("TEST PASSED"), this);
    stateLab_->setAlignment(Qt::AlignCenter);
    stateLab_->hide();
    manInputLab_ = NamedLabel("ManInputLab", QStringLiteral("Manual Input  >"), this);
    manEnt_ = new QLineEdit(this);
    manEnt_->setObjectName(QStringLiteral("ManEnt"));
    common::gui::markAsReading(manEnt_);
    markReadingBox(manEnt_);
    auto* grid = new QGridLayout;
    grid->addWidget(NamedLabel("Label2", QStringLiteral("FAIL (LOW)"), this), 0, 0);
    grid->addWidget(nomBox_, 0, 1, Qt::AlignCenter);
    grid->addWidget(NamedLabel("Label1", QStringLiteral("FAIL (HIGH)"), this), 0, 2, Qt::AlignRight);
    grid->addWidget(loBox_, 1, 0);
    grid->addWidget(perSpecPanel_, 1, 1, Qt::AlignCenter);
    grid->addWidget(hiBox_, 1, 2, Qt::AlignRight);
    grid->addWidget(zeroNeg_, 2, 0);
    auto* entry = new QHBoxLayout;
    entry->addWidget(manInputLab_);
    entry->addWidget(manEnt_);
    // The adjust bar steps the shown value in every input method but "KB".
    adjust_ = new QScrollBar(Qt::Horizontal, this);
    adjust_->setObjectName(QStringLiteral("AdjustScroll"));
    adjust_->setRange(0, 6801);
    adjust_->setPageStep(10);
    fine_ = new QRadioButton(QStringLiteral("Fine Adjust"), this);
    fine_->setObjectName(QStringLiteral("X10_Opt"));
    // Radio buttons with the same parent exclude each other, so asking coarse_ alone is enough to
    // know the step size.
    fine_->setChecked(true);
    coarse_ = new QRadioButton(QStringLiteral("Coarse Adjust"), this);
    coarse_->setObjectName(QStringLiteral("X50_Opt"));
    auto* steps = new QHBoxLayout;
    steps->addWidget(fine_);
    steps->addWidget(coarse_);
    steps->addStretch();
    body_->addLayout(grid);
    scale_ = new DeviationScale(ValueFormScaleGeometry(), false, this);
    body_->addWidget(scale_);
    body_->addWidget(adjust_);
    body_->addLayout(steps);
    body_->addWidget(stateLab_);
    body_->addLayout(entry);
    auto* values = new QHBoxLayout;
    apvBox_ = new QLineEdit(this);
    apvBox_->setObjectName(QStringLiteral("APVBox"));
    markTypedValueBox(apvBox_);
    values->addWidget(NamedLabel("ReadPanel", QStringLiteral("Test Value"), this));
    values->addWidget(apvBox_);
    // An edited or recalculated uncertainty redraws only: the next reading takes it.
    uncertainty_ = new UncertaintyRow(
        this, values, logic_.budget(), [] { return false; }, [] {});
    values->addStretch();
    body_->addLayout(values);
    addCalHelpButton();
    // These stay off until showValues() has put up a test; Fault and Restart also wait for its
    // delay.
    faultBut_->setEnabled(false);
    repBut_->setEnabled(false);
    entBut_->setEnabled(false);
    connectControls();
}

void ValueForm::connectControls() {
    connect(manEnt_, &QLineEdit::returnPressed, this, &ValueForm::ProcessTest);
    // Spaces alone count as an empty entry. Clearing the box still leaves Enter enabled when the
    // logic already holds a reading.
    connect(manEnt_, &QLineEdit::textChanged, this,
            [this](const QString& t) { entBut_->setEnabled(!t.trimmed().isEmpty() || logic_.hasReading()); });
    connect(entBut_, &QPushButton::clicked, this, &ValueForm::ProcessTest);
    connect(adjust_, &QScrollBar::valueChanged, this, [this](int value) {
        if (scrollGuard_)
            return;
        // The bar's value is not taken as the reading. It only gives adjustStep() a direction, and
        // refresh() then sets the bar again from the logic's scale.
        logic_.adjustStep(!(value < logic_.reading().scale().position), coarse_->isChecked());
        nomBox_->setText(logic_.boxes().nominal);
        setLiveLine(logic_.reading().liveListLine());
        refresh();
    });
    connect(apvBox_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Text the logic does not accept leaves the nominal and the scale as they were, so a
        // half-typed value does not disturb the screen.
        if (!logic_.editApplied(t))
            return;
        nomBox_->setText(logic_.boxes().nominal);
        refresh();
    });
    connect(faultBut_, &QPushButton::clicked, this, [this] { leave(QStringLiteral("F")); });
    connect(repBut_, &QPushButton::clicked, this, [this] { leave(QStringLiteral("R")); });
}

void ValueForm::InitLang(const ScreenCaptions& words) {
    // The second text of each pair is an object name given in the constructor or in
    // UncertaintyRow. Renaming a control there means changing it here too, or its caption is no
    // longer matched.
    ApplyScreenCaptions(this, words.table(),
                        {{QStringLiteral("Uncerts"), QStringLiteral("UncertBut")},
                         {QStringLiteral("Uncertainties"), QStringLiteral("Panel3D4")},
                         {QStringLiteral("Reading"), QStringLiteral("NoiseLab")},
                         {QStringLiteral("Fine"), QStringLiteral("X10_Opt")},
                         {QStringLiteral("Coarse"), QStringLiteral("X50_Opt")},
                         {QStringLiteral("Test Value"), QStringLiteral("ReadPanel")}});
    // showValues() copies this prompt when a test has no text of its own, so a language set
    // afterwards would not reach a prompt already on the screen.
    enterPrompt_ = words.text("Enter reading displayed on instrument", enterPrompt_);
    if (words.loaded())
        manInputLab_->setText(words.text("Manual Input", QStringLiteral("Manual Input")) +
                              QStringLiteral(" >"));
}

void ValueForm::showValues(const QString& setText, int delayMs) {
    // A text of nothing but spaces counts as missing and gets the general prompt.
    promptBox_->setText(setText.trimmed().isEmpty() ? enterPrompt_ : setText);
    nomBox_->setText(logic_.boxes().nominal);
    loBox_->setText(logic_.boxes().lo);
    hiBox_->setText(logic_.boxes().hi);
    const auto side = logic_.boxes().zeroSide;
    zeroNeg_->setVisible(side != ValueFormLogic::ZeroSide::None);
    zeroNeg_->setAlignment(side == ValueFormLogic::ZeroSide::High ? Qt::AlignRight : Qt::AlignLeft);
    // A delay of 0 or less becomes 1 ms, so the buttons are enabled from the event loop and not
    // within this call. With the form as context, the timer does nothing once the form is gone.
    QTimer::singleShot(delayMs < 1 ? 1 : delayMs, this, [this] {
        faultBut_->setEnabled(true);
        repBut_->setEnabled(true);
    });
    uncertainty_->showTest(logic_.budget().text());
    apvBox_->setText(logic_.boxes().applied);
    // Either the adjust bar or the entry box is shown, not both. With the bar, Enter is enabled at
    // once because there is no text to wait for; with the box, it follows what is typed.
    const bool adjusted = logic_.adjusted();
    adjust_->setVisible(adjusted);
    fine_->setVisible(adjusted);
    coarse_->setVisible(adjusted);
    manEnt_->setVisible(!adjusted);
    manInputLab_->setVisible(!adjusted);
    if (adjusted) {
        entBut_->setEnabled(true);
        refresh();
        adjust_->setFocus();
    } else {
        manEnt_->setFocus();
    }
}

QLineEdit* ValueForm::typedReadingBox() const {
    const bool programReads = logic_.hasControlProgram() && logic_.controlProgramReads();
    // isHidden() is true only for a box hidden explicitly, as showValues() does for an adjusted
    // test. isVisible() would also be false while the form itself is not yet on the screen.
    return !manEnt_->isHidden() && !manEnt_->isReadOnly() && !programReads ? manEnt_ : nullptr;
}

void ValueForm::hideEntry() {
    // The box stays visible to show the readback. Being read-only, it is no longer offered by
    // typedReadingBox().
    manEnt_->setReadOnly(true);
    manInputLab_->setText(QStringLiteral("Auto Input >"));
}

void ValueForm::showReadback() {
    {
        // The textChanged handler would enable Enter for any text that is not blank. With signals
        // blocked, hasReading() alone decides it below.
        const QSignalBlocker block(manEnt_);
        manEnt_->setText(logic_.boxes().entry);
    }
    entBut_->setEnabled(logic_.hasReading());
    setLiveLine(logic_.reading().liveListLine());
    refresh();
    showAutoStep(logic_.autoStepText());
}

void ValueForm::autoStepToggled() {
    showAutoStep(logic_.autoStepText());
}

void ValueForm::ProcessTest() {
    if (leaving())
        return; // one press runs it once
    if (uncertainty_->refuse(dialogs_))
        return; // an uncertainty typed that is no number stores nothing
    const QString typed = manEnt_->text();
    // An adjusted value is already in the logic, put there by the bar's steps, so the entry box is
    // not processed and the case counts as taken.
    switch (logic_.adjusted() ? ValueFormLogic::Entry::Taken : logic_.processReading(typed)) {
    case ValueFormLogic::Entry::Empty:
        // The unit is adjusted before it is read: its adjustment program's turn.
        if (logic_.adjustsWithoutReading()) {
            RunExtAdj();
            return;
        }
        askForReading();
        return;
    case ValueFormLogic::Entry::NotANumber:
        dialogs_.show(ValueFormLogic::refusedTitle(), ValueFormLogic::refusedText(typed),
                      common::MsgIcon::Exclamation);
        // The refused text stays, selected, so that the next key typed replaces it.
        manEnt_->selectAll();
        manEnt_->setFocus();
        return;
    case ValueFormLogic::Entry::Overrange:
        // The overload is the reading: shown as such, asked about and stored failed.
        manEnt_->setText(QStringLiteral("<OVERRANGE>"));
        break;
    case ValueFormLogic::Entry::Taken:
        break;
    }
    setLiveLine(logic_.reading().liveListLine());
    refresh();
    QPointer<ValueForm> self(this);
    // The form may be destroyed while the question is open. A refusal returns without touching a
    // member, and a confirmation goes on only if the form still exists.
    if (!confirmOutOfSpec(logic_.outOfSpecText()) || !self)
        return;
    RunExtAdj();
}

void ValueForm::RunExtAdj() {
    if (leaving())
        return;
    QPointer<ValueForm> self(this);
    const NextStep next = logic_.RunExtAdj(manEnt_->text().trimmed().isEmpty());
    // The pointer is tested first because logic_ is a member and cannot be read once the form is
    // gone.
    if (!self || logic_.closed())
        return;
    if (next.kind == NextStep::Kind::Stay && !logic_.hasReading())
        askForReading();
    follow(next);
}

void ValueForm::askForReading() {
    // A placeholder shows only while the box is empty and is not part of its text, so it is never
    // processed as a reading.
    manEnt_->setPlaceholderText(QStringLiteral("<<Enter Reading>>"));
    manEnt_->setFocus();
}

void ValueForm::runControlProgramOnOpen() {
    if (!logic_.hasControlProgram())
        return;
    // The label changes before the program runs, so the operator does not start typing a value the
    // program will supply.
    if (logic_.controlProgramReads())
        manInputLab_->setText(QStringLiteral("Auto Input >"));
    QPointer<ValueForm> self(this);
    RunExtProg();
    // RunExtProg() may have left the screen or closed the test through follow(), so Enter follows
    // only if the form is still there and in use.
    if (self && !leaving() && !logic_.closed() && logic_.autoStepAfterControlProgram())
        ProcessTest();
}

void ValueForm::RunExtProg() {
    if (leaving())
        return;
    QPointer<ValueForm> self(this);
    const ExternalRead r = logic_.RunExtProg();
    if (!self || logic_.closed())
        return;
    if (r.read) {
        {
            // Setting the text must not run the textChanged handler; Enter is enabled below from
            // the reading the logic holds.
            const QSignalBlocker block(manEnt_);
            manEnt_->setText(r.entry);
        }
        manEnt_->setStyleSheet(QStringLiteral("background-color: #00c000;"));
        // The timer belongs to the box and the lambda captures only the box, so nothing is called
        // if the box is destroyed within the half second.
        QTimer::singleShot(500, manEnt_, [entry = manEnt_] { entry->setStyleSheet(QString()); });
        entBut_->setEnabled(logic_.hasReading());
        setLiveLine(logic_.reading().liveListLine());
        refresh();
    }
    follow(r.next);
}

void ValueForm::follow(const NextStep& next) {
    // A jump goes through the host by list index, and the lines it fills in are not used here. Any
    // other step leaves the screen if it has an action letter; without one the screen stays.
    if (next.kind == NextStep::Kind::Jump) {
        QStringList lines;
        host_.SelectListIndex(next.listIndex, lines);
    } else if (const QString action = ActionLetterOf(next); !action.isEmpty()) {
        leave(action);
    }
}

void ValueForm::refresh() {
    scale_->setView(logic_.reading().scale());
    // setValue() emits valueChanged before it returns. Without the guard the handler would take
    // the redraw for an operator's step, change the reading and call refresh() again.
    scrollGuard_ = true;
    adjust_->setValue(logic_.reading().scale().scroll);
    scrollGuard_ = false;
    scale_->flashBars(logic_.reading().barsFlash());
    // Scale and bars are drawn even without a reading, but the deviation and verdict are left
    // alone, so no verdict appears before there is something to judge.
    if (!logic_.hasReading())
        return;
    perSpecPanel_->setText(logic_.deviationText());
    const VerdictLook look = logic_.reading().verdictLook();
    stateLab_->setText(look.caption);
    stateLab_->setStyleSheet(VerdictSheet(look.colour));
    stateLab_->show();
}

} // namespace runval
