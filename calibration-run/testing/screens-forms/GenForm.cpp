/*
 * Shows a test's reading with its limits, deviation scale and verdict, and turns button presses
 * into the way the screen is left. What is shown comes from the logic's view and look, which
 * showPass copies into the widgets. A press records an action, or a program run sets an action or
 * a jump to another test, in the logic's programs. With no reading loop running the exit is
 * started here; while one runs it has to wait for the loop's return, because the screen must not
 * be left from inside it.
 */
#include "calibration-run/testing/screens-forms/GenForm.h"

#include "calibration-run/testing/screens-forms/DeviationScale.h"
#include "calibration-run/testing/screens-forms/ScreenLanguage.h"
#include "calibration-run/testing/screens-forms/UncertaintyRow.h"
#include "calibration-run/testing/screens/MulFormLogic.h"
#include "calibration-run/testing/screens/ScreenCaptions.h"
#include "common/services/DialogService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace runval {

GenForm::GenForm(GenFormLogic& logic, MulFormHost& host, common::DialogService& dialogs, QWidget* parent)
    : TestScreenBase(host, QStringLiteral("GenForm"), parent), logic_(logic), dialogs_(dialogs) {
    nomBox_ = NamedLabel("NomBox", {}, this);
    nomBox_->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    loBox_ = NamedLabel("LoBox", QStringLiteral("- - - - - - -"), this);
    hiBox_ = NamedLabel("HiBox", QStringLiteral("- - - - - - -"), this);
    readPanel_ = NamedLabel("ReadPanel", {}, this);
    readPanel_->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));
    // The reading mark blinks once per pass; hidden it keeps its place.
    readInc_ = NamedLabel("ReadIncLab", QStringLiteral("\u25CF"), this);
    readInc_->setStyleSheet(QStringLiteral("font-size: 7pt; color: #008000;"));
    // Without the retained size the layout would close the gap at each blink and the reading
    // beside the mark would jump sideways.
    QSizePolicy keepPlace = readInc_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    readInc_->setSizePolicy(keepPlace);
    readInc_->hide();
    // The samples being averaged, shown while the settled readings are averaged.
    averageList_ = new QListWidget(this);
    averageList_->setObjectName(QStringLiteral("AverageList"));
    QFont small(QStringLiteral("Small Fonts"));
    small.setPointSize(6);
    averageList_->setFont(small);
    averageList_->setFixedSize(130, 60);
    // The list takes no focus, so a click on it does not draw the keys away from the screen.
    averageList_->setFocusPolicy(Qt::NoFocus);
    averageList_->hide();
    sampPanel_ = NamedLabel("SampPanel", {}, this);
    stabInfo_ = NamedLabel("StabInfoLab", {}, this);
    stabInfo_->setWordWrap(true); // a long reason for a missing reading takes lines, not the window's width
    perSpecPanel_ = NamedLabel("PerSpecPanel", {}, this);
    stateLab_ = NamedLabel("ShowStateLab", QStringLiteral("TEST PASSED"), this);
    stateLab_->setAlignment(Qt::AlignCenter);
    stateLab_->hide();
    auto* grid = new QGridLayout;
    grid->addWidget(NamedLabel("Label2", QStringLiteral("FAIL (LOW)"), this), 0, 0);
    grid->addWidget(nomBox_, 0, 1, Qt::AlignCenter);
    grid->addWidget(NamedLabel("Label1", QStringLiteral("FAIL (HIGH)"), this), 0, 2, Qt::AlignRight);
    grid->addWidget(loBox_, 1, 0);
    grid->addWidget(perSpecPanel_, 1, 1, Qt::AlignCenter);
    grid->addWidget(hiBox_, 1, 2, Qt::AlignRight);
    auto* reading = new QHBoxLayout;
    reading->addWidget(readInc_);
    reading->addWidget(readPanel_, 1);
    reading->addWidget(averageList_);
    reading->addWidget(sampPanel_);
    auto* info = new QHBoxLayout;
    info->addWidget(stabInfo_, 1);
    // An edited or recalculated uncertainty redraws only: the next reading takes it.
    uncertainty_ = new UncertaintyRow(
        this, info, logic_.budget(), [] { return false; }, [] {});
    body_->addLayout(grid);
    // The pointer stands below the band here, its triangle pointing up.
    scale_ = new DeviationScale(GenFormScaleGeometry(), true, this);
    body_->addWidget(scale_);
    body_->addLayout(reading);
    body_->addWidget(stateLab_);
    body_->addLayout(info);
    // The deferred exit: an action runs once the reading loop has returned, never inside it.
    exitTime_.setSingleShot(true);
    exitTime_.setInterval(0);
    connect(&exitTime_, &QTimer::timeout, this, &GenForm::exitNow);
    addCalHelpButton();
    // Enter goes through the checks of ProcessTest before anything is stored; the other two
    // buttons skip them and only record their code.
    connect(entBut_, &QPushButton::clicked, this, &GenForm::ProcessTest);
    connect(faultBut_, &QPushButton::clicked, this, [this] { actionButton(QStringLiteral("F")); });
    connect(repBut_, &QPushButton::clicked, this, [this] { actionButton(QStringLiteral("R")); });
}

// The nominal is taken from the logic's view and not from an argument, so the view must be filled
// before this is called. Both limit boxes show the same text.
void GenForm::showValues(const QString& prompt, const QString& plusLimit, const QString& uncertainty) {
    promptBox_->setText(QStringLiteral(" ") + prompt);
    nomBox_->setText(logic_.view().nominalBox);
    loBox_->setText(plusLimit);
    hiBox_->setText(plusLimit);
    uncertainty_->showTest(uncertainty);
    entBut_->setFocus();
}

void GenForm::InitLang(const ScreenCaptions& words) {
    ApplyScreenCaptions(this, words.table(),
                        {{QStringLiteral("Uncerts"), QStringLiteral("UncertBut")},
                         {QStringLiteral("Uncertainty"), QStringLiteral("Panel3D4")},
                         {QStringLiteral("NoiseFlicker"), QStringLiteral("NoiseLab")}});
}

// What applies to any pass is set first, then one of three cases follows: a warning to check the
// connections, no reading, or a reading with its verdict. Each case sets the state label, the
// scale, the bars and the live line itself, so a new case must do so too or the look of an earlier
// pass stays.
void GenForm::showPass() {
    readPanel_->setText(logic_.view().readPanel);
    sampPanel_->setText(logic_.view().sampleText);
    sampPanel_->setStyleSheet(logic_.look().sampleDarkRed() ? QStringLiteral("color: #800000;") : QString());
    readInc_->setVisible(logic_.view().readMark);
    showAverages();
    uncertainty_->setNoise(logic_.view().settledNoise);
    // A status text takes the place of the stabilisation text while there is one.
    stabInfo_->setText(logic_.view().status.isEmpty() ? logic_.view().stabilisation : logic_.view().status);
    // Tested before the reading, so the warning shows whether or not there is one. It borrows the
    // label that otherwise carries the verdict, which is why text and style are both set again in
    // the verdict case.
    if (logic_.view().checkConnections) {
        stateLab_->setText(logic_.look().checkConnectionsText());
        stateLab_->setStyleSheet(
            QStringLiteral("background-color: #ffff00; font-size: 10pt; color: ") +
            (logic_.view().checkRed ? QStringLiteral("#ff0000;") : QStringLiteral("#000080;")));
        stateLab_->show();
        hideAutoStep();
        setLiveLine(logic_.look().liveListLine());
        scale_->setView(logic_.look().scale());
        scale_->flashBars(logic_.look().barsFlash());
        return;
    }
    if (!logic_.hasReading()) {
        // No reading (none yet, or the instrument stopped giving them): nothing of an earlier
        // reading stands on the screen.
        perSpecPanel_->clear();
        stateLab_->hide();
        scale_->setView(logic_.look().scale());
        scale_->flashBars(false);
        clearLiveLine();
        return;
    }
    perSpecPanel_->setText(DeviationText(logic_.look().perSpec()));
    scale_->setView(logic_.look().scale());
    scale_->flashBars(logic_.look().barsFlash());
    const VerdictLook look = logic_.look().verdictLook();
    stateLab_->setText(look.caption);
    stateLab_->setStyleSheet(VerdictSheet(look.colour));
    stateLab_->show();
    setLiveLine(logic_.look().liveListLine());
    // Asked again after each pass with a reading, since the offer to step on depends on the
    // logic's present state.
    autoStepToggled();
}

// The list is rebuilt whole from the view's lines. With no lines it is hidden and its old items
// stay until the next filling.
void GenForm::showAverages() {
    const QStringList& lines = logic_.view().averageLines;
    averageList_->setVisible(!lines.isEmpty());
    if (lines.isEmpty())
        return;
    averageList_->clear();
    averageList_->addItems(lines);
    // Making the last line current scrolls it into view, as the small box cannot show a long list
    // at once.
    averageList_->setCurrentRow(averageList_->count() - 1);
}

void GenForm::autoStepToggled() {
    if (logic_.canAutoStep())
        showAutoStep(logic_.look().autoStepText());
    else
        hideAutoStep();
}

// The steps run from the cheapest refusal to the act itself: an exit under way, a bad uncertainty,
// the safety warning, a missing reading, the question about a result out of specification. Each
// return before RunExtAdj leaves the result unstored, so a new check belongs above that call.
void GenForm::ProcessTest() {
    // Any one of these means an exit is already decided: the screen is leaving, the timer is
    // waiting, an action is recorded or a jump is chosen.
    if (leaving() || exitTime_.isActive() || !logic_.programs().pendingAction().isEmpty() ||
        logic_.programs().jumpTest() > 0)
        return; // one press runs it once
    if (uncertainty_->refuse(dialogs_))
        return; // an uncertainty typed that is no number stores nothing
    if (logic_.look().safetyWarningFirst())
        dialogs_.show(logic_.look().safetyWarningTitle(), logic_.look().safetyWarningText(),
                      common::MsgIcon::Exclamation);
    if (!logic_.hasReading()) {
        stabInfo_->setText(QStringLiteral("No reading yet: the result cannot be stored."));
        return;
    }
    if (!confirmOutOfSpec(logic_.look().outOfSpecText()))
        return;
    logic_.programs().RunExtAdj();
    if (!logic_.running())
        startExit(); // otherwise the loop's return starts it
}

// Runs the external program, then leaves if that set an action or a jump; otherwise the screen
// stays.
void GenForm::RunExtProg() {
    if (leaving() || !logic_.programs().pendingAction().isEmpty() || logic_.programs().jumpTest() > 0)
        return;
    // The form may be deleted while the program runs. The guarded pointer turns null then, and it
    // has to be tested before logic_, which is itself a member of the form.
    QPointer<GenForm> self(this);
    logic_.programs().RunExtProg();
    if (!self || logic_.closed())
        return;
    // The nominal is shown again from the view, in case the program changed it.
    nomBox_->setText(logic_.view().nominalBox);
    if (!logic_.running())
        startExit(); // otherwise the loop's return starts it
}

// Follows the same pattern as RunExtProg, without showing the nominal again. ProcessTest does not
// come through here but calls the programs directly after its own checks.
void GenForm::RunExtAdj() {
    if (leaving() || !logic_.programs().pendingAction().isEmpty() || logic_.programs().jumpTest() > 0)
        return;
    QPointer<GenForm> self(this);
    logic_.programs().RunExtAdj();
    if (self && !logic_.closed() && !logic_.running())
        startExit(); // otherwise the loop's return starts it
}

// A jump wins over a recorded action. With neither set nothing happens and the test goes on.
void GenForm::startExit() {
    if (logic_.programs().jumpTest() > 0) {
        QStringList lines;
        // Tests are numbered from 1 and the list from 0: a jump to test 5 selects index 4. The
        // lines argument is required by the call and not used afterwards.
        host_.SelectListIndex(logic_.programs().jumpTest() - 1, lines);
        return;
    }
    if (!logic_.programs().pendingAction().isEmpty())
        exitTime_.start();
}

// The first action recorded stands: a second press is ignored until the first has been dealt with.
void GenForm::actionButton(const QString& code) {
    if (leaving() || !logic_.programs().pendingAction().isEmpty())
        return;
    logic_.programs().setPendingAction(code);
    if (!logic_.running())
        exitTime_.start(); // otherwise the loop's return starts it
}

// The action is read when the timer fires, not when it was started, so one cleared in between
// leaves the screen open.
void GenForm::exitNow() {
    const QString action = logic_.programs().pendingAction();
    if (!action.isEmpty())
        leave(action);
}

// Return and the keypad's Enter act like the Enter button, but only while that button is enabled;
// otherwise they go to the base class like other keys.
void GenForm::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && entBut_->isEnabled()) {
        ProcessTest();
        return;
    }
    TestScreenBase::keyPressEvent(event);
}

} // namespace runval
